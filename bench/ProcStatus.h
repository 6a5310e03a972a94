// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// This process's own figures from /proc, for the benchmarks.
#include <QByteArray>
#include <QFile>

namespace tbbench {

// A field of /proc/self/status in kB (or a count, e.g. "Threads"); -1 when
// not there.
inline long StatusField(const char* name) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace tbbench
