// SPDX-License-Identifier: GPL-3.0-or-later
// tunebrook-disc loudness against ffmpeg's own EBU R128 figures, on songs
// without loudness tags and on songs with them; and check's note on values
// that cannot be used.
#include "AudioFixtures.h"
#include "DiscCommand.h"
#include "TempDisc.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

namespace {

using Outcome = tbtest::DiscOutcome;

// ffmpeg's figures: the integrated loudness after the last frame and the
// highest true peak (dBTP) of any frame.
struct FfmpegFigures {
    // Both stay NaN when ffmpeg fails, so any EXPECT_NEAR against them fails instead of passing on
    // a default zero.
    double integrated = NAN, truePeak = NAN;
};
// Runs ffmpeg's ebur128 filter with per-frame metadata and prints that metadata to stdout, then
// picks the figures from its key=value lines. The trailing "=" in each prefix keeps longer keys
// that start the same way from matching.
FfmpegFigures MeasureWithFfmpeg(const QString& path) {
    QByteArray out;
    FfmpegFigures f;
    if (!tbtest::RunProgram("ffmpeg", {"-v", "error", "-nostats", "-i", path, "-af",
                                       "ebur128=peak=true:metadata=1,ametadata=print:file=-", "-f", "null", "-"},
                            &out))
        return f;
    // True peaks arrive as linear amplitudes, so the highest is kept here and turned into dB only
    // once, after the loop.
    double peak = 0.0;
    for (const QByteArray& line : out.split('\n')) {
        // Each frame overwrites the integrated value, so the figure that remains is the one after
        // the last frame.
        if (line.startsWith("lavfi.r128.I=")) f.integrated = line.mid(13).toDouble();
        if (line.startsWith("lavfi.r128.true_peak=")) peak = std::max(peak, line.mid(21).toDouble());
    }
    // Linear to dBTP, for example a peak of 0.5 gives 20·log10(0.5) ≈ -6.02. With no true_peak
    // line, peak stays 0 and the result is minus infinity.
    f.truePeak = 20.0 * std::log10(peak);
    return f;
}

class DiscLoudness : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tbtest::HaveDiscProgram())
            GTEST_SKIP() << "tunebrook-disc is not built (" << qPrintable(tbtest::DiscProgram()) << ")";
        if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
        ASSERT_TRUE(home_.isValid());
    }
    // Every run gets the C locale and a cache under the temporary home, so the second run in
    // MeasuredFiguresMatchFfmpeg finds what the first one stored and nothing from the real user
    // cache.
    Outcome Run(const QStringList& args, QStringList env = {}) {
        env << "LC_ALL=C" << "XDG_CACHE_HOME=" + home_.path() + "/cache";
        return tbtest::RunDisc(args, home_.path() + "/data", env);
    }
    // Creates the missing folders of the relative path before copying, because QFile::copy does
    // not create them.
    void Put(tbtest::TempDisc& disc, const QString& from, const QString& relative) {
        ASSERT_FALSE(from.isEmpty());
        QDir().mkpath(QFileInfo(disc.Folder() + relative).absolutePath());
        ASSERT_TRUE(QFile::copy(from, disc.Folder() + relative)) << qPrintable(relative);
    }
    // Asserts a zero exit code as well, so a failed run shows its stderr instead of only an empty
    // array.
    QJsonArray Entries(const Outcome& r) {
        EXPECT_EQ(r.code, 0) << qPrintable(r.err);
        return QJsonDocument::fromJson(r.out.toUtf8()).object().value("entries").toArray();
    }
    QTemporaryDir home_;
};

TEST_F(DiscLoudness, MeasuredFiguresMatchFfmpeg) {
    tbtest::ToneOptions sweep;
    sweep.expression = "0.6*sin(2*PI*(100+2000*t)*t)";
    tbtest::ToneOptions quiet;
    quiet.amplitude = 0.05;
    quiet.expression = "0.05*sin(2*PI*997*t)+0.02*sin(2*PI*60*t)";
    tbtest::TempDisc disc;
    Put(disc, tbtest::MakeTone("loudcli-sweep", "mp3", 6.0, 0, {.title = "Sweep"}, sweep), "Sounds/P/A/01.mp3");
    Put(disc, tbtest::MakeTone("loudcli-quiet", "flac", 5.0, 0, {.title = "Quiet"}, quiet), "Sounds/P/A/02.flac");

    const QJsonArray entries = Entries(Run({"loudness", disc.Folder(), "--json"}));
    ASSERT_EQ(entries.size(), 2);
    for (const QJsonValue& v : entries) {
        const QJsonObject e = v.toObject();
        SCOPED_TRACE(qPrintable(e["path"].toString()));
        const FfmpegFigures ff = MeasureWithFfmpeg(disc.Folder() + e["path"].toString());
        EXPECT_EQ(e["source"].toString(), "measured");
        EXPECT_NEAR(e["integrated"].toDouble(), ff.integrated, 0.1);
        EXPECT_NEAR(e["truePeak"].toDouble(), ff.truePeak, 0.1);
        // Track gain is measured against a -18 LUFS target, for example integrated -23.0 gives a
        // gain of 5.0.
        EXPECT_NEAR(e["trackGain"].toDouble(), -18.0 - e["integrated"].toDouble(), 0.011);
        EXPECT_TRUE(e["range"].isDouble());
        EXPECT_TRUE(e["albumGain"].isDouble());
    }
    // Both songs are in the same album folder, so they must share a single album gain.
    EXPECT_EQ(entries[0].toObject()["albumGain"], entries[1].toObject()["albumGain"]);
    EXPECT_EQ(entries[0].toObject()["title"].toString(), "Sweep");
    EXPECT_EQ(entries[1].toObject()["path"].toString(), "Sounds/P/A/02.flac");

    // The second run takes the cache: the same figures.
    EXPECT_EQ(Entries(Run({"loudness", disc.Folder(), "--json"})), entries);
}

TEST_F(DiscLoudness, TaggedSongsAreNotDecoded) {
    tbtest::ToneOptions o;
    o.extra = {"-metadata", "REPLAYGAIN_TRACK_GAIN=-4.00 dB", "-metadata", "REPLAYGAIN_TRACK_PEAK=0.5",
               "-metadata", "REPLAYGAIN_ALBUM_GAIN=-5.00 dB"};
    tbtest::TempDisc disc;
    Put(disc, tbtest::MakeTone("loudcli-tagged", "flac", 1.0, 440, {.title = "Tagged"}, o), "Sounds/P/A/01.flac");
    // The dynamic loader names every library it opens: FFmpeg's must not be
    // among them.
    const Outcome r = Run({"loudness", disc.Folder(), "--json"}, {"LD_DEBUG=files"});
    const QJsonArray entries = Entries(r);
    ASSERT_EQ(entries.size(), 1);
    const QJsonObject e = entries[0].toObject();
    // The figures come from the tags: a track gain of -4 dB means integrated = -18 - (-4) = -14
    // LUFS, and a peak of 0.5 gives -6.02 dBTP. Range can only come from decoding, so it stays
    // null.
    EXPECT_EQ(e["source"].toString(), "tag");
    EXPECT_EQ(e["trackGain"].toDouble(), -4.0);
    EXPECT_EQ(e["albumGain"].toDouble(), -5.0);
    EXPECT_NEAR(e["integrated"].toDouble(), -14.0, 1e-9);
    EXPECT_NEAR(e["truePeak"].toDouble(), -6.02, 0.01);
    EXPECT_TRUE(e["range"].isNull());
    // Without this check, an empty stderr would make the libavcodec check pass without having
    // tested anything.
    EXPECT_TRUE(r.err.contains("calling init")) << "LD_DEBUG gave nothing to look at";
    EXPECT_FALSE(r.err.contains("libavcodec")) << "FFmpeg was loaded for a disc that needs no decoding";
}

TEST_F(DiscLoudness, CheckNotesValuesThatCannotBeUsed) {
    tbtest::ToneOptions o;
    // One track gain that cannot be parsed and one album gain far outside any usable range, both
    // in a single MP3.
    o.extra = {"-metadata", "REPLAYGAIN_TRACK_GAIN=+abc dB", "-metadata", "REPLAYGAIN_ALBUM_GAIN=-120 dB"};
    tbtest::TempDisc disc;
    Put(disc, tbtest::MakeTone("loudcli-bad", "mp3", 1.0, 440, {.title = "Bad"}, o), "Sounds/P/A/01.mp3");
    Put(disc, tbtest::MakeTone("loudcli-image", "flac", 4.0, 440), "Sounds/P/B/Image.flac");
    // A cue image whose album gain is "nan" and whose track peak is negative, so the problem sits
    // in the sheet and not in the audio file.
    disc.WriteText("Sounds/P/B/Image.cue", "REM REPLAYGAIN_ALBUM_GAIN nan dB\nFILE \"Image.flac\" WAVE\n"
                                           "  TRACK 01 AUDIO\n    TITLE \"One\"\n    REM REPLAYGAIN_TRACK_PEAK -2\n"
                                           "    INDEX 01 00:00:00\n");
    const Outcome r = Run({"check", disc.Folder(), "--json"});
    const QJsonArray notes = QJsonDocument::fromJson(r.out.toUtf8()).object()["notes"].toArray();
    QStringList loudness;
    for (const QJsonValue& v : notes)
        if (v.toObject()["kind"].toString() == "loudness")
            loudness << v.toObject()["path"].toString() + ": " + v.toObject()["message"].toString();
    // One note per file, not per value: the MP3's note carries both bad values, and the cue's note
    // names the track. The order A before B is relied on below.
    ASSERT_EQ(loudness.size(), 2) << qPrintable(r.out);
    EXPECT_TRUE(loudness[0].startsWith("Sounds/P/A/01.mp3: ")) << qPrintable(loudness[0]);
    EXPECT_TRUE(loudness[0].contains("+abc dB") && loudness[0].contains("-120 dB")) << qPrintable(loudness[0]);
    EXPECT_TRUE(loudness[1].startsWith("Sounds/P/B/Image.cue: ")) << qPrintable(loudness[1]);
    EXPECT_TRUE(loudness[1].contains("TRACK 01") && loudness[1].contains("nan dB")) << qPrintable(loudness[1]);
}

}  // namespace
