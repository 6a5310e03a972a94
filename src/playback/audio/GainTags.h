// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The loudness values a song file's tags carry, read with TagLib as written:
// ReplayGain 2.0 (ID3v2 TXXX frames, Vorbis and FLAC comments, APE tags, MP4
// freeform items "----:com.apple.iTunes:replaygain_…") and the R128 gains of
// Opus files. Names are matched without regard to case. Nothing is parsed
// here: reading the numbers is the caller's business.
#include <QString>

namespace tbaudio {

struct GainTagText {
    QString trackGain, trackPeak;   // REPLAYGAIN_TRACK_GAIN, REPLAYGAIN_TRACK_PEAK
    QString albumGain, albumPeak;   // REPLAYGAIN_ALBUM_GAIN, REPLAYGAIN_ALBUM_PEAK
    QString r128Track, r128Album;   // R128_TRACK_GAIN, R128_ALBUM_GAIN
    bool readable = false;          // TagLib could open the file
};

// The values of the file at `path` ("" for each one missing).
GainTagText ReadGainTags(const QString& path);

}  // namespace tbaudio
