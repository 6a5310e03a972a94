// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// tunebrook-disc loudness: each song's integrated loudness, true peak,
// loudness range and gains, found as the player finds them (tags, CUE sheet,
// the measurement cache, measuring what none of them knows).
#include "playback/Loudness.h"

#include <QList>
#include <QString>

#include <functional>

namespace tb {

struct LoudnessRow {
    QString title;
    QString path;   // as `list` prints it (relative to the disc)
    LoudnessKey key;
};

struct LoudnessPrinting {
    bool json = false;
    // A progress line on standard error (when it is a terminal).
    bool progress = false;
    // The cache file ("": the user's).
    QString cacheFile;
    // The program's messages in its language: key, English text.
    std::function<QString(const char*, const char*)> message;
    std::function<void(const QString&)> out;    // standard output
    std::function<void(const QString&)> err;    // standard error, as it is (no line end added)
};

// Measures the rows, the songs of each folder (in list order) taken as one
// album, and prints them. Returns 0.
int PrintLoudness(const QList<LoudnessRow>& rows, const LoudnessPrinting& how);

// One line per file for `check`: the loudness values in the tags of `path`
// (or in the CUE sheet `sheetLines`) that cannot be used; "" when all can.
QString LoudnessTagProblems(const QString& path);
QString CueLoudnessProblems(const QStringList& sheetLines);

}  // namespace tb
