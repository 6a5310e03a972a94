// SPDX-License-Identifier: GPL-3.0-or-later
// The LRC reader on a table of every form it reads and of damaged input,
// the byte forms it decodes, its bounds, and the line followed for a table
// of positions, offsets and seeks.
#include "media/LrcReader.h"

#include <QElapsedTimer>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace tb;

namespace {

// Each line as "time text" (time "-" when it has no stamp of its own); word
// stamps as "<ms>" at their place.
QString Lines(const LrcText& t) {
    QStringList out;
    for (const LrcLine& l : t.Lines) {
        QString text;
        qsizetype from = 0;
        for (const LrcWord& w : l.Words) {
            text += l.Text.mid(from, w.Start - from) + QStringLiteral("<%1>").arg(w.TimeMs);
            from = w.Start;
        }
        text += l.Text.mid(from);
        out << (l.Stamped ? QString::number(l.TimeMs) : QStringLiteral("-")) + QLatin1Char(' ') + text;
    }
    return out.join(QLatin1Char('|'));
}

TEST(LrcReader, ReadsEveryForm) {
    const struct {
        const char* name;
        QByteArray in;
        const char* lines;
        bool synced;
        int damaged;
        qint64 offset;
    } cases[] = {
        {"two-digit fraction", "[00:12.30]One\n[01:02.05]Two", "12300 One|62050 Two", true, 0, 0},
        {"three-digit fraction", "[00:12.345]One", "12345 One", true, 0, 0},
        {"one-digit fraction", "[00:12.3]One", "12300 One", true, 0, 0},
        {"no fraction", "[03:07]One", "187000 One", true, 0, 0},
        {"colon fraction, long minutes", "[00:01:50]A\n[120:00.00]B", "1500 A|7200000 B", true, 0, 0},
        {"several stamps: a repeated chorus", "[00:10.00]Verse\n[00:20.00][00:40.00]Chorus\n[00:30.00]Verse 2",
         "10000 Verse|20000 Chorus|30000 Verse 2|40000 Chorus", true, 0, 0},
        {"out of order, equal times keep file order", "[00:30.00]C\n[00:10.00]A\n[00:10.00]A2\n[00:20.00]B",
         "10000 A|10000 A2|20000 B|30000 C", true, 0, 0},
        {"ID tags kept, not shown",
         "[ar:Singer]\n[ti:Song]\n[al:Album]\n[by:Someone]\n[length: 03:25]\n[re:Tool]\n[00:01.00]Line", "1000 Line",
         true, 0, 0},
        {"offset", "[offset:+250]\n[00:01.00]Line", "1000 Line", true, 0, 250},
        {"negative offset", "[offset: -1500]\n[00:01.00]Line", "1000 Line", true, 0, -1500},
        {"word stamps",
         "[00:05.00]<00:05.00>Word <00:05.40>by <00:05.90>word<00:06.50>",
         "5000 <5000>Word <5400>by <5900>word<6500>", true, 0, 0},
        {"a broken word stamp is text", "[00:05.00]<00:05.00>A <0x:05.40>b", "5000 <5000>A <0x:05.40>b", true, 0, 0},
        {"blank stamped line: a pause", "[00:01.00]A\n[00:04.00]\n[00:06.00]B", "1000 A|4000 |6000 B", true, 0, 0},
        {"blank unstamped lines go", "[00:01.00]A\n\n\n[00:06.00]B", "1000 A|6000 B", true, 0, 0},
        {"blanks around the text go", "[00:01.00]   A  \t", "1000 A", true, 0, 0},
        {"CR LF", "[00:01.00]A\r\n[00:02.00]B\r\n", "1000 A|2000 B", true, 0, 0},
        {"CR", "[00:01.00]A\r[00:02.00]B\r", "1000 A|2000 B", true, 0, 0},
        {"no stamps at all: plain text", "[ar:X]\nFirst\n\nSecond\n\n", "- First|- |- Second", false, 0, 0},
        // Damaged input: shown as text after the line before it, counted.
        {"text without a stamp", "[00:01.00]A\nstray words\n[00:02.00]B", "1000 A|- stray words|2000 B", true, 1, 0},
        {"broken stamps",
         "[00:01.00]A\n[00:1x.00]bad\n[00:61.00]sixty-one\n[00:02.00]B\n[00:03.00",
         "1000 A|- [00:1x.00]bad|- [00:61.00]sixty-one|2000 B|- [00:03.00", true, 3, 0},
        {"a section heading", "[00:01.00]A\n[Chorus]\n[00:02.00]B", "1000 A|- [Chorus]|2000 B", true, 1, 0},
        {"text before the first stamp", "Intro\n[00:02.00]B", "- Intro|2000 B", true, 1, 0},
        {"a tag after a stamp is text", "[00:02.00][ar:x]", "2000 [ar:x]", true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LrcText t = ReadLrc(c.in);
        EXPECT_EQ(Lines(t), QString::fromUtf8(c.lines));
        EXPECT_EQ(t.Synced, c.synced);
        EXPECT_EQ(t.DamagedLines, c.damaged);
        EXPECT_EQ(t.DamagedLineNumbers.size(), c.damaged);
        EXPECT_EQ(t.OffsetMs, c.offset);
        EXPECT_FALSE(t.NotText);
        EXPECT_FALSE(t.Cut);
    }
}

TEST(LrcReader, TagsDamagedLineNumbersAndRoundTrip) {
    const LrcText t = ReadLrc("[ti:Song]\n[length: 03:25]\n[offset:100]\n[00:02.00]B\noops\n[00:01.00][00:03.00]A <00:03.50>b");
    EXPECT_EQ(t.Tag("ti"), "Song");
    EXPECT_EQ(t.Tag("length"), "03:25");
    EXPECT_EQ(t.DamagedLineNumbers, QList<int>{5});
    EXPECT_EQ(t.PlainText(), "A b\nB\noops\nA b");
    // Written back and read again: the same lines, tags and offset.
    const LrcText again = ReadLrcText(t.ToLrc());
    EXPECT_EQ(Lines(again), Lines(t));
    EXPECT_EQ(again.Tags, t.Tags);
    EXPECT_EQ(again.OffsetMs, 100);
    // Stamps after a song's length, the offset applied (3000 - 100 > 2500).
    EXPECT_EQ(t.StampsBeyond(2500), 1);
    EXPECT_EQ(t.StampsBeyond(10000), 0);
}

TEST(LrcReader, DecodesLikeTheTextFiles) {
    const QString text = QString::fromUtf8("[00:01.00]Привет, мир\n[00:02.00]ёж");
    const QByteArray utf8 = text.toUtf8();
    QStringEncoder utf16le(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QStringEncoder utf16be(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
    QStringEncoder cp1251("windows-1251");
    for (const QByteArray& bytes : {utf8, QByteArray("\xEF\xBB\xBF") + utf8, QByteArray(utf16le.encode(text)),
                                    QByteArray(utf16be.encode(text)), QByteArray(cp1251.encode(text))}) {
        const LrcText t = ReadLrc(bytes);
        EXPECT_EQ(t.PlainText(), QString::fromUtf8("Привет, мир\nёж")) << bytes.toHex().left(16).constData();
    }
    // Bytes that are not text: nothing is read, and it is said.
    QByteArray binary("[00:01.00]A\n");
    binary += QByteArray(64, '\0') + "\x01\x02\x03";
    const LrcText t = ReadLrc(binary);
    EXPECT_TRUE(t.NotText);
    EXPECT_TRUE(t.Lines.isEmpty());
}

TEST(LrcReader, BoundedAndLinear) {
    LrcLimits limits;
    limits.MaxLines = 100;
    limits.MaxLineChars = 50;
    // Many stamps on one line: cut at the line limit.
    QByteArray many;
    for (int i = 0; i < 1000; ++i) many += "[00:01.00]";
    many += "x";
    LrcText t = ReadLrc(many, limits);
    EXPECT_EQ(t.Lines.size(), 100);
    EXPECT_TRUE(t.Cut);
    // A long line: its text is cut.
    t = ReadLrc("[00:01.00]" + QByteArray(500, 'a'), limits);
    EXPECT_EQ(t.Lines.value(0).Text.size(), 50);
    EXPECT_TRUE(t.Cut);
    // A megabyte of unclosed brackets and angle brackets, and of stamps,
    // read in well under a second (a quadratic scan would take minutes).
    for (const QByteArray& unit : {QByteArray("["), QByteArray("[00:01.00]<"), QByteArray("[00:01.00]<00:0")}) {
        QByteArray big;
        while (big.size() < 1000000) big += unit;
        QElapsedTimer timer;
        timer.start();
        const LrcText r = ReadLrc(big);
        EXPECT_LT(timer.elapsed(), 3000) << unit.constData();
        EXPECT_LE(r.Lines.size(), LrcLimits{}.MaxLines);
    }
}

TEST(LrcReader, LooksLikeLrc) {
    EXPECT_TRUE(LooksLikeLrc("[ar:X]\r\n[00:01.00]A"));
    EXPECT_TRUE(LooksLikeLrc("Some text\n[00:01]A"));
    EXPECT_FALSE(LooksLikeLrc("[ar:X]\nPlain words\n[Chorus]"));
    EXPECT_FALSE(LooksLikeLrc(""));
}

TEST(LrcFollower, LineForPositionsOffsetsAndSeeks) {
    // 0: 10 s "Verse", 1: 20 s "Chorus", 2: "stray" (no stamp, kept after
    // the chorus it followed), 3: 30 s pause, 4: 40 s "Chorus", 5: 50 s
    // word-stamped "Word by word".
    const QByteArray lrc =
        "[00:10.00]Verse\n[00:20.00][00:40.00]Chorus\nstray\n[00:30.00]\n"
        "[00:50.00]<00:50.00>Word <00:50.40>by <00:50.90>word";
    const struct {
        const char* offset;  // the [offset:] line, empty for none
        qint64 position;
        int line;
        int lit;
    } cases[] = {
        {"", 0, -1, 0},        {"", 9999, -1, 0},     {"", 10000, 0, 0},     {"", 19999, 0, 0},
        {"", 20000, 1, 0},     {"", 25000, 1, 0},     {"", 30000, 3, 0},     {"", 45000, 4, 0},
        {"", 50000, 5, 5},     {"", 50399, 5, 5},     {"", 50400, 5, 8},     {"", 51000, 5, 12},
        {"", 3600000, 5, 12},  {"", -5, -1, 0},
        // A positive offset shows the lines sooner, a negative one later.
        {"[offset:500]", 9499, -1, 0}, {"[offset:500]", 9500, 0, 0}, {"[offset:500]", 49900, 5, 8},
        {"[offset:-2000]", 11999, -1, 0}, {"[offset:-2000]", 12000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(c.offset).arg(c.position).toStdString());
        const LrcText t = ReadLrc(QByteArray(c.offset) + "\n" + lrc);
        ASSERT_EQ(t.Lines.size(), 6);
        ASSERT_EQ(t.Lines.at(2).Text, "stray");
        const LrcFollower f(t);
        const LrcFollower::Place p = f.At(c.position);
        EXPECT_EQ(p.Line, c.line);
        EXPECT_EQ(p.LitChars, c.lit);
    }

    // Seeking: to a line's time less the offset, never before 0; a line
    // without a stamp is no seek target. After a seek (back or forth) the
    // line follows the new position at once: At() keeps no state.
    const LrcText t = ReadLrc("[offset:500]\n[00:00.20]Start\n[00:10.00]A\nstray\n[00:20.00]B");
    const LrcFollower f(t);
    EXPECT_EQ(f.SeekTarget(0), 0);
    EXPECT_EQ(f.SeekTarget(1), 9500);
    EXPECT_EQ(f.SeekTarget(2), -1);
    EXPECT_EQ(f.SeekTarget(3), 19500);
    EXPECT_EQ(f.SeekTarget(9), -1);
    for (int line : {3, 1, 0, 3}) EXPECT_EQ(f.At(f.SeekTarget(line)).Line, line);
    // Several lines at one time: the first of them is lit.
    const LrcFollower same(ReadLrc("[00:05.00]X\n[00:05.00]Y\n[00:06.00]Z"));
    EXPECT_EQ(same.At(5500).Line, 0);
    // No lines at all.
    EXPECT_EQ(LrcFollower(ReadLrc("")).At(1000).Line, -1);
}

}  // namespace
