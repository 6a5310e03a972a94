// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes of a file that changes often (the favourites' check marks), done
// off the window's thread and coalesced.
//
// Each change asks for a write of the state as it then is. The first write
// starts at once; later ones start no sooner than kIntervalMs after the one
// before, and changes that come in between are covered by the next write,
// which takes the state when it starts. So there is at most one write per
// interval, and the last state is always written: the timer's, Flush() (at
// close, and before anything else reads or writes the same file) or the
// destructor's.
//
// The window's thread only takes the state (which must be cheap: implicitly
// shared copies) and hands it on; the write runs on a thread of this object.
#include <QFuture>
#include <QObject>
#include <QElapsedTimer>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <functional>

namespace tb {

class CoalescedWriter : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 500;

    // A write, run on the writer's thread: "" when it went through, else why
    // it did not.
    using Write = std::function<QString()>;
    // Takes the state now (on the window's thread) and gives its write.
    using TakeState = std::function<Write()>;

    explicit CoalescedWriter(QObject* parent = nullptr);
    // Flushes.
    ~CoalescedWriter() override;

    // The state changed: `take` is called when the write is due.
    void Request(TakeState take);
    // Writes what is due now and waits for every write to end.
    void Flush();
    // The caller writes the whole state itself right after: what is due is
    // dropped, a running write is waited for.
    void Supersede();

    // A write is due or running.
    bool Pending() const { return bool(take_) || running_; }
    // Writes started so far.
    int WritesStarted() const { return started_; }

signals:
    // A write failed (`why`); the file holds the state before it.
    void Failed(const QString& why);

private:
    void StartDue();
    // `next`: start what became due meanwhile.
    void Finished(int seq, const QString& why, bool next);
    void WaitRunning();

    TakeState take_;
    QTimer timer_;
    QElapsedTimer sinceStart_;
    QThreadPool pool_;
    QFuture<QString> future_;
    bool running_ = false;
    int started_ = 0;   // writes started (their sequence numbers)
    int handled_ = 0;   // the last one whose end was handled
};

}  // namespace tb
