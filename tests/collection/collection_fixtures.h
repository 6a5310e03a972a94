// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Disc folders with real songs for the collection tests. Songs are made once
// by ffmpeg (AudioFixtures) and copied into each temporary disc.
#include "AudioFixtures.h"
#include "TempDisc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tbtest {

// Song kinds: "mp3" 2 s titled "Tag One", "ogg" 3 s titled "Tag Two",
// "flac" 9 s (a CUE image), "wav" 1 s without tags.
inline QString SongFixture(const QString& kind) {
    ToneTags tags;
    tags.title = kind == "mp3" ? "Tag One" : "Tag Two";
    if (kind == "mp3") return MakeTone("coll-a", "mp3", 2.0, 440, tags);
    if (kind == "ogg") return MakeTone("coll-b", "ogg", 3.0, 550, tags);
    if (kind == "flac") return MakeTone("coll-image", "flac", 9.0, 330);
    if (kind == "wav") return MakeTone("coll-c", "wav", 1.0, 660);
    return {};
}

// Copies song `kind` to `relative` inside the disc.
inline void PutSong(TempDisc& disc, const QString& relative, const QString& kind) {
    const QString target = disc.Folder() + relative;
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(SongFixture(kind), target)) << qPrintable(relative);
}

// A three-track sheet for `image`, tracks starting at 0, 3 and 6 seconds.
inline QString ThreeTrackSheet(const QString& image, const QString& trackWord = "TRACK %1 AUDIO",
                               bool twoDigits = true) {
    QString s = QStringLiteral("PERFORMER \"Sheet Artist\"\nTITLE \"Sheet Album\"\nFILE \"%1\" WAVE\n").arg(image);
    const char* titles[] = {"One", "Two", "Three"};
    for (int i = 0; i < 3; ++i) {
        const QString n = twoDigits ? QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')) : QString::number(i + 1);
        s += "  " + trackWord.arg(n) + "\n";
        s += QStringLiteral("    TITLE \"%1\"\n").arg(titles[i]);
        s += QStringLiteral("    PERFORMER \"Voice %1\"\n").arg(i + 1);
        s += QStringLiteral("    INDEX 01 00:%1:00\n").arg(i * 3, 2, 10, QLatin1Char('0'));
    }
    return s;
}

#define TB_NEED_FFMPEG() \
    if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed"

}  // namespace tbtest
