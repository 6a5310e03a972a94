// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/MeterFeed.h"

#include "AudioFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using tb::MeterFeed;

TEST(MeterFeed, ModesAndScaling) {
    // Modes cycle 0, 1, 2 and back to 0; a value outside that range, such as 3 or -1, also leads
    // to 0.
    const std::pair<int, int> modes[] = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {-1, 0}};
    for (auto [mode, next] : modes) EXPECT_EQ(MeterFeed::NextMode(mode), next) << mode;
    EXPECT_TRUE(MeterFeed::ShowsSpectrum(1));
    EXPECT_FALSE(MeterFeed::ShowsSpectrum(3));

    // Each word packs two levels, the low 16 bits for the left channel and the high 16 bits for
    // the right. The cases expect 100% for 32767 and 32768, 50% for 16384, 10% for 3277 and 0 for
    // 327.
    struct Level {
        quint32 word;
        int left, right;
    } levels[] = {{0, 0, 0}, {32768u | (32768u << 16), 100, 100}, {32767u, 100, 0},
                  {16384u << 16, 0, 50}, {3277u | (327u << 16), 10, 0}};
    for (const Level& l : levels) {
        int left = -1, right = -1;
        MeterFeed::LevelPercents(l.word, left, right);
        EXPECT_EQ(left, l.left) << l.word;
        EXPECT_EQ(right, l.right) << l.word;
    }
    // The column height grows with the magnitude at 300 per unit, with the sign ignored: -0.5
    // gives 150, and 0.0033 gives 0.99, which comes out as 0.
    EXPECT_EQ(MeterFeed::ColumnValue(1.0f), 300);
    EXPECT_EQ(MeterFeed::ColumnValue(-0.5f), 150);
    EXPECT_EQ(MeterFeed::ColumnValue(0.0033f), 0);
}

TEST(MeterFeed, FeedsWhatThePlayingStreamSounds) {
    if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    // Column 10 shows FFT bin 15: 15 * 44100 / 2048 Hz.
    const double freq = 15 * 44100.0 / 2048.0;
    tbtest::ToneOptions half;
    half.amplitude = 0.5;
    // Half amplitude, so the spectrum column is expected near 150 and the levels near 50%.
    const QString path = tbtest::MakeTone("meterfeed", "wav", 2.0, freq, {}, half);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(AudioLibrary::InitFile(QString(), 44100));
    const AudioLibrary::Handle stream = AudioLibrary::StreamCreateFile(path);
    ASSERT_NE(stream, 0u);

    // Room for 26 spectrum columns. Left and right start at -1 so that any write can be seen.
    std::array<int, 26> columns{};
    int left = -1, right = -1;
    // Not playing yet: nothing is fed and the meters keep their last frame.
    EXPECT_EQ(MeterFeed::Feed(stream, 0, columns, left, right), MeterFeed::Fed::Nothing);

    ASSERT_TRUE(AudioLibrary::ChannelPlay(stream));
    // Renders audio so the playing stream has data before the spectrum is fed.
    AudioLibrary::Render(8820);
    EXPECT_EQ(MeterFeed::Feed(stream, 1, columns, left, right), MeterFeed::Fed::Spectrum);
    EXPECT_EQ(std::max_element(columns.begin(), columns.end()) - columns.begin(), 10);
    EXPECT_NEAR(columns[10], 150, 15);

    // Mode 2 feeds the levels; mode 3 feeds nothing and leaves the outputs untouched.
    EXPECT_EQ(MeterFeed::Feed(stream, 2, columns, left, right), MeterFeed::Fed::Levels);
    EXPECT_NEAR(left, 50, 2);
    EXPECT_NEAR(right, 50, 2);
    left = right = -1;
    EXPECT_EQ(MeterFeed::Feed(stream, 3, columns, left, right), MeterFeed::Fed::Nothing);
    EXPECT_EQ(left, -1);

    // Paused: the meters hold their frame; playing on, they move on.
    ASSERT_TRUE(AudioLibrary::ChannelPause(stream));
    // Filled with -1 so that any write during the pause would show.
    columns.fill(-1);
    EXPECT_EQ(MeterFeed::Feed(stream, 0, columns, left, right), MeterFeed::Fed::Nothing);
    EXPECT_EQ(columns[10], -1);
    ASSERT_TRUE(AudioLibrary::ChannelPlay(stream, false));
    AudioLibrary::Render(4410);
    EXPECT_EQ(MeterFeed::Feed(stream, 0, columns, left, right), MeterFeed::Fed::Spectrum);
    EXPECT_NEAR(columns[10], 150, 15);
    AudioLibrary::StreamFree(stream);
    AudioLibrary::Free();
}

}  // namespace
