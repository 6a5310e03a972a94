// SPDX-License-Identifier: GPL-3.0-or-later
// Albums cut from one continuous sweep play as one signal, the way a listener
// hears them: rendered with play --out, and recorded in real time from the
// sound output by SDL's disk driver.
#include "AudioFixtures.h"
#include "DiscCommand.h"
#include "TempDisc.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

namespace {

constexpr int kRate = 44100;
// The three parts of the sweep, in samples: none is a whole number of MP3
// frames, so encoder padding has to go for the parts to join.
constexpr int kParts[] = {44100, 55125, 33075};
constexpr int kTotal = kParts[0] + kParts[1] + kParts[2];
constexpr double kThreshold = 1e-3;   // below this a sample counts as silence

// 300 Hz rising to 1.5 kHz over three seconds, at half scale.
const QString kSweep = QStringLiteral("0.5*sin(2*PI*(300*t+200*t*t))");

QString SweepPart(const QString& format, int from, int to) {
    tbtest::ToneOptions o;
    o.expression = kSweep;
    o.extra = {"-af", QString("atrim=start_sample=%1:end_sample=%2").arg(from).arg(to)};
    return tbtest::MakeTone(QString("sweep_%1_%2").arg(from).arg(to), format, double(kTotal) / kRate + 0.1, 0, {}, o);
}

struct Album {
    const char* name;
    const char* format;
    bool cue;        // one image with a sheet instead of three files
    bool lossless;   // the sound must be the source's, sample for sample
    bool twoFiles = false;   // the sheet names two files, the second holding track 3
};

const Album kAlbums[] = {
    {"flac", "flac", false, true}, {"wav", "wav", false, true},  {"ogg", "ogg", false, false},
    {"mp3", "mp3", false, false},  {"cue", "flac", true, true},
    {"cue_two_files", "flac", true, true, true},
};

// Puts the album on a fresh disc; the CLI prints one line per song started.
bool MakeAlbum(const Album& a, tbtest::TempDisc& disc) {
    disc.MakeFolder("Sounds/Sweep/Album");
    const QString folder = disc.Folder() + "Sounds/Sweep/Album/";
    if (a.cue && a.twoFiles) {
        // Side A holds tracks 1 and 2, side B track 3: the join between the
        // files must be as seamless as the one inside side A.
        const QString sideA = SweepPart(a.format, 0, kParts[0] + kParts[1]);
        const QString sideB = SweepPart(a.format, kParts[0] + kParts[1], kTotal);
        if (sideA.isEmpty() || sideB.isEmpty() || !QFile::copy(sideA, folder + "Side A.flac") ||
            !QFile::copy(sideB, folder + "Side B.flac"))
            return false;
        disc.WriteText("Sounds/Sweep/Album/Album.cue",
                       "PERFORMER \"Sweep\"\nTITLE \"Album\"\nFILE \"Side A.flac\" WAVE\n"
                       "  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
                       "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 01 00:01:00\n"
                       "FILE \"Side B.flac\" WAVE\n"
                       "  TRACK 03 AUDIO\n    TITLE \"Three\"\n    INDEX 01 00:00:00\n");
        return true;
    }
    if (a.cue) {
        const QString image = SweepPart(a.format, 0, kTotal);
        if (image.isEmpty() || !QFile::copy(image, folder + "Image.flac")) return false;
        // Track 2 at 1.000 s, track 3 at 2.250 s: 168.75 CD frames is not a
        // whole frame, so 2.2533 s (00:02:19) and the join must still be exact.
        disc.WriteText("Sounds/Sweep/Album/Image.cue",
                       "PERFORMER \"Sweep\"\nTITLE \"Album\"\nFILE \"Image.flac\" WAVE\n"
                       "  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
                       "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 01 00:01:00\n"
                       "  TRACK 03 AUDIO\n    TITLE \"Three\"\n    INDEX 01 00:02:19\n");
        return true;
    }
    int from = 0;
    for (int i = 0; i < 3; ++i) {
        const QString part = SweepPart(a.format, from, from + kParts[i]);
        const QString name = QString("0%1 - Part.%2").arg(i + 1).arg(tbtest::FormatExtension(a.format));
        if (part.isEmpty() || !QFile::copy(part, folder + name)) return false;
        from += kParts[i];
    }
    return true;
}

struct Heard {
    qint64 first = -1, last = -1;   // frames with sound
    qint64 longestSilence = 0;      // frames, between the first and the last sound
};

Heard Listen(const std::vector<float>& interleaved) {
    Heard h;
    const qint64 frames = qint64(interleaved.size() / 2);
    qint64 run = 0;
    for (qint64 i = 0; i < frames; ++i) {
        const bool sound = std::fabs(interleaved[size_t(2 * i)]) > kThreshold ||
                           std::fabs(interleaved[size_t(2 * i + 1)]) > kThreshold;
        if (!sound) {
            ++run;
            continue;
        }
        if (h.first < 0) h.first = i;
        else h.longestSilence = std::max(h.longestSilence, run);
        h.last = i;
        run = 0;
    }
    return h;
}

void ExpectOneSignal(const std::vector<float>& s, const char* what) {
    const Heard h = Listen(s);
    ASSERT_GE(h.first, 0) << what << ": nothing was heard";
    EXPECT_LE(h.longestSilence, kRate / 1000) << what << ": a silent run of " << h.longestSilence << " frames";
    const double seconds = double(h.last - h.first + 1) / kRate;
    EXPECT_NEAR(seconds, double(kTotal) / kRate, 0.010) << what;
}

class Gapless : public ::testing::TestWithParam<Album> {
protected:
    void SetUp() override {
        if (!tbtest::HaveDiscProgram()) GTEST_SKIP() << "tunebrook-disc is not built";
        if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
        ASSERT_TRUE(MakeAlbum(GetParam(), disc_));
    }
    tbtest::TempDisc disc_;
};

TEST_P(Gapless, RenderedAlbumIsOneSignal) {
    const QString out = disc_.Folder() + "out.wav";
    const tbtest::DiscOutcome r = tbtest::RunDisc({"play", disc_.Folder(), "--loudness", "off", "--out", out});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out.count('\n'), 3) << "one line per song started:\n" << qPrintable(r.out);
    tbtest::WavData wav;
    ASSERT_TRUE(tbtest::ReadWav(out, &wav));
    ASSERT_EQ(wav.rate, kRate);
    ExpectOneSignal(wav.samples, "rendered");
    if (!GetParam().lossless) return;
    // Not a sample lost, repeated or moved: the output is the sweep itself.
    const std::vector<float> source = tbtest::FfmpegDecode(SweepPart("wav", 0, kTotal), 2);
    ASSERT_EQ(source.size(), size_t(kTotal) * 2);
    ASSERT_GE(wav.samples.size(), source.size());
    double worst = 0;
    for (size_t i = 0; i < source.size(); ++i) worst = std::max(worst, double(std::fabs(wav.samples[i] - source[i])));
    EXPECT_LT(worst, 3.2e-5);
}

TEST_P(Gapless, SoundCardHearsOneSignal) {
    const QString raw = disc_.Folder() + "card.raw";
    const tbtest::DiscOutcome r = tbtest::RunDisc({"play", disc_.Folder(), "--loudness", "off"}, {},
                                                  {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out.count('\n'), 3) << qPrintable(r.out);
    QFile f(raw);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    std::vector<float> s(size_t(bytes.size()) / sizeof(float));
    std::memcpy(s.data(), bytes.constData(), s.size() * sizeof(float));
    ExpectOneSignal(s, "sound card");
}

INSTANTIATE_TEST_SUITE_P(Albums, Gapless, ::testing::ValuesIn(kAlbums),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
