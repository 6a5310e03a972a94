// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/IniFile.h"
#include "disc/TextDecoding.h"

#include <gtest/gtest.h>

namespace {

using tb::IniFile;

TEST(IniFile, ParsesIntegersAsConfigIniWritesThem) {
    // The accepted forms are decimal with surrounding spaces and hex with 0x, 0X or $. Values up
    // to 4294967295 wrap into qint32, so 4294967295 becomes -1. Anything past 32 bits, an empty
    // text, a fraction, a word or a non-ASCII digit gives no value.
    struct Case {
        const char* text;
        std::optional<qint32> value;
    } cases[] = {
        {"42", 42},          {" 7 ", 7},        {"-3", -3},       {"0x00FF00", 0xFF00},
        {"0XfF", 255},       {"$FF", 255},      {"$80000008", static_cast<qint32>(0x80000008u)},
        {"4294967295", -1},  {"", {}},          {"true", {}},     {"12a", {}},
        {"0x", {}},          {"$", {}},         {"1.5", {}},      {"4294967296", {}},
        {"0x1FFFFFFFF", {}}, {"٣", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniFile::ParseInteger(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(IniFile, NamesIgnoreCaseValuesAreTrimmedFirstWins) {
    IniFile ini;
    // Line ends mix \r\n, \n and a bare \r, and each of them ends a line.
    ini.LoadFromText(QStringLiteral(
        "; comment\r\n"
        "[Title]\r\n"
        "  titletext =  My Disc  \r\n"
        "TitleText=Second\r\n"
        "[PLAYER]\n"
        "PlayOnstart=1\n"
        "PlayMode=$2\n"
        "FullSize=yes\n"
        "[Options]\r"
        "Peaks=true\r"
        "Checkbox=0\r"
        "[title]\n"
        "Extra=ignored\n"
        "[Directories]\n"
        "music=Data\\Sounds\n"
        "empty=\n"));
    // Section and key names match without regard to case; the value is trimmed, and the first
    // TitleText wins over the later Second.
    EXPECT_EQ(ini.ReadString("TITLE", "TitleText", "x"), "My Disc");
    // A repeated [title] section adds nothing: its Extra key is not found.
    EXPECT_FALSE(ini.HasKey("Title", "Extra"));
    EXPECT_TRUE(ini.ReadBool("player", "playonstart", false));
    EXPECT_EQ(ini.ReadInteger("Player", "PlayMode", 0), 2);
    EXPECT_EQ(ini.ReadInteger("Player", "FullSize", 1), 1);       // not a number: default
    // ReadBool reads numbers only: the word true gives whichever default is passed, while
    // Checkbox=0 reads as false.
    EXPECT_FALSE(ini.ReadBool("Options", "Peaks", false));         // a word: default
    EXPECT_TRUE(ini.ReadBool("Options", "Peaks", true));
    EXPECT_FALSE(ini.ReadBool("Options", "Checkbox", true));
    EXPECT_EQ(ini.ReadString("Directories", "music", "Sounds"), "Data\\Sounds");
    EXPECT_TRUE(ini.HasKey("Directories", "empty"));
    // A key with an empty value exists and returns an empty string, not the default.
    EXPECT_EQ(ini.ReadString("Directories", "empty", "def"), "");
    EXPECT_EQ(ini.ReadString("Missing", "Key", "def"), "def");
}

TEST(IniFile, MissingOrBinaryFileGivesDefaults) {
    IniFile ini;
    EXPECT_FALSE(ini.Load("/nonexistent/Config.ini"));
    EXPECT_EQ(ini.ReadInteger("Player", "PlayMode", 5), 5);

    QByteArray junk;
    for (int i = 0; i < 4096; ++i) junk.append(static_cast<char>((i * 7919) & 0xFF));
    // Arbitrary binary bytes, decoded the way any disc text is, yield no keys, so the default
    // comes back.
    ini.LoadFromText(tb::DecodeDiscText(junk));
    EXPECT_EQ(ini.ReadString("Title", "TitleText", "def"), "def");
}

TEST(TextDecoding, ChoosesTheEncodingOfDiscTexts) {
    const QString russian = QStringLiteral("Музыка");
    const QByteArray utf8 = russian.toUtf8();
    EXPECT_EQ(tb::DecodeDiscText(utf8), russian);
    EXPECT_EQ(tb::DecodeDiscText("\xEF\xBB\xBF" + utf8), russian);
    // "Музыка" in Windows-1251
    EXPECT_EQ(tb::DecodeDiscText("\xCC\xF3\xE7\xFB\xEA\xE0"), russian);
    // UTF-16 with a byte-order mark, built from the same text in both byte orders.
    QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    for (QChar c : russian) {
        le.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
        be.append(static_cast<char>(c.unicode() >> 8)).append(static_cast<char>(c.unicode() & 0xFF));
    }
    EXPECT_EQ(tb::DecodeDiscText(le), russian);
    EXPECT_EQ(tb::DecodeDiscText(be), russian);
    // SplitLines accepts \r\n, \r and \n, keeps the empty line between c and d, and gives no extra
    // empty line for the final line end.
    EXPECT_EQ(tb::SplitLines("a\r\nb\rc\n\nd\n"), (QStringList{"a", "b", "c", "", "d"}));
}

}  // namespace
