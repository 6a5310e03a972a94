// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The meter feed: about 30 times a second the playing stream's spectrum or
// channel levels are read from the audio library and turned into what the
// player's meters show.
#include "playback/audio/AudioLibrary.h"

#include <span>

namespace tb {

class MeterFeed {
public:
    // Meter modes: 0 spectrum with solid bars, 1 spectrum in segments,
    // 2 the two level meters. Other stored values show the level meters and
    // feed nothing until the next click.
    static constexpr int kSolid = 0;
    static constexpr int kSegments = 1;
    static constexpr int kLevels = 2;
    // The first magnitudes (the lowest frequencies) are never shown.
    static constexpr int kFirstMagnitude = 5;
    static constexpr int kMaxColumns = 1024 - kFirstMagnitude;

    enum class Fed { Nothing, Spectrum, Levels };

    // The mode after a click on the meters: 0 -> 1 -> 2 -> 0 (anything else -> 0).
    static int NextMode(int mode);
    // The spectrum is shown in modes 0 and 1; the level meters otherwise.
    static bool ShowsSpectrum(int mode) { return mode == kSolid || mode == kSegments; }

    // A magnitude as a column height in pixels (the control clips it).
    static int ColumnValue(float magnitude);
    // The level word (left in the low 16 bits, right in the high 16 bits,
    // 0..32768) as percentages.
    static void LevelPercents(quint32 level, int& left, int& right);

    // One tick: when `stream` is playing, fills `columns` (modes 0 and 1) or
    // `left`/`right` (mode 2) and says which. A stream that is not playing
    // (stopped, paused, stalled, none) feeds nothing: the meters keep their
    // last frame. Allocates nothing.
    static Fed Feed(AudioLibrary::Handle stream, int mode, std::span<int> columns, int& left, int& right);
};

}  // namespace tb
