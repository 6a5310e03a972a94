// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parametric equaliser effect: one peaking filter (a biquad per channel,
// Audio EQ Cookbook form, bandwidth in octaves = semitones / 12) whose
// parameters glide to new values so that changes never click.
//
// A peaking biquad is the signal plus a band-pass part:
//   H(z) = 1 + g (1 - z^-2) / (1 + a1 z^-1 + a2 z^-2),   g = b0 - 1,
// the Cookbook filter exactly (its b1 equals a1 and b2 = a2 - g), at seven
// operations a frame instead of nine.
#include <cstdint>
#include <vector>

namespace tbaudio {

struct EqParams {
    float center = 1000.0f;   // Hz
    float bandwidth = 12.0f;  // semitones
    float gain = 0.0f;        // dB
    bool operator==(const EqParams&) const = default;
};

class PeakingBand {
public:
    PeakingBand(int rate, int channels);
    // New target; the band glides there over about 20 ms.
    void setTarget(const EqParams& p);
    const EqParams& target() const { return target_; }
    int rate() const { return rate_; }
    // Filters `frames` interleaved frames in place with the bands in order.
    // All bands must have the same rate and channels.
    static void ProcessChain(PeakingBand* const* bands, int count, float* buf, int frames);

private:
    struct State { double x1 = 0, x2 = 0, w1 = 0, w2 = 0; };   // input, band-pass part
    void design(const EqParams& p);
    bool gliding() const { return rampDone_ < rampTotal_; }
    void glideStep();
    void track(const float* buf, int frames);
    static State Flushed(State s);
    static void RunStereo(PeakingBand* const* bands, int count, float* buf, int frames);
    static void RunAny(PeakingBand* const* bands, int count, float* buf, int frames);

    int rate_;
    int channels_;
    EqParams target_, current_, from_;
    int rampTotal_ = 0, rampDone_ = 0;   // in sub-blocks
    bool passthrough_ = true;
    bool started_ = false;   // audio has passed; before that, changes apply at once
    double g_ = 0, a1_ = 0, a2_ = 0;
    std::vector<State> state_;
};

}  // namespace tbaudio
