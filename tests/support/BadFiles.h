// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hostile things in place of disc and user files: FIFOs, devices, links to
// them, and a watchdog that frees a reader stuck on a FIFO so that a faulty
// reader fails its test instead of hanging the test run.
#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>

namespace tbtest {

// Makes a FIFO at `path` (folders created as needed); false when it cannot.
bool MakeFifo(const QString& path);
// Makes a symbolic link at `path` pointing to `target`.
bool MakeLink(const QString& target, const QString& path);
// Writes `data` into `folder` under the file name `rawName`, bytes as they
// are (a name that is not valid UTF-8 cannot go through QFile).
bool WriteRawName(const QString& folder, const QByteArray& rawName, const QByteArray& data);
// Removes that file again (QDir cannot name it).
bool RemoveRawName(const QString& folder, const QByteArray& rawName);
// Writes `bytes` bytes of "x" to `path`.
bool WriteFilled(const QString& path, qint64 bytes);

// While alive, watches `fifos`: a reader that sits blocked on one of them for
// longer than `graceMs` is freed (a writer opens the FIFO and closes it, so the
// reader sees an empty file) and counted.
class FifoWatchdog {
public:
    explicit FifoWatchdog(QStringList fifos, int graceMs = 1000);
    ~FifoWatchdog();
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;
    // How many times a blocked reader had to be freed.
    int Freed() const { return freed_; }

private:
    QStringList fifos_;
    std::atomic<bool> stop_{false};
    std::atomic<int> freed_{0};
    std::thread thread_;
};

}  // namespace tbtest
