// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/SlideShow.h"

#include <QtGlobal>

namespace tb {

// The interval is set before the first start so that the timer already reflects `seconds_`. Each
// timeout re-emits as Tick.
SlideShow::SlideShow(QObject* parent) : QObject(parent) {
    timer_.setInterval(seconds_ * 1000);
    connect(&timer_, &QTimer::timeout, this, &SlideShow::Tick);
}

void SlideShow::SetState(State s) {
    if (s == state_) return;
    state_ = s;
    emit StateChanged(s);
}

void SlideShow::Start(int pictureCount) {
    // With fewer than two pictures there is nothing to step through, so the state stays as it was.
    if (pictureCount < 2) return;
    timer_.start(seconds_ * 1000);
    SetState(State::Running);
}

void SlideShow::Pause() {
    switch (state_) {
    case State::Stopped: return;
    case State::Running:
        timer_.stop();
        SetState(State::Paused);
        return;
    case State::Paused:
        // Resuming starts a full interval again rather than the rest of the interrupted one.
        timer_.start(seconds_ * 1000);
        SetState(State::Running);
        return;
    }
}

void SlideShow::StartOrStop(int pictureCount) {
    if (pictureCount < 2) return;
    if (state_ == State::Running) {
        timer_.stop();
        SetState(State::Paused);
    } else {
        Start(pictureCount);
    }
}

void SlideShow::Stop() {
    timer_.stop();
    SetState(State::Stopped);
}

void SlideShow::SetIntervalSeconds(int seconds) {
    // A value of 0 becomes 1 and 5000 becomes 1000. QTimer restarts an active timer when its
    // interval is set, so the new interval counts from now.
    seconds_ = qBound(kMinSeconds, seconds, kMaxSeconds);
    timer_.setInterval(seconds_ * 1000);
}

}  // namespace tb

// Meta-object code beside the class (see src/CMakeLists.txt).
#include "moc_SlideShow.cpp"
