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
    passthrough_ = p.gain == 0.0f || p.center >= nyquist * 0.95;
    if (passthrough_) {
        // Identity: y = x + 0 gives x exactly, and the input history stays
        // that of the signal, so the band can come in without a jump.
        g_ = a1_ = a2_ = 0;
        return;
    }
    const double w0 = 2.0 * M_PI * p.center / rate_;
    const double octaves = p.bandwidth / 12.0;
    const double sw = std::sin(w0), cw = std::cos(w0);
    const double alpha = sw * std::sinh(std::log(2.0) / 2.0 * octaves * w0 / sw);
    const double A = std::pow(10.0, p.gain / 40.0);
    const double a0 = 1.0 + alpha / A;
    g_ = alpha * (A - 1.0 / A) / a0;   // b0 - 1
    a1_ = (-2.0 * cw) / a0;
    a2_ = (1.0 - alpha / A) / a0;
}

void PeakingBand::glideStep() {
    const double t = double(++rampDone_) / rampTotal_;
    EqParams p;
    p.gain = float(from_.gain + (target_.gain - from_.gain) * t);
    p.center = float(from_.center * std::pow(double(target_.center) / from_.center, t));
    p.bandwidth = float(from_.bandwidth + (target_.bandwidth - from_.bandwidth) * t);
    if (rampDone_ == rampTotal_) p = target_;
    current_ = p;
    design(current_);
}

// While every band passes the signal, their histories just follow it.
void PeakingBand::track(const float* buf, int frames) {
    if (frames <= 0) return;
    for (int c = 0; c < channels_; ++c) {
        State& s = state_[size_t(c)];
        const double last = buf[size_t(frames - 1) * channels_ + c];
        const double before = frames >= 2 ? double(buf[size_t(frames - 2) * channels_ + c]) : s.x1;
        s.x1 = last;
        s.x2 = before;
        s.w1 = s.w2 = 0;
    }
}

namespace {
constexpr int kMaxFused = 16;

// In long silence the filters' memories decay towards subnormal numbers,
// which are very slow to compute with; far below hearing they become zero.
double Tiny(double v) { return std::fabs(v) < 1e-25 ? 0.0 : v; }
}  // namespace

PeakingBand::State PeakingBand::Flushed(State s) {
    return State{Tiny(s.x1), Tiny(s.x2), Tiny(s.w1), Tiny(s.w2)};
}

namespace {
// Left and right side by side in one vector of two doubles.
typedef double v2d __attribute__((vector_size(16)));
struct VCoef { v2d g, a1, a2; };
struct VState { v2d x1, x2, w1, w2; };

// One band on one frame. The newest band-pass value enters last, so each
// frame waits on the one before for only a multiply and a subtraction.
__attribute__((always_inline)) inline v2d Step(const VCoef& c, VState& s, v2d x) {
    const v2d w = (c.g * (x - s.x2) - c.a2 * s.w2) - c.a1 * s.w1;
    s.x2 = s.x1;
    s.x1 = x;
    s.w2 = s.w1;
    s.w1 = w;
    return x + w;
}

constexpr int kPassFrames = 512;

// G bands in one pass over `frames` frames of `d`, in place, their histories
// held in registers. The recursions of the G bands are independent of each
// other, so the processor overlaps them (one band alone would wait on its own
// previous frame).
template <int G>
__attribute__((always_inline)) inline void Pass(const VCoef* q, VState* states, v2d* d, int frames) {
    VState st[G];
    for (int g = 0; g < G; ++g) st[g] = states[g];
    for (int i = 0; i < frames; ++i) {
        v2d x = d[i];
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) x = Step(q[g], st[g], x);
        d[i] = x;
    }
    for (int g = 0; g < G; ++g) states[g] = st[g];
}

// A stretch of at most kPassFrames frames through every band, kept in double
// precision from the first band to the last.
void RunBlock(const VCoef* q, VState* st, int count, float* p, int n) {
    v2d d[kPassFrames];
    for (int i = 0; i < n; ++i) d[i] = v2d{p[2 * i], p[2 * i + 1]};
    int k = 0;
    for (; k + 4 <= count; k += 4) Pass<4>(q + k, st + k, d, n);
    switch (count - k) {
    case 3: Pass<3>(q + k, st + k, d, n); break;
    case 2: Pass<2>(q + k, st + k, d, n); break;
    case 1: Pass<1>(q + k, st + k, d, n); break;
    default: break;
    }
    for (int i = 0; i < n; ++i) {
        p[2 * i] = float(d[i][0]);
        p[2 * i + 1] = float(d[i][1]);
    }
}

// With AVX, two bands share one vector of four doubles: [band A left, right,
// band B left, right]. Band B works kLag frames behind band A, on frames band
// A finished kLag steps earlier, so a step never waits on the step just
// before it. The frames pass from band to band in place in `d`. Each lane
// does exactly the arithmetic of Step (no fused multiply-add), so the result
// is the same to the bit as without AVX.
#pragma GCC push_options
#pragma GCC target("avx")
typedef double v4d __attribute__((vector_size(32)));
typedef long long v4l __attribute__((vector_size(32)));
struct QCoef { v4d g, a1, a2; };
struct QState { v4d x1, x2, w1, w2; };
constexpr int kLag = 4;

// P pairs of bands (2P bands, band b working on frame i - b * kLag at step
// i) over `n` frames of `d`, in place.
template <int P>
__attribute__((always_inline)) inline void PairPass(const QCoef* q, QState* states, v2d* d, int n) {
    constexpr int last = (2 * P - 1) * kLag;
    QState st[P];
    for (int p = 0; p < P; ++p) st[p] = states[p];
    for (int i = 0; i < n + last; ++i) {
        if (i >= last && i < n) {
#pragma GCC unroll 4
            for (int p = 0; p < P; ++p) {
                v2d* fa = d + (i - 2 * p * kLag);
                v2d* fb = d + (i - (2 * p + 1) * kLag);
                const QCoef& c = q[p];
                QState& s = st[p];
                const v4d x = __builtin_shufflevector(*fa, *fb, 0, 1, 2, 3);
                const v4d w = (c.g * (x - s.x2) - c.a2 * s.w2) - c.a1 * s.w1;
                s.x2 = s.x1;
                s.x1 = x;
                s.w2 = s.w1;
                s.w1 = w;
                const v4d y = x + w;
                *fa = __builtin_shufflevector(y, y, 0, 1);
                *fb = __builtin_shufflevector(y, y, 2, 3);
            }
            continue;
        }
        // First and last steps: only the bands that have a frame move on.
        for (int p = 0; p < P; ++p) {
            const int ia = i - 2 * p * kLag, ib = i - (2 * p + 1) * kLag;
            const bool ha = unsigned(ia) < unsigned(n), hb = unsigned(ib) < unsigned(n);
            if (!ha && !hb) continue;
            const QCoef& c = q[p];
            QState& s = st[p];
            const v2d za = ha ? d[ia] : v2d{0, 0};
            const v2d zb = hb ? d[ib] : v2d{0, 0};
            const v4d x = __builtin_shufflevector(za, zb, 0, 1, 2, 3);
            const v4d w = (c.g * (x - s.x2) - c.a2 * s.w2) - c.a1 * s.w1;
            const long long ma = ha ? -1 : 0, mb = hb ? -1 : 0;
            const v4l m = {ma, ma, mb, mb};
            s.x2 = m ? s.x1 : s.x2;
            s.x1 = m ? x : s.x1;
            s.w2 = m ? s.w1 : s.w2;
            s.w1 = m ? w : s.w1;
            const v4d y = x + w;
            if (ha) d[ia] = __builtin_shufflevector(y, y, 0, 1);
            if (hb) d[ib] = __builtin_shufflevector(y, y, 2, 3);
        }
    }
    for (int p = 0; p < P; ++p) states[p] = st[p];
}

void RunBlockAvx(const VCoef* q, VState* st, int count, float* p, int n) {
    // An odd band out is paired with a band that passes the signal exactly
    // (all coefficients zero: x + 0).
    const int pairs = (count + 1) / 2;
    QCoef qc[kMaxFused / 2];
    QState qs[kMaxFused / 2];
    for (int k = 0; k < pairs; ++k) {
        const VCoef& a = q[2 * k];
        const VCoef& b = q[2 * k + 1];
        const VState& x = st[2 * k];
        const VState& y = st[2 * k + 1];
        qc[k] = QCoef{__builtin_shufflevector(a.g, b.g, 0, 1, 2, 3), __builtin_shufflevector(a.a1, b.a1, 0, 1, 2, 3),
                      __builtin_shufflevector(a.a2, b.a2, 0, 1, 2, 3)};
        qs[k] = QState{__builtin_shufflevector(x.x1, y.x1, 0, 1, 2, 3), __builtin_shufflevector(x.x2, y.x2, 0, 1, 2, 3),
                       __builtin_shufflevector(x.w1, y.w1, 0, 1, 2, 3), __builtin_shufflevector(x.w2, y.w2, 0, 1, 2, 3)};
    }
    v2d d[kPassFrames];
    for (int i = 0; i < n; ++i) d[i] = v2d{p[2 * i], p[2 * i + 1]};
    int k = 0;
    for (; k + 2 <= pairs; k += 2) PairPass<2>(qc + k, qs + k, d, n);
    if (k < pairs) PairPass<1>(qc + k, qs + k, d, n);
    for (int i = 0; i < n; ++i) {
        p[2 * i] = float(d[i][0]);
        p[2 * i + 1] = float(d[i][1]);
    }
    for (int j = 0; j < pairs; ++j) {
        for (int h = 0; h < 2 && 2 * j + h < count; ++h) {
            VState& v = st[2 * j + h];
            const QState& u = qs[j];
            v = VState{v2d{u.x1[2 * h], u.x1[2 * h + 1]}, v2d{u.x2[2 * h], u.x2[2 * h + 1]},
                       v2d{u.w1[2 * h], u.w1[2 * h + 1]}, v2d{u.w2[2 * h], u.w2[2 * h + 1]}};
        }
    }
}
#pragma GCC pop_options

bool HaveAvx() {
    static const bool have = __builtin_cpu_supports("avx");
    return have;
}
}  // namespace

// Both channels together, up to four bands a pass, in stretches short enough
// to stay in the cache.
void PeakingBand::RunStereo(PeakingBand* const* bands, int count, float* buf, int frames) {
    VCoef q[kMaxFused] = {};
    VState st[kMaxFused] = {};
    for (int k = 0; k < count; ++k) {
        const PeakingBand& b = *bands[k];
        q[k] = VCoef{v2d{b.g_, b.g_}, v2d{b.a1_, b.a1_}, v2d{b.a2_, b.a2_}};
        const State& l = b.state_[0];
        const State& r = b.state_[1];
        st[k] = VState{v2d{l.x1, r.x1}, v2d{l.x2, r.x2}, v2d{l.w1, r.w1}, v2d{l.w2, r.w2}};
    }
    const auto run = HaveAvx() ? RunBlockAvx : RunBlock;
    for (int done = 0; done < frames; done += kPassFrames)
        run(q, st, count, buf + size_t(done) * 2, std::min(kPassFrames, frames - done));
    for (int k = 0; k < count; ++k) {
        bands[k]->state_[0] = Flushed(State{st[k].x1[0], st[k].x2[0], st[k].w1[0], st[k].w2[0]});
        bands[k]->state_[1] = Flushed(State{st[k].x1[1], st[k].x2[1], st[k].w1[1], st[k].w2[1]});
    }
}

void PeakingBand::RunAny(PeakingBand* const* bands, int count, float* buf, int frames) {
    const int ch = bands[0]->channels_;
    for (int c = 0; c < ch; ++c) {
        for (int k = 0; k < count; ++k) {
            PeakingBand& b = *bands[k];
            State s = b.state_[size_t(c)];
            float* p = buf + c;
            for (int i = 0; i < frames; ++i, p += ch) {
                const double x = *p;
                const double w = (b.g_ * (x - s.x2) - b.a2_ * s.w2) - b.a1_ * s.w1;
                s.x2 = s.x1;
                s.x1 = x;
                s.w2 = s.w1;
                s.w1 = w;
                *p = float(x + w);
            }
            b.state_[size_t(c)] = Flushed(s);
        }
    }
}

void PeakingBand::ProcessChain(PeakingBand* const* bands, int count, float* buf, int frames) {
    if (count <= 0 || frames <= 0) return;
    const int ch = bands[0]->channels_;
    int done = 0;
    while (done < frames) {
        bool gliding = false;
        for (int k = 0; k < count; ++k) {
            bands[k]->started_ = true;
            if (bands[k]->gliding()) {
                bands[k]->glideStep();
                gliding = true;
            }
        }
        // Gliding bands change their coefficients every few frames.
        const int n = gliding ? std::min(kSubBlock, frames - done) : frames - done;
        float* p = buf + size_t(done) * ch;
        bool allPass = true;
        for (int k = 0; k < count; ++k) allPass = allPass && bands[k]->passthrough_;
        if (allPass) {
            for (int k = 0; k < count; ++k) bands[k]->track(p, n);
        } else {
            for (int k0 = 0; k0 < count; k0 += kMaxFused) {
                const int m = std::min(kMaxFused, count - k0);
                if (ch == 2) RunStereo(bands + k0, m, p, n);
                else RunAny(bands + k0, m, p, n);
            }
        }
        done += n;
    }
}

}  // namespace tbaudio
