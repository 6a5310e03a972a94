// SPDX-License-Identifier: GPL-3.0-or-later
// The feeder thread: decodes ahead into the rings of the playing streams (and
// of those prepared to follow them) and carries out seeks, so that the output
// thread only copies.
#include "playback/audio/AudioEngine.h"

#include <algorithm>
#include <chrono>

namespace AudioLibrary::internal {

namespace {

size_t RingTarget(const Stream& s) {
    return size_t(std::max<int64_t>(kMinAhead, int64_t(s.info.rate) * E().bufferMs.load() / 1000));
}

// How long the sound card stays open with nothing to play.
constexpr auto kDeviceRest = std::chrono::milliseconds(1000);

void FeederLoop() {
    Engine& e = E();
    auto lastSound = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(e.feedMutex);
            if (e.feedStop) return;
        }
        bool work = false;
        bool playing = false;
        for (auto& s : e.playingStreams()) {
            work |= FeedOnce(*s);
            playing = playing || s->state == State::Playing;
        }
        const auto now = std::chrono::steady_clock::now();
        if (playing) {
            lastSound = now;
            if (e.deviceResting) WakeDevice();
        } else if (!e.deviceResting && now - lastSound >= kDeviceRest) {
            RestDevice();
        }
        if (!work) {
            // The output's every call, a new stream, a start and a seek wake
            // the feeder. While a stream plays or waits it also looks every
            // 10 ms; while none does (stopped, paused), a waiting program is
            // not woken for it.
            // Once the card rests, nothing is left to look at until woken.
            const auto nap = playing ? std::chrono::milliseconds(10) : std::chrono::milliseconds(1000);
            std::unique_lock<std::mutex> lock(e.feedMutex);
            if (!playing && e.deviceResting)
                e.feedWake.wait(lock, [&] { return e.feedStop || e.feedKick; });
            else
                e.feedWake.wait_for(lock, nap, [&] { return e.feedStop || e.feedKick; });
            e.feedKick = false;
        }
    }
}

}  // namespace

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

void StartFeeder() { E().feeder = std::thread(FeederLoop); }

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


}  // namespace AudioLibrary::internal
