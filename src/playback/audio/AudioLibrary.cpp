// The audio library: handles, the mixer, the two outputs, effects and analysis.
//
// Threads of a playing stream:
//   - the caller (user interface) changes states, volume, effects and asks for
//     positions, spectrum and levels; it never waits for decoding;
//   - the feeder thread decodes ahead into each stream's ring buffer and
//     carries out seeks (with the file output, Render does this itself);
//   - the output thread (SDL's audio callback, or Render) takes frames from
//     the rings, runs the effects, keeps the analysis history, applies the
//     volume, resamples to the output rate and mixes.
#include "playback/audio/AudioLibrary.h"

#include "playback/audio/AudioSource.h"
#include "playback/audio/AudioTags.h"
#include "playback/audio/ParamEq.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}
#include <SDL.h>
#include <fftw3.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace AudioLibrary {

namespace {

using tbaudio::Decoder;
using tbaudio::EqParams;
using tbaudio::PeakingBand;
using tbaudio::Source;
using tbaudio::SourceInfo;

constexpr int kChunkFrames = 8192;      // most the feeder decodes in one step (whole FLAC frames fit)
constexpr int kMinAhead = 4096;         // frames decoded ahead at the least
constexpr int kHistoryFrames = 16384;   // analysis history (stereo)
constexpr int kFftSize = 2048;

enum class State { Stopped, Playing, Paused };

// Stereo frames at the output rate waiting to be mixed, left and right apart
// (the resampler's own layout). Taking from the front only moves an index.
class OutQueue {
public:
    int size() const { return end_ - head_; }
    bool empty() const { return end_ == head_; }
    void clear() { head_ = end_ = 0; }
    // Room for `frames` more at the back; returns the left and right
    // channels' first free places. Commit with added().
    void reserve(int frames, float** left, float** right) {
        if (head_ > 0) {
            const int n = size();
            std::memmove(l_.data(), l_.data() + head_, sizeof(float) * size_t(n));
            std::memmove(r_.data(), r_.data() + head_, sizeof(float) * size_t(n));
            head_ = 0;
            end_ = n;
        }
        if (l_.size() < size_t(end_ + frames)) {
            l_.resize(size_t(end_ + frames));
            r_.resize(size_t(end_ + frames));
        }
        *left = l_.data() + end_;
        *right = r_.data() + end_;
    }
    void added(int frames) { end_ += frames; }
    // Adds the first `frames` frames into interleaved `mix` and drops them.
    void mixInto(float* mix, int frames) {
        const float* l = l_.data() + head_;
        const float* r = r_.data() + head_;
        for (int i = 0; i < frames; ++i) {
            mix[2 * i] += l[i];
            mix[2 * i + 1] += r[i];
        }
        head_ += frames;
        if (head_ == end_) head_ = end_ = 0;
    }

private:
    std::vector<float> l_, r_;
    int head_ = 0, end_ = 0;
};

struct Fx {
    Handle handle = 0;
    int priority = 0;
    uint64_t order = 0;
    EqParams params;
    std::unique_ptr<PeakingBand> band;
};

struct Stream {
    Handle handle = 0;
    bool decodeOnly = false;
    std::unique_ptr<Source> source;
    SourceInfo info;

    // Decoder and its position. Playing streams: used by the feeder only.
    std::mutex decMutex;
    int64_t decodePos = 0;
    bool decodeEnded = false;

    // Decoded frames waiting for the output (playing streams).
    std::mutex ringMutex;
    std::vector<float> ring;
    size_t ringCap = 0, ringHead = 0, ringCount = 0;   // in frames
    int64_t ringStart = 0;        // stream frame of the first frame in the ring
    bool ringEnded = false;       // the decoder has nothing after the ring
    bool seekPending = false;
    int64_t seekTarget = 0;
    uint64_t generation = 0;

    std::atomic<State> state{State::Stopped};
    std::atomic<bool> stalled{false};
    std::atomic<float> volume{1.0f};
    std::atomic<int64_t> heard{0};          // stream frame being heard
    std::atomic<int64_t> heardFloor{0};     // where the last seek put it
    std::atomic<bool> flushOutput{false};   // drop resampler and queue (after a seek)

    // Effects.
    std::mutex fxMutex;
    std::vector<std::shared_ptr<Fx>> fx;

    // Output thread only.
    SwrContext* swr = nullptr;
    int swrRate = 0;
    OutQueue queue;              // frames at the output rate, after the volume
    std::vector<float> stereo;   // a stretch taken from the ring, as stereo
    std::vector<float> planar;   // the same, left then right, for the resampler
    float appliedVolume = 1.0f;
    bool volumeKnown = false;

    // Analysis history: stereo, after the effects, before the volume.
    std::mutex histMutex;
    std::vector<float> hist;   // kHistoryFrames, playing streams only
    int64_t histWritten = 0;
    std::atomic<int64_t> histLag{0};   // frames written but not heard yet

    ~Stream() { swr_free(&swr); }
};

struct FileOut {
    FILE* f = nullptr;
    int bits = 32;
    int64_t frames = 0;
};

struct Engine {
    std::mutex regMutex;
    std::map<Handle, std::shared_ptr<Stream>> streams;
    std::map<Handle, std::weak_ptr<Stream>> fxOwner;
    Handle nextHandle = 1;
    uint64_t nextOrder = 1;

    // Output.
    std::mutex outMutex;   // Init / Free
    enum class Out { None, Device, File };
    std::atomic<Out> out{Out::None};
    std::atomic<int> outRate{0};
    std::atomic<bool> dummy{false};
    bool audioInitDirect = false;
    SDL_AudioDeviceID device = 0;
    int deviceLatency = 0;
    FileOut file;
    std::vector<float> fileMix;     // Render's block, kept between calls
    std::vector<int16_t> filePcm;
    std::atomic<uint32_t> bufferMs{1000};

    // Feeder.
    std::thread feeder;
    std::mutex feedMutex;
    std::condition_variable feedWake;
    bool feedStop = false;
    bool feedKick = false;

    std::shared_ptr<Stream> find(Handle h) {
        std::lock_guard<std::mutex> lock(regMutex);
        auto it = streams.find(h);
        return it == streams.end() ? nullptr : it->second;
    }
    std::vector<std::shared_ptr<Stream>> playingStreams() {
        std::vector<std::shared_ptr<Stream>> v;
        std::lock_guard<std::mutex> lock(regMutex);
        for (auto& [h, s] : streams)
            if (!s->decodeOnly) v.push_back(s);
        return v;
    }
    void kick() {
        {
            std::lock_guard<std::mutex> lock(feedMutex);
            feedKick = true;
        }
        feedWake.notify_one();
    }
};

Engine& E() {
    static Engine* engine = new Engine;   // lives until exit; threads may still touch it
    return *engine;
}

// ---- Feeding ------------------------------------------------------------------

size_t RingTarget(const Stream& s) {
    return size_t(std::max<int64_t>(kMinAhead, int64_t(s.info.rate) * E().bufferMs.load() / 1000));
}

// Decodes one chunk ahead for a playing stream, or carries out a seek.
// Returns true when it did something.
bool FeedOnce(Stream& s) {
    std::lock_guard<std::mutex> dl(s.decMutex);
    Decoder* dec = s.source->decoder();
    bool seek = false;
    int64_t target = 0;
    uint64_t gen;
    size_t slot, room;
    {
        std::lock_guard<std::mutex> rl(s.ringMutex);
        if (s.seekPending) {
            seek = true;
            target = s.seekTarget;
            s.seekPending = false;
        }
        gen = s.generation;
        const size_t space = s.ringCap - s.ringCount;
        if (!seek && (s.ringEnded || space < size_t(kMinAhead) ||
                      s.ringCount >= RingTarget(s)))
            return false;
        slot = (s.ringHead + s.ringCount) % s.ringCap;
        room = std::min(space, s.ringCap - slot);
    }
    if (seek) {
        s.decodeEnded = !dec || !dec->seek(target);
        s.decodePos = target;
        std::lock_guard<std::mutex> rl(s.ringMutex);
        if (s.generation == gen) s.ringEnded = s.decodeEnded;
        return true;
    }
    // Decoded straight into the free part of the ring: only this thread
    // writes there, and the output reads only frames already counted in.
    const int ch = s.info.channels;
    const int want = int(std::min<size_t>(kChunkFrames, room));
    const int got = (dec && !s.decodeEnded) ? dec->read(&s.ring[slot * ch], want) : 0;
    if (got == 0) s.decodeEnded = true;
    s.decodePos += got;
    std::lock_guard<std::mutex> rl(s.ringMutex);
    if (s.generation != gen) return true;   // a seek came in meanwhile
    s.ringCount += size_t(got);
    if (got == 0) s.ringEnded = true;
    return true;
}

void FeederLoop() {
    Engine& e = E();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(e.feedMutex);
            if (e.feedStop) return;
        }
        bool work = false;
        for (auto& s : e.playingStreams()) work |= FeedOnce(*s);
        if (!work) {
            std::unique_lock<std::mutex> lock(e.feedMutex);
            e.feedWake.wait_for(lock, std::chrono::milliseconds(10), [&] { return e.feedStop || e.feedKick; });
            e.feedKick = false;
        }
    }
}

// ---- Mixing -------------------------------------------------------------------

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

// Takes up to `frames` frames from the ring, as stereo; sets *ended when the
// stream has nothing more at all.
int TakeStereo(Stream& s, float* out, int frames, bool* ended) {
    std::lock_guard<std::mutex> rl(s.ringMutex);
    const int ch = s.info.channels;
    const int n = int(std::min<size_t>(size_t(frames), s.ringCount));
    for (int done = 0; done < n;) {
        const int m = int(std::min<size_t>(size_t(n - done), s.ringCap - s.ringHead));
        ToStereo(&s.ring[s.ringHead * ch], m, ch, out + size_t(done) * 2);
        s.ringHead = (s.ringHead + size_t(m)) % s.ringCap;
        done += m;
    }
    s.ringCount -= size_t(n);
    s.ringStart += n;
    *ended = s.ringCount == 0 && s.ringEnded && !s.seekPending;
    return n;
}

// The equaliser runs on the stereo signal at the stream's own rate, before
// resampling (fewer frames than after it for the usual 44.1 -> 48 kHz).
void RunEffects(Stream& s, float* stereo, int frames) {
    std::lock_guard<std::mutex> lock(s.fxMutex);
    if (s.fx.empty()) return;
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
    swr_free(&s.swr);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&s.swr, &stereo, AV_SAMPLE_FMT_FLTP, outRate, &stereo, AV_SAMPLE_FMT_FLTP,
                            s.info.rate, 0, nullptr) < 0 ||
        av_opt_set_int(s.swr, "filter_size", kResampleTaps, 0) < 0 || swr_init(s.swr) < 0) {
        swr_free(&s.swr);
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
    const int cap = swr_get_out_samples(s.swr, frames) + 64;
    float* ol;
    float* orr;
    s.queue.reserve(cap, &ol, &orr);
    uint8_t* out[2] = {reinterpret_cast<uint8_t*>(ol), reinterpret_cast<uint8_t*>(orr)};
    const uint8_t* in[2] = {reinterpret_cast<const uint8_t*>(left), reinterpret_cast<const uint8_t*>(right)};
    const int made = swr_convert(s.swr, out, cap, left ? in : nullptr, left ? frames : 0);
    if (made > 0) s.queue.added(made);
}

// Adds `frames` output frames of one stream into `mix`.
void MixStream(Stream& s, float* mix, int frames, int outRate, int latency) {
    if (s.flushOutput.exchange(false)) {
        s.queue.clear();
        if (s.swr) swr_free(&s.swr);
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
        const int got = TakeStereo(s, s.stereo.data(), need, &ended);
        if (got == 0) break;
        tookAny = true;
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
    if (ended && !direct && s.swr) Resample(s, nullptr, nullptr, 0);   // the resampler's tail
    const int n = std::min(frames, s.queue.size());
    s.queue.mixInto(mix, n);

    // What is heard now: frames taken, less those still queued here and in
    // the device.
    int64_t pulled;
    {
        std::lock_guard<std::mutex> rl(s.ringMutex);
        pulled = s.ringStart;
    }
    int64_t lagOut = int64_t(s.queue.size()) + latency;
    if (s.swr) lagOut += swr_get_delay(s.swr, outRate);
    const int64_t lag = direct ? lagOut : lagOut * s.info.rate / outRate;
    s.histLag = lag;
    s.heard = std::clamp<int64_t>(std::max(pulled - lag, s.heardFloor.load()), 0, s.info.length);
    s.stalled = !tookAny && !ended && n < frames;
    if (ended && s.queue.empty()) {
        s.heard = pulled;
        s.state = State::Stopped;
        s.stalled = false;
    }
}

void MixAll(float* mix, int frames, int latency) {
    std::memset(mix, 0, sizeof(float) * size_t(frames) * 2);
    const int rate = E().outRate;
    for (auto& s : E().playingStreams())
        if (s->state == State::Playing) MixStream(*s, mix, frames, rate, latency);
}

void SDLCALL DeviceCallback(void*, Uint8* stream, int len) {
    const int frames = len / int(sizeof(float) * 2);
    MixAll(reinterpret_cast<float*>(stream), frames, E().deviceLatency);
    E().kick();
}

// ---- WAV file -----------------------------------------------------------------

void Put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16); p[3] = uint8_t(v >> 24);
}
void Put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }

void WriteWavHeader(FileOut& f, int rate) {
    if (!f.f) return;
    uint8_t h[44];
    const int bytes = f.bits / 8;
    const uint64_t data = uint64_t(f.frames) * 2 * bytes;
    const uint32_t data32 = data > 0xFFFFFFF0ull ? 0xFFFFFFF0u : uint32_t(data);
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + data32);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, f.bits == 32 ? 3 : 1);
    Put16(h + 22, 2);
    Put32(h + 24, uint32_t(rate));
    Put32(h + 28, uint32_t(rate * 2 * bytes));
    Put16(h + 32, uint16_t(2 * bytes));
    Put16(h + 34, uint16_t(f.bits));
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, data32);
    std::fseek(f.f, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, f.f);
    std::fseek(f.f, 0, SEEK_END);
    std::fflush(f.f);
}

// ---- Analysis -----------------------------------------------------------------

// Copies the last `frames` stereo frames heard.
void HeardFrames(Stream& s, float* out, int frames) {
    std::lock_guard<std::mutex> lock(s.histMutex);
    if (s.hist.empty()) {
        std::fill(out, out + size_t(frames) * 2, 0.0f);
        return;
    }
    const int64_t end = s.histWritten - std::clamp<int64_t>(s.histLag.load(), 0, kHistoryFrames - frames);
    for (int i = 0; i < frames; ++i) {
        const int64_t k = end - frames + i;
        if (k < 0) {
            out[2 * i] = out[2 * i + 1] = 0.0f;
        } else {
            const size_t slot = size_t(k % kHistoryFrames) * 2;
            out[2 * i] = s.hist[slot];
            out[2 * i + 1] = s.hist[slot + 1];
        }
    }
}

void Spectrum(const float* stereo, float* out1024) {
    static std::mutex planMutex;
    static fftwf_plan plan = nullptr;
    thread_local float* in = nullptr;
    thread_local fftwf_complex* spec = nullptr;
    if (!in) {
        in = static_cast<float*>(fftwf_malloc(sizeof(float) * kFftSize));
        spec = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * (kFftSize / 2 + 1)));
    }
    {
        std::lock_guard<std::mutex> lock(planMutex);
        if (!plan) plan = fftwf_plan_dft_r2c_1d(kFftSize, in, spec, FFTW_ESTIMATE);
    }
    for (int i = 0; i < kFftSize; ++i) {
        const float w = 0.5f - 0.5f * std::cos(2.0f * float(M_PI) * float(i) / kFftSize);
        in[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]) * w;
    }
    fftwf_execute_dft_r2c(plan, in, spec);
    const float scale = 4.0f / kFftSize;   // a full-scale sine on a bin centre reads 1.0
    for (int k = 0; k < kFftSize / 2; ++k) out1024[k] = std::hypot(spec[k][0], spec[k][1]) * scale;
}

quint32 PeakWord(const float* stereo, int frames) {
    float l = 0, r = 0;
    for (int i = 0; i < frames; ++i) {
        l = std::max(l, std::fabs(stereo[2 * i]));
        r = std::max(r, std::fabs(stereo[2 * i + 1]));
    }
    const auto level = [](float v) { return quint32(std::lround(std::min(v, 1.0f) * 32768.0f)); };
    return level(l) | (level(r) << 16);
}

// Decode-only streams: the next `frames` frames as stereo.
int DecodeStereo(Stream& s, float* stereo, int frames) {
    std::lock_guard<std::mutex> dl(s.decMutex);
    Decoder* dec = s.source->decoder();
    if (!dec) return 0;
    std::vector<float> tmp(size_t(frames) * s.info.channels);
    int got = 0;
    while (got < frames) {
        const int n = dec->read(tmp.data() + size_t(got) * s.info.channels, frames - got);
        if (n == 0) break;
        got += n;
    }
    s.decodePos += got;
    ToStereo(tmp.data(), got, s.info.channels, stereo);
    std::fill(stereo + size_t(got) * 2, stereo + size_t(frames) * 2, 0.0f);
    return got;
}

int64_t FrameBytes(const Stream& s) { return int64_t(s.info.channels) * 4; }

void StopFeeder() {
    Engine& e = E();
    if (!e.feeder.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(e.feedMutex);
        e.feedStop = true;
    }
    e.feedWake.notify_all();
    e.feeder.join();
    e.feedStop = false;
}

}  // namespace

// ---- Version ------------------------------------------------------------------

QString VersionMismatch() {
    struct Lib { const char* name; unsigned loaded; unsigned built; };
    const Lib libs[] = {
        {"libavformat", avformat_version() >> 16, LIBAVFORMAT_VERSION_MAJOR},
        {"libavcodec", avcodec_version() >> 16, LIBAVCODEC_VERSION_MAJOR},
        {"libswresample", swresample_version() >> 16, LIBSWRESAMPLE_VERSION_MAJOR},
        {"libavutil", avutil_version() >> 16, LIBAVUTIL_VERSION_MAJOR},
    };
    for (const Lib& l : libs) {
        if (l.loaded != l.built)
            return QStringLiteral("%1 %2 is loaded, the program needs %1 %3")
                .arg(QLatin1String(l.name)).arg(l.loaded).arg(l.built);
    }
    return {};
}

quint32 GetVersion() {
    return VersionMismatch().isEmpty() ? 0x02040000u | (LIBAVCODEC_VERSION_MAJOR & 0xFFu) : 0u;
}

// ---- Output -------------------------------------------------------------------

bool Init(int device, int freq, quint32 /*flags*/) {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.outMutex);
    if (e.out != Engine::Out::None) return false;
    if (device != -1 && device != 1) return false;
    if (freq < 8000 || freq > 192000) freq = 44100;
    SDL_AudioSpec want{}, have{};
    want.freq = freq;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = DeviceCallback;
    auto open = [&]() -> SDL_AudioDeviceID {
        return SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    };
    e.dummy = false;
    e.audioInitDirect = false;
    SDL_AudioDeviceID id = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        id = open();
        if (id == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (id == 0) {
        // No sound device: SDL's dummy driver keeps the clock running.
        if (SDL_AudioInit("dummy") != 0) return false;
        e.audioInitDirect = true;
        id = open();
        if (id == 0) {
            SDL_AudioQuit();
            e.audioInitDirect = false;
            return false;
        }
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    e.dummy = driver && std::strcmp(driver, "dummy") == 0;
    e.device = id;
    e.outRate = have.freq;
    e.deviceLatency = have.samples;
    e.out = Engine::Out::Device;
    e.feeder = std::thread(FeederLoop);
    SDL_PauseAudioDevice(id, 0);
    return true;
}

bool InitFile(const QString& wavPath, int freq, int bits) {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.outMutex);
    if (e.out != Engine::Out::None) return false;
    if (freq < 8000 || freq > 192000 || (bits != 16 && bits != 32)) return false;
    e.file = FileOut{};
    e.file.bits = bits;
    if (!wavPath.isEmpty()) {
        e.file.f = std::fopen(QFile::encodeName(wavPath).constData(), "wb");
        if (!e.file.f) return false;
        WriteWavHeader(e.file, freq);
    }
    e.outRate = freq;
    e.deviceLatency = 0;
    e.dummy = false;
    e.out = Engine::Out::File;
    return true;
}

qint64 Render(qint64 frames) {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.outMutex);
    if (e.out != Engine::Out::File || frames <= 0) return 0;
    // Long blocks: each stream's effects and resampler then work on long
    // stretches (what the sound card takes is set by the card).
    constexpr int kBlock = 4096;
    std::vector<float>& mix = e.fileMix;
    std::vector<int16_t>& pcm = e.filePcm;
    mix.resize(size_t(kBlock) * 2);
    qint64 done = 0;
    while (done < frames) {
        const int n = int(std::min<qint64>(kBlock, frames - done));
        // Decode what this block needs, on this thread.
        for (auto& s : e.playingStreams()) {
            if (s->state != State::Playing) continue;
            const size_t need = size_t(int64_t(n) * s->info.rate / e.outRate + 64);
            for (;;) {
                {
                    std::lock_guard<std::mutex> rl(s->ringMutex);
                    if ((s->ringCount >= need && !s->seekPending) || (s->ringEnded && !s->seekPending)) break;
                }
                if (!FeedOnce(*s)) break;
            }
        }
        MixAll(mix.data(), n, 0);
        if (e.file.f) {
            if (e.file.bits == 32) {
                std::fwrite(mix.data(), sizeof(float), size_t(n) * 2, e.file.f);
            } else {
                pcm.resize(size_t(n) * 2);
                for (int i = 0; i < n * 2; ++i)
                    pcm[size_t(i)] = int16_t(std::lrint(std::clamp(mix[size_t(i)], -1.0f, 32767.0f / 32768.0f) * 32768.0f));
                std::fwrite(pcm.data(), sizeof(int16_t), pcm.size(), e.file.f);
            }
        }
        e.file.frames += n;
        done += n;
    }
    WriteWavHeader(e.file, e.outRate);
    return done;
}

qint64 RenderUntilIdle(double maxSeconds, qint64 stepFrames) {
    Engine& e = E();
    if (stepFrames <= 0) stepFrames = 4410;
    const qint64 limit = qint64(std::max(0.0, maxSeconds) * std::max(e.outRate.load(), 1));
    qint64 done = 0;
    auto anyPlaying = [&] {
        for (auto& s : e.playingStreams())
            if (s->state == State::Playing) return true;
        return false;
    };
    while (done < limit && anyPlaying()) {
        const qint64 r = Render(std::min(stepFrames, limit - done));
        if (r <= 0) break;
        done += r;
    }
    return done;
}

bool Start() {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.outMutex);
    if (e.out == Engine::Out::Device) SDL_PauseAudioDevice(e.device, 0);
    return e.out != Engine::Out::None;
}

bool Pause() {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.outMutex);
    if (e.out == Engine::Out::Device) SDL_PauseAudioDevice(e.device, 1);
    return e.out != Engine::Out::None;
}

bool Free() {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.outMutex);
    if (e.out == Engine::Out::Device) {
        SDL_CloseAudioDevice(e.device);   // waits for the callback to return
        e.device = 0;
        StopFeeder();
        if (e.audioInitDirect) SDL_AudioQuit();
        else SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else if (e.out == Engine::Out::File && e.file.f) {
        WriteWavHeader(e.file, e.outRate);
        std::fclose(e.file.f);
    }
    e.file = FileOut{};
    const bool was = e.out.load() != Engine::Out::None;
    e.out = Engine::Out::None;
    e.outRate = 0;
    std::map<Handle, std::shared_ptr<Stream>> gone;
    {
        std::lock_guard<std::mutex> rl(e.regMutex);
        gone.swap(e.streams);
        e.fxOwner.clear();
    }
    return was;
}

int GetOutputRate() { return E().outRate; }
bool IsDummyOutput() { return E().dummy; }

bool SetConfig(int option, quint32 value) {
    if (option != CONFIG_BUFFER) return false;
    E().bufferMs = std::clamp<quint32>(value, 100, 5000);
    return true;
}

quint32 GetConfig(int option) { return option == CONFIG_BUFFER ? E().bufferMs.load() : 0; }

// ---- Streams ------------------------------------------------------------------

Handle StreamCreateFile(const QString& path, quint32 flags) {
    Engine& e = E();
    const bool decodeOnly = flags & STREAM_DECODE;
    if (!decodeOnly && e.out == Engine::Out::None) return 0;
    auto s = std::make_shared<Stream>();
    s->decodeOnly = decodeOnly;
    s->source = Source::Open(path);
    if (!s->source) return 0;
    s->info = s->source->info();
    if (!decodeOnly) {
        if (!s->source->decoder()) return 0;
        s->ringCap = size_t(s->info.rate) * 5 + kChunkFrames * 2;   // room for the longest buffer
        s->ring.assign(s->ringCap * size_t(s->info.channels), 0.0f);
        s->hist.assign(size_t(kHistoryFrames) * 2, 0.0f);
    }
    std::lock_guard<std::mutex> lock(e.regMutex);
    s->handle = e.nextHandle++;
    e.streams[s->handle] = s;
    if (!decodeOnly) e.kick();
    return s->handle;
}

bool StreamFree(Handle handle) {
    Engine& e = E();
    std::shared_ptr<Stream> s;
    {
        std::lock_guard<std::mutex> lock(e.regMutex);
        auto it = e.streams.find(handle);
        if (it == e.streams.end()) return false;
        s = it->second;
        s->state = State::Stopped;
        e.streams.erase(it);
        for (auto f = e.fxOwner.begin(); f != e.fxOwner.end();) {
            auto owner = f->second.lock();
            if (!owner || owner == s) f = e.fxOwner.erase(f);
            else ++f;
        }
    }
    return true;   // the last reference (maybe the output thread's) frees it
}

qint64 StreamGetFilePosition(Handle handle, int mode) {
    auto s = E().find(handle);
    if (!s) return -1;
    if (mode == FILEPOS_END) return s->info.fileSize;
    if (mode == FILEPOS_CURRENT) {
        std::unique_lock<std::mutex> dl(s->decMutex, std::try_to_lock);
        if (!dl.owns_lock()) return -1;
        Decoder* d = s->source->decoder();
        return d ? d->filePosition() : -1;
    }
    return -1;
}

// ---- Channels -----------------------------------------------------------------

bool ChannelPlay(Handle handle, bool restart) {
    auto s = E().find(handle);
    if (!s || s->decodeOnly) return false;
    if (restart) ChannelSetPosition(handle, 0);
    s->state = State::Playing;
    E().kick();
    return true;
}

bool ChannelPause(Handle handle) {
    auto s = E().find(handle);
    if (!s || s->decodeOnly || s->state != State::Playing) return false;
    s->state = State::Paused;
    return true;
}

bool ChannelStop(Handle handle) {
    auto s = E().find(handle);
    if (!s || s->decodeOnly) return false;
    s->state = State::Stopped;
    return true;
}

int ChannelIsActive(Handle handle) {
    auto s = E().find(handle);
    if (!s) return ACTIVE_STOPPED;
    if (s->decodeOnly) {
        std::unique_lock<std::mutex> dl(s->decMutex, std::try_to_lock);
        if (!dl.owns_lock()) return ACTIVE_PLAYING;
        return s->decodePos < s->info.length && !s->decodeEnded ? ACTIVE_PLAYING : ACTIVE_STOPPED;
    }
    switch (s->state.load()) {
    case State::Playing: return s->stalled ? ACTIVE_STALLED : ACTIVE_PLAYING;
    case State::Paused: return ACTIVE_PAUSED;
    default: return ACTIVE_STOPPED;
    }
}

qint64 ChannelGetLength(Handle handle, int mode) {
    auto s = E().find(handle);
    if (!s || mode != POS_BYTE) return -1;
    return s->info.length * FrameBytes(*s);
}

qint64 ChannelGetPosition(Handle handle, int mode) {
    auto s = E().find(handle);
    if (!s || mode != POS_BYTE) return -1;
    if (s->decodeOnly) {
        std::lock_guard<std::mutex> dl(s->decMutex);
        return s->decodePos * FrameBytes(*s);
    }
    return s->heard.load() * FrameBytes(*s);
}

bool ChannelSetPosition(Handle handle, qint64 pos, int mode) {
    auto s = E().find(handle);
    if (!s || mode != POS_BYTE || pos < 0) return false;
    const int64_t frame = pos / FrameBytes(*s);
    if (frame > s->info.length) return false;
    if (s->decodeOnly) {
        std::lock_guard<std::mutex> dl(s->decMutex);
        Decoder* d = s->source->decoder();
        if (!d) return false;
        const bool ok = d->seek(frame);
        s->decodePos = frame;
        s->decodeEnded = !ok;
        return ok;
    }
    {
        std::lock_guard<std::mutex> rl(s->ringMutex);
        s->ringHead = s->ringCount = 0;
        s->ringStart = frame;
        s->ringEnded = false;
        s->seekPending = true;
        s->seekTarget = frame;
        ++s->generation;
        s->heard = frame;
        s->heardFloor = frame;
        s->flushOutput = true;
    }
    {
        std::lock_guard<std::mutex> hl(s->histMutex);
        std::fill(s->hist.begin(), s->hist.end(), 0.0f);
    }
    E().kick();
    return true;
}

double ChannelBytes2Seconds(Handle handle, qint64 bytes) {
    auto s = E().find(handle);
    if (!s || bytes < 0) return -1;
    return double(bytes / FrameBytes(*s)) / s->info.rate;
}

qint64 ChannelSeconds2Bytes(Handle handle, double seconds) {
    auto s = E().find(handle);
    if (!s || !(seconds >= 0) || !std::isfinite(seconds)) return -1;
    return qint64(std::floor(seconds * s->info.rate + 1e-9)) * FrameBytes(*s);
}

bool ChannelGetInfo(Handle handle, ChannelInfo* info) {
    auto s = E().find(handle);
    if (!s || !info) return false;
    info->freq = quint32(s->info.rate);
    info->chans = quint32(s->info.channels);
    info->flags = SAMPLE_FLOAT | (s->decodeOnly ? STREAM_DECODE : 0);
    info->ctype = s->info.ctype;
    info->origres = quint32(s->info.origres);
    info->filename = s->source->path();
    return true;
}

bool ChannelSetAttribute(Handle handle, int attrib, float value) {
    auto s = E().find(handle);
    if (!s || attrib != ATTRIB_VOL || !std::isfinite(value)) return false;
    s->volume = std::clamp(value, 0.0f, 1.0f);
    return true;
}

bool ChannelGetAttribute(Handle handle, int attrib, float* value) {
    auto s = E().find(handle);
    if (!s || attrib != ATTRIB_VOL || !value) return false;
    *value = s->volume;
    return true;
}

// ---- Effects ------------------------------------------------------------------

Handle ChannelSetFX(Handle handle, int type, int priority) {
    Engine& e = E();
    auto s = e.find(handle);
    if (!s || type != FX_DX8_PARAMEQ) return 0;
    auto fx = std::make_shared<Fx>();
    fx->priority = priority;
    fx->band = std::make_unique<PeakingBand>(s->info.rate, 2);   // the equaliser sees stereo
    fx->band->setTarget(fx->params);
    {
        std::lock_guard<std::mutex> lock(e.regMutex);
        if (!e.streams.count(handle)) return 0;
        fx->handle = e.nextHandle++;
        fx->order = e.nextOrder++;
        e.fxOwner[fx->handle] = s;
    }
    std::lock_guard<std::mutex> lock(s->fxMutex);
    s->fx.push_back(fx);
    std::stable_sort(s->fx.begin(), s->fx.end(), [](const auto& a, const auto& b) {
        return a->priority != b->priority ? a->priority > b->priority : a->order < b->order;
    });
    return fx->handle;
}

namespace {
std::shared_ptr<Stream> FxStream(Handle fx) {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.regMutex);
    auto it = e.fxOwner.find(fx);
    return it == e.fxOwner.end() ? nullptr : it->second.lock();
}
}  // namespace

bool ChannelRemoveFX(Handle handle, Handle fx) {
    auto s = FxStream(fx);
    if (!s || s->handle != handle) return false;
    {
        std::lock_guard<std::mutex> lock(E().regMutex);
        E().fxOwner.erase(fx);
    }
    std::lock_guard<std::mutex> lock(s->fxMutex);
    s->fx.erase(std::remove_if(s->fx.begin(), s->fx.end(), [&](const auto& f) { return f->handle == fx; }),
                s->fx.end());
    return true;
}

bool FXSetParameters(Handle fx, const ParamEqParameters& p) {
    auto s = FxStream(fx);
    if (!s) return false;
    if (!std::isfinite(p.fCenter) || !std::isfinite(p.fBandwidth) || !std::isfinite(p.fGain)) return false;
    std::lock_guard<std::mutex> lock(s->fxMutex);
    for (auto& f : s->fx) {
        if (f->handle != fx) continue;
        f->params = EqParams{p.fCenter, p.fBandwidth, p.fGain};
        f->params.bandwidth = std::clamp(f->params.bandwidth, 1.0f, 36.0f);
        f->params.gain = std::clamp(f->params.gain, -15.0f, 15.0f);
        f->params.center = std::clamp(f->params.center, 20.0f, 96000.0f);
        f->band->setTarget(f->params);
        return true;
    }
    return false;
}

bool FXGetParameters(Handle fx, ParamEqParameters* p) {
    auto s = FxStream(fx);
    if (!s || !p) return false;
    std::lock_guard<std::mutex> lock(s->fxMutex);
    for (auto& f : s->fx) {
        if (f->handle != fx) continue;
        p->fCenter = f->params.center;
        p->fBandwidth = f->params.bandwidth;
        p->fGain = f->params.gain;
        return true;
    }
    return false;
}

// ---- Data, levels ---------------------------------------------------------------

qint64 ChannelGetData(Handle handle, void* buffer, quint32 length) {
    auto s = E().find(handle);
    if (!s || !buffer) return -1;
    if (length == DATA_FFT2048) {
        std::vector<float> st(size_t(kFftSize) * 2);
        if (s->decodeOnly) {
            if (DecodeStereo(*s, st.data(), kFftSize) == 0) return -1;
        } else {
            HeardFrames(*s, st.data(), kFftSize);
        }
        Spectrum(st.data(), static_cast<float*>(buffer));
        return kFftSize / 2 * int(sizeof(float));
    }
    if (length & 0x80000000u) return -1;   // other data flags are not offered
    if (!s->decodeOnly) return -1;
    const int ch = s->info.channels;
    const int frames = int(length / (4u * quint32(ch)));
    if (frames <= 0) return 0;
    std::lock_guard<std::mutex> dl(s->decMutex);
    Decoder* dec = s->source->decoder();
    if (!dec) return -1;
    float* out = static_cast<float*>(buffer);
    int got = 0;
    while (got < frames) {
        const int n = dec->read(out + size_t(got) * ch, frames - got);
        if (n == 0) {
            s->decodeEnded = true;
            break;
        }
        got += n;
    }
    s->decodePos += got;
    return qint64(got) * 4 * ch;
}

quint32 ChannelGetLevel(Handle handle) {
    auto s = E().find(handle);
    if (!s) return 0;
    const int frames = std::max(1, s->info.rate / 50);   // 20 ms
    std::vector<float> st(size_t(frames) * 2);
    if (s->decodeOnly) {
        if (DecodeStereo(*s, st.data(), frames) == 0) return 0;
    } else {
        if (s->state != State::Playing) return 0;
        HeardFrames(*s, st.data(), frames);
    }
    return PeakWord(st.data(), frames);
}

// ---- Tags ---------------------------------------------------------------------

QString ChannelGetTags(Handle handle, const char* key) {
    auto s = E().find(handle);
    if (!s || !key) return {};
    const tbaudio::TagValues t = s->source->tags();
    if (std::strcmp(key, "%TITL") == 0) return t.title;
    if (std::strcmp(key, "%ARTI") == 0) return t.artist;
    if (std::strcmp(key, "%ALBM") == 0) return t.album;
    if (std::strcmp(key, "%YEAR") == 0) return t.year;
    if (std::strcmp(key, "%GNRE") == 0) return t.genre;
    if (std::strcmp(key, "%CMNT") == 0) return t.comment;
    return {};
}

QString TagsRead(Handle handle, const QString& format) {
    auto s = E().find(handle);
    if (!s) return {};
    const tbaudio::TagValues t = s->source->tags();
    QString out = format;
    out.replace(QLatin1String("%TITL"), t.title);
    out.replace(QLatin1String("%ARTI"), t.artist);
    out.replace(QLatin1String("%ALBM"), t.album);
    out.replace(QLatin1String("%YEAR"), t.year);
    out.replace(QLatin1String("%GNRE"), t.genre);
    out.replace(QLatin1String("%CMNT"), t.comment);
    return out;
}

QString DecodeEightBitTagText(const QByteArray& bytes) { return tbaudio::DecodeEightBit(bytes); }

}  // namespace AudioLibrary
