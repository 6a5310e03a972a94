// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/LoudnessMeter.h"

#include "playback/audio/AudioLibrary.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

namespace tb {

// Owns the libebur128 state and destroys it with the measurement. It lives on after measuring so
// that AlbumLoudness can pool the blocks of several songs.
struct SongMeasurement::State {
    ebur128_state* st = nullptr;
    ~State() {
        if (st) ebur128_destroy(&st);
    }
};

// Defaulted in this file, after State is defined, so that destroying or moving a SongMeasurement
// sees State's destructor.
SongMeasurement::SongMeasurement() = default;
SongMeasurement::~SongMeasurement() = default;
SongMeasurement::SongMeasurement(SongMeasurement&&) noexcept = default;
SongMeasurement& SongMeasurement::operator=(SongMeasurement&&) noexcept = default;

namespace {

// A measuring stream, freed on every way out.
struct Stream {
    // 0 means no stream, and nothing is freed.
    AudioLibrary::Handle h = 0;
    ~Stream() {
        if (h) AudioLibrary::StreamFree(h);
    }
};

// Channels in FFmpeg's usual layouts: 3.0 (L R C), quad (L R Ls Rs), 5.0
// (L R C Ls Rs), 5.1 (L R C LFE Ls Rs; the low frequencies do not count);
// channels beyond six are left out.
void MapChannels(ebur128_state* st, unsigned channels) {
    // Indexed by channel count 0..6, with mono mapped to the centre. For 8 channels, channels 0..5
    // take the 5.1 row and channels 6 and 7 are unused.
    static const int kLayouts[7][6] = {
        {}, {EBUR128_CENTER}, {EBUR128_LEFT, EBUR128_RIGHT},
        {EBUR128_LEFT, EBUR128_RIGHT, EBUR128_CENTER},
        {EBUR128_LEFT, EBUR128_RIGHT, EBUR128_LEFT_SURROUND, EBUR128_RIGHT_SURROUND},
        {EBUR128_LEFT, EBUR128_RIGHT, EBUR128_CENTER, EBUR128_LEFT_SURROUND, EBUR128_RIGHT_SURROUND},
        {EBUR128_LEFT, EBUR128_RIGHT, EBUR128_CENTER, EBUR128_UNUSED, EBUR128_LEFT_SURROUND, EBUR128_RIGHT_SURROUND}};
    const unsigned layout = std::min(channels, 6u);
    for (unsigned c = 0; c < channels; ++c)
        ebur128_set_channel(st, c, c < layout ? kLayouts[layout][c] : EBUR128_UNUSED);
}

}  // namespace

// The oversampling factor depends on the rate: below 96 kHz it is 4 (44100 gives 4), below 192 kHz
// it is 2, otherwise 1, which means sample peak only. A 49-tap Hann-windowed sinc is split into
// polyphase phases: tap j goes to phase j % factor with delay j / factor. For factor 4, taps 0 and
// 48 get a zero window and drop out, so delays run 0..11 and reach_ is 11.
TruePeakMeter::TruePeakMeter(unsigned channels, unsigned rate) : channels_(std::max(channels, 1u)) {
    factor_ = rate < 96000 ? 4 : rate < 192000 ? 2 : 1;
    if (factor_ == 1) return;
    constexpr unsigned kTaps = 49;
    phases_.resize(factor_);
    for (unsigned j = 0; j < kTaps; ++j) {
        const double m = double(j) - double(kTaps - 1) / 2.0;
        double c = 1.0;
        if (std::fabs(m) > 1e-6) c = std::sin(m * M_PI / factor_) / (m * M_PI / factor_);
        c *= 0.5 * (1.0 - std::cos(2.0 * M_PI * j / (kTaps - 1)));   // Hann window
        if (std::fabs(c) <= 1e-6) continue;
        // For factor 4, phase 0 keeps only the centre tap (coefficient 1, delay 6), because its
        // other taps fall on zeros of the sinc.
        Phase& p = phases_[j % factor_];
        p.coeff.push_back(float(c));
        p.delay.push_back(j / factor_);
        reach_ = std::max(reach_, j / factor_);
    }
    // The largest sum of |coefficient| over the phases bounds any interpolated value by that
    // multiple of the largest input magnitude. Add uses it to skip oversampling that cannot raise
    // peak_.
    gain_ = 0.0;
    for (const Phase& p : phases_) {
        double sum = 0.0;
        for (float c : p.coeff) sum += std::fabs(c);
        gain_ = std::max(gain_, sum);
    }
    // line_ holds reach_ frames of history plus one whole stretch; out_ holds one phase's outputs
    // for a stretch.
    history_.assign(size_t(reach_) * channels_, 0.0f);   // the filter starts from silence
    line_.assign(reach_ + kStretch, 0.0f);
    out_.assign(kStretch, 0.0f);
}

// Works in stretches of at most kStretch frames, taking the sample peak first. It oversamples only
// when the largest magnitude (history included) times gain_ could pass peak_: with peak_ 0.9, a
// gain_ of 1.3 and a stretch maximum of 0.5, 0.65 cannot pass 0.9, so it is skipped.
void TruePeakMeter::Add(const float* frames, size_t count) {
    const size_t ch = channels_;
    for (size_t start = 0; start < count; start += kStretch) {
        const size_t n = std::min(kStretch, count - start);
        const float* in = frames + start * ch;
        float highest = 0.0f;
        for (size_t i = 0; i < n * ch; ++i) highest = std::max(highest, std::fabs(in[i]));
        peak_ = std::max(peak_, double(highest));
        if (factor_ == 1) continue;
        // The outputs of this stretch also draw on the history.
        for (float v : history_) highest = std::max(highest, std::fabs(v));
        if (double(highest) * gain_ > peak_) Oversample(in, n);
        // The history moves on: the last `reach_` frames heard.
        const size_t keep = std::min<size_t>(reach_, n);
        std::copy(history_.begin() + std::ptrdiff_t(keep * ch), history_.end(), history_.begin());
        std::copy(in + (n - keep) * ch, in + n * ch, history_.end() - std::ptrdiff_t(keep * ch));
    }
}

// Each channel is laid out contiguously: history, then the n frames, then zeros up to kStretch.
// Output i of a tap with delay d reads line_[h + i - d], the input d frames before frame i; since
// d ≤ h, it never reads before the line. Only the first n outputs count.
void TruePeakMeter::Oversample(const float* in, size_t n) {
    const size_t ch = channels_, h = reach_;
    float highest = 0.0f;
    for (size_t c = 0; c < ch; ++c) {
        // One channel: its history, the stretch, silence up to a whole
        // stretch (a fixed length the compiler can vectorise).
        for (size_t i = 0; i < h; ++i) line_[i] = history_[i * ch + c];
        for (size_t i = 0; i < n; ++i) line_[h + i] = in[i * ch + c];
        std::fill(line_.begin() + std::ptrdiff_t(h + n), line_.end(), 0.0f);
        for (const Phase& p : phases_) {
            // This phase is just the samples themselves, and Add has already counted their peak.
            if (p.coeff.size() == 1 && p.coeff[0] == 1.0f) continue;   // the samples themselves
            std::fill(out_.begin(), out_.end(), 0.0f);
            for (size_t t = 0; t < p.coeff.size(); ++t) {
                const float k = p.coeff[t];
                const float* x = line_.data() + h - p.delay[t];
                float* o = out_.data();
                for (size_t i = 0; i < kStretch; ++i) o[i] += k * x[i];
            }
            for (size_t i = 0; i < n; ++i) highest = std::max(highest, std::fabs(out_[i]));
        }
    }
    peak_ = std::max(peak_, double(highest));
}

// Decodes the union of all stretches in one pass and feeds each block to every meter it overlaps.
// Milliseconds become frames as ms × rate / 1000, truncated: 2507 ms at 44100 Hz gives 110558.
// Starts are clamped to the file, and ends are clamped to no less than the start.
std::optional<std::vector<SongMeasurement>> MeasureStretches(const QString& path,
                                                             const std::vector<LoudnessKey>& stretches, bool whole,
                                                             const StopAsked& stop) {
    Stream s;
    s.h = AudioLibrary::StreamCreateFile(path, AudioLibrary::STREAM_DECODE);
    if (!s.h) return std::nullopt;
    AudioLibrary::ChannelInfo info;
    if (!AudioLibrary::ChannelGetInfo(s.h, &info) || info.chans == 0 || info.freq == 0) return std::nullopt;
    // Samples are read as 32-bit floats, so a stereo frame is 8 bytes.
    const qint64 frameBytes = qint64(info.chans) * 4;
    const qint64 lengthFrames = AudioLibrary::ChannelGetLength(s.h) / frameBytes;

    // One meter per stretch (frames [start, end)), the whole file last.
    struct Meter {
        qint64 start = 0, end = 0;
        SongMeasurement m;
        TruePeakMeter truePeak;
    };
    std::vector<Meter> meters;
    qint64 from = lengthFrames, to = 0;
    const auto addMeter = [&](qint64 start, qint64 end) {
        Meter meter{start, end, SongMeasurement(), TruePeakMeter(info.chans, info.freq)};
        meter.m.state = std::make_unique<SongMeasurement::State>();
        meter.m.state->st = ebur128_init(info.chans, info.freq, EBUR128_MODE_I | EBUR128_MODE_LRA);
        if (!meter.m.state->st) return false;
        MapChannels(meter.m.state->st, info.chans);
        from = std::min(from, start);
        to = std::max(to, end);
        meters.push_back(std::move(meter));
        return true;
    };
    for (const LoudnessKey& k : stretches) {
        const qint64 start = std::clamp<qint64>(k.startMs * qint64(info.freq) / 1000, 0, lengthFrames);
        const qint64 end = k.endMs < 0 ? lengthFrames
                                       : std::clamp<qint64>(k.endMs * qint64(info.freq) / 1000, start, lengthFrames);
        if (!addMeter(start, end)) return std::nullopt;
    }
    if (whole && !addMeter(0, lengthFrames)) return std::nullopt;
    // With no stretches and no whole-file meter, `from` is the length and `to` is 0. This makes
    // both 0, so nothing is decoded and the result is empty.
    from = std::min(from, to);
    if (from > 0 && !AudioLibrary::ChannelSetPosition(s.h, from * frameBytes)) return std::nullopt;

    constexpr qint64 kBlockFrames = 8192;
    std::vector<float> buffer(size_t(kBlockFrames) * info.chans);
    qint64 pos = from;
    while (pos < to) {
        // Checked before each block of 8192 frames, about 0.19 s of audio at 44.1 kHz.
        if (stop && stop()) return std::nullopt;
        const qint64 want = std::min(kBlockFrames, to - pos);
        const qint64 got = AudioLibrary::ChannelGetData(s.h, buffer.data(), quint32(want * frameBytes));
        if (got < 0) return std::nullopt;
        const qint64 frames = got / frameBytes;
        // The meters keep what they were given before the file ran out.
        if (frames == 0) break;   // the file ended early (damage): what was read counts
        for (Meter& meter : meters) {
            // This is the overlap [a, b) of the block and the meter's stretch. For a block at
            // 8192..16384 and a stretch starting at 10000, frames 10000..16384 are fed, starting
            // at offset 1808 in the buffer.
            const qint64 a = std::max(pos, meter.start), b = std::min(pos + frames, meter.end);
            if (a >= b) continue;
            const float* first = buffer.data() + (a - pos) * info.chans;
            if (ebur128_add_frames_float(meter.m.state->st, first, size_t(b - a)) != EBUR128_SUCCESS)
                return std::nullopt;
            meter.truePeak.Add(first, size_t(b - a));
            meter.m.frames += b - a;
        }
        pos += frames;
    }
    std::vector<SongMeasurement> out;
    for (Meter& meter : meters) {
        SongMeasurement& m = meter.m;
        // A song that is silent or too short for gating gives a non-finite or failed result, and
        // integratedLufs then stays nullopt. A failed range leaves rangeLu at its default.
        double lufs = 0.0;
        if (ebur128_loudness_global(m.state->st, &lufs) == EBUR128_SUCCESS && std::isfinite(lufs))
            m.integratedLufs = lufs;
        m.truePeak = meter.truePeak.Peak();
        double range = 0.0;
        if (ebur128_loudness_range(m.state->st, &range) == EBUR128_SUCCESS && std::isfinite(range)) m.rangeLu = range;
        // The measurement is moved out with its state, so the caller can still pool it.
        out.push_back(std::move(m));
    }
    return out;
}

std::optional<SongMeasurement> MeasureSong(const LoudnessKey& key, const StopAsked& stop) {
    auto all = MeasureStretches(key.path, {key}, false, stop);
    if (!all || all->empty()) return std::nullopt;
    return std::move(all->front());
}

// Pools the gating blocks of every song that has a state, as if they were one long song. It gives
// nullopt when there are none or when the pooled result is not finite (all silent).
std::optional<double> AlbumLoudness(const std::vector<const SongMeasurement*>& songs) {
    std::vector<ebur128_state*> states;
    for (const SongMeasurement* s : songs)
        if (s && s->state && s->state->st) states.push_back(s->state->st);
    if (states.empty()) return std::nullopt;
    double lufs = 0.0;
    if (ebur128_loudness_global_multiple(states.data(), states.size(), &lufs) != EBUR128_SUCCESS || !std::isfinite(lufs))
        return std::nullopt;
    return lufs;
}

}  // namespace tb
