// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/audio/AudioHandOver.h"

#include "playback/audio/AudioEngine.h"

#include <algorithm>

namespace AudioLibrary::internal {

// Keeps at most one pair per `after`. Any earlier pair for it is removed first, so a new call
// replaces it. A `next` of 0 or equal to `after` leaves only that removal.
void HandOverQueue::Prepare(Handle after, Handle next) {
    std::lock_guard<std::mutex> lock(mutex_);
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) { return p.after == after; }),
                 pairs_.end());
    if (next && next != after) pairs_.push_back(Pair{after, next});
}

// Since Prepare keeps one pair per `after`, the first match is the only one.
Handle HandOverQueue::Peek(Handle after) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Pair& p : pairs_)
        if (p.after == after) return p.next;
    return 0;
}

// Takes the pair out so that the same hand-over is not found a second time.
Handle HandOverQueue::Pull(Handle after) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = pairs_.begin(); it != pairs_.end(); ++it) {
        if (it->after != after) continue;
        const Handle next = it->next;
        pairs_.erase(it);
        return next;
    }
    return 0;
}

// Removes pairs where `handle` is either side, so a freed stream neither follows another nor is
// followed.
void HandOverQueue::Forget(Handle handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                                [&](const Pair& p) { return p.after == handle || p.next == handle; }),
                 pairs_.end());
}

bool HandOverQueue::Waiting(Handle handle) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Pair& p : pairs_)
        if (p.next == handle) return true;
    return false;
}

// Peeks rather than pulls, so a `next` that cannot take over yet (missing, decode-only, already
// playing or paused) stays queued.
std::shared_ptr<Stream> PreparedAfter(const Stream& ended) {
    const Handle h = E().prepared.Peek(ended.handle);
    if (!h) return nullptr;
    auto next = E().find(h);
    if (!next || next->decodeOnly || next->state != State::Stopped) return nullptr;
    return next;
}

void HandOver(Stream& ended, Stream& next, bool shareTail) {
    Engine& e = E();
    e.prepared.Pull(ended.handle);
    // The effects carry on with their filter state; at another rate they are
    // designed anew for it.
    {
        // scoped_lock takes both effect mutexes without risk of deadlock, whatever order other
        // threads take them in.
        std::scoped_lock lock(ended.fxMutex, next.fxMutex);
        // Effects move only when `next` has none of its own; otherwise `ended` keeps its effects.
        if (next.fx.empty()) {
            next.limitEnv = ended.limitEnv;
            next.fx = std::move(ended.fx);
            // A moved-from vector is valid but unspecified; clear() makes it surely empty.
            ended.fx.clear();
            for (auto& f : next.fx) {
                // A band already at `next`'s rate keeps its state; otherwise a fresh band is built
                // for that rate with the same target parameters.
                if (f->band->rate() == next.info.rate) continue;
                f->band = std::make_unique<PeakingBand>(next.info.rate, 2);
                f->band->setTarget(f->params);
            }
        }
    }
    {
        std::lock_guard<std::mutex> lock(e.regMutex);
        const auto it = e.streams.find(next.handle);
        // Re-points the owners of the moved effects, so their handles now resolve to `next`.
        if (it != e.streams.end())
            for (auto& [fx, owner] : e.fxOwner)
                if (owner.lock().get() == &ended) owner = it->second;
    }
    // The spectrum and levels go on from what was heard last.
    {
        std::scoped_lock lock(ended.histMutex, next.histMutex);
        // History is copied only between rings of equal size.
        if (next.hist.size() == ended.hist.size()) {
            next.hist = ended.hist;
            next.histWritten = ended.histWritten;
            next.histLag = ended.histLag.load();
        }
    }
    // A seek done while preparing asked for a flush; nothing has been made yet.
    next.flushOutput = false;
    if (shareTail) {
        std::swap(next.swr, ended.swr);
        next.swrRate = ended.swrRate;
        next.queue = std::move(ended.queue);
        ended.queue.clear();
        next.appliedVolume = ended.appliedVolume;
        next.volumeKnown = ended.volumeKnown;
    }
    ended.stalled = false;
    ended.state = State::Stopped;
    next.state = State::Playing;
}

}  // namespace AudioLibrary::internal
