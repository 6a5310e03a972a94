// SPDX-License-Identifier: GPL-3.0-or-later
// The mixer: what the output thread does for every block the sound card (or
// the file output) asks for. Each playing stream's frames are taken from its
// ring, scaled by its levelling gain, run through its effects (and the
// limiter after them), recorded for the analysis, turned down by
// its volume, resampled to the output rate and added into the block. A stream
// that runs out hands over to the stream prepared after it within the block.
#include "playback/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

namespace AudioLibrary::internal {

void ToStereo(const float* in, int frames, int ch, float* out) {
    if (ch == 1) {
        for (int i = 0; i < frames; ++i) out[2 * i] = out[2 * i + 1] = in[i];
    } else if (ch == 2) {
        std::memcpy(out, in, sizeof(float) * size_t(frames) * 2);
    } else {
        // More channels: even ones to the left, odd ones to the right.
        const int left = (ch + 1) / 2, right = ch / 2;
        for (int i = 0; i < frames; ++i) {
            float l = 0, r = 0;
            for (int c = 0; c < ch; ++c) (c % 2 ? r : l) += in[size_t(i) * ch + c];
            out[2 * i] = l / left;
            out[2 * i + 1] = r / right;
        }
    }
}

namespace {

// Takes up to `frames` frames from the ring, as stereo; sets *ended when the
// stream has nothing more at all (its file or its end position reached).
// A gain switch that falls within the frames taken (or was passed before
// them) is handed out: *switchAt its index among them, else -1.
int TakeStereo(Stream& s, float* out, int frames, bool* ended, int* switchAt, float* switchTo) {
    std::lock_guard<std::mutex> rl(s.ringMutex);
    *switchAt = -1;
    const int ch = s.info.channels;
    size_t avail = s.ringCount;
    const int64_t end = s.seekPending ? -1 : s.endFrame.load();
    if (end >= 0) avail = std::min<size_t>(avail, size_t(std::max<int64_t>(0, end - s.ringStart)));
    const int n = int(std::min<size_t>(size_t(frames), avail));
    for (int done = 0; done < n;) {
        const int m = int(std::min<size_t>(size_t(n - done), s.ringCap - s.ringHead));
        ToStereo(&s.ring[s.ringHead * ch], m, ch, out + size_t(done) * 2);
        s.ringHead = (s.ringHead + size_t(m)) % s.ringCap;
        done += m;
    }
    if (s.gainSwitchFrame >= 0 && n > 0 && s.gainSwitchFrame < s.ringStart + n) {
        *switchAt = int(std::max<int64_t>(0, s.gainSwitchFrame - s.ringStart));
        *switchTo = s.gainSwitchValue;
        s.gainSwitchFrame = -1;
    }
    s.ringCount -= size_t(n);
    s.ringStart += n;
    *ended = !s.seekPending && ((end >= 0 && s.ringStart >= end) || (s.ringCount == 0 && s.ringEnded));
    return n;
}

// The levelling gain, before the effects: a glide of 5 ms to a new target,
// and a switch on an exact frame (`switchAt`, -1: none) with no glide.
constexpr float kGainGlideSeconds = 0.005f;

void ScaleStretch(float* st, int from, int to, float g) {
    if (g == 1.0f) return;
    for (int i = 2 * from; i < 2 * to; ++i) st[i] *= g;
}

void ApplyGain(Stream& s, float* st, int frames, int switchAt, float switchTo) {
    const uint32_t serial = s.gainSerial.load(std::memory_order_acquire);
    if (!s.gainKnown) {
        // Nothing heard yet: the gain holds from the first frame.
        s.gainNow = s.gainTo = s.gainTarget.load(std::memory_order_relaxed);
        s.gainLeft = 0;
        s.gainSeen = serial;
        s.gainKnown = true;
    } else if (serial != s.gainSeen) {
        s.gainSeen = serial;
        s.gainTo = s.gainTarget.load(std::memory_order_relaxed);
        s.gainLeft = std::max(1, int(float(s.info.rate) * kGainGlideSeconds));
        s.gainStep = (s.gainTo - s.gainNow) / float(s.gainLeft);
    }
    for (int a = 0; a < frames;) {
        if (a == switchAt) {
            s.gainNow = s.gainTo = switchTo;
            s.gainLeft = 0;
        }
        const int b = switchAt > a ? switchAt : frames;
        int i = a;
        for (; i < b && s.gainLeft > 0; ++i) {
            s.gainNow = --s.gainLeft == 0 ? s.gainTo : s.gainNow + s.gainStep;
            st[2 * i] *= s.gainNow;
            st[2 * i + 1] *= s.gainNow;
        }
        ScaleStretch(st, i, b, s.gainNow);
        a = b;
    }
}

// The limiter after the effects: a peak envelope that rises at once and falls
// back over about 100 ms; above the ceiling the frame is scaled to it, so no
// sample passes the ceiling, and sound under it is not touched at all.
constexpr float kLimitCeiling = 0.944061f;   // -0.5 dBFS
constexpr float kLimitReleaseSeconds = 0.1f;

void Limit(Stream& s, float* st, int frames) {
    float env = std::max(s.limitEnv, kLimitCeiling);
    const float release = std::exp(-1.0f / (kLimitReleaseSeconds * float(std::max(s.info.rate, 1))));
    for (int i = 0; i < frames; ++i) {
        const float peak = std::max(std::fabs(st[2 * i]), std::fabs(st[2 * i + 1]));
        if (peak > env) env = peak;
        if (env > kLimitCeiling) {
            const float g = kLimitCeiling / env;
            st[2 * i] *= g;
            st[2 * i + 1] *= g;
            env = std::max(env * release, kLimitCeiling);
        }
    }
    s.limitEnv = env;
}

// The equaliser runs on the stereo signal at the stream's own rate, before
// resampling (fewer frames than after it for the usual 44.1 -> 48 kHz).
void RunEffects(Stream& s, float* stereo, int frames) {
    std::lock_guard<std::mutex> lock(s.fxMutex);
    if (s.fx.empty()) {
        s.limitEnv = 0.0f;   // the limiter starts afresh with the next effects
        return;
    }
    PeakingBand* bands[64];
    int n = 0;
    for (auto& fx : s.fx) {
        bands[n++] = fx->band.get();
        if (n == 64) {
            PeakingBand::ProcessChain(bands, n, stereo, frames);
            n = 0;
        }
    }
    PeakingBand::ProcessChain(bands, n, stereo, frames);
    Limit(s, stereo, frames);
}

// Resampling to the output rate: libswresample's own engine on planar float,
// with a 16-tap polyphase filter (Kaiser window, beta 9). For 44.1 -> 48 kHz
// the ratio is exact (160/147), so no phase is approximated; harmonics and
// aliases of a tone stay below -95 dB up to 10 kHz, and only tones above
// about 14 kHz leave images (above 18 kHz) near -60 dB. Half the default
// filter length costs a third less and is not heard.
constexpr int kResampleTaps = 16;

bool EnsureResampler(Stream& s, int outRate) {
    if (s.info.rate == outRate) return true;
    if (s.swr && s.swrRate == outRate) return true;
    const tbaudio::FfmpegCalls* av = tbaudio::Ffmpeg();
    if (!av) return false;
    av->swr_free(&s.swr);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (av->swr_alloc_set_opts2(&s.swr, &stereo, AV_SAMPLE_FMT_FLTP, outRate, &stereo, AV_SAMPLE_FMT_FLTP,
                                s.info.rate, 0, nullptr) < 0 ||
        av->av_opt_set_int(s.swr, "filter_size", kResampleTaps, 0) < 0 || av->swr_init(s.swr) < 0) {
        av->swr_free(&s.swr);
        return false;
    }
    s.swrRate = outRate;
    return true;
}

// In one pass over a stretch of stereo frames: the analysis history (before
// the volume), then the volume, gliding across the stretch from the last
// value, while the frames are split into left and right (for the resampler,
// or the queue).
void RecordAndSplit(Stream& s, const float* st, int frames, float* left, float* right) {
    const float target = std::clamp(s.volume.load(), 0.0f, 1.0f);
    const float from = s.volumeKnown ? s.appliedVolume : target;
    s.appliedVolume = target;
    s.volumeKnown = true;
    std::lock_guard<std::mutex> lock(s.histMutex);
    // Only the last kHistoryFrames frames can stay in the history.
    const int first = std::max(0, frames - kHistoryFrames);
    s.histWritten += first;
    for (int a = 0; a < frames;) {
        const size_t slot = size_t(s.histWritten % kHistoryFrames);
        const int b = a < first ? first : a + int(std::min<size_t>(size_t(frames - a), kHistoryFrames - slot));
        float* h = a < first ? nullptr : &s.hist[slot * 2];
        if (h) {
            for (int i = a; i < b; ++i, h += 2) {
                h[0] = st[2 * i];
                h[1] = st[2 * i + 1];
            }
            s.histWritten += b - a;
        }
        if (from == target) {
            for (int i = a; i < b; ++i) {
                left[i] = st[2 * i] * target;
                right[i] = st[2 * i + 1] * target;
            }
        } else {
            for (int i = a; i < b; ++i) {
                const float v = from + (target - from) * float(i + 1) / float(frames);
                left[i] = st[2 * i] * v;
                right[i] = st[2 * i + 1] * v;
            }
        }
        a = b;
    }
}

// Resamples `frames` planar frames (nullptr: drains the resampler) into the queue.
void Resample(Stream& s, const float* left, const float* right, int frames) {
    const int cap = Av().swr_get_out_samples(s.swr, frames) + 64;
    float* ol;
    float* orr;
    s.queue.reserve(cap, &ol, &orr);
    uint8_t* out[2] = {reinterpret_cast<uint8_t*>(ol), reinterpret_cast<uint8_t*>(orr)};
    const uint8_t* in[2] = {reinterpret_cast<const uint8_t*>(left), reinterpret_cast<const uint8_t*>(right)};
    const int made = Av().swr_convert(s.swr, out, cap, left ? in : nullptr, left ? frames : 0);
    if (made > 0) s.queue.added(made);
}

// Adds `frames` output frames of one stream into `mix`; a stream that runs
// out goes on with the stream prepared after it.
void MixStream(Stream& s, float* mix, int frames, int outRate, int latency, uint64_t pass) {
    s.mixPass = pass;
    if (s.flushOutput.exchange(false)) {
        s.queue.clear();
        if (s.swr) Av().swr_free(&s.swr);
    }
    if (!EnsureResampler(s, outRate)) {
        s.state = State::Stopped;
        return;
    }
    const bool direct = s.info.rate == outRate;
    bool ended = false;
    bool tookAny = false;
    while (s.queue.size() < frames && !ended) {
        int need = frames - s.queue.size();
        if (!direct) need = int(int64_t(need) * s.info.rate / outRate) + 16;
        need = std::clamp(need, 1, 4096);
        if (s.stereo.size() < size_t(need) * 2) s.stereo.resize(size_t(need) * 2);
        int switchAt = -1;
        float switchTo = 1.0f;
        const int got = TakeStereo(s, s.stereo.data(), need, &ended, &switchAt, &switchTo);
        if (got == 0) break;
        tookAny = true;
        ApplyGain(s, s.stereo.data(), got, switchAt, switchTo);
        RunEffects(s, s.stereo.data(), got);
        if (direct) {
            float* l;
            float* r;
            s.queue.reserve(got, &l, &r);
            RecordAndSplit(s, s.stereo.data(), got, l, r);
            s.queue.added(got);
        } else {
            if (s.planar.size() < size_t(got) * 2) s.planar.resize(size_t(got) * 2);
            float* l = s.planar.data();
            float* r = l + got;
            RecordAndSplit(s, s.stereo.data(), got, l, r);
            Resample(s, l, r, got);
        }
    }
    int64_t pulled;
    {
        std::lock_guard<std::mutex> rl(s.ringMutex);
        pulled = s.ringStart;
    }
    const std::shared_ptr<Stream> next = ended ? PreparedAfter(s) : nullptr;
    if (next && next->info.rate == s.info.rate) {
        // The same rate: the next stream's frames go through this stream's
        // resampler right after its last ones, as one signal.
        s.heard = std::max(pulled, s.heardFloor.load());
        HandOver(s, *next, true);
        MixStream(*next, mix, frames, outRate, latency, pass);
        return;
    }
    if (ended && !direct && s.swr) Resample(s, nullptr, nullptr, 0);   // the resampler's tail
    const int n = std::min(frames, s.queue.size());
    s.queue.mixInto(mix, n);

    // What is heard now: frames taken, less those still queued here and in
    // the device.
    int64_t lagOut = int64_t(s.queue.size()) + latency;
    if (s.swr) lagOut += Av().swr_get_delay(s.swr, outRate);
    const int64_t lag = direct ? lagOut : lagOut * s.info.rate / outRate;
    s.histLag = lag;
    s.heard = std::clamp<int64_t>(std::max(pulled - lag, s.heardFloor.load()), 0, s.info.length);
    s.stalled = !tookAny && !ended && n < frames;
    if (ended && s.queue.empty()) {
        s.heard = std::max(pulled, s.heardFloor.load());
        s.state = State::Stopped;
        s.stalled = false;
        if (next) {
            HandOver(s, *next, false);
            MixStream(*next, mix + size_t(n) * 2, frames - n, outRate, latency, pass);
        }
    }
}

}  // namespace

void MixAll(float* mix, int frames, int latency) {
    std::memset(mix, 0, sizeof(float) * size_t(frames) * 2);
    static uint64_t passes = 0;   // output thread only
    const uint64_t pass = ++passes;
    const int rate = E().outRate;
    // A stream that took over from another in this block has had its share.
    for (auto& s : E().playingStreams())
        if (s->state == State::Playing && s->mixPass != pass) MixStream(*s, mix, frames, rate, latency, pass);
    E().tap.Record(mix, frames, latency);
}

void OutputTap::Record(const float* mix, int frames, int latency) {
    const int64_t at = written_.load(std::memory_order_relaxed);
    // Only the last kFrames frames can stay.
    const int first = std::max(0, frames - kFrames);
    for (int i = first; i < frames; ++i) {
        const size_t slot = size_t((at + i) % kFrames) * 2;
        ring_[slot].store(mix[2 * i], std::memory_order_relaxed);
        ring_[slot + 1].store(mix[2 * i + 1], std::memory_order_relaxed);
    }
    latency_.store(latency, std::memory_order_relaxed);
    written_.store(at + frames, std::memory_order_release);
}

int OutputTap::Read(float* stereo, int frames) const {
    frames = std::clamp(frames, 0, kMaxRead);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int64_t written = written_.load(std::memory_order_acquire);
        const int64_t heard = written - std::clamp<int64_t>(latency_.load(std::memory_order_relaxed), 0, kMaxRead);
        const int n = int(std::clamp<int64_t>(heard, 0, frames));
        const int64_t from = heard - n;
        for (int i = 0; i < n; ++i) {
            const size_t slot = size_t((from + i) % kFrames) * 2;
            stereo[2 * i] = ring_[slot].load(std::memory_order_relaxed);
            stereo[2 * i + 1] = ring_[slot + 1].load(std::memory_order_relaxed);
        }
        // Overwritten while copying only when the output ran a whole ring
        // ahead meanwhile: copy again.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (written_.load(std::memory_order_relaxed) - from <= kFrames) return n;
    }
    return 0;
}

void OutputTap::Reset() {
    written_.store(0, std::memory_order_relaxed);
    latency_.store(0, std::memory_order_relaxed);
}

}  // namespace AudioLibrary::internal
