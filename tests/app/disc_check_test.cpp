// SPDX-License-Identifier: GPL-3.0-or-later
// tunebrook-disc check on the files of the tabs: clips, presets, pictures,
// song texts, performer pages and the help page, each kind of damage made
// for real in a disc of its own, in text and in JSON.
#include "AudioFixtures.h"
#include "DiscCommand.h"
#include "TempDisc.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Outcome = tbtest::DiscOutcome;

class DiscCheck : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tbtest::HaveDiscProgram())
            GTEST_SKIP() << "tunebrook-disc is not built (" << qPrintable(tbtest::DiscProgram()) << ")";
        if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
        ASSERT_TRUE(data_.isValid());
    }
    Outcome Run(const QStringList& args) { return tbtest::RunDisc(args, data_.path(), {"LC_ALL=C"}); }

    // A disc whose songs, clips, preset, pictures, texts and page are all
    // sound; `config` is its Config.ini.
    void MakeSoundDisc(tbtest::TempDisc& disc, const QString& config) {
        const QString tone = tbtest::MakeTone("disc-check", "wav", 0.5, 440);
        ASSERT_FALSE(tone.isEmpty());
        const QString d = disc.Folder();
        disc.WriteText("Config.ini", config);
        disc.MakeFolder("Sounds/P/A");
        for (const char* song : {"s1.wav", "s2.wav", "s3.wav"})
            ASSERT_TRUE(QFile::copy(tone, d + "Sounds/P/A/" + song));
        disc.WriteText("Texts/P/A/s1.txt", "Line one\nLine two\n");
        disc.Write("Texts/P/A/s2.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\b Hello\\b0\\par World\\par}");
        disc.MakeFolder("video/P");
        ASSERT_TRUE(tbtest::RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                  "testsrc=d=1:s=64x48:r=10", "-c:v", "mpeg4",
                                                  d + "video/P/good.mp4"}));
        disc.WriteText("VisPlugins/Good.milk", "[preset00]\nzoom=1.01\n");
        disc.MakeFolder("Pictures/P");
        disc.MakeFolder("Covers/P/A");
        QImage picture(32, 24, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(d + "Pictures/P/photo.png"));
        ASSERT_TRUE(picture.save(d + "Covers/P/A/cover.jpg"));
        disc.WriteText("About/P/index.htm",
                       "<html><body><img src=\"../../Pictures/P/photo.png\"><a href='#top'>top</a>"
                       "<a href=\"https://example.org/\">site</a><a href=other.htm>more</a>"
                       "<a href=\"sub\\deeper.htm#part\">written on Windows</a></body></html>");
        disc.WriteText("About/P/other.htm", "<html></html>");
        disc.WriteText("About/P/sub/deeper.htm", "<html></html>");
    }
    QTemporaryDir data_;
};

// A disc with every kind of file sound is clean, also without a help page
// when Config.ini hides the Help button.
TEST_F(DiscCheck, SoundFilesPass) {
    tbtest::TempDisc disc;
    MakeSoundDisc(disc, "[Options]\nHelpBtn=0\n");
    const Outcome r = Run({"check", disc.Folder()});
    EXPECT_EQ(r.code, 0) << qPrintable(r.out + r.err);
    EXPECT_TRUE(r.out.contains("no problems found")) << qPrintable(r.out);
    const Outcome j = Run({"check", disc.Folder(), "--json"});
    EXPECT_EQ(j.code, 0) << qPrintable(j.out + j.err);
    const QJsonObject root = QJsonDocument::fromJson(j.out.toUtf8()).object();
    EXPECT_EQ(root.value("problemCount").toInt(-1), 0) << qPrintable(j.out);
    EXPECT_TRUE(root.value("problems").toArray().isEmpty());
    // The third song has no text: a note, not a problem.
    ASSERT_EQ(root.value("notes").toArray().size(), 1) << qPrintable(j.out);
}

// The picture and document readers (QtGui and the display, font and
// graphics libraries it brings) are loaded by check alone, and only when the
// disc has a picture or a rich text. The dynamic loader names every library
// it opens.
TEST_F(DiscCheck, OnlyCheckLoadsThePictureAndDocumentReaders) {
    tbtest::TempDisc disc;
    MakeSoundDisc(disc, "[Options]\nHelpBtn=0\n");
    const auto loads = [&](const QStringList& args) {
        const Outcome r = tbtest::RunDisc(args, data_.path(), {"LC_ALL=C", "LD_DEBUG=files"});
        EXPECT_TRUE(r.err.contains("calling init")) << "LD_DEBUG gave nothing to look at";
        return r;
    };
    for (const char* command : {"list", "favourites"}) {
        const Outcome r = loads({command, disc.Folder()});
        EXPECT_FALSE(r.err.contains("libQt6Gui")) << command;
    }
    Outcome r = loads({"check", disc.Folder()});
    EXPECT_EQ(r.code, 0) << qPrintable(r.out);
    EXPECT_TRUE(r.err.contains("tunebrook-checks.so")) << "check read the pictures without their readers";
    // Without pictures and rich texts, check does without them.
    ASSERT_TRUE(QDir(disc.Folder() + "Pictures").removeRecursively());
    ASSERT_TRUE(QDir(disc.Folder() + "Covers").removeRecursively());
    ASSERT_TRUE(QFile::remove(disc.Folder() + "Texts/P/A/s2.rtf"));
    disc.WriteText("About/P/index.htm", "<html></html>");
    r = loads({"check", disc.Folder()});
    EXPECT_EQ(r.code, 0) << qPrintable(r.out);
    EXPECT_FALSE(r.err.contains("libQt6Gui"));
}

// Each kind of damage gives one line naming the file, and the same item in
// the JSON form; the exit code says problems were found.
TEST_F(DiscCheck, EachBadFileIsNamed) {
    tbtest::TempDisc disc;
    MakeSoundDisc(disc, "[Title]\nTitleText=Bad files\n");   // the Help button shown, no help page
    const QString d = disc.Folder();
    // Clips: cut before the index an MP4 keeps at its end; a playlist and a
    // concat list in clips' clothing, which the player's rules refuse.
    QFile good(d + "video/P/good.mp4");
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    disc.Write("video/P/cut.mp4", good.read(good.size() / 2));
    disc.WriteText("video/P/list.mkv", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\ngood.mp4\n#EXT-X-ENDLIST\n");
    disc.WriteText("video/P/joined.avi", "ffconcat version 1.0\nfile good.mp4\n");
    // A preset the tab passes over before it reaches projectM.
    disc.Write("VisPlugins/Broken.milk", QByteArray("\x89PNG\r\n\x1a\n not a preset", 22));
    // Pictures: a PNG cut after its header, and one wider than allowed.
    QFile png(d + "Pictures/P/photo.png");
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    disc.Write("Pictures/P/cut.png", png.read(60));
    QImage wide(40000, 1, QImage::Format_Mono);
    wide.fill(0);
    ASSERT_TRUE(wide.save(d + "Covers/P/A/wide.png"));
    // Texts: an RTF whose groups are never closed, bytes that are no text,
    // and more lines than the view shows.
    disc.Write("Texts/P/A/s2.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0{\\b Hello\\par{\\i World\\par");
    disc.Write("Texts/P/A/s1.txt", QByteArray("Line\0one\n", 9));
    disc.WriteText("Texts/P/A/s3.txt", QString("line\n").repeated(3000));
    // The page: a file beside the disc, one reached through a link out of
    // it, one that is missing, and an address the web view refuses.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QFile secret(outside.path() + "/secret.htm");
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.close();
    ASSERT_TRUE(QFile::link(outside.path(), d + "About/P/out"));
    const QString besideDisc = QDir(d + "About/P").relativeFilePath(outside.path() + "/secret.htm");
    ASSERT_TRUE(besideDisc.startsWith("../../../")) << qPrintable(besideDisc);
    disc.WriteText("About/P/index.htm",
                   "<html><a href=\"" + besideDisc + "\">o</a><a href=\"../../../nowhere.htm\">x</a>"
                   "<a href='out/secret.htm'>l</a><img src=gone.png><a href=\"javascript:alert(1)\">j</a>"
                   "<a href=\"other.htm\">fine</a></html>");
    struct Case {
        const char* path;
        const char* kind;
        QString says;
    } cases[] = {
        {"video/P/cut.mp4", "clip", "the video clip cannot be opened"},
        {"video/P/list.mkv", "clip", "the video clip cannot be opened"},
        {"video/P/joined.avi", "clip", "the video clip cannot be opened"},
        {"VisPlugins/Broken.milk", "preset", "the visualisation preset cannot be loaded"},
        {"Pictures/P/cut.png", "picture", "the picture cannot be decoded"},
        {"Covers/P/A/wide.png", "picture", "the picture is too large to show (40000 x 1 pixels"},
        {"Texts/P/A/s2.rtf", "text", "the RTF text is damaged"},
        {"Texts/P/A/s1.txt", "text", "bytes that are not text"},
        {"Texts/P/A/s3.txt", "text", "the text is longer than the player shows"},
        {"About/P/index.htm", "page", "links to \"../../../nowhere.htm\", outside the disc folder"},
        {"About/P/index.htm", "page", "links to \"out/secret.htm\", outside the disc folder"},
        {"About/P/index.htm", "page", "links to \"" + besideDisc + "\", outside the disc folder"},
        {"About/P/index.htm", "page", "links to \"gone.png\", which is missing"},
        {"About/P/index.htm", "page", "links to \"javascript:alert(1)\", an address the player does not open"},
        {"bin/help.htm", "help", "the help page is missing while the Help button is shown"},
    };
    const Outcome r = Run({"check", d});
    EXPECT_EQ(r.code, 1) << qPrintable(r.out + r.err);
    const Outcome j = Run({"check", d, "--json"});
    EXPECT_EQ(j.code, 1) << qPrintable(j.err);
    const QJsonObject root = QJsonDocument::fromJson(j.out.toUtf8()).object();
    const QJsonArray problems = root.value("problems").toArray();
    for (const Case& c : cases) {
        const QString line = QString(c.path) + ": ";
        bool inText = false;
        for (const QString& l : r.out.split('\n'))
            inText = inText || (l.startsWith(line) && l.contains(c.says));
        EXPECT_TRUE(inText) << c.path << " / " << qPrintable(c.says) << "\n" << qPrintable(r.out);
        bool inJson = false;
        for (const QJsonValue& v : problems) {
            const QJsonObject o = v.toObject();
            inJson = inJson || (o.value("path").toString() == c.path && o.value("kind").toString() == c.kind &&
                                o.value("message").toString().contains(c.says));
        }
        EXPECT_TRUE(inJson) << c.path << " / " << qPrintable(c.says);
    }
    // Nothing sound is named: the good clip, preset, photo, cover and link.
    for (const char* sound : {"good.mp4", "Good.milk", "photo.png", "cover.jpg", "other.htm"})
        EXPECT_FALSE(r.out.contains(sound)) << sound << "\n" << qPrintable(r.out);
    EXPECT_EQ(root.value("problemCount").toInt(), problems.size());
    EXPECT_EQ(problems.size(), int(std::size(cases))) << qPrintable(j.out);
    EXPECT_TRUE(r.out.endsWith(QString("%1 problem(s) found\n").arg(std::size(cases)))) << qPrintable(r.out);
}

}  // namespace
