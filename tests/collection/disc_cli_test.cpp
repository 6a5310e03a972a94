// SPDX-License-Identifier: GPL-3.0-or-later
// tunebrook-disc run as a process on generated discs.
#include "DiscCommand.h"
#include "collection_fixtures.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using tbtest::PutSong;

using Outcome = tbtest::DiscOutcome;

// Runs tunebrook-disc with these arguments and gives back its exit code, standard output and
// standard error. Every test in this file uses it except the FIFO one, which needs its own time
// limits.
Outcome Disc(const QStringList& args) { return tbtest::RunDisc(args); }

// Each test needs the built program and ffmpeg. Without either, the test is skipped rather than
// failed.
class DiscCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip message names the path where the program was looked for, so a missing build is
        // easy to find.
        if (!tbtest::HaveDiscProgram())
            GTEST_SKIP() << "tunebrook-disc is not built (" << qPrintable(tbtest::DiscProgram())
                         << "): build the tunebrook-disc target";
        if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    }
};

// The disc has four audio files: an mp3 and a three-track image with its sheet in Alpha/One, an
// ogg in Alpha/Two, and a wav in beta/Three. The sheet names Image.wav, yet the entries must point
// at Image.flac, the file that is actually there.
TEST_F(DiscCommand, ListsAsTheBuilderDoes) {
    tbtest::TempDisc disc;
    PutSong(disc, "Sounds/Alpha/One/01.mp3", "mp3");
    PutSong(disc, "Sounds/Alpha/One/Image.flac", "flac");
    disc.WriteText("Sounds/Alpha/One/Image.cue", tbtest::ThreeTrackSheet("Image.wav"));
    PutSong(disc, "Sounds/Alpha/Two/x.ogg", "ogg");
    PutSong(disc, "Sounds/beta/Three/y.wav", "wav");

    Outcome r = Disc({"list", disc.Folder(), "--json"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QJsonArray entries = root["entries"].toArray();
    // The default listing is the first album of the first performer. Alpha/One gives the mp3 plus
    // the sheet's three tracks, which makes four entries.
    ASSERT_EQ(entries.size(), 4);
    const QJsonObject track2 = entries[2].toObject();
    for (const char* key : {"number", "title", "duration", "path", "enabled", "isCue", "cueStart", "cueEnd",
                            "cueSheet", "performer", "textPath"})
        EXPECT_TRUE(track2.contains(key)) << key;
    // Entry 2 is the sheet's second track. It is numbered 3 because the mp3 takes number 1, and
    // its cue span runs from 3 s to 6 s.
    EXPECT_EQ(track2["number"].toInt(), 3);
    EXPECT_EQ(track2["title"].toString(), "Two");
    EXPECT_EQ(track2["duration"].toString(), "00:03");
    EXPECT_EQ(track2["path"].toString(), "Sounds/Alpha/One/Image.flac");
    EXPECT_TRUE(track2["isCue"].toBool());
    EXPECT_EQ(track2["cueStart"].toInt(), 3);
    EXPECT_EQ(track2["cueEnd"].toInt(), 6);
    // The sheet path is given below the music folder, without the leading "Sounds/".
    EXPECT_EQ(track2["cueSheet"].toString(), "Alpha/One/Image.cue");
    EXPECT_EQ(track2["performer"].toString(), "Voice 2");
    EXPECT_EQ(track2["textPath"].toString(), "Texts/Alpha/One/Two");
    // The total is 11000 ms, the sum over the four entries of Alpha/One.
    EXPECT_EQ(root["totalMs"].toInt(), 11000);
    EXPECT_EQ(root["totalText"].toString(), QString::fromUtf8("Общее время звучания - 00:00:11"));

    // With the whole disc and neither lengths nor tags, all six entries appear: four from
    // Alpha/One, x.ogg and y.wav. Titles fall back to file names, such as "01".
    r = Disc({"list", disc.Folder(), "--whole-disc", "--no-lengths", "--no-tags", "--json"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    root = QJsonDocument::fromJson(r.out.toUtf8()).object();
    entries = root["entries"].toArray();
    ASSERT_EQ(entries.size(), 6);
    EXPECT_EQ(entries[0].toObject()["title"].toString(), "01");
    // The last sheet track has no known end once lengths are off, so its cueEnd is -1. In this
    // mode the sheet path starts with a slash.
    EXPECT_EQ(entries[3].toObject()["cueEnd"].toInt(), -1);
    EXPECT_EQ(entries[3].toObject()["cueSheet"].toString(), "/Alpha/One/Image.cue");
    EXPECT_EQ(entries[5].toObject()["path"].toString(), "Sounds/beta/Three/y.wav");
    // When lengths are off, the total line ends with the disabled marker instead of a time.
    EXPECT_EQ(root["totalText"].toString(), QString::fromUtf8("Общее время звучания - (Отключено)"));

    // "ALPHA" finds Alpha, so the performer is matched regardless of letter case. With all albums,
    // numbering runs on across albums: x.ogg comes 5th, after the four entries of One, and shows
    // its tag title.
    r = Disc({"list", disc.Folder(), "--performer", "ALPHA", "--all-albums"});
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains("5. Tag Two  [00:03]  Sounds/Alpha/Two/x.ogg")) << qPrintable(r.out);
    // The wav is titled with its file name "y" and lasts 00:01.
    r = Disc({"list", disc.Folder(), "--performer", "beta", "--album", "Three"});
    EXPECT_TRUE(r.out.contains("1. y  [00:01]")) << qPrintable(r.out);
}

// The exit codes are 0 for help, 2 for usage errors, 3 for a missing folder or one that is not a
// folder, and 4 for an unknown performer or album.
TEST_F(DiscCommand, UsageAndMissingThings) {
    tbtest::TempDisc disc;
    PutSong(disc, "Sounds/Alpha/One/01.mp3", "mp3");
    struct Case {
        QStringList args;
        int code;
        QString text;
    } cases[] = {
        {{"--help"}, 0, "Usage: tunebrook-disc COMMAND"},
        {{"list", "--help"}, 0, "--whole-disc"},
        {{"check", "--help"}, 0, "TRACK 01 AUDIO"},
        {{}, 2, "Usage"},
        {{"record", disc.Folder()}, 2, "unknown command"},
        {{"list", disc.Folder(), "--bogus"}, 2, "unknown option --bogus"},
        {{"list", disc.Folder(), "--all-albums", "--whole-disc"}, 2, "exclude"},
        {{"list", disc.Folder() + "nowhere"}, 3, "no such folder"},
        {{"check", disc.Folder() + "Sounds/Alpha/One/01.mp3"}, 3, "not a folder"},
        {{"list", disc.Folder(), "--performer", "Gamma"}, 4, "no performer \"Gamma\""},
        {{"list", disc.Folder(), "--album", "Nine"}, 4, "no album \"Nine\""},
    };
    // Each case checks the exit code, then looks for the expected text in either output stream.
    for (const Case& c : cases) {
        const Outcome r = Disc(c.args);
        EXPECT_EQ(r.code, c.code) << qPrintable(c.args.join(' '));
        // Output and error are joined because help text and error messages may go to different
        // streams.
        EXPECT_TRUE((r.out + r.err).contains(c.text)) << qPrintable(c.args.join(' ') + "\n" + r.out + r.err);
    }
}

// On a disc with a song, its text and other files, check exits 0 and says so.
TEST_F(DiscCommand, CheckFindsWhatThePlayerWillNotShow) {
    tbtest::TempDisc clean;
    PutSong(clean, "Sounds/Alpha/One/01.mp3", "mp3");
    clean.WriteText("Texts/Alpha/One/01.txt", "words");
    clean.WriteText("bin/help.htm", "<html></html>");
    Outcome r = Disc({"check", clean.Folder()});
    EXPECT_EQ(r.code, 0) << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains("no problems found"));

    // Each file on this disc carries one problem: an empty album, an ogg of 2048 junk bytes, a
    // sheet whose image is missing, a sheet with one-digit track numbers, and a sheet whose FILE
    // differs from the real name only in letter case.
    tbtest::TempDisc bad;
    bad.MakeFolder("Sounds/Alpha/Empty");
    PutSong(bad, "Sounds/Alpha/Full/ok.mp3", "mp3");
    bad.Write("Sounds/Alpha/Full/broken.ogg", QByteArray(2048, 'z'));
    bad.WriteText("Sounds/Alpha/Full/gone.cue", tbtest::ThreeTrackSheet("Gone.wav"));
    PutSong(bad, "Sounds/Alpha/Full/Short.flac", "flac");
    bad.WriteText("Sounds/Alpha/Full/short.cue", tbtest::ThreeTrackSheet("Short.flac", "TRACK %1 AUDIO", false));
    PutSong(bad, "Sounds/Alpha/Full/Case.flac", "flac");
    bad.WriteText("Sounds/Alpha/Full/case.cue", tbtest::ThreeTrackSheet("case.FLAC"));
    r = Disc({"check", bad.Folder()});
    // Any problem makes check exit 1.
    EXPECT_EQ(r.code, 1);
    // The sound ok.mp3 only gets a note, because no text file goes with it.
    for (const char* expected :
         {"Sounds/Alpha/Empty/: the album has no songs", "broken.ogg: the file cannot be opened",
          "gone.cue: the image file \"Gone.wav\" is missing", "short.cue: track numbers are written with one digit",
          "case.cue: FILE names \"case.FLAC\"", "ok.mp3: note: no song text"})
        EXPECT_TRUE(r.out.contains(expected)) << expected << "\n" << qPrintable(r.out);

    // Config.ini points the music folder at Songs, which does not exist, so check reports it and
    // exits 1.
    tbtest::TempDisc noMusic;
    noMusic.WriteText("Config.ini", "[Directories]\nmusic=Songs\n");
    r = Disc({"check", noMusic.Folder()});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains("the music folder is missing")) << qPrintable(r.out);
}

}  // namespace

namespace {

// play --out renders the list as the player hears it: a flat equaliser gives
// the file's own samples; a band at the top raises a tone at its centre by
// 15 dB.
TEST_F(DiscCommand, PlayRendersWhatThePlayerHears) {
    // Quiet enough that the boosted tone stays under the limiter's ceiling.
    tbtest::ToneOptions quiet;
    // 0.1 is -20 dBFS. With the 15 dB boost the tone reaches about -5 dBFS (about 0.56), still
    // under full scale.
    quiet.amplitude = 0.1;
    const QString tone = tbtest::MakeTone("cli_play_1k_quiet", "wav", 2.0, 1000, {}, quiet);
    ASSERT_FALSE(tone.isEmpty());
    tbtest::TempDisc disc;
    disc.MakeFolder("Sounds/P/A");
    ASSERT_TRUE(QFile::copy(tone, disc.Folder() + "Sounds/P/A/01 - Tone.wav"));
    // This is the tone decoded by ffmpeg into two interleaved channels, the reference for the flat
    // rendering.
    const std::vector<float> reference = tbtest::FfmpegDecode(tone, 2);
    ASSERT_FALSE(reference.empty());

    const QString flatOut = disc.Folder() + "flat.wav";
    // Ten bar-ended fields, each set to 15, which the test treats as the flat position.
    Outcome r = Disc({"play", disc.Folder(), "--loudness", "off", "--eq", "15|15|15|15|15|15|15|15|15|15|", "--out", flatOut});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains("01 - Tone.wav")) << qPrintable(r.out);
    tbtest::WavData flat;
    ASSERT_TRUE(tbtest::ReadWav(flatOut, &flat));
    ASSERT_EQ(flat.rate, 44100);
    // Only the samples both have in common are compared, and there must be more than 44100 of them
    // for the check to mean anything.
    const size_t n = std::min(reference.size(), flat.samples.size());
    ASSERT_GT(n, size_t(44100));
    double worst = 0;
    for (size_t i = 0; i < n; ++i) worst = std::max(worst, double(std::fabs(flat.samples[i] - reference[i])));
    // 3.2e-5 is 10^(-90/20), about 3.16e-5.
    EXPECT_LT(worst, 3.2e-5);  // -90 dB of full scale

    const QString boostOut = disc.Folder() + "boost.wav";
    // The fifth field is raised from 15 to 30, and a 15 dB rise is expected at 1 kHz.
    r = Disc({"play", disc.Folder(), "--loudness", "off", "--eq", "15|15|15|15|30|15|15|15|15|15|", "--out", boostOut});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    tbtest::WavData boost;
    ASSERT_TRUE(tbtest::ReadWav(boostOut, &boost));
    // The amplitude is measured on channel 0 over samples 22050 to 66150, from 0.5 s to 1.5 s at
    // 44100 Hz, away from the start and end of the tone.
    const double before = tbtest::ToneAmplitude(flat.samples, 2, 0, 44100, 1000, 22050, 66150);
    const double after = tbtest::ToneAmplitude(boost.samples, 2, 0, 44100, 1000, 22050, 66150);
    // 20·log10(after/before) is 15 when the amplitude grows about 5.62 times; 0.5 dB of slack is
    // allowed.
    EXPECT_NEAR(20 * std::log10(after / before), 15.0, 0.5);

    // An equaliser string with only two fields is a usage error, exit 2.
    EXPECT_EQ(Disc({"play", disc.Folder(), "--eq", "1|2|"}).code, 2);
}

// play --out into something that is not a regular file (nor a device that
// swallows the sound) fails at once with a clear message (a FIFO without a
// reader would otherwise block for ever).
TEST_F(DiscCommand, PlayOutIntoAFifoOrAFolderFailsAtOnce) {
    // The tone is made at its default amplitude, since only the failure is checked here.
    const QString tone = tbtest::MakeTone("cli_play_1k", "wav", 2.0, 1000);
    ASSERT_FALSE(tone.isEmpty());
    tbtest::TempDisc disc;
    disc.MakeFolder("Sounds/P/A");
    ASSERT_TRUE(QFile::copy(tone, disc.Folder() + "Sounds/P/A/01 - Tone.wav"));
    const QString fifo = disc.Folder() + "out.fifo";
    // 0600 makes the FIFO readable and writable by the owner only.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString out;
        const char* says;
    } cases[] = {{fifo, "is a FIFO, not a regular file"}, {disc.Folder() + "Sounds", "is a folder, not a regular file"}};
    for (const auto& c : cases) {
        // The process is run directly so a hang can be caught: it gets 10 s to start and 15 s to
        // end, then it is killed and the case fails.
        QProcess p;
        p.setProgram(tbtest::DiscProgram());
        p.setArguments({"play", disc.Folder(), "--loudness", "off", "--out", c.out});
        // HOME is set to a folder inside the temporary disc.
        p.setProcessEnvironment(tbtest::ProgramEnvironment(disc.Folder() + "home"));
        p.start();
        ASSERT_TRUE(p.waitForStarted(10000));
        if (!p.waitForFinished(15000)) {
            p.kill();
            p.waitForFinished(5000);
            FAIL() << "tunebrook-disc play --out " << qPrintable(c.out) << " did not end";
        }
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        // Exit 5 is the same code that play gives for a failed write.
        EXPECT_EQ(p.exitCode(), 5) << qPrintable(err);
        EXPECT_TRUE(err.contains(c.says)) << qPrintable(err);
    }
}

}  // namespace
