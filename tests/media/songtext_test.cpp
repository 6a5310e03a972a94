// SPDX-License-Identifier: GPL-3.0-or-later
// Song texts: which file a song's text is, how a ".txt" is decoded, the
// text reloaded after a font change, the font of the view, texts cut at the
// limits, and the loader that reads big texts off the user-interface thread
// and never holds up the end of the program.
#include "media/SongText.h"

#include "collection/SongList.h"

#include "TempDisc.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextDocument>
#include <QTextBlock>
#include <QThread>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

using namespace tb;

TEST(SongText, LookupTakesTxtBeforeRtf) {
    tbtest::TempDisc disc;
    const QString t = disc.Folder() + "Texts/P/A/";
    disc.Write("Texts/P/A/03 - Song.txt", "plain");
    disc.Write("Texts/P/A/03 - Song.rtf", "{\\rtf1 rich}");
    disc.Write("Texts/P/A/Intro.rtf", "{\\rtf1 intro}");
    disc.MakeFolder("Texts/P/A/Folder.txt");  // a folder is no text
    struct Case {
        QString textPath;
        TextFile::Kind kind;
        QString file;
    } cases[] = {
        {t + "03 - Song", TextFile::Kind::Plain, t + "03 - Song.txt"},
        {t + "Intro", TextFile::Kind::Rich, t + "Intro.rtf"},  // a CUE track's title
        {t + "Missing", TextFile::Kind::None, ""},
        {t + "Folder", TextFile::Kind::None, ""},
        {"", TextFile::Kind::None, ""},
    };
    for (const Case& c : cases) {
        const TextFile f = FindSongText(c.textPath);
        EXPECT_EQ(f.Type, c.kind) << c.textPath.toStdString();
        EXPECT_EQ(f.Path, c.file) << c.textPath.toStdString();
    }
}

TEST(SongText, PlainTextEncodingsAndLineEnds) {
    QStringEncoder cp1251("windows-1251");
    QStringEncoder utf16le(QStringConverter::Utf16LE);
    QStringEncoder utf16be(QStringConverter::Utf16BE);
    const QString ru = QString::fromUtf8("Ёлка\nзима");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"UTF-8 without a mark", ru.toUtf8(), ru},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + ru.toUtf8(), ru},
        {"UTF-16 LE with a mark", "\xFF\xFE" + QByteArray(utf16le.encode(ru)), ru},
        {"UTF-16 BE with a mark", "\xFE\xFF" + QByteArray(utf16be.encode(ru)), ru},
        {"Windows-1251", QByteArray(cp1251.encode(ru)), ru},
        {"CR LF, CR and LF line ends", "a\r\nb\rc\nd\r\n", "a\nb\nc\nd"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodePlainText(c.bytes), c.text) << c.name;
}

// A ".rtf" file that is not rich text shows all its lines as plain text;
// one that is (also after a byte-order mark or blanks) through the reader.
TEST(SongText, RtfWithoutTheHeaderReadsAsPlainText) {
    tbtest::TempDisc disc;
    QStringEncoder cp1251("windows-1251");
    const struct {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"no header", QByteArray(cp1251.encode(QString::fromUtf8("Первая\r\nвторая\r\n\r\nтретья"))),
         QString::fromUtf8("Первая\nвторая\n\nтретья")},
        {"braces but no header", "{one}\n{two}", "{one}\n{two}"},
        {"a header after blanks", "\r\n {\\rtf1 rich\\par text}", "rich\ntext"},
    };
    for (const auto& c : cases) {
        disc.Write("Texts/Song.rtf", c.bytes);
        const auto doc = ReadTextDocument(FindSongText(disc.Folder() + "Texts/Song"));
        EXPECT_EQ(doc->toPlainText(), c.text) << c.name;
    }
}

TEST(SongText, TextReloadedAfterAFontChange) {
    bool showBrowse = false;
    int playRow = -1;
    SongLists lists(showBrowse, playRow);
    auto entry = [](const QString& name) {
        TPList e;
        e.Title = name;
        e.TextPath = "/T/" + name;
        return e;
    };
    lists.Songs = {entry("s0"), entry("s1"), entry("s2")};
    lists.SongOrder = {{"s2", 2}, {"s0", 0}, {"s1", 1}};
    lists.BrowseSongs = {entry("b0"), entry("b1")};
    lists.BrowseOrder = {{"b1", 1}, {"b0", 0}};

    struct Case {
        const char* name;
        bool browse;
        int playRow;
        int selected;
        QString path;
    } cases[] = {
        {"browse buffer, no row selected: its first row", true, 2, -1, "/T/b1"},
        {"browse buffer, a row selected", true, 2, 1, "/T/b0"},
        {"current playlist: the playing row, not the selected one", false, 0, 1, "/T/s2"},
        {"current playlist before anything played: the selected row", false, -1, 2, "/T/s1"},
        {"current playlist before anything played, no selection: the first row", false, -1, -1, "/T/s2"},
    };
    for (const Case& c : cases) {
        showBrowse = c.browse;
        playRow = c.playRow;
        EXPECT_EQ(TextPathForReload(lists, c.selected), c.path) << c.name;
    }
    lists.SongOrder.clear();
    showBrowse = false;
    playRow = -1;
    EXPECT_EQ(TextPathForReload(lists, -1), QString());
}

TEST(SongText, LoaderReadsBigTextsOffTheCallingThread) {
    tbtest::TempDisc disc;
    const QString small = disc.Write("small.txt", "small text");
    // Over the size read at once, within what is shown.
    QByteArray big;
    while (big.size() <= TextLoader::kSyncLimit) big += QString::fromUtf8("строка длинной песни о море и о лодках\n").toUtf8();
    QByteArray rich = "{\\rtf1 ";
    while (rich.size() <= TextLoader::kSyncLimit) rich += "a line of a long song{\\*\\x words skipped for their bulk}\\par ";
    const QString bigPath = disc.Write("big.txt", big + "the end");
    const QString bigRtf = disc.Write("big.rtf", rich + "rich end}");

    TextLoader loader;
    QStringList loaded;
    QList<QThread*> threads;
    QObject::connect(&loader, &TextLoader::Loaded, [&](QTextDocument* doc, const TextFile& f) {
        loaded << f.Path;
        threads << doc->thread();
        EXPECT_TRUE(doc->toPlainText().endsWith(f.Path == bigRtf ? "rich end" : f.Path == bigPath ? "the end" : "small text"));
        delete doc;
    });

    // A small text is there before Load returns.
    loader.Load({TextFile::Kind::Plain, small});
    ASSERT_EQ(loaded, QStringList{small});
    EXPECT_EQ(threads.last(), QThread::currentThread());

    // A big one arrives later, on this thread; a newer load supersedes it.
    loader.Load({TextFile::Kind::Plain, bigPath});
    EXPECT_TRUE(loader.Busy());
    EXPECT_EQ(loaded.size(), 1);
    loader.Load({TextFile::Kind::Rich, bigRtf});
    QElapsedTimer t;
    t.start();
    while (loader.Busy() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded, (QStringList{small, bigRtf}));
    EXPECT_EQ(threads.last(), QThread::currentThread());

    // Cancelled: nothing arrives.
    loader.Load({TextFile::Kind::Plain, bigPath});
    loader.Cancel();
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded.size(), 2);
}

TEST(SongText, FontSizeOfTheViewIsClamped) {
    const struct {
        int stored;
        int points;
    } cases[] = {{0, 8}, {-1, 8}, {1, 4}, {4, 4}, {12, 12}, {200, 200}, {201, 200}, {100000, 200}, {INT_MAX, 200}};
    for (const auto& c : cases)
        EXPECT_EQ(TextViewFont("DejaVu Sans", c.stored, 0, {"DejaVu Sans"}, "Desktop").pointSize(), c.points)
            << c.stored;
}

// Texts bigger than the view lays out in good time are cut, with the note
// as their last paragraph; the rest of the text is as read.
TEST(SongText, LongTextsAreCutWithANote) {
    tbtest::TempDisc disc;
    const TextLimits limits = kTextLimits;
    QByteArray lines;
    for (int i = 0; i < 20000; ++i) lines += "line " + QByteArray::number(i) + "\n";
    QByteArray verses;
    while (verses.size() < 2 << 20) verses += "a line of a long song text, the boats are late tonight\n";
    QByteArray paragraphs = "{\\rtf1 ";
    for (int i = 0; i < 100000; ++i) paragraphs += "p\\par ";
    QByteArray runs = "{\\rtf1 ";
    while (runs.size() < 1 << 20) runs += "\\b x\\b0 y ";
    struct Case {
        const char* name;
        TextFile::Kind kind;
        QByteArray bytes;
        bool cut;
        QString start;  // how the text begins
    } cases[] = {
        {"a song", TextFile::Kind::Plain, "first line\nsecond line\n", false, "first line\nsecond line"},
        {"one line of 1 MB", TextFile::Kind::Plain, QByteArray(1 << 20, 'x'), true, "xxxxxxxx"},
        {"20,000 lines", TextFile::Kind::Plain, lines, true, "line 0\nline 1\n"},
        {"2 MB of verses", TextFile::Kind::Plain, verses, true, "a line of a long song text"},
        {"rich text, a song", TextFile::Kind::Rich, "{\\rtf1 one\\par {\\b two}}", false, "one\ntwo"},
        {"rich text, 100,000 paragraphs", TextFile::Kind::Rich, paragraphs + "}", true, "p\np\np\n"},
        {"rich text, one paragraph of 1 MB", TextFile::Kind::Rich, runs + "}", true, "xy xy xy"},
    };
    TextReadOptions options;
    options.CutNote = "CUT-NOTE";
    for (const Case& c : cases) {
        const QString path = disc.Write(QString("text-%1").arg(&c - cases), c.bytes);
        const std::unique_ptr<QTextDocument> doc = ReadTextDocument({c.kind, path}, options);
        const QString text = doc->toPlainText();
        EXPECT_TRUE(text.startsWith(c.start)) << c.name;
        EXPECT_EQ(text.endsWith("\nCUT-NOTE"), c.cut) << c.name;
        EXPECT_LE(text.size(), limits.MaxChars + 1 + options.CutNote.size()) << c.name;
        EXPECT_LE(doc->blockCount(), limits.MaxLines + 1) << c.name;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            ASSERT_LE(b.text().size(), limits.MaxLineChars) << c.name << ", paragraph " << b.blockNumber();
    }
}

// Closing the view while a big text is read does not wait for the read: the
// worker is left to stop at its next check, and hands nothing over.
TEST(SongText, ClosingDoesNotWaitForARead) {
    tbtest::TempDisc disc;
    // One paragraph of 12 MB: all of it is read, though little is kept.
    QByteArray rtf = "{\\rtf1 ";
    rtf.reserve(12 << 20);
    while (rtf.size() < 12 << 20) rtf += "\\b x\\b0 y ";
    const QString path = disc.Write("huge.rtf", rtf + "}");
    ASSERT_EQ(TextLoader::RunningWorkers(), 0);

    auto loader = std::make_unique<TextLoader>();
    bool delivered = false;
    QObject::connect(loader.get(), &TextLoader::Loaded, [&](QTextDocument* doc, const TextFile&) {
        delivered = true;
        delete doc;
    });
    loader->Load({TextFile::Kind::Rich, path});
    ASSERT_TRUE(loader->Busy());
    QThread::msleep(300);  // well into the reading
    ASSERT_EQ(TextLoader::RunningWorkers(), 1);
    QElapsedTimer t;
    t.start();
    loader.reset();
    EXPECT_LT(t.elapsed(), 300);  // reading the whole file takes seconds
    t.restart();
    while (TextLoader::RunningWorkers() > 0 && t.elapsed() < 1000) QThread::msleep(5);
    EXPECT_EQ(TextLoader::RunningWorkers(), 0) << "the worker goes on after it was cancelled";
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
}
