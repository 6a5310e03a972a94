// SPDX-License-Identifier: GPL-3.0-or-later
// Seeking is exact to the sample: after ChannelSetPosition the stream yields
// the very samples that straight decoding gives at that position.
#include "audio_test_util.h"

#include <cmath>

using namespace AudioLibrary;
using audiotest::DecodeAll;

namespace {

class AudioSeek : public ::testing::TestWithParam<const char*> {};

// The parameter is a format name that MakeTone turns into a file; each format gets its own fixture
// through the "seek-" prefix.
TEST_P(AudioSeek, LandsOnTheSample) {
    SKIP_WITHOUT_FFMPEG();
    const QString format = GetParam();
    const QString path = tbtest::MakeTone("seek-" + format, format, 6.0, 997);
    // Only the APE file comes from an outside encoder that may be absent, so only "ape" skips on
    // an empty path and every other format fails.
    if (path.isEmpty() && format == "ape") GTEST_SKIP() << "jmac could not make an APE file";
    ASSERT_FALSE(path.isEmpty());
    const Handle whole = StreamCreateFile(path, STREAM_DECODE);
    ASSERT_NE(whole, 0u);
    const std::vector<float> ref = DecodeAll(whole);
    // DecodeAll returns interleaved stereo floats, so the frame count is half the sample count.
    const qint64 frames = qint64(ref.size() / 2);
    StreamFree(whole);

    // A fresh handle is opened because the first one was decoded to its end.
    const Handle h = StreamCreateFile(path, STREAM_DECODE);
    ASSERT_NE(h, 0u);
    // Forwards, backwards, near the start and the end, then to the end.
    for (qint64 pos : {qint64(3 * 44100 + 17), qint64(1234), qint64(0), qint64(5 * 44100 + 999),
                       qint64(44100 + 1), frames - 700, frames}) {
        // Positions are in bytes: 8 per frame (two channels of 4-byte float), so frame 1234 is
        // byte 9872.
        ASSERT_TRUE(ChannelSetPosition(h, pos * 8)) << pos;
        EXPECT_EQ(ChannelGetPosition(h), pos * 8);
        std::vector<float> got(4096);
        const qint64 bytes = ChannelGetData(h, got.data(), quint32(got.size() * 4));
        // The buffer holds 2048 frames; at frames - 700 only 700 remain (5600 bytes), and at
        // frames itself none, so that read must return 0.
        const qint64 expectFrames = std::min<qint64>(2048, frames - pos);
        ASSERT_EQ(bytes, expectFrames * 8) << "at " << pos;
        double worst = 0;
        for (qint64 i = 0; i < expectFrames * 2; ++i)
            worst = std::max(worst, double(std::fabs(got[size_t(i)] - ref[size_t(pos * 2 + i)])));
        // The check allows differences below 1e-4 rather than demanding identical floats.
        EXPECT_LT(worst, 1e-4) << format.toStdString() << " at frame " << pos;
    }
    StreamFree(h);
}

// The name generator swaps '-' for '_' because gtest parameter names may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, AudioSeek,
                         ::testing::Values("mp3", "mp3-noxing", "mp3-cbr", "ogg", "flac", "wav", "ape", "wma"),
                         [](const auto& info) { return QString(info.param).replace('-', '_').toStdString(); });

TEST(AudioSeekPlaying, SeekWhilePlayingIsHeardFromThere) {
    SKIP_WITHOUT_FFMPEG();
    const QString path = tbtest::MakeTone("seek-flac", "flac", 6.0, 997);
    const Handle d = StreamCreateFile(path, STREAM_DECODE);
    const std::vector<float> ref = DecodeAll(d);
    StreamFree(d);
    audiotest::FileOutput out;
    // Without STREAM_DECODE the stream is played through the FileOutput opened just above.
    const Handle h = StreamCreateFile(path);
    ChannelPlay(h);
    Render(1000);
    ChannelSetPosition(h, qint64(4 * 44100 + 3) * 8);
    EXPECT_EQ(ChannelGetPosition(h), qint64(4 * 44100 + 3) * 8);
    Render(1000);
    const tbtest::WavData w = out.finish();
    // Two renders of 1000 frames each.
    ASSERT_EQ(w.frames(), 2000u);
    for (size_t i = 0; i < 2000; ++i)
        ASSERT_EQ(w.samples[2000 + i], ref[(4 * 44100 + 3) * 2 + i]) << i;
}

}  // namespace
