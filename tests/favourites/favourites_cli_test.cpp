// SPDX-License-Identifier: GPL-3.0-or-later
// tunebrook-disc favourites run as a process on a disc and a favourites file.
#include "DiscCommand.h"
#include "TempDisc.h"
#include "favourites/Favourites.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Outcome = tbtest::DiscOutcome;

// Each test gets a new disc whose Config.ini title is "Test Disc", with folders for two
// performers, and a separate data folder that Run hands to tunebrook-disc, so the favourites file
// read is always the one the test wrote.
class FavouritesCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the built program the tests are skipped, not failed, and the message names the
        // path that was looked for.
        if (!tbtest::HaveDiscProgram())
            GTEST_SKIP() << "tunebrook-disc is not built (" << qPrintable(tbtest::DiscProgram())
                         << "): build the tunebrook-disc target";
        // The title becomes the common list's section name, and "Title-Performer" becomes a
        // performer's section name.
        disc.WriteText("Config.ini", QStringLiteral("[Title]\nTitleText=Test Disc\n"));
        disc.MakeFolder("Sounds/ABBA/Gold");
        disc.MakeFolder("Sounds/Beatles/Help");
        // QFile does not create folders, so WriteFavourites could not open its file without this.
        QDir().mkpath(data.filePath("Tunebrook"));
    }

    QString FavouritesFile() const { return data.filePath("Tunebrook/tunebrookPls.ini"); }

    void WriteFavourites(const QByteArray& text) {
        QFile f(FavouritesFile());
        // Truncate makes each call replace the whole file, so nothing from an earlier write is
        // left behind.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    Outcome Run(const QStringList& args) { return tbtest::RunDisc(args, data.path()); }

    tbtest::TempDisc disc;
    QTemporaryDir data;
};

TEST_F(FavouritesCommand, PrintsTheCommonListAsThePlayerLoadsIt) {
    // The keys appear out of order ("1" before "0") and the fourth line has too few fields. The
    // "[Test Disc-ABBA]" section must not appear in the common list.
    const QByteArray file =
        "[Test Disc]\n"
        "1=0|ABBA/Gold/Album.flac|Track title|05:10|1|Singer|310|620|ABBA/Gold/Album.cue|\n"
        "0=1|Beatles/Help/01.mp3|`|`|0|`|0|0|`|\n"
        "2=1|broken|\n"
        "[Test Disc-ABBA]\n"
        "0=1|ABBA/Gold/x.mp3|Dancing|03:50|0|`|0|0|`|\n";
    WriteFavourites(file);

    Outcome r = Run({"favourites", disc.Folder(), "--json"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(root["section"].toString(), "Test Disc");
    EXPECT_EQ(root["scope"].toString(), "common");
    const QJsonArray entries = root["entries"].toArray();
    ASSERT_EQ(entries.size(), 2);
    const QJsonObject cue = entries[0].toObject();
    for (const char* key : {"number", "title", "duration", "path", "enabled", "isCue", "cueStart", "cueEnd",
                            "cueSheet", "performer", "textPath"})
        EXPECT_TRUE(cue.contains(key)) << key;
    // Numbers follow the order of lines in the file, not the keys: key "1" comes first and gets
    // number 1, key "0" gets 2.
    EXPECT_EQ(cue["number"].toInt(), 1);
    EXPECT_EQ(cue["title"].toString(), "Track title");
    // The song path is given relative to the disc, with "Sounds/" added. The cue sheet path stays
    // as the file has it.
    EXPECT_EQ(cue["path"].toString(), "Sounds/ABBA/Gold/Album.flac");
    EXPECT_FALSE(cue["enabled"].toBool());
    EXPECT_TRUE(cue["isCue"].toBool());
    EXPECT_EQ(cue["cueStart"].toInt(), 310);
    EXPECT_EQ(cue["cueEnd"].toInt(), 620);
    EXPECT_EQ(cue["cueSheet"].toString(), "ABBA/Gold/Album.cue");
    EXPECT_EQ(cue["performer"].toString(), "Singer");
    EXPECT_EQ(cue["textPath"].toString(), "");
    const QJsonObject plain = entries[1].toObject();
    EXPECT_EQ(plain["number"].toInt(), 2);
    // A backquote field reads as an empty string.
    EXPECT_EQ(plain["title"].toString(), "");
    EXPECT_EQ(plain["duration"].toString(), "");
    const QJsonArray skipped = root["skippedLines"].toArray();
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_EQ(skipped[0].toObject()["line"].toInt(), 4);
    EXPECT_TRUE(r.err.contains("line 4 (key \"2\") is not a favourites line")) << qPrintable(r.err);

    r = Run({"favourites", disc.Folder()});
    ASSERT_EQ(r.code, 0);
    // In the text form an empty title leaves two spaces, a cue entry shows its start and end after
    // "@", and an unchecked entry ends with "(unchecked)".
    EXPECT_TRUE(r.out.contains("   1. Track title  [05:10]  Sounds/ABBA/Gold/Album.flac @310..620  (unchecked)\n"
                               "   2.   Sounds/Beatles/Help/01.mp3\n"))
        << qPrintable(r.out);

    // Reading changes nothing.
    QFile f(FavouritesFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), file);
}

TEST_F(FavouritesCommand, PrintsAPerformersListAndRefusesUnknownNames) {
    // The space before the duration is gone in the printed "[03:50]", and "abba" finds the "ABBA"
    // section.
    WriteFavourites("[Test Disc-ABBA]\n0=1|ABBA/Gold/x.mp3|Dancing| 03:50|0|`|0|0|`|\n");
    Outcome r = Run({"favourites", disc.Folder(), "--performer", "abba"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.startsWith("[Test Disc-ABBA] in ")) << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains("   1. Dancing  [03:50]  Sounds/ABBA/Gold/x.mp3\n")) << qPrintable(r.out);
    EXPECT_TRUE(r.out.endsWith("1 favourite(s)\n"));

    // A performer with a folder but no section prints an empty list and still succeeds.
    r = Run({"favourites", disc.Folder(), "--performer", "Beatles"});
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.endsWith("0 favourite(s)\n"));

    // This name has no folder under Sounds, yet it is accepted and gives its own section.
    r = Run({"favourites", disc.Folder(), "--performer", QStringLiteral("Весь диск"), "--json"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_EQ(QJsonDocument::fromJson(r.out.toUtf8()).object()["section"].toString(),
              QStringLiteral("Test Disc-Весь диск"));

    // Exit code 4 means an unknown performer, 2 a bad or missing argument, and 3 a disc folder
    // that does not exist.
    EXPECT_EQ(Run({"favourites", disc.Folder(), "--performer", "Nobody"}).code, 4);
    EXPECT_EQ(Run({"favourites", disc.Folder(), "--performer"}).code, 2);
    EXPECT_EQ(Run({"favourites", disc.Folder(), "--bogus"}).code, 2);
    EXPECT_EQ(Run({"favourites"}).code, 2);
    EXPECT_EQ(Run({"favourites", disc.Folder() + "missing"}).code, 3);
}

}  // namespace

namespace {

// CR, LF and CR LF line ends read alike; a file too large to read is said to
// be so, and the command fails.
TEST_F(FavouritesCommand, LineEndsAndFilesTooLargeToRead) {
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        // The trace shows the line end in hex, so a failure names which ending broke.
        SCOPED_TRACE(QByteArray(eol).toHex().constData());
        WriteFavourites(QByteArray("[Test Disc]") + eol + "0=1|Beatles/Help/01.mp3|One|`|0|`|0|0|`|" + eol +
                        "1=1|Beatles/Help/02.mp3|Two|`|0|`|0|0|`|" + eol);
        const Outcome r = Run({"favourites", disc.Folder()});
        EXPECT_EQ(r.code, 0) << qPrintable(r.err);
        EXPECT_TRUE(r.out.contains("2 favourite(s)")) << qPrintable(r.out);
        EXPECT_TRUE(r.err.isEmpty()) << qPrintable(r.err);
    }
    {
        QFile f(FavouritesFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is made one byte over the limit, which the expected message gives as 64 MB.
        ASSERT_TRUE(f.resize(tb::FavouritesFile::kMaxFileSize + 1));
    }
    const Outcome big = Run({"favourites", disc.Folder()});
    // A file too large to read is exit code 1, unlike the codes for argument and disc errors.
    EXPECT_EQ(big.code, 1);
    EXPECT_TRUE(big.err.contains("is larger than 64 MB, more than any favourites file")) << qPrintable(big.err);
}

}  // namespace
