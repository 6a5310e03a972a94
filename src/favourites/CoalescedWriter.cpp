// SPDX-License-Identifier: GPL-3.0-or-later
#include "favourites/CoalescedWriter.h"

#include <QtConcurrent/QtConcurrentRun>

namespace tb {

CoalescedWriter::CoalescedWriter(QObject* parent) : QObject(parent) {
    pool_.setMaxThreadCount(1);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &CoalescedWriter::StartDue);
}

CoalescedWriter::~CoalescedWriter() { Flush(); }

void CoalescedWriter::Request(TakeState take) {
    take_ = std::move(take);
    if (running_ || timer_.isActive()) return;   // the end of the write, or the timer, starts the next
    const qint64 since = sinceStart_.isValid() ? sinceStart_.elapsed() : kIntervalMs;
    if (since >= kIntervalMs) StartDue();
    else timer_.start(int(kIntervalMs - since));
}

void CoalescedWriter::StartDue() {
    if (!take_ || running_) return;
    Write write = std::exchange(take_, TakeState())();
    const int seq = ++started_;
    running_ = true;
    sinceStart_.start();
    future_ = QtConcurrent::run(&pool_, [this, seq, write = std::move(write)] {
        QString why = write();
        // Handled on the window's thread; dropped with this object, whose
        // destructor waits for this write first.
        QMetaObject::invokeMethod(this, [this, seq, why] { Finished(seq, why, true); }, Qt::QueuedConnection);
        return why;
    });
}

void CoalescedWriter::Finished(int seq, const QString& why, bool next) {
    if (seq <= handled_) return;   // already handled by a wait
    handled_ = seq;
    running_ = false;
    if (!why.isEmpty()) emit Failed(why);
    if (!next || !take_ || timer_.isActive()) return;
    const qint64 since = sinceStart_.elapsed();
    if (since >= kIntervalMs) StartDue();
    else timer_.start(int(kIntervalMs - since));
}

void CoalescedWriter::WaitRunning() {
    if (!running_) return;
    future_.waitForFinished();
    Finished(started_, future_.result(), false);
}

void CoalescedWriter::Flush() {
    timer_.stop();
    WaitRunning();
    if (!take_) return;
    Write write = std::exchange(take_, TakeState())();
    ++started_;
    handled_ = started_;
    sinceStart_.start();
    const QString why = write();
    if (!why.isEmpty()) emit Failed(why);
}

void CoalescedWriter::Supersede() {
    timer_.stop();
    take_ = {};
    WaitRunning();
}

}  // namespace tb

// Meta-object code beside the class (see src/CMakeLists.txt).
#include "moc_CoalescedWriter.cpp"
