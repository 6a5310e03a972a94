// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/Loudness.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {

bool Known(const std::optional<double>& v) { return v && std::isfinite(*v); }

}  // namespace

GainDecision ChooseGain(const LevellingSettings& settings, bool albumInOrder, const LoudnessFigures& figures) {
    GainDecision d;
    if (settings.mode == LevellingMode::Off) return d;
    const bool hasTrack = Known(figures.trackGainDb), hasAlbum = Known(figures.albumGainDb);
    // A song nothing is known of plays as it is, pre-amp left out: the
    // pre-amp moves levelled songs around the reference level, and a song of
    // unknown level has no place relative to it.
    if (!hasTrack && !hasAlbum) return d;
    bool album = settings.mode == LevellingMode::Album ||
                 (settings.mode == LevellingMode::Auto && albumInOrder);
    // The gain asked for is missing: the other one stands in.
    if (album && !hasAlbum) album = false;
    if (!album && !hasTrack) album = true;
    double db = (album ? *figures.albumGainDb : *figures.trackGainDb) + std::clamp(settings.preampDb, -12.0, 12.0);
    if (settings.preventClipping) {
        // The peak that goes with the gain; without it, the other one (an
        // album's peak is at least its track's, so that errs on the safe side).
        std::optional<double> peak = album ? figures.albumPeak : figures.trackPeak;
        if (!Known(peak)) peak = album ? figures.trackPeak : figures.albumPeak;
        if (Known(peak) && *peak > 0.0) db = std::min(db, -20.0 * std::log10(*peak));
    }
    d.db = db;
    d.linear = std::pow(10.0, db / 20.0);
    d.source = figures.source;
    d.album = album;
    return d;
}

}  // namespace tb
