// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// EBU R128 measurement of one song (a whole file or a CUE track's stretch of
// its image) with libebur128: integrated loudness, true peak and loudness
// range. The song is decoded through the audio layer's measuring streams;
// nothing here plays.
#include "playback/Loudness.h"

#include <cstddef>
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

// The true peak (ITU-R BS.1770: the signal oversampled 4x below 96 kHz, 2x
// below 192 kHz, by the same 49-tap windowed-sinc interpolator libebur128
// uses), at a fraction of the cost of oversampling everything: a stretch is
// oversampled only when its sample peak times the interpolator's largest
// gain could exceed the peak found so far. The result is the same as
// oversampling everything.
class TruePeakMeter {
public:
    TruePeakMeter(unsigned channels, unsigned rate);
    // Interleaved frames, in order.
    void Add(const float* frames, size_t count);
    // The highest true peak of any channel so far (linear), never below the
    // sample peak.
    double Peak() const { return peak_; }

private:
    void Oversample(const float* frames, size_t count);
    unsigned channels_;
    unsigned factor_ = 1;
    struct Phase {
        std::vector<float> coeff;
        std::vector<unsigned> delay;   // in frames
    };
    std::vector<Phase> phases_;
    static constexpr size_t kStretch = 512;   // frames judged (and oversampled) at once
    unsigned reach_ = 0;               // frames of the past the filter reaches back
    double gain_ = 1.0;                // the largest sum of |coefficients| of a phase
    std::vector<float> history_;       // the last reach_ frames, interleaved
    std::vector<float> line_, out_;    // one channel being oversampled, one phase's output
    double peak_ = 0.0;
};

// Whether to give up: asked between blocks of a few thousand frames, so a
// measurement stops within milliseconds.
using StopAsked = std::function<bool()>;

// Measures `key`. nullopt when the file cannot be decoded or `stop` said so.
std::optional<SongMeasurement> MeasureSong(const LoudnessKey& key, const StopAsked& stop = {});

// Measures stretches of one file in a single pass (each key's startMs and
// endMs; their paths are not looked at), and with `whole` the whole file
// too, returned after them. nullopt when the file cannot be decoded or
// `stop` said so.
std::optional<std::vector<SongMeasurement>> MeasureStretches(const QString& path,
                                                             const std::vector<LoudnessKey>& stretches, bool whole,
                                                             const StopAsked& stop = {});

// The integrated loudness of songs taken together (their gating blocks in
// one pool, as one long song); nullopt when silent or none is given.
std::optional<double> AlbumLoudness(const std::vector<const SongMeasurement*>& songs);

// The gain bringing `lufs` to kTargetLufs.
inline double GainTowardsTarget(double lufs) { return kTargetLufs - lufs; }

}  // namespace tb
