// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lyrics stored inside a song file, read with TagLib: ID3v2 SYLT
// (synced) and USLT, Vorbis and FLAC comments LYRICS and UNSYNCEDLYRICS,
// APE "Lyrics", MP4 "©lyr".
#include <QString>

namespace tbaudio {

struct EmbeddedLyrics {
    // SYLT lyrics come as LRC text ("[mm:ss.xx]line" per line) with Synced
    // set; the others as stored (they may themselves be LRC).
    QString Text;
    bool Synced = false;
    bool Empty() const { return Text.trimmed().isEmpty(); }
};

// The lyrics of the file at `path` (empty when it has none or cannot be
// read). At most `maxChars` characters are kept.
EmbeddedLyrics ReadEmbeddedLyrics(const QString& path, int maxChars = 256 * 1024);

}  // namespace tbaudio
