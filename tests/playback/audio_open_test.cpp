// SPDX-License-Identifier: GPL-3.0-or-later
// Opening every format: channel information, exact lengths against the
// samples that decoding yields, and the samples against ffmpeg's own decoding.
#include "audio_test_util.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

using namespace AudioLibrary;
using audiotest::DecodeAll;

namespace {

// One format under test: the name handed to MakeTone, plus the ctype and origres that
// ChannelGetInfo must report for it. The table expects origres 0 for the mp3 and ogg cases.
struct FormatCase {
    const char* format;
    quint32 ctype;
    quint32 origres;
    bool sameAsFfmpeg;   // decoded samples equal ffmpeg's (within -90 dB)
};

// Each entry becomes one instance of the AudioOpen suite. The three mp3 variants differ only in
// how the file was made, so they share CTYPE_STREAM_MP3.
const FormatCase kFormats[] = {
    {"mp3", CTYPE_STREAM_MP3, 0, true},
    {"mp3-noxing", CTYPE_STREAM_MP3, 0, true},
    {"mp3-cbr", CTYPE_STREAM_MP3, 0, true},
    {"ogg", CTYPE_STREAM_OGG, 0, true},
    {"flac", CTYPE_STREAM_FLAC, 16, true},
    {"wav", CTYPE_STREAM_WAV_PCM, 16, true},
    {"wav-float", CTYPE_STREAM_WAV_FLOAT, 32, true},
    {"ape", CTYPE_STREAM_APE, 16, true},
    // The container gives WMA lengths in milliseconds; the end is filled to it.
    {"wma", CTYPE_STREAM_WMA, 16, false},
};

class AudioOpen : public ::testing::TestWithParam<FormatCase> {};

TEST_P(AudioOpen, LengthIsWhatDecodingYields) {
    SKIP_WITHOUT_FFMPEG();
    const FormatCase c = GetParam();
    const QString path = tbtest::MakeTone(QString("open-%1").arg(c.format), c.format, 7.3, 1000);
    // Only APE may be skipped when no file could be made; for every other format an empty path is
    // a failure.
    if (path.isEmpty() && QString(c.format) == "ape") GTEST_SKIP() << "jmac could not make an APE file";
    ASSERT_FALSE(path.isEmpty());

    // A decode-only handle is read directly with DecodeAll, so no output has to be set up first.
    const Handle h = StreamCreateFile(path, UNICODE_FLAG | STREAM_DECODE);
    ASSERT_NE(h, 0u);
    ChannelInfo info;
    ASSERT_TRUE(ChannelGetInfo(h, &info));
    EXPECT_EQ(info.freq, 44100u);
    EXPECT_EQ(info.chans, 2u);
    EXPECT_EQ(info.ctype, c.ctype);
    EXPECT_EQ(info.origres, c.origres);
    // The end position reported by the stream must be the file's size on disk.
    EXPECT_EQ(StreamGetFilePosition(h, FILEPOS_END), QFileInfo(path).size());

    const qint64 length = ChannelGetLength(h);
    const std::vector<float> samples = DecodeAll(h);
    // Each float sample counts as 4 bytes. For example, 7.3 s of stereo at 44100 Hz is 321930
    // frames, 643860 floats and 2575440 bytes.
    EXPECT_EQ(qint64(samples.size()) * 4, length) << "length must equal the decoded samples exactly";
    // Decoding to the end leaves the channel stopped.
    EXPECT_EQ(ChannelIsActive(h), ACTIVE_STOPPED);
    const double seconds = ChannelBytes2Seconds(h, length);

    const std::vector<float> ref = tbtest::FfmpegDecode(path, 2);
    ASSERT_FALSE(ref.empty());
    // The reference was decoded to 2 channels, so ref.size() / 2 is its frame count.
    const double refSeconds = double(ref.size() / 2) / 44100.0;
    if (c.sameAsFfmpeg) {
        // Exact to the sample, well within 1 ms per minute.
        EXPECT_EQ(samples.size(), ref.size());
        double err = 0, sig = 0;
        for (size_t i = 0; i < std::min(ref.size(), samples.size()); ++i) {
            err += double(samples[i] - ref[i]) * (samples[i] - ref[i]);
            sig += double(ref[i]) * ref[i];
        }
        // Error energy over signal energy, in dB. The 1e-30 keeps the log finite when the two are
        // identical.
        EXPECT_LT(10 * std::log10((err + 1e-30) / sig), -90.0);
    } else {
        // WMA is compared with ffmpeg by duration only, to within 50 ms.
        EXPECT_NEAR(seconds, refSeconds, 0.05);
    }
    // Every format must also land within 60 ms of the 7.3 s the tone was made with.
    EXPECT_NEAR(seconds, 7.3, 0.06);
    EXPECT_TRUE(StreamFree(h));
    // A second free reports false: the handle is gone after the first.
    EXPECT_FALSE(StreamFree(h));
}

// Test names may not contain '-', so "mp3-noxing" becomes "mp3_noxing".
INSTANTIATE_TEST_SUITE_P(Formats, AudioOpen, ::testing::ValuesIn(kFormats),
                         [](const auto& info) {
                             QString n = info.param.format;
                             return n.replace('-', '_').toStdString();
                         });

// A VBR MP3 without Xing/VBRI header is measured by its frames, so a long one
// reports the length ffmpeg decodes, not a bitrate estimate.
TEST(AudioOpenMp3, VbrWithoutInfoHeaderHasExactLength) {
    SKIP_WITHOUT_FFMPEG();
    // A long file (61 s) makes any drift of an estimated length large enough to show.
    const QString path = tbtest::MakeTone("vbr-noxing-long", "mp3-noxing", 61.0, 330);
    ASSERT_FALSE(path.isEmpty());
    const Handle h = StreamCreateFile(path, STREAM_DECODE);
    ASSERT_NE(h, 0u);
    const std::vector<float> ref = tbtest::FfmpegDecode(path, 2);
    // The comparison is in frames: the reference has 2 channels, so its frame count is ref.size()
    // / 2.
    EXPECT_EQ(audiotest::LengthFrames(h), qint64(ref.size() / 2));
    StreamFree(h);
}

TEST(AudioOpenMp3, MonoAndOtherRates) {
    SKIP_WITHOUT_FFMPEG();
    struct Case { const char* format; int rate; int channels; };
    // The cases cover mono and rates other than 44100, across four codecs.
    for (const Case c : {Case{"mp3", 22050, 1}, Case{"mp3", 48000, 2}, Case{"ogg", 32000, 1},
                         Case{"flac", 96000, 1}, Case{"wav", 8000, 1}}) {
        tbtest::ToneOptions o;
        o.rate = c.rate;
        o.channels = c.channels;
        const QString path = tbtest::MakeTone(QString("rate-%1-%2-%3").arg(c.format).arg(c.rate).arg(c.channels),
                                              c.format, 2.0, 440, {}, o);
        ASSERT_FALSE(path.isEmpty());
        const Handle h = StreamCreateFile(path, STREAM_DECODE);
        ASSERT_NE(h, 0u) << path.toStdString();
        ChannelInfo info;
        ASSERT_TRUE(ChannelGetInfo(h, &info));
        EXPECT_EQ(int(info.freq), c.rate);
        EXPECT_EQ(int(info.chans), c.channels);
        const std::vector<float> all = DecodeAll(h);
        // The length in bytes is floats × 4 whatever the channel count; for 2 s of mono at 22050
        // Hz that is 44100 floats, or 176400 bytes.
        EXPECT_EQ(qint64(all.size()) * 4, ChannelGetLength(h)) << path.toStdString();
        const std::vector<float> ref = tbtest::FfmpegDecode(path, c.channels);
        EXPECT_EQ(all.size(), ref.size()) << path.toStdString();
        StreamFree(h);
    }
}

TEST(AudioOpenConversions, BytesAndSeconds) {
    SKIP_WITHOUT_FFMPEG();
    const QString path = tbtest::MakeTone("conv", "wav", 1.0, 440);
    const Handle h = StreamCreateFile(path, STREAM_DECODE);
    ASSERT_NE(h, 0u);
    // One second at 44100 Hz stereo is 44100 frames of 2 floats of 4 bytes each, or 352800 bytes.
    EXPECT_EQ(ChannelSeconds2Bytes(h, 1.0), 44100 * 8);
    EXPECT_DOUBLE_EQ(ChannelBytes2Seconds(h, 44100 * 8), 1.0);
    EXPECT_EQ(ChannelSeconds2Bytes(h, 0.5), 22050 * 8);
    // A negative time gives -1 rather than a negative byte count.
    EXPECT_EQ(ChannelSeconds2Bytes(h, -1), -1);
    EXPECT_EQ(ChannelGetLength(h), 44100 * 8);
    StreamFree(h);
    // Once the stream is freed, both length and conversion report -1.
    EXPECT_EQ(ChannelGetLength(h), -1);
    EXPECT_EQ(ChannelBytes2Seconds(h, 8), -1);
}

TEST(AudioOpenVersion, MatchesTheBuild) {
    // Only the upper 16 bits of the version are checked.
    EXPECT_EQ(GetVersion() >> 16, 0x0204u);
    EXPECT_TRUE(VersionMismatch().isEmpty());
}

}  // namespace
