// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Inside the audio library: the handle table's records and the state the
// output side shares with it. Only the library's own units include this.
//
// Threads of a playing stream:
//   - the caller (user interface) changes states, volume, effects and asks for
//     positions, spectrum and levels; it never waits for decoding;
//   - the feeder thread decodes ahead into each stream's ring buffer and
//     carries out seeks (with the file output, Render does this itself);
//   - the output thread (SDL's audio callback, or Render) takes frames from
//     the rings, applies the levelling gain (an atomic target, and a switch
//     on an exact frame kept beside the ring under its lock), runs the
//     effects and the limiter, keeps the analysis history, applies the
//     volume, resamples to the output rate and mixes; when a stream ends it
//     goes on with the stream prepared after it (AudioHandOver.h).
#include "playback/audio/AudioHandOver.h"
#include "playback/audio/AudioLibrary.h"
#include "playback/audio/AudioLoader.h"
#include "playback/audio/AudioSource.h"
#include "playback/audio/ParamEq.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace AudioLibrary::internal {

using tbaudio::Av;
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
    std::atomic<int64_t> endFrame{-1};   // the stream ends here (-1: at the end of the file)
    // A gain switch on an exact stream frame (ChannelSetGainAt; -1: none).
    int64_t gainSwitchFrame = -1;
    float gainSwitchValue = 1.0f;

    std::atomic<State> state{State::Stopped};
    std::atomic<bool> stalled{false};
    std::atomic<float> volume{1.0f};
    // Levelling gain: the caller stores the target, then bumps the serial;
    // the output thread glides to the target when it sees a new serial.
    std::atomic<float> gainTarget{1.0f};
    std::atomic<uint32_t> gainSerial{0};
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
    float gainNow = 1.0f;         // the levelling gain on the last frame
    float gainTo = 1.0f;          // where a glide goes
    float gainStep = 0.0f;
    int gainLeft = 0;             // frames left in the glide
    uint32_t gainSeen = 0;        // the serial last taken up
    bool gainKnown = false;       // a frame has passed (before: no glide)
    float limitEnv = 0.0f;        // the limiter's peak envelope
    uint64_t mixPass = 0;        // the output block it was last mixed in

    // Analysis history: stereo, after the effects, before the volume.
    std::mutex histMutex;
    std::vector<float> hist;   // kHistoryFrames, playing streams only
    int64_t histWritten = 0;
    std::atomic<int64_t> histLag{0};   // frames written but not heard yet

    ~Stream() {
        if (swr) Av().swr_free(&swr);   // a resampler exists only once FFmpeg is open
    }
};

// What the output has sent, for visualisations: the last frames of the mix,
// written by the output thread without waiting for anyone (relaxed atomic
// stores into a ring) and read by any thread, which checks that the frames
// it copied were not overwritten meanwhile.
class OutputTap {
public:
    static constexpr int kFrames = 16384;   // ring size, stereo frames
    static constexpr int kMaxRead = 8192;
    // Output thread: `frames` frames of `mix` were sent; `latency` frames
    // sent earlier are still to be heard after them.
    void Record(const float* mix, int frames, int latency);
    // The last `frames` frames heard (oldest first); returns how many.
    int Read(float* stereo, int frames) const;
    void Reset();

private:
    std::atomic<float> ring_[kFrames * 2] = {};
    std::atomic<int64_t> written_{0};
    std::atomic<int64_t> latency_{0};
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

    // Streams prepared to follow others without a gap.
    HandOverQueue prepared;
    // The mix as it is heard.
    OutputTap tap;

    // Output.
    std::mutex outMutex;   // Init / Free
    enum class Out { None, Device, File };
    std::atomic<Out> out{Out::None};
    std::atomic<int> outRate{0};
    std::atomic<bool> dummy{false};
    bool audioInitDirect = false;
    bool outLater = false;   // InitLater: the device opens when first needed
    int laterFreq = 44100;
    SDL_AudioDeviceID device = 0;
    int deviceLatency = 0;
    // The sound card is closed while nothing has played for a while (its
    // thread would otherwise wake the machine scores of times a second); the
    // output stays, and the feeder opens the card again for the next sound.
    std::atomic<bool> deviceResting{false};
    bool devicePaused = false;   // Pause() holds the whole output
    FileOut file;
    std::atomic<int> fileError{0};   // first failed write of the file output
    std::vector<float> fileMix;     // Render's block, kept between calls
    std::vector<int16_t> filePcm;
    std::atomic<uint32_t> bufferMs{1000};

    // WarmUp's thread; Free waits for it.
    std::mutex warmMutex;
    std::thread warmer;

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

// The one engine; it lives until exit (threads may still touch it).
Engine& E();

inline int64_t FrameBytes(const Stream& s) { return int64_t(s.info.channels) * 4; }

// Interleaved frames of `ch` channels to stereo (more channels: even ones to
// the left, odd ones to the right).
void ToStereo(const float* in, int frames, int ch, float* out);

// Feeder (AudioFeeder.cpp): decodes one chunk ahead for a playing stream, or
// carries out a seek; true when it did something.
bool FeedOnce(Stream& s);
void StartFeeder();
void StopFeeder();

// Output (AudioOutput.cpp): opens the device InitLater asked for, if it is
// still awaited; waits while another thread opens it.
void OpenAwaitedOutput();
// Closes the sound card while nothing plays, and opens it again (the feeder
// thread calls both; neither waits for the other side).
void RestDevice();
void WakeDevice();

// Mixer (AudioMixer.cpp): `frames` output frames of every playing stream
// into `mix` (interleaved stereo), `latency` frames still to be heard after
// these in the device.
void MixAll(float* mix, int frames, int latency);

}  // namespace AudioLibrary::internal
