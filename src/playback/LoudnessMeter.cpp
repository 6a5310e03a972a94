// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/LoudnessMeter.h"

#include "playback/audio/AudioLibrary.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

namespace tb {

struct SongMeasurement::State {
    ebur128_state* st = nullptr;
    ~State() {
        if (st) ebur128_destroy(&st);
    }
};

SongMeasurement::SongMeasurement() = default;
SongMeasurement::~SongMeasurement() = default;
SongMeasurement::SongMeasurement(SongMeasurement&&) noexcept = default;
SongMeasurement& SongMeasurement::operator=(SongMeasurement&&) noexcept = default;

namespace {

// A measuring stream, freed on every way out.
struct Stream {
    AudioLibrary::Handle h = 0;
    ~Stream() {
        if (h) AudioLibrary::StreamFree(h);
    }
};

// Channels in FFmpeg's usual layouts: 3.0 (L R C), quad (L R Ls Rs), 5.0
// (L R C Ls Rs), 5.1 (L R C LFE Ls Rs; the low frequencies do not count);
// channels beyond six are left out.
void MapChannels(ebur128_state* st, unsigned channels) {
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

std::optional<SongMeasurement> MeasureSong(const LoudnessKey& key, const StopAsked& stop) {
    Stream s;
    s.h = AudioLibrary::StreamCreateFile(key.path, AudioLibrary::STREAM_DECODE);
    if (!s.h) return std::nullopt;
    AudioLibrary::ChannelInfo info;
    if (!AudioLibrary::ChannelGetInfo(s.h, &info) || info.chans == 0 || info.freq == 0) return std::nullopt;
    const qint64 frameBytes = qint64(info.chans) * 4;
    const qint64 lengthFrames = AudioLibrary::ChannelGetLength(s.h) / frameBytes;
    const qint64 startFrame = std::clamp<qint64>(key.startMs * qint64(info.freq) / 1000, 0, lengthFrames);
    const qint64 endFrame =
        key.endMs < 0 ? lengthFrames : std::clamp<qint64>(key.endMs * qint64(info.freq) / 1000, startFrame, lengthFrames);
    if (startFrame > 0 && !AudioLibrary::ChannelSetPosition(s.h, startFrame * frameBytes)) return std::nullopt;

    SongMeasurement m;
    m.state = std::make_unique<SongMeasurement::State>();
    m.state->st = ebur128_init(info.chans, info.freq, EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
    if (!m.state->st) return std::nullopt;
    MapChannels(m.state->st, info.chans);

    constexpr qint64 kBlockFrames = 8192;
    std::vector<float> buffer(size_t(kBlockFrames) * info.chans);
    qint64 pos = startFrame;
    while (pos < endFrame) {
        if (stop && stop()) return std::nullopt;
        const qint64 want = std::min(kBlockFrames, endFrame - pos);
        const qint64 got = AudioLibrary::ChannelGetData(s.h, buffer.data(), quint32(want * frameBytes));
        if (got < 0) return std::nullopt;
        const qint64 frames = got / frameBytes;
        if (frames == 0) break;   // the file ended early (damage): what was read counts
        if (ebur128_add_frames_float(m.state->st, buffer.data(), size_t(frames)) != EBUR128_SUCCESS) return std::nullopt;
        pos += frames;
    }
    m.frames = pos - startFrame;
    double lufs = 0.0;
    if (ebur128_loudness_global(m.state->st, &lufs) == EBUR128_SUCCESS && std::isfinite(lufs)) m.integratedLufs = lufs;
    double peak = 0.0;
    for (unsigned c = 0; c < info.chans; ++c) {
        double p = 0.0;
        if (ebur128_true_peak(m.state->st, c, &p) == EBUR128_SUCCESS) peak = std::max(peak, p);
    }
    m.truePeak = peak;
    double range = 0.0;
    if (ebur128_loudness_range(m.state->st, &range) == EBUR128_SUCCESS && std::isfinite(range)) m.rangeLu = range;
    return m;
}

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
