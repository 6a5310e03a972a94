// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The slide show of the photo viewers: stopped, running or paused, with the
// interval in whole seconds. Its timer is a Qt timer; Tick is what each
// timeout asks for (the next picture), so tests can also fire it directly.
#include <QObject>
#include <QTimer>

namespace tb {

class SlideShow : public QObject {
    Q_OBJECT
public:
    enum class State { Stopped, Running, Paused };
    static constexpr int kMinSeconds = 1;
    static constexpr int kMaxSeconds = 1000;

    explicit SlideShow(QObject* parent = nullptr);

    State state() const { return state_; }
    bool Running() const { return state_ == State::Running; }
    int IntervalSeconds() const { return seconds_; }
    const QTimer& Timer() const { return timer_; }

    // Starts (or restarts) with at least two pictures; otherwise nothing.
    void Start(int pictureCount);
    // Running -> paused -> running; nothing when stopped.
    void Pause();
    // The full-screen menu's start/stop item: stops a running show into the
    // paused state, starts any other.
    void StartOrStop(int pictureCount);
    void Stop();
    // Takes effect at once, also while running (clamped to 1..1000).
    void SetIntervalSeconds(int seconds);

signals:
    void StateChanged(tb::SlideShow::State state);
    void Tick();

private:
    void SetState(State s);
    QTimer timer_;
    State state_ = State::Stopped;
    int seconds_ = 3;
};

}  // namespace tb
