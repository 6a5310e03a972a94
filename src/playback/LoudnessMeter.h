// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// EBU R128 measurement of one song (a whole file or a CUE track's stretch of
// its image) with libebur128: integrated loudness, true peak and loudness
// range. The song is decoded through the audio layer's measuring streams;
// nothing here plays.
#include "playback/Loudness.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tb {

class SongMeasurement {
public:
    SongMeasurement();
    ~SongMeasurement();
    SongMeasurement(SongMeasurement&&) noexcept;
    SongMeasurement& operator=(SongMeasurement&&) noexcept;

    // nullopt for a silent song (no block above the absolute gate).
    std::optional<double> integratedLufs;
    double truePeak = 0.0;   // linear, 1.0 = full scale
    double rangeLu = 0.0;
    qint64 frames = 0;       // frames measured

    struct State;
    std::unique_ptr<State> state;   // kept for the album's measurement
};

// Whether to give up: asked between blocks of a few thousand frames, so a
// measurement stops within milliseconds.
using StopAsked = std::function<bool()>;

// Measures `key`. nullopt when the file cannot be decoded or `stop` said so.
std::optional<SongMeasurement> MeasureSong(const LoudnessKey& key, const StopAsked& stop = {});

// The integrated loudness of songs taken together (their gating blocks in
// one pool, as one long song); nullopt when silent or none is given.
std::optional<double> AlbumLoudness(const std::vector<const SongMeasurement*>& songs);

// The gain bringing `lufs` to kTargetLufs.
inline double GainTowardsTarget(double lufs) { return kTargetLufs - lufs; }

}  // namespace tb
