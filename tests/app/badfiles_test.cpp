// SPDX-License-Identifier: GPL-3.0-or-later
// Every reader of a disc or user file passes over what is not a regular file
// (a FIFO, a device, a link to either) at once, and stops at the cap of its
// kind, whatever size the file claims. Every save leaves a target alone that
// is (or links to) anything but a regular file.
#include "BadFiles.h"

#include "disc/DiscFiles.h"
#include "app/IniFile.h"
#include "app/UserFiles.h"
#include "collection/Cue.h"
#include "favourites/FavouritesFile.h"
#include "favourites/SongFileCopy.h"
#include "i18n/LanguageTable.h"
#include "media/PictureActions.h"
#include "media/PictureDecoding.h"
#include "media/RtfWriter.h"
#include "media/SongText.h"
#include "media/Visualisation.h"
#include "playback/audio/AudioLibrary.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Whether a reader took something from the file at `path`.
using Reader = std::function<bool(const QString& path)>;

// kind names the case in failure traces. suffix gives the test files an extension of that kind.
struct ReaderCase {
    const char* kind;
    const char* suffix;
    Reader read;
};

// The vector is built once. The cap test takes entries 0 to 3 by position, so their order must
// stay as it is.
const std::vector<ReaderCase>& Readers() {
    static const std::vector<ReaderCase> readers = {
        {"Config.ini", "ini", [](const QString& p) { return tb::IniFile().Load(p); }},
        {"CUE sheet", "cue", [](const QString& p) { return tb::LoadCueLines(p).has_value(); }},
        {"language file", "lng", [](const QString& p) { return tb::LanguageTable().LoadFromFile(p); }},
        {"song text", "txt",
         [](const QString& p) { return !tb::ReadTextDocument({tb::TextFile::Kind::Plain, p})->isEmpty(); }},
        {"favourites file", "ini",
         [](const QString& p) { return !tb::FavouritesFile(p).ReadSection("S").isEmpty(); }},
        {"visualisation preset", "milk", [](const QString& p) { return tb::IsPresetFile(p); }},
        {"picture", "png", [](const QString& p) { return !tb::DecodePicture(p).isNull(); }},
        {"song", "mp3",
         [](const QString& p) {
             // A handle of 0 means the stream could not be opened. Any other handle is freed at
             // once.
             const auto h = AudioLibrary::StreamCreateFile(p, AudioLibrary::STREAM_DECODE);
             if (h) AudioLibrary::StreamFree(h);
             return h != 0;
         }},
    };
    return readers;
}

TEST(BadFiles, FifosAreNeverWaitedOn) {
    QTemporaryDir tmp;
    for (const ReaderCase& r : Readers()) {
        SCOPED_TRACE(r.kind);
        const QString fifo = tmp.filePath(QStringLiteral("fifo.") + r.suffix);
        const QString link = tmp.filePath(QStringLiteral("link.") + r.suffix);
        ASSERT_TRUE(tbtest::MakeFifo(fifo));
        ASSERT_TRUE(tbtest::MakeLink(fifo, link));
        for (const QString& path : {fifo, link}) {
            // Freed() must stay 0 for each path. The failure message reads a non-zero count as the
            // reader having waited on the FIFO.
            tbtest::FifoWatchdog watchdog({fifo});
            QElapsedTimer clock;
            clock.start();
            const bool read = r.read(path);
            EXPECT_EQ(watchdog.Freed(), 0) << "the reader waited on " << qPrintable(path);
            // Each path must be turned away within 500 ms, and nothing must be read from it.
            EXPECT_LT(clock.elapsed(), 500);
            EXPECT_FALSE(read);
        }
    }
}

// Files one byte over the cap of their kind are not used; at the cap they are.
TEST(BadFiles, ReadsStopAtTheCapOfTheirKind) {
    QTemporaryDir tmp;
    const struct {
        const char* kind;
        tb::FileKind cap;
        Reader read;
    } cases[] = {
        {"Config.ini", tb::kConfigIniKind, Readers()[0].read},
        {"CUE sheet", tb::kCueSheetKind, Readers()[1].read},
        {"language file", tb::kLanguageKind, Readers()[2].read},
        {"song text", tb::kSongTextKind, Readers()[3].read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString over = tmp.filePath("over"), at = tmp.filePath("at");
        // The two files differ by one byte. At exactly Cap the read must succeed, and at Cap + 1
        // it must fail.
        ASSERT_TRUE(tbtest::WriteFilled(over, c.cap.Cap + 1));
        ASSERT_TRUE(tbtest::WriteFilled(at, c.cap.Cap));
        EXPECT_FALSE(c.read(over));
        EXPECT_TRUE(c.read(at));
    }
}

// An endless device behind a link is neither waited on nor read.
TEST(BadFiles, EndlessDevicesAreNotRead) {
    QTemporaryDir tmp;
    for (const ReaderCase& r : Readers()) {
        SCOPED_TRACE(r.kind);
        const QString link = tmp.filePath(QStringLiteral("zero.") + r.suffix);
        // /dev/zero yields bytes without end. A reader that followed the link and read would
        // exceed 500 ms or return true.
        ASSERT_TRUE(tbtest::MakeLink("/dev/zero", link));
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(r.read(link));
        EXPECT_LT(clock.elapsed(), 500);
    }
}

TEST(BadFiles, TheReaderSaysWhy) {
    QTemporaryDir tmp;
    const QString fifo = tmp.filePath("fifo"), big = tmp.filePath("big"), fine = tmp.filePath("fine");
    ASSERT_TRUE(tbtest::MakeFifo(fifo));
    ASSERT_TRUE(tbtest::WriteFilled(big, tb::kCueSheetKind.Cap + 1));
    ASSERT_TRUE(tbtest::WriteFilled(fine, 10));
    const struct {
        QString path;
        tb::ReadProblem problem;
        const char* why;
    } cases[] = {
        {fine, tb::ReadProblem::None, ""},
        {tmp.filePath("gone"), tb::ReadProblem::Missing, "is missing"},
        {fifo, tb::ReadProblem::NotRegular, "is not a regular file (a FIFO, device, socket or folder)"},
        {"/dev/zero", tb::ReadProblem::NotRegular, "is not a regular file"},
        {tmp.path(), tb::ReadProblem::NotRegular, "is not a regular file"},
        {big, tb::ReadProblem::TooLarge, "is larger than 1 MB, more than any CUE sheet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.path));
        // Every case goes through ReadDiscFile with the CUE sheet's kind, so "big" exceeds that
        // kind's cap.
        const tb::FileRead r = tb::ReadDiscFile(c.path, tb::kCueSheetKind);
        EXPECT_EQ(r.Problem, c.problem);
        // Only the first qstrlen(why) characters of Why() are compared, so a longer explanation
        // still passes. For the fine file, the expected text is "", so any Why() matches.
        EXPECT_EQ(r.Why().left(qsizetype(qstrlen(c.why))), QString::fromUtf8(c.why)) << qPrintable(r.Why());
        // Bytes holds the 10 written bytes only when there is no problem; in every other case it
        // is empty.
        EXPECT_EQ(r.Bytes.size(), c.problem == tb::ReadProblem::None ? 10 : 0);
    }
    QString why;
    // LoadCueLines must both fail on the oversized file and pass the reason back through `why`.
    EXPECT_FALSE(tb::LoadCueLines(big, &why));
    EXPECT_TRUE(why.contains("larger than 1 MB")) << qPrintable(why);
}

}  // namespace

// ---- Saving ------------------------------------------------------------------


namespace {

// A writer of user data: "" when it wrote `path`, else why not.
using Writer = std::function<QString(const QString& path)>;

struct WriterCase {
    const char* what;
    Writer write;
};

// The song copy case captures `song` as its source. Each case returns an empty string on success
// and a reason otherwise.
std::vector<WriterCase> Writers(const QString& song) {
    return {
        {"favourites",
         [](const QString& p) {
             // The callback accepts every entry, so nothing stops the section from being written
             // except the target.
             return tb::FavouritesFile(p).ReplaceSection("S", {"0=x"}, [](const QString&) { return true; })
                        ? QString()
                        : QStringLiteral("not written");
         }},
        {"song file copy", [song](const QString& p) { return tb::CopySongFile(song, p); }},
        {"picture",
         [](const QString& p) {
             QImage image(4, 4, QImage::Format_RGB32);
             image.fill(Qt::red);
             return tb::SavePicture(image, p);
         }},
        {"text",
         [](const QString& p) {
             QTextDocument doc("words");
             return tb::SaveRtfFile(doc, p);
         }},
    };
}

TEST(BadFiles, SavesLeaveAnythingButARegularFileAlone) {
    QTemporaryDir tmp;
    const QString song = tmp.filePath("song.mp3");
    // A 1000-byte source lets the copy case write a file of a different size than the 3-byte
    // target.
    ASSERT_TRUE(tbtest::WriteFilled(song, 1000));
    for (const WriterCase& w : Writers(song)) {
        SCOPED_TRACE(w.what);
        const QString fifo = tmp.filePath("fifo"), link = tmp.filePath("link"), dirLink = tmp.filePath("dirlink");
        ASSERT_TRUE(tbtest::MakeFifo(fifo));
        ASSERT_TRUE(tbtest::MakeLink(fifo, link));
        // mkdir's result is not checked; in later rounds the folder already exists and is reused.
        QDir(tmp.path()).mkdir("folder");
        ASSERT_TRUE(tbtest::MakeLink(tmp.filePath("folder"), dirLink));
        for (const QString& target : {fifo, link, dirLink}) {
            SCOPED_TRACE(qPrintable(target));
            const QString error = w.write(target);
            EXPECT_FALSE(error.isEmpty());
            // The FIFO must still not be a regular file, and the folder must still be a folder.
            EXPECT_FALSE(QFileInfo(fifo).isFile()) << "the FIFO was replaced";
            EXPECT_TRUE(QFileInfo(tmp.filePath("folder")).isDir());
            // Each link must still be a link, so the write did not replace it with a file.
            EXPECT_TRUE(QFileInfo(target).isSymLink() || target == fifo);
        }
        // A link to a regular file writes the file it names, and stays a link.
        const QString file = tmp.filePath("file"), fileLink = tmp.filePath("filelink");
        ASSERT_TRUE(tbtest::WriteFilled(file, 3));
        ASSERT_TRUE(tbtest::MakeLink(file, fileLink));
        EXPECT_EQ(w.write(fileLink), QString());
        EXPECT_TRUE(QFileInfo(fileLink).isSymLink());
        // A size other than 3 shows that the named file was written through the link.
        EXPECT_NE(QFileInfo(file).size(), 3);
        // Nothing there: the file is made.
        QFile::remove(file);
        // Nothing exists at "new", so a writer must create a regular file there.
        EXPECT_EQ(w.write(tmp.filePath("new")), QString());
        EXPECT_TRUE(QFileInfo(tmp.filePath("new")).isFile());
        QFile::remove(tmp.filePath("new"));
    }
    // RefusedWriteTarget gives the reason text that a refused save reports for a FIFO.
    EXPECT_TRUE(tb::RefusedWriteTarget(tmp.filePath("fifo")).contains("is a FIFO, not a regular file"));
}

}  // namespace
