// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/LanguageTable.h"
#include "language_fixtures.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tb::LanguageTable;

// The Cyrillic text forces every encoding case to decode non-ASCII characters. Splitting the text
// gives kRussianList, because the final CR LF adds no empty last line.
const QString kRussianLines = QStringLiteral("//player\r\nver=102\r\nvolume=Громкость\r\n");
const QStringList kRussianList = {QStringLiteral("//player"), QStringLiteral("ver=102"),
                                  QStringLiteral("volume=Громкость")};

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    QStringList lines;
};

// The encoding is chosen from the byte order mark: UTF-8, UTF-16 LE or UTF-16 BE. Without a mark,
// bytes that are valid UTF-8 decode as UTF-8, and anything else decodes as Windows-1251.
TEST(LanguageFileDecoding, ByteOrderMarksAndCodePages) {
    const QByteArray utf8 = kRussianLines.toUtf8();
    const DecodeCase cases[] = {
        {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBF") + utf8, kRussianList},
        {"UTF-8 without BOM", utf8, kRussianList},
        {"UTF-16 LE with BOM", tb::test::Utf16Bytes(kRussianLines, false), kRussianList},
        {"UTF-16 BE with BOM", tb::test::Utf16Bytes(kRussianLines, true), kRussianList},
        {"Windows-1251 without BOM",
         QByteArray("//player\r\nver=102\r\nvolume=\xC3\xF0\xEE\xEC\xEA\xEE\xF1\xF2\xFC\r\n"),
         kRussianList},
        // A single Cyrillic letter in 1251 is not valid UTF-8 even next to ASCII.
        {"Windows-1251 mixed with ASCII", QByteArray("SplashDlg=\xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE0...."),
         {QStringLiteral("SplashDlg=Загрузка....")}},
        // UTF-8 cut inside a character is not valid UTF-8 either.
        {"truncated UTF-8 reads as 1251", QByteArray("a=\xD0"), {QStringLiteral("a=Р")}},
        {"BOM only", QByteArray("\xEF\xBB\xBF"), {}},
        {"empty file", QByteArray(), {}},
    };
    for (const DecodeCase& c : cases) {
        // Decoding and splitting are checked together, as the lines a file yields.
        EXPECT_EQ(tb::SplitLanguageLines(tb::DecodeLanguageFile(c.bytes)), c.lines) << c.name;
    }
}

// CR LF, LF and a lone CR each end a line. Blank lines between are kept as empty strings. A final
// line end adds no trailing empty line, so "\n" gives one empty line and "" gives none.
TEST(LanguageFileDecoding, LineEnds) {
    struct Case {
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {"a=1\r\nb=2\r\n", {"a=1", "b=2"}},
        {"a=1\nb=2", {"a=1", "b=2"}},
        {"a=1\rb=2\r", {"a=1", "b=2"}},
        {"a=1\r\n\r\nb=2\n\nc=3\r\rd=4", {"a=1", "", "b=2", "", "c=3", "", "d=4"}},
        {"a=1\n\r", {"a=1", ""}},  // LF then a lone CR: two line ends
        {"\n", {""}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tb::SplitLanguageLines(c.text), c.lines) << c.text.toStdString();
    }
}

TEST(LanguageFileDecoding, BinaryFilesLoadWithoutHarm) {
    // 64 KiB of random bytes. The fixed seed makes every run load the same bytes, so a failure can
    // be repeated.
    QByteArray noise(64 * 1024, '\0');
    QRandomGenerator rng(20261212);
    for (char& b : noise) b = char(rng.bounded(256));
    // The inputs are the raw noise, UTF-16 marks followed by an odd count of 4097 bytes (so the
    // last byte forms no code unit), a UTF-8 mark ahead of invalid UTF-8, and 300 NUL bytes.
    const QByteArray shapes[] = {
        noise,
        QByteArray("\xFF\xFE") + noise.left(4097),  // UTF-16 with an odd byte count
        QByteArray("\xFE\xFF") + noise.left(4097),
        QByteArray("\xEF\xBB\xBF") + noise,  // a BOM that lies
        QByteArray(300, '\0'),
    };
    for (const QByteArray& bytes : shapes) {
        LanguageTable table;
        table.LoadFromBytes(bytes);
        // None of these inputs holds a valid ver line, so the version reads 0. The lookup only has
        // to return.
        EXPECT_EQ(table.Version(), 0);
        (void)table.LookUpText(QStringLiteral("volume"));
    }
}

TEST(LanguageTable, LookUpRules) {
    const LanguageTable table({
        "//player",
        "VOLUME=Громкость",
        "volume=second entry loses",
        "PlayPum= Проиграть ",
        "formula=a=b=c",
        "no equals sign here",
        "",
        "empty=",
        "Ключ=кириллица",
    });
    EXPECT_EQ(table.LookUpText("volume"), "Громкость");  // case ignored, first entry wins
    EXPECT_EQ(table.LookUpText("Volume"), "Громкость");
    EXPECT_EQ(table.LookUpText("playpum"), " Проиграть ");  // blanks kept at both ends
    EXPECT_EQ(table.LookUpText("formula"), "a=b=c");  // key ends at the first "="
    EXPECT_EQ(table.LookUpText("empty"), "");
    EXPECT_TRUE(table.HasKey("EMPTY"));
    EXPECT_EQ(table.LookUpText("ключ"), "кириллица");
    EXPECT_EQ(table.LookUpText("missing"), "");
    EXPECT_FALSE(table.HasKey("missing"));
    EXPECT_EQ(table.LookUpText("no equals sign here"), "");
    EXPECT_EQ(table.LookUpText("//player"), "");
    // Only lines with "=" count. That includes both volume lines and "empty="; the comment, the
    // line without "=", and the blank line do not.
    EXPECT_EQ(table.EntryCount(), 6);
    // Keys keeps every entry in file order, duplicates included, in its original spelling.
    EXPECT_EQ(table.Keys(),
              (QStringList{"VOLUME", "volume", "PlayPum", "formula", "empty", "Ключ"}));
}

TEST(LanguageTable, KeysKeepTheirBlanks) {
    // Blanks belong to the key, so "volume " and "volume" are distinct keys.
    const LanguageTable table({"volume =with blank", "volume=without"});
    EXPECT_EQ(table.LookUpText("volume"), "without");
    EXPECT_EQ(table.LookUpText("volume "), "with blank");
}

TEST(LanguageTable, ReplacingLinesRebuildsLookups) {
    LanguageTable table({"volume=old"});
    // SetLines replaces the old entries; Clear then leaves no entry to find.
    table.SetLines({"volume=new"});
    EXPECT_EQ(table.LookUpText("volume"), "new");
    table.Clear();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(table.LookUpText("volume"), "");
}

TEST(LanguageTable, TextsLongerThanTheLimitAreCutWhenRead) {
    // Megabyte captions in a language file are cut to 4096 characters; a
    // text at the limit is whole; a character of two code units at the cut
    // is not split; a long line that is no entry takes part in nothing.
    const qsizetype max = LanguageTable::kMaxTextLength;
    // That is 1,048,576 characters, far past the limit.
    const QString huge(1 << 20, QLatin1Char('x'));
    const QString atLimit(max, QLatin1Char('y'));
    const QString emoji = QStringLiteral("\U0001F3B5");  // two code units
    // The max - 1 z's leave the emoji's two code units at positions max - 1 and max. Cutting at
    // max would split the pair, so the whole emoji is dropped and max - 1 characters remain.
    const QString straddling = QString(max - 1, QLatin1Char('z')) + emoji + QStringLiteral("zz");
    const QString file = QStringLiteral("ver=102\r\nSettDlg=") + huge + QStringLiteral("\r\nSettDlgOk=") + atLimit +
                         QStringLiteral("\r\nSettDlgCan=") + straddling + QStringLiteral("\r\n//") + huge +
                         QStringLiteral("\r\nvolume=Volume\r\n");
    QTemporaryDir dir;
    const QString path = dir.filePath("Huge.lng");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file.toUtf8());
    }
    LanguageTable table;
    ASSERT_TRUE(table.LoadFromFile(path));
    EXPECT_EQ(table.LookUpText("SettDlg"), huge.left(max));
    EXPECT_EQ(table.LookUpText("SettDlgOk"), atLimit);
    EXPECT_EQ(table.LookUpText("SettDlgCan"), QString(max - 1, QLatin1Char('z')));
    EXPECT_EQ(table.LookUpText("volume"), "Volume");
    // The entries are ver, SettDlg, SettDlgOk, SettDlgCan and volume. The long comment line is not
    // one of them.
    EXPECT_EQ(table.EntryCount(), 5);
    // The lines the table keeps (merged into other tables) are cut as well.
    for (const QString& line : table.Lines())
        if (line.contains(QLatin1Char('='))) {
            // A kept line is its key, "=" and at most max characters of text. The 16 covers the
            // longest key here, "SettDlgCan=", which has 11 characters.
            EXPECT_LE(line.size(), 16 + max);
        }
}

// The value is trimmed, a leading + or - is accepted, and the key's case is ignored. Anything
// other than a plain decimal int gives 0, including hex, a decimal point, an inner blank, or
// 99999999999, which is beyond int's range. The first ver line wins.
TEST(LanguageTable, VersionRules) {
    struct Case {
        QStringList lines;
        int version;
    };
    const Case cases[] = {
        {{"ver=102"}, 102},
        {{"VER=103"}, 103},
        {{"ver= 104 "}, 104},
        {{"ver=+105"}, 105},
        {{"ver=-1"}, -1},
        {{"ver=101"}, 101},
        {{"ver="}, 0},
        {{"volume=Громкость"}, 0},
        {{"ver=abc"}, 0},
        {{"ver=0x66"}, 0},
        {{"ver=$66"}, 0},
        {{"ver=1.5"}, 0},
        {{"ver=10 2"}, 0},
        {{"ver=99999999999"}, 0},
        {{"ver=102", "ver=90"}, 102},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageTable(c.lines).Version(), c.version) << c.lines.join('|').toStdString();
    }
}

TEST(LanguageTable, LoadsRealFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Deutsch.lng");
    // Utf16Bytes already starts with FF FE; mid(2) drops it so that the explicit prefix is the
    // file's only mark.
    tb::test::WriteBytes(path, QByteArray("\xFF\xFE") +
                                   tb::test::Utf16Bytes("//x\r\nver=102\r\nvolume=Lautstärke\r\n", false).mid(2));
    // The stale line shows that loading replaces the table's lines instead of merging with them.
    LanguageTable table({"stale=line"});
    ASSERT_TRUE(table.LoadFromFile(path));
    EXPECT_EQ(table.Lines(), (QStringList{"//x", "ver=102", "volume=Lautstärke"}));
    EXPECT_EQ(table.Version(), 102);
    EXPECT_FALSE(table.HasKey("stale"));

    // A file that cannot be opened returns false and leaves the table empty, not holding the
    // previous file's lines.
    EXPECT_FALSE(table.LoadFromFile(dir.filePath("missing.lng")));
    EXPECT_TRUE(table.IsEmpty());
}

}  // namespace
