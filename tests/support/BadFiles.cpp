// SPDX-License-Identifier: GPL-3.0-or-later
#include "BadFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tbtest {

// An old file at path is removed first, since mkfifo fails on an existing path. The FIFO is
// readable and writable by its owner only.
bool MakeFifo(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Any existing file is removed first, because QFile::link does not replace one.
bool MakeLink(const QString& target, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    return QFile::link(target, path);
}

// The folder is encoded, but rawName is appended byte for byte, so the name reaches the file
// system unchanged. One write() call is made, and a short write counts as failure.
bool WriteRawName(const QString& folder, const QByteArray& rawName, const QByteArray& data) {
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(folder) + '/' + rawName;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, data.constData(), size_t(data.size())) == data.size();
    ::close(fd);
    return ok;
}

bool RemoveRawName(const QString& folder, const QByteArray& rawName) {
    return ::unlink((QFile::encodeName(folder) + '/' + rawName).constData()) == 0;
}

// Writes in 64 KiB blocks with a shortened last block: 100000 bytes are 65536 + 34464. Zero or a
// negative count leaves an empty file.
bool WriteFilled(const QString& path, qint64 bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray block(1 << 16, 'x');
    for (qint64 left = bytes; left > 0; left -= block.size())
        if (f.write(block.constData(), std::min<qint64>(left, block.size())) < 0) return false;
    return true;
}

// The thread captures this, so fifos_, stop_ and freed_ are declared and built before thread_
// starts. After graceMs, every 50 ms each FIFO with a reader is opened and closed for writing.
// Each success adds one to freed_, so a reader that keeps the FIFO open is counted at every poll.
FifoWatchdog::FifoWatchdog(QStringList fifos, int graceMs) : fifos_(std::move(fifos)) {
    thread_ = std::thread([this, graceMs] {
        const auto start = std::chrono::steady_clock::now();
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(graceMs)) continue;
            for (const QString& fifo : fifos_) {
                // Opening for writing without blocking succeeds only while a
                // reader has the FIFO open, i.e. is waiting on it.
                const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0) continue;
                ::close(fd);
                ++freed_;
            }
        }
    });
}

// The thread sees stop_ within about one 50 ms sleep. The join must finish before the members the
// thread reads are destroyed.
FifoWatchdog::~FifoWatchdog() {
    stop_ = true;
    thread_.join();
}

}  // namespace tbtest
