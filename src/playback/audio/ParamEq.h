#pragma once
// The parametric equaliser effect: one peaking filter (a biquad per channel,
// Audio EQ Cookbook form, bandwidth in octaves = semitones / 12) whose
// parameters glide to new values so that changes never click.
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
    // Filters `frames` interleaved frames in place with the bands in order.
    // All bands must have the same rate and channels.
    static void ProcessChain(PeakingBand* const* bands, int count, float* buf, int frames);

private:
    struct State { double x1 = 0, x2 = 0, y1 = 0, y2 = 0; };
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
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    std::vector<State> state_;
};

}  // namespace tbaudio
