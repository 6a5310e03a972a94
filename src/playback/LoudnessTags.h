// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the loudness values written in tags and CUE sheets: ReplayGain 2.0
// gains ("-6.20 dB") and peaks ("0.988547"), and the R128 gains of Opus files
// (a Q7.8 integer in dB towards -23 LUFS, "-1234"), all brought to gains
// towards kTargetLufs. A value that cannot be read, lies beyond what a song
// can need, or is not a number is ignored and described in `problems`.
#include "playback/Loudness.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tbaudio {
struct GainTagText;
}

namespace tb {

// Gains beyond this many dB either way are taken for damage.
constexpr double kMaxTagGainDb = 50.0;
// Peaks beyond this (linear; +20 dBFS) are taken for damage.
constexpr double kMaxTagPeak = 10.0;

// "-6.20 dB", "+3.5dB", "2.1": the number in dB; nullopt when it cannot be
// read or lies beyond kMaxTagGainDb.
std::optional<double> ParseGainDb(const QString& text);
// A linear peak, 0 .. kMaxTagPeak.
std::optional<double> ParsePeak(const QString& text);
// An R128 gain (Q7.8, towards -23 LUFS) as a gain in dB towards kTargetLufs.
std::optional<double> ParseR128Gain(const QString& text);

struct TagGains {
    std::optional<double> trackGainDb, trackPeak, albumGainDb, albumPeak;
    QStringList problems;   // one text per value ignored, naming it
    bool Any() const { return trackGainDb || albumGainDb; }
};

// The gains of a file's tags: ReplayGain first, R128 where ReplayGain is
// missing.
TagGains GainsFromTagText(const tbaudio::GainTagText& text);
// The gains of one CUE track: its own REM values and the sheet's album values.
TagGains GainsFromCueRem(const QString& trackGain, const QString& trackPeak, const QString& albumGain,
                         const QString& albumPeak);

}  // namespace tb
