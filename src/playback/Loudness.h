// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loudness levelling: what is known of a song's loudness (from its tags, its
// CUE sheet or a measurement) and the gain the player gives it.
//
// The figures come from LoudnessLibrary (tags, CUE sheet, the measurement
// cache, a low-priority measuring worker); the engine's gain stage applies
// what ChooseGain decides for the song that plays.
#include <QString>

#include <optional>

namespace tb {

// ReplayGain 2.0's reference level: gains bring songs to it.
constexpr double kTargetLufs = -18.0;

enum class GainSource { None, Tag, Measured };

// One song: a whole file, or one track of a CUE image (its stretch from its
// INDEX 01 to the next track's, or to the end of the file).
struct LoudnessKey {
    QString path;           // the audio file
    qint64 startMs = 0;     // CUE track: where it starts in the file
    qint64 endMs = -1;      // CUE track: where it ends (-1: the end of the file)
    bool operator==(const LoudnessKey& o) const {
        return path == o.path && startMs == o.startMs && endMs == o.endMs;
    }
};

// What is known of one song and of the album it belongs to. Gains are in dB
// towards kTargetLufs; peaks are linear (1.0 = full scale).
struct LoudnessFigures {
    std::optional<double> trackGainDb, trackPeak;
    std::optional<double> albumGainDb, albumPeak;
    GainSource source = GainSource::None;   // where the gains came from
    // Measured figures, when a measurement was made (for the command line
    // and the track information).
    std::optional<double> integratedLufs;   // LUFS
    std::optional<double> truePeakDbtp;     // dBTP
    std::optional<double> rangeLu;          // LU
};

enum class LevellingMode { Off, Track, Album, Auto };

// The user's levelling settings.
struct LevellingSettings {
    LevellingMode mode = LevellingMode::Auto;
    double preampDb = 0.0;          // -12 .. +12
    bool preventClipping = true;    // lower the gain so that peak x gain <= 1
};

// The gain one song plays at.
struct GainDecision {
    double db = 0.0;                 // applied, pre-amp and clipping prevention included
    double linear = 1.0;             // the same as a factor
    GainSource source = GainSource::None;
    bool album = false;              // the album gain was used
};

// `albumInOrder`: the song plays as part of an album in its order (not in
// random order, not from favourites or the whole-disc list); Auto then takes
// the album gain, otherwise the track gain.
GainDecision ChooseGain(const LevellingSettings& settings, bool albumInOrder, const LoudnessFigures& figures);

}  // namespace tb
