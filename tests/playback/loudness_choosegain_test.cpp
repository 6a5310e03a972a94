// SPDX-License-Identifier: GPL-3.0-or-later
// The gain a song plays at, from its figures and the user's levelling settings.
#include "i18n/LanguageTable.h"
#include "playback/Loudness.h"
#include "playback/TrackInfo.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace tb;

// One row of the table: the levelling mode, whether the album plays in order, the pre-amp, the
// clip setting and the figures go into ChooseGain; db, album and source are what it must return.
struct GainCase {
    const char* name;
    LevellingMode mode;
    bool albumInOrder;
    double preamp;
    bool noClip;
    LoudnessFigures figures;
    double db;
    bool album;
    GainSource source;
};

// The source defaults to Tag, so only kTrackOnly, which passes Measured, reports a measured gain.
LoudnessFigures Figures(std::optional<double> track, std::optional<double> trackPeak, std::optional<double> album,
                        std::optional<double> albumPeak, GainSource source = GainSource::Tag) {
    LoudnessFigures f;
    f.trackGainDb = track;
    f.trackPeak = trackPeak;
    f.albumGainDb = album;
    f.albumPeak = albumPeak;
    f.source = source;
    return f;
}

const LoudnessFigures kBoth = Figures(-4.0, 0.5, -2.0, 0.6);
const LoudnessFigures kTrackOnly = Figures(-4.0, 0.5, std::nullopt, std::nullopt, GainSource::Measured);
const LoudnessFigures kAlbumOnly = Figures(std::nullopt, std::nullopt, -2.0, 0.6);
// A quiet master: +9 dB would put a 0.7 peak above full scale.
const LoudnessFigures kQuiet = Figures(9.0, 0.7, 7.0, 0.9);
// The highest gain that keeps a peak of 0.7 at full scale is about +3.10 dB; for a peak of 0.9 it
// is about +0.92 dB. kQuiet's +9 and +7 dB would both go past these.
const double kPeak07 = -20.0 * std::log10(0.7), kPeak09 = -20.0 * std::log10(0.9);

const GainCase kCases[] = {
    {"off", LevellingMode::Off, true, 6.0, true, kBoth, 0.0, false, GainSource::None},
    {"track", LevellingMode::Track, true, 0.0, true, kBoth, -4.0, false, GainSource::Tag},
    {"album", LevellingMode::Album, false, 0.0, true, kBoth, -2.0, true, GainSource::Tag},
    {"auto_in_order", LevellingMode::Auto, true, 0.0, true, kBoth, -2.0, true, GainSource::Tag},
    {"auto_mixed", LevellingMode::Auto, false, 0.0, true, kBoth, -4.0, false, GainSource::Tag},
    {"album_falls_back_to_track", LevellingMode::Album, true, 0.0, true, kTrackOnly, -4.0, false,
     GainSource::Measured},
    {"track_falls_back_to_album", LevellingMode::Track, false, 0.0, true, kAlbumOnly, -2.0, true, GainSource::Tag},
    {"preamp_added", LevellingMode::Track, false, 2.5, true, kBoth, -1.5, false, GainSource::Tag},
    {"preamp_held_at_12", LevellingMode::Track, false, 20.0, false, kBoth, 8.0, false, GainSource::Tag},
    {"preamp_held_at_minus_12", LevellingMode::Track, false, -20.0, true, kBoth, -16.0, false, GainSource::Tag},
    // Clipping prevention with the peak of the gain used.
    {"clip_track_peak", LevellingMode::Track, false, 0.0, true, kQuiet, kPeak07, false, GainSource::Tag},
    {"clip_album_peak", LevellingMode::Album, false, 0.0, true, kQuiet, kPeak09, true, GainSource::Tag},
    {"clip_off", LevellingMode::Track, false, 0.0, false, kQuiet, 9.0, false, GainSource::Tag},
    {"clip_after_preamp", LevellingMode::Track, false, 12.0, true, kBoth, -20.0 * std::log10(0.5), false,
     GainSource::Tag},
    {"clip_peak_missing_uses_other", LevellingMode::Track, false, 0.0, true, Figures(9.0, std::nullopt, 7.0, 0.9),
     kPeak09, false, GainSource::Tag},
    // Nothing known: as it is, pre-amp left out.
    {"nothing_known", LevellingMode::Auto, true, 6.0, true, LoudnessFigures{}, 0.0, false, GainSource::None},
    {"nan_is_unknown", LevellingMode::Track, true, 0.0, true, Figures(NAN, 0.5, std::nullopt, std::nullopt), 0.0,
     false, GainSource::None},
};

class ChooseGainTable : public ::testing::TestWithParam<GainCase> {};

TEST_P(ChooseGainTable, GainAndItsSource) {
    const GainCase& c = GetParam();
    // LevellingSettings is built in the order mode, pre-amp, clipping prevention.
    const GainDecision d = ChooseGain(LevellingSettings{c.mode, c.preamp, c.noClip}, c.albumInOrder, c.figures);
    EXPECT_NEAR(d.db, c.db, 1e-9);
    // The linear factor must match the decibels, so -6 dB gives about 0.501.
    EXPECT_NEAR(d.linear, std::pow(10.0, c.db / 20.0), 1e-9);
    EXPECT_EQ(d.album, c.album);
    EXPECT_EQ(d.source, c.source);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChooseGainTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The track information's line, with the English texts of a table that
// lacks them.
TEST(GainInfoLine, GainAndWhereItCameFrom) {
    // The table is left empty, so every text falls back to English.
    const LanguageTable none;
    // Only db, source and album are set on the decision, since these are all the line shows.
    auto line = [&](double db, GainSource source, bool album, LevellingMode mode = LevellingMode::Auto) {
        GainDecision d;
        d.db = db;
        d.source = source;
        d.album = album;
        return GainInfoLine(d, mode, none);
    };
    // The gain is rounded to one decimal and signed: 3.04 gives +3.0, -1.56 gives -1.6, and -0.04
    // gives 0.0 with no minus.
    EXPECT_EQ(line(3.04, GainSource::Tag, true), "+3.0 dB (album gain, from tags)");
    EXPECT_EQ(line(-1.56, GainSource::Measured, false), "-1.6 dB (track gain, measured)");
    EXPECT_EQ(line(-0.04, GainSource::Measured, false), "0.0 dB (track gain, measured)");
    EXPECT_EQ(line(0, GainSource::None, false), "0.0 dB (no loudness figures)");
    // With no figures, mode Off is reported as levelling off rather than as missing figures.
    EXPECT_EQ(line(0, GainSource::None, false, LevellingMode::Off), "0.0 dB (levelling off)");
}

}  // namespace
