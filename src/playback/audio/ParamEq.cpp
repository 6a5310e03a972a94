// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/audio/ParamEq.h"

#include <algorithm>
#include <cmath>

// The filters run in double precision: at low centres (31-80 Hz and below) a
// peaking biquad's poles sit so close to z = 1 that single precision would
// add audible rumble; in double the rounding stays far below -200 dB.
//
// Processors with fused multiply-add use it (faster, and one rounding less);
// a given processor always gives the same result to the bit.
#pragma GCC optimize("fp-contract=fast")
// The vector helpers below are always inlined; no vector crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"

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
        // Identity: the band is left out of the chain; its input history
        // keeps following the signal, so it can come in without a jump.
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

// A band that passes the signal only remembers the last two frames it saw.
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
// In long silence the filters' memories decay towards subnormal numbers,
// which are very slow to compute with; far below hearing they become zero.
double Tiny(double v) { return std::fabs(v) < 1e-25 ? 0.0 : v; }
}  // namespace

PeakingBand::State PeakingBand::Flushed(State s) {
    return State{Tiny(s.x1), Tiny(s.x2), Tiny(s.w1), Tiny(s.w2)};
}

// ---- Stereo: all bands in one pass ------------------------------------------
//
// A band's recursion waits on its own previous frame, so one band alone keeps
// the processor idle most of the time. Here the bands of a chain work side by
// side in the lanes of a few vectors, each band kLag frames behind the one
// before it: at step i band b filters frame i - b * kLag, which band b - 1
// finished kLag steps earlier. Every step thus holds independent work for
// every band, and the frames never leave the registers between bands.
//
// Lanes: a vector of W doubles holds S = W / 2 bands (left and right side by
// side). With V vectors, band b = s * V + v sits in slot s of vector v, so
// vector v takes its input straight from vector v - 1, and vector 0 from the
// new frame and the slots of the last vector shifted by one.

namespace {

#define TB_INLINE inline __attribute__((always_inline))

constexpr int kLag = 2;    // steps between a band and the next
constexpr int kRing = 4;   // steps of outputs kept (> kLag, a power of two)

typedef float v2f __attribute__((vector_size(8)));
typedef float v4f __attribute__((vector_size(16)));
typedef float v8f __attribute__((vector_size(32)));
typedef double v2d __attribute__((vector_size(16)));
typedef double v4d __attribute__((vector_size(32)));
typedef double v8d __attribute__((vector_size(64)));
typedef long long v2l __attribute__((vector_size(16)));
typedef long long v4l __attribute__((vector_size(32)));
typedef long long v8l __attribute__((vector_size(64)));

// Per vector width: how a new frame enters slot 0, and how four frames are
// read and written in one go. `in` holds frames as converted from floats;
// frame K of it enters.
template <int W> struct Lanes;
template <> struct Lanes<2> {   // one band a vector, for processors without AVX
    using D = v2d;
    using L = v2l;
    template <int K> static TB_INLINE D Feed(const D* in, D) { return in[K]; }
    static TB_INLINE void Load4(const float* p, D* in) {
        for (int k = 0; k < 4; ++k) in[k] = D{p[2 * k], p[2 * k + 1]};
    }
    static TB_INLINE void Store4(float* p, D y0, D y1, D y2, D y3) {
        const v4f a = __builtin_convertvector(__builtin_shufflevector(y0, y1, 0, 1, 2, 3), v4f);
        const v4f b = __builtin_convertvector(__builtin_shufflevector(y2, y3, 0, 1, 2, 3), v4f);
        __builtin_memcpy(p, &a, sizeof a);
        __builtin_memcpy(p + 4, &b, sizeof b);
    }
    static TB_INLINE v2d Last(D y) { return y; }
};
template <> struct Lanes<4> {
    using D = v4d;
    using L = v4l;
    template <int K> static TB_INLINE D Feed(const D* in, D last) {
        return __builtin_shufflevector(in[K / 2], last, 2 * (K % 2), 2 * (K % 2) + 1, 4, 5);
    }
    static TB_INLINE void Load4(const float* p, D* in) {
        v4f a, b;
        __builtin_memcpy(&a, p, sizeof a);
        __builtin_memcpy(&b, p + 4, sizeof b);
        in[0] = __builtin_convertvector(a, D);
        in[1] = __builtin_convertvector(b, D);
    }
    static TB_INLINE void Store4(float* p, D y0, D y1, D y2, D y3) {
        const v4f a = __builtin_convertvector(__builtin_shufflevector(y0, y1, 2, 3, 6, 7), v4f);
        const v4f b = __builtin_convertvector(__builtin_shufflevector(y2, y3, 2, 3, 6, 7), v4f);
        __builtin_memcpy(p, &a, sizeof a);
        __builtin_memcpy(p + 4, &b, sizeof b);
    }
    static TB_INLINE v2d Last(D y) { return __builtin_shufflevector(y, y, 2, 3); }
};
template <> struct Lanes<8> {
    using D = v8d;
    using L = v8l;
    template <int K> static TB_INLINE D Feed(const D* in, D last) {
        return __builtin_shufflevector(in[0], last, 2 * K, 2 * K + 1, 8, 9, 10, 11, 12, 13);
    }
    static TB_INLINE void Load4(const float* p, D* in) {
        v8f a;
        __builtin_memcpy(&a, p, sizeof a);
        in[0] = __builtin_convertvector(a, D);
    }
    static TB_INLINE void Store4(float* p, D y0, D y1, D y2, D y3) {
        const D a = __builtin_shufflevector(y0, y1, 6, 7, 14, 15, 6, 7, 14, 15);
        const D b = __builtin_shufflevector(y2, y3, 6, 7, 14, 15, 6, 7, 14, 15);
        const v8f f = __builtin_convertvector(__builtin_shufflevector(a, b, 0, 1, 2, 3, 8, 9, 10, 11), v8f);
        __builtin_memcpy(p, &f, sizeof f);
    }
    static TB_INLINE v2d Last(D y) { return __builtin_shufflevector(y, y, 6, 7); }
};

struct BandRef {
    double g, a1, a2;
    double state[2][4];   // x1, x2, w1, w2 of the left channel and of the right
};

// The pipe of V vectors. Every index into its arrays is a constant once the
// templates are expanded, so the compiler keeps it all in registers.
template <int W, int V>
struct Pipe {
    using D = typename Lanes<W>::D;
    using L = typename Lanes<W>::L;
    static constexpr int S = W / 2;
    static constexpr int B = S * V;                // band slots
    static constexpr int Depth = (B - 1) * kLag;   // steps from a frame's entry to its exit

    D g[V], a1[V], a2[V];
    L start[V];   // per lane: the step at which the band meets frame 0
    D x1[V], x2[V], w1[V], w2[V];
    D ring[kRing][V];   // the bands' outputs of the last kRing steps

    // `keep` in the lanes where `idle` is all ones, `take` elsewhere.
    static TB_INLINE D Pick(L idle, D keep, D take) { return D(((L)keep & idle) | ((L)take & ~idle)); }

    // Band vector v at step i (ring slot Phase = i % kRing). Masked: only
    // the lanes whose band has a frame at this step move on.
    template <bool Masked, int Phase, int K, int v>
    TB_INLINE void One(const D* in, int i, int n) {
        constexpr int from = (Phase - kLag) & (kRing - 1);
        D x;
        if constexpr (v == 0) x = Lanes<W>::template Feed<K>(in, ring[from][V - 1]);
        else x = ring[from][v - 1];
        const D w = (g[v] * (x - x2[v]) - a2[v] * w2[v]) - a1[v] * w1[v];
        if (Masked) {
            // All ones in the lanes whose frame i - start lies outside 0..n-1.
            const L t = (long long)i - start[v];
            const L idle = (t | ((long long)(n - 1) - t)) >> 63;
            x2[v] = Pick(idle, x2[v], x1[v]);
            x1[v] = Pick(idle, x1[v], x);
            w2[v] = Pick(idle, w2[v], w1[v]);
            w1[v] = Pick(idle, w1[v], w);
        } else {
            x2[v] = x1[v];
            x1[v] = x;
            w2[v] = w1[v];
            w1[v] = w;
        }
        ring[Phase][v] = x + w;
        if constexpr (v + 1 < V) One<Masked, Phase, K, v + 1>(in, i, n);
    }

    // Four steps from step i on (i a multiple of 4) over the `n` stereo
    // frames of `buf`: frames i..i+3 enter, frames i-Depth..i-Depth+3 leave.
    // Unmasked: every band has its frame at all four steps.
    template <bool Masked>
    TB_INLINE void Four(int i, int n, float* buf) {
        if constexpr (!Masked) {
            D in[4];
            Lanes<W>::Load4(buf + 2 * i, in);
            One<false, 0, 0, 0>(in, i, n);
            One<false, 1, 1, 0>(in, i + 1, n);
            One<false, 2, 2, 0>(in, i + 2, n);
            One<false, 3, 3, 0>(in, i + 3, n);
            Lanes<W>::Store4(buf + 2 * (i - Depth), ring[0][V - 1], ring[1][V - 1], ring[2][V - 1],
                             ring[3][V - 1]);
        } else {
            Masked1<0>(i, n, buf);
            Masked1<1>(i + 1, n, buf);
            Masked1<2>(i + 2, n, buf);
            Masked1<3>(i + 3, n, buf);
        }
    }

    template <int Phase>
    TB_INLINE void Masked1(int i, int n, float* buf) {
        D in[1] = {};
        if (i < n) {
            in[0][0] = buf[2 * i];
            in[0][1] = buf[2 * i + 1];
        }
        One<true, Phase, 0, 0>(in, i, n);
        const int j = i - Depth;
        if (j >= 0 && j < n) {
            const v2f out = __builtin_convertvector(Lanes<W>::Last(ring[Phase][V - 1]), v2f);
            __builtin_memcpy(buf + 2 * j, &out, sizeof out);
        }
    }
};

template <int W, int V>
TB_INLINE void RunPipe(BandRef* bands, int count, float* buf, int n) {
    using P = Pipe<W, V>;
    P p{};
    for (int v = 0; v < V; ++v) {
        for (int s = 0; s < P::S; ++s) {
            const int b = s * V + v;
            p.start[v][2 * s] = p.start[v][2 * s + 1] = b * kLag;
            if (b >= count) continue;   // an empty slot passes the signal (x + 0)
            const BandRef& r = bands[b];
            for (int c = 0; c < 2; ++c) {
                const int l = 2 * s + c;
                p.g[v][l] = r.g;
                p.a1[v][l] = r.a1;
                p.a2[v][l] = r.a2;
                p.x1[v][l] = r.state[c][0];
                p.x2[v][l] = r.state[c][1];
                p.w1[v][l] = r.state[c][2];
                p.w2[v][l] = r.state[c][3];
            }
        }
    }
    // Steps go in fours (one round of the ring); those where some band has
    // no frame (the first and last Depth steps) are masked.
    const int steps = n + P::Depth;
    for (int i = 0; i < steps; i += 4) {
        if (i >= P::Depth && i + 4 <= n) p.template Four<false>(i, n, buf);
        else p.template Four<true>(i, n, buf);
    }
    for (int v = 0; v < V; ++v) {
        for (int s = 0; s < P::S; ++s) {
            const int b = s * V + v;
            if (b >= count) continue;
            for (int c = 0; c < 2; ++c) {
                const int l = 2 * s + c;
                double* st = bands[b].state[c];
                st[0] = p.x1[v][l];
                st[1] = p.x2[v][l];
                st[2] = p.w1[v][l];
                st[3] = p.w2[v][l];
            }
        }
    }
}

constexpr int kMaxPipe = 12;   // bands in one pass

// Up to kMaxPipe bands over `n` stereo frames, with vectors of W doubles.
template <int W>
inline __attribute__((always_inline)) void RunBands(BandRef* bands, int count, float* buf, int n) {
    constexpr int S = W / 2;
    switch ((count + S - 1) / S) {
    case 1: RunPipe<W, 1>(bands, count, buf, n); break;
    case 2: RunPipe<W, 2>(bands, count, buf, n); break;
    case 3: RunPipe<W, 3>(bands, count, buf, n); break;
    case 4: if constexpr (4 * S <= kMaxPipe) RunPipe<W, 4>(bands, count, buf, n); break;
    case 5: if constexpr (5 * S <= kMaxPipe) RunPipe<W, 5>(bands, count, buf, n); break;
    case 6: if constexpr (6 * S <= kMaxPipe) RunPipe<W, 6>(bands, count, buf, n); break;
    case 7: if constexpr (7 * S <= kMaxPipe) RunPipe<W, 7>(bands, count, buf, n); break;
    case 8: if constexpr (8 * S <= kMaxPipe) RunPipe<W, 8>(bands, count, buf, n); break;
    case 9: if constexpr (9 * S <= kMaxPipe) RunPipe<W, 9>(bands, count, buf, n); break;
    case 10: if constexpr (10 * S <= kMaxPipe) RunPipe<W, 10>(bands, count, buf, n); break;
    case 11: if constexpr (11 * S <= kMaxPipe) RunPipe<W, 11>(bands, count, buf, n); break;
    case 12: if constexpr (12 * S <= kMaxPipe) RunPipe<W, 12>(bands, count, buf, n); break;
    default: break;
    }
}

__attribute__((target("avx512f"))) void RunBandsAvx512(BandRef* bands, int count, float* buf, int n) {
    RunBands<8>(bands, count, buf, n);
}
__attribute__((target("avx2,fma"))) void RunBandsAvx2(BandRef* bands, int count, float* buf, int n) {
    RunBands<4>(bands, count, buf, n);
}
__attribute__((target("avx"))) void RunBandsAvx(BandRef* bands, int count, float* buf, int n) {
    RunBands<4>(bands, count, buf, n);
}
void RunBandsPlain(BandRef* bands, int count, float* buf, int n) { RunBands<2>(bands, count, buf, n); }

using RunFn = void (*)(BandRef*, int, float*, int);
RunFn PickRun() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return RunBandsAvx512;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return RunBandsAvx2;
    if (__builtin_cpu_supports("avx")) return RunBandsAvx;
    return RunBandsPlain;
}

}  // namespace

void PeakingBand::RunStereo(PeakingBand* const* bands, int count, float* buf, int frames) {
    static const RunFn run = PickRun();
    BandRef refs[kMaxPipe];
    for (int k0 = 0; k0 < count; k0 += kMaxPipe) {
        const int m = std::min(kMaxPipe, count - k0);
        for (int k = 0; k < m; ++k) {
            const PeakingBand& b = *bands[k0 + k];
            const State& l = b.state_[0];
            const State& r = b.state_[1];
            refs[k] = BandRef{b.g_, b.a1_, b.a2_, {{l.x1, l.x2, l.w1, l.w2}, {r.x1, r.x2, r.w1, r.w2}}};
        }
        run(refs, m, buf, frames);
        for (int k = 0; k < m; ++k) {
            PeakingBand& b = *bands[k0 + k];
            for (int c = 0; c < 2; ++c) {
                const double* st = refs[k].state[c];
                b.state_[size_t(c)] = Flushed(State{st[0], st[1], st[2], st[3]});
            }
        }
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
    PeakingBand* active[64];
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
        // Bands at 0 dB are left out entirely.
        for (int k0 = 0; k0 < count; k0 += 64) {
            const int m = std::min(64, count - k0);
            int na = 0;
            for (int k = k0; k < k0 + m; ++k)
                if (!bands[k]->passthrough_) active[na++] = bands[k];
            if (na > 0) {
                if (ch == 2) RunStereo(active, na, p, n);
                else RunAny(active, na, p, n);
            }
            // The bands left out follow the signal as it leaves the chain:
            // exact where every band passes, and close enough elsewhere for a
            // band coming in to start from the signal's level.
            for (int k = k0; k < k0 + m; ++k)
                if (bands[k]->passthrough_) bands[k]->track(p, n);
        }
        done += n;
    }
}

}  // namespace tbaudio
