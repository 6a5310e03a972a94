// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gapless hand-over: streams prepared to follow others.
//
// The player prepares the stream that comes next (opened, positioned, decoded
// ahead) while the current one plays. When the current stream runs out by
// itself, the output thread pulls the prepared stream from this queue and
// goes on with it on the very next sample, in the same output block. The
// effects, the analysis history and, at the same sample rate, the resampler
// and the frames already made for the output pass to the new stream, so an
// equaliser or a resampler carries on without a click.
#include "playback/audio/AudioLibrary.h"

#include <memory>
#include <mutex>
#include <vector>

namespace AudioLibrary::internal {

struct Stream;

class HandOverQueue {
public:
    // `next` follows `after`, in place of what was prepared after it before;
    // `next` 0 drops it.
    void Prepare(Handle after, Handle next);
    // What follows `after` (0: nothing).
    Handle Peek(Handle after) const;
    // The same, taken out of the queue.
    Handle Pull(Handle after);
    // `handle` was freed: every pair it belongs to goes.
    void Forget(Handle handle);
    // True when `handle` waits to follow another stream.
    bool Waiting(Handle handle) const;

private:
    struct Pair {
        Handle after = 0;
        Handle next = 0;
    };
    mutable std::mutex mutex_;
    std::vector<Pair> pairs_;
};

// Output thread: the stream prepared after `ended` when it can take over now
// (it exists, plays sound and has not been started), else null. The pair
// stays queued until HandOver.
std::shared_ptr<Stream> PreparedAfter(const Stream& ended);

// Output thread: `next` takes over from `ended`, which has no frames left to
// give. With `shareTail` (same sample rate) the resampler and the frames
// waiting for the output move across; otherwise `ended` must have been
// drained first. `ended` is stopped, `next` plays.
void HandOver(Stream& ended, Stream& next, bool shareTail);

}  // namespace AudioLibrary::internal
