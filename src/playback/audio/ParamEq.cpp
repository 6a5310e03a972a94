#include "playback/audio/ParamEq.h"

#include <algorithm>
#include <cmath>

namespace tbaudio {

namespace {
constexpr int kSubBlock = 32;        // frames between coefficient updates while gliding
constexpr double kGlideSeconds = 0.02;

EqParams Clamped(EqParams p) {
    p.bandwidth = std::clamp(p.bandwidth, 1.0f, 36.0f);
    p.gain = std::clamp(p.gain, -15.0f, 15.0f);
    p.center = std::clamp(p.center, 20.0f, 96000.0f);
    if (!std::isfinite(p.center)) p.center = 1000.0f;
    if (!std::isfinite(p.bandwidth)) p.bandwidth = 12.0f;
    if (!std::isfinite(p.gain)) p.gain = 0.0f;
    return p;
}
}  // namespace

PeakingBand::PeakingBand(int rate, int channels)
    : rate_(rate), channels_(channels), state_(size_t(channels)) {
    design(current_);
}

void PeakingBand::setTarget(const EqParams& p) {
    const EqParams t = Clamped(p);
    if (t == target_) return;
    target_ = t;
    if (!started_) {
        current_ = t;
        rampTotal_ = rampDone_ = 0;
        design(current_);
        return;
    }
    from_ = current_;
    rampTotal_ = std::max(1, int(std::ceil(kGlideSeconds * rate_ / kSubBlock)));
    rampDone_ = 0;
}

void PeakingBand::design(const EqParams& p) {
    const double nyquist = rate_ * 0.5;
    if (p.gain == 0.0f || p.center >= nyquist * 0.95) {
        passthrough_ = true;
        return;
    }
    passthrough_ = false;
    const double w0 = 2.0 * M_PI * p.center / rate_;
    const double octaves = p.bandwidth / 12.0;
    const double sw = std::sin(w0), cw = std::cos(w0);
    const double alpha = sw * std::sinh(std::log(2.0) / 2.0 * octaves * w0 / sw);
    const double A = std::pow(10.0, p.gain / 40.0);
    const double a0 = 1.0 + alpha / A;
    b0_ = (1.0 + alpha * A) / a0;
    b1_ = (-2.0 * cw) / a0;
    b2_ = (1.0 - alpha * A) / a0;
    a1_ = (-2.0 * cw) / a0;
    a2_ = (1.0 - alpha / A) / a0;
}

void PeakingBand::run(float* buf, int frames) {
    if (passthrough_) {
        track(buf, frames);
        return;
    }
    const double b0 = b0_, b1 = b1_, b2 = b2_, a1 = a1_, a2 = a2_;
    for (int c = 0; c < channels_; ++c) {
        State s = state_[size_t(c)];
        float* p = buf + c;
        for (int i = 0; i < frames; ++i, p += channels_) {
            const double x = *p;
            const double y = b0 * x + b1 * s.x1 + b2 * s.x2 - a1 * s.y1 - a2 * s.y2;
            s.x2 = s.x1;
            s.x1 = x;
            s.y2 = s.y1;
            s.y1 = y;
            *p = float(y);
        }
        state_[size_t(c)] = s;
    }
}

// A band that passes the signal keeps its history in step with it, so that
// switching it on later starts without a jump.
void PeakingBand::track(const float* buf, int frames) {
    if (frames <= 0) return;
    for (int c = 0; c < channels_; ++c) {
        State& s = state_[size_t(c)];
        const double last = buf[size_t(frames - 1) * channels_ + c];
        const double before = frames >= 2 ? double(buf[size_t(frames - 2) * channels_ + c]) : s.x1;
        s.x1 = s.y1 = last;
        s.x2 = s.y2 = before;
    }
}

void PeakingBand::process(float* buf, int frames) {
    started_ = true;
    int done = 0;
    while (done < frames && rampDone_ < rampTotal_) {
        const double t = double(++rampDone_) / rampTotal_;
        EqParams p;
        p.gain = float(from_.gain + (target_.gain - from_.gain) * t);
        p.center = float(from_.center * std::pow(double(target_.center) / from_.center, t));
        p.bandwidth = float(from_.bandwidth + (target_.bandwidth - from_.bandwidth) * t);
        if (rampDone_ == rampTotal_) p = target_;
        current_ = p;
        design(current_);
        const int n = std::min(kSubBlock, frames - done);
        run(buf + size_t(done) * channels_, n);
        done += n;
    }
    if (done < frames) run(buf + size_t(done) * channels_, frames - done);
}

}  // namespace tbaudio
