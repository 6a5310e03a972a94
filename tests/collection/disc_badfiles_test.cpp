// SPDX-License-Identifier: GPL-3.0-or-later
// tunebrook-disc on discs whose files are FIFOs: nothing waits on them, and
// `list` and `check` say what was passed over and why.
#include "BadFiles.h"
#include "DiscCommand.h"
#include "collection_fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DiscBadFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tbtest::HaveDiscProgram()) GTEST_SKIP() << "tunebrook-disc is not built";
        TB_NEED_FFMPEG();
    }
};

TEST_F(DiscBadFiles, FifosAreReportedAndNeverWaitedOn) {
    // Folder listings pass over FIFOs themselves; links to them and a
    // Config.ini looked for by name are what readers meet.
    const struct {
        const char* at;          // a FIFO, or a link to one, on the disc
        bool link;
        const char* config;      // Config.ini text ("" for none)
        const char* listErr;     // in list's standard error ("" for nothing)
        const char* checkLine;   // in check's output
    } cases[] = {
        {"Sounds/A/One/02.mp3", true, "",
         "passed over Sounds/A/One/02.mp3 (cannot be opened: is not a regular file",
         "Sounds/A/One/02.mp3: the file cannot be opened (it is not a regular file"},
        {"Sounds/A/One/Image.cue", true, "",
         "passed over Sounds/A/One/Image.cue (sheet cannot be read: is not a regular file",
         "Sounds/A/One/Image.cue: the sheet cannot be read: it is not a regular file"},
        {"Config.ini", false, "", "", "Config.ini: it is not a regular file"},
        {"Languages/English.lng", true, "[Language]\nLanguageFile=English.lng\n", "",
         "Languages/English.lng: the language file is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        tbtest::TempDisc disc;
        QTemporaryDir elsewhere;
        tbtest::PutSong(disc, "Sounds/A/One/01.mp3", "mp3");
        tbtest::PutSong(disc, "Sounds/A/One/Image.flac", "flac");
        if (*c.config) disc.WriteText("Config.ini", c.config);
        const QString fifo = c.link ? elsewhere.filePath("fifo") : disc.Folder() + c.at;
        ASSERT_TRUE(tbtest::MakeFifo(fifo));
        if (c.link) {
            ASSERT_TRUE(tbtest::MakeLink(fifo, disc.Folder() + c.at));
        }
        tbtest::FifoWatchdog watchdog({fifo});

        const tbtest::DiscOutcome list = tbtest::RunDisc({"list", disc.Folder()});
        EXPECT_EQ(list.code, 0) << qPrintable(list.err);
        EXPECT_TRUE(list.out.contains("Sounds/A/One/01.mp3")) << qPrintable(list.out);
        if (*c.listErr) {
            EXPECT_TRUE(list.err.contains(c.listErr)) << qPrintable(list.err);
        }

        const tbtest::DiscOutcome check = tbtest::RunDisc({"check", disc.Folder()});
        EXPECT_EQ(check.code, 1);
        EXPECT_TRUE(check.out.contains(c.checkLine)) << qPrintable(check.out);

        const tbtest::DiscOutcome play =
            tbtest::RunDisc({"play", disc.Folder(), "--out", disc.Folder() + "out.wav"});
        EXPECT_EQ(play.code, 0) << qPrintable(play.err);
        EXPECT_EQ(watchdog.Freed(), 0) << "a command waited on the FIFO";
    }
}

}  // namespace

namespace {

// A rendering that cannot be written is reported, never taken for done.
TEST_F(DiscBadFiles, PlayOutReportsWriteErrors) {
    tbtest::TempDisc disc;
    tbtest::PutSong(disc, "Sounds/A/One/01.mp3", "mp3");
    const tbtest::DiscOutcome full = tbtest::RunDisc({"play", disc.Folder(), "--out", "/dev/full"});
    EXPECT_EQ(full.code, 5);
    EXPECT_TRUE(full.err.contains("cannot write /dev/full: No space left on device")) << qPrintable(full.err);
    const tbtest::DiscOutcome fine = tbtest::RunDisc({"play", disc.Folder(), "--out", disc.Folder() + "out.wav"});
    EXPECT_EQ(fine.code, 0) << qPrintable(fine.err);
}

}  // namespace

namespace {

// A song whose name is not valid UTF-8 is named with its bytes by check,
// never dropped without a word.
TEST_F(DiscBadFiles, NamesThatAreNotUtf8AreReported) {
    tbtest::TempDisc disc;
    tbtest::PutSong(disc, "Sounds/A/One/01.mp3", "mp3");
    QFile song(tbtest::SongFixture("mp3"));
    ASSERT_TRUE(song.open(QIODevice::ReadOnly));
    ASSERT_TRUE(tbtest::WriteRawName(disc.Folder() + "Sounds/A/One", "caf\xe9.mp3", song.readAll()));

    const tbtest::DiscOutcome check = tbtest::RunDisc({"check", disc.Folder()});
    EXPECT_EQ(check.code, 1);
    EXPECT_TRUE(check.out.contains("Sounds/A/One/caf\\xe9.mp3: the name is not valid UTF-8: the player cannot "
                                   "open it; rename it"))
        << qPrintable(check.out);
    // Qt cannot open it under its decoded name, so the list passes over it.
    EXPECT_TRUE(tbtest::RemoveRawName(disc.Folder() + "Sounds/A/One", "caf\xe9.mp3"));
}

}  // namespace

namespace {

QString Sheet(const QStringList& times, const QStringList& numbers = {"01", "02", "03"},
              const QString& file = "Image.flac") {
    QString s = QStringLiteral("FILE \"%1\" WAVE\n").arg(file);
    for (int i = 0; i < times.size(); ++i)
        s += QStringLiteral("TRACK %1 AUDIO\n  TITLE \"T%2\"\n  INDEX 01 %3:00\n").arg(numbers.at(i)).arg(i + 1).arg(times.at(i));
    return s;
}

// INDEX times the player cannot follow as written never make it play a
// stretch of the image twice, and check says what the player does with
// every sheet it cannot follow.
TEST_F(DiscBadFiles, CueTimesAndNumbersThePlayerCannotFollow) {
    const struct {
        const char* name;
        QString sheet;
        const char* check;   // in check's output for the sheet
    } cases[] = {
        {"past the end", Sheet({"00:00", "00:03", "00:20"}), "track 03 starts at 00:20:00, after the end of its file (00:09:00)"},
        {"going back", Sheet({"00:00", "00:06", "00:03"}), "track 03 starts (00:03:00) before track 02 (00:06:00)"},
        {"all equal", Sheet({"00:02", "00:02", "00:02"}), "tracks 01 and 02 start at the same time (00:02:00)"},
        {"gap", Sheet({"00:00", "00:03", "00:06"}, {"01", "02", "04"}), "track 04 stands where track 03 is due"},
        {"repeated", Sheet({"00:00", "00:03", "00:06"}, {"01", "02", "02"}), "track 02 stands where track 03 is due"},
        {"another sheet", Sheet({"00:00", "00:03", "00:06"}, {"01", "02", "03"}, "Other.cue"),
         "the image \"Other.cue\" is of a type the player does not play"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tbtest::TempDisc disc;
        tbtest::PutSong(disc, "Sounds/A/One/Image.flac", "flac");   // 9 s
        disc.WriteText("Sounds/A/One/Image.cue", c.sheet);
        disc.WriteText("Sounds/A/One/Other.cue", Sheet({"00:00"}));

        const tbtest::DiscOutcome check = tbtest::RunDisc({"check", disc.Folder()});
        EXPECT_TRUE(check.out.contains("Sounds/A/One/Image.cue: " + QString::fromUtf8(c.check))) << qPrintable(check.out);

        const QString out = disc.Folder() + "out.wav";
        const tbtest::DiscOutcome play = tbtest::RunDisc({"play", disc.Folder(), "--out", out});
        ASSERT_EQ(play.code, 0) << qPrintable(play.err);
        tbtest::WavData w;
        ASSERT_TRUE(tbtest::ReadWav(out, &w));
        // Nothing of the image plays twice: at most its 9 s and the last step.
        EXPECT_LE(double(w.frames()) / w.rate, 9.3) << qPrintable(play.out);
    }
}

}  // namespace

namespace {

// Control characters from tags and sheets never reach the terminal: an escape
// sequence in a title would drive it.
TEST_F(DiscBadFiles, ControlCharactersNeverReachTheTerminal) {
    tbtest::TempDisc disc;
    tbtest::ToneTags tags;
    tags.title = QStringLiteral("Bad\x1b[31mRed\x07");
    const QString song = tbtest::MakeTone("ctrl-title", "mp3", 1.0, 440, tags);
    ASSERT_FALSE(song.isEmpty());
    disc.MakeFolder("Sounds/A/One");
    ASSERT_TRUE(QFile::copy(song, disc.Folder() + "Sounds/A/One/01.mp3"));
    tbtest::PutSong(disc, "Sounds/A/One/Image.flac", "flac");
    disc.WriteText("Sounds/A/One/Image.cue", "FILE \"Image.flac\" WAVE\nTRACK 01 AUDIO\n  TITLE \"Cue\x1b]0;owned\x07\"\n"
                                             "  INDEX 01 00:00:00\n");
    for (const QStringList& args : {QStringList{"list", disc.Folder()},
                                    QStringList{"play", disc.Folder(), "--out", disc.Folder() + "out.wav"}}) {
        SCOPED_TRACE(qPrintable(args.first()));
        const tbtest::DiscOutcome r = tbtest::RunDisc(args);
        EXPECT_EQ(r.code, 0) << qPrintable(r.err);
        EXPECT_FALSE(r.out.contains(QChar(0x1b)) || r.out.contains(QChar(0x07)));
        EXPECT_TRUE(r.out.contains(QStringLiteral("Bad\uFFFD[31mRed\uFFFD"))) << qPrintable(r.out);
        EXPECT_TRUE(r.out.contains(QStringLiteral("Cue\uFFFD]0;owned\uFFFD"))) << qPrintable(r.out);
    }
}

}  // namespace
