// SPDX-License-Identifier: GPL-3.0-or-later
// Tags of every format in full Unicode, and the rule for 8-bit tag text.
#include "audio_test_util.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

using namespace AudioLibrary;

namespace {

// Cyrillic, an em dash, ß and CJK characters, none of which fit in one 8-bit code page.
const tbtest::ToneTags kTags{QString::fromUtf8("Звезда по имени Солнце"), QString::fromUtf8("Кино"),
                             QString::fromUtf8("Звезда — 1989"), "1989", "Rock",
                             QString::fromUtf8("Ёлка, ß, 日本")};

class AudioTags : public ::testing::TestWithParam<const char*> {};

TEST_P(AudioTags, ReadsEveryFieldInUnicode) {
    SKIP_WITHOUT_FFMPEG();
    const QString format = GetParam();
    const QString path = tbtest::MakeTone("tags-" + format, format, 0.5, 440, kTags);
    if (path.isEmpty() && format == "ape") GTEST_SKIP() << "jmac could not make an APE file";
    ASSERT_FALSE(path.isEmpty());
    const Handle h = StreamCreateFile(path, STREAM_DECODE);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ChannelGetTags(h, "%TITL"), kTags.title);
    EXPECT_EQ(ChannelGetTags(h, "%ARTI"), kTags.artist);
    EXPECT_EQ(ChannelGetTags(h, "%ALBM"), kTags.album);
    EXPECT_EQ(ChannelGetTags(h, "%YEAR"), kTags.year);
    EXPECT_EQ(ChannelGetTags(h, "%GNRE"), kTags.genre);
    EXPECT_EQ(ChannelGetTags(h, "%CMNT"), kTags.comment);
    // An unknown field yields an empty string.
    EXPECT_EQ(ChannelGetTags(h, "%XXXX"), QString());
    // TagsRead substitutes each %XXXX field into the surrounding literal text.
    EXPECT_EQ(TagsRead(h, "%ARTI - %TITL"), kTags.artist + " - " + kTags.title);
    StreamFree(h);
    // After StreamFree the handle no longer yields the old tags.
    EXPECT_EQ(ChannelGetTags(h, "%TITL"), QString());
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioTags, ::testing::Values("mp3", "ogg", "flac", "wma", "ape", "wav"));

TEST(AudioTagsEdge, EmptyTitleAndNoTags) {
    SKIP_WITHOUT_FFMPEG();
    tbtest::ToneTags t;
    // An empty title with a set artist checks that a missing field reads as empty without
    // disturbing the others.
    t.title = "";
    t.artist = "Someone";
    for (const char* format : {"mp3", "ogg", "flac"}) {
        const QString path = tbtest::MakeTone(QString("notitle-%1").arg(format), format, 0.3, 440, t);
        const Handle h = StreamCreateFile(path, STREAM_DECODE);
        ASSERT_NE(h, 0u);
        EXPECT_EQ(ChannelGetTags(h, "%TITL"), QString("")) << format;
        EXPECT_EQ(ChannelGetTags(h, "%ARTI"), QString("Someone")) << format;
        EXPECT_EQ(ChannelGetTags(h, "%ALBM"), QString("")) << format;
        StreamFree(h);
    }
}

// ---- Windows-1251 in 8-bit tags ------------------------------------------------

QByteArray Cp1251(const char* utf8) {
    // Produces the raw 8-bit bytes that the decoder must recognise.
    QStringEncoder enc("windows-1251");
    return enc.encode(QString::fromUtf8(utf8));
}

QByteArray Id3v1(const QByteArray& title, const QByteArray& artist) {
    // ID3v1 is a fixed 128-byte block: "TAG", a 30-byte title at offset 3, a 30-byte artist at
    // offset 33 and the genre index in the last byte; the other fields stay zero.
    QByteArray t(128, '\0');
    t.replace(0, 3, "TAG");
    // Text longer than 30 bytes is cut; shorter text keeps the zero padding.
    t.replace(3, std::min<int>(30, title.size()), title.left(30));
    t.replace(33, std::min<int>(30, artist.size()), artist.left(30));
    t[127] = char(17);   // Rock
    return t;
}

QByteArray Id3v23Latin1(const QByteArray& title) {
    QByteArray frame = "TIT2";
    // The frame size counts the encoding byte plus the text, so the 5-byte "Bj\xF6rk" gives 6.
    const int size = title.size() + 1;
    // The v2.3 frame size is a plain 32-bit big-endian number, unlike the tag size below.
    frame += char(size >> 24);
    frame += char(size >> 16);
    frame += char(size >> 8);
    frame += char(size);
    // Two zero flag bytes end the 10-byte frame header.
    frame += QByteArray(2, '\0');
    frame += '\0';   // text encoding: ISO-8859-1
    frame += title;
    QByteArray tag = "ID3";
    // Version 3.0, no header flags.
    tag += char(3);
    tag += char(0);
    tag += char(0);
    const int n = frame.size();
    // The tag size is synchsafe, 7 bits per byte; for "Bj\xF6rk" the frame is 10 + 1 + 5 = 16
    // bytes, giving 0,0,0,16.
    tag += char((n >> 21) & 0x7F);
    tag += char((n >> 14) & 0x7F);
    tag += char((n >> 7) & 0x7F);
    tag += char(n & 0x7F);
    return tag + frame;
}

TEST(AudioTags1251, Id3TextInWindows1251ReadsAsCyrillic) {
    SKIP_WITHOUT_FFMPEG();
    const QString plain = tbtest::MakeTone("plain", "mp3", 0.3, 440);
    QFile in(plain);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray audio = in.readAll();
    // ffmpeg writes an (empty) ID3v2 tag; keep only the audio frames.
    if (audio.startsWith("ID3")) {
        // Reads the same synchsafe size from bytes 6 to 9, then skips the 10-byte header plus that
        // size.
        const int size = ((audio[6] & 0x7F) << 21) | ((audio[7] & 0x7F) << 14) | ((audio[8] & 0x7F) << 7) | (audio[9] & 0x7F);
        audio = audio.mid(10 + size);
    }
    const QString dir = tbtest::FixtureDir();
    struct Case { QByteArray bytes; QString expect; };
    const Case cases[] = {
        {Cp1251("Группа крови"), QString::fromUtf8("Группа крови")},
        {Cp1251("DDT - Осень"), QString::fromUtf8("DDT - Осень")},
        {QByteArray("Bj\xF6rk"), QString::fromUtf8("Björk")},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString v1 = QString("%1/cp1251-v1-%2.mp3").arg(dir).arg(n);
        // n advances only here, so both files of one case share an index.
        const QString v2 = QString("%1/cp1251-v2-%2.mp3").arg(dir).arg(n++);
        QFile f1(v1), f2(v2);
        ASSERT_TRUE(f1.open(QIODevice::WriteOnly) && f2.open(QIODevice::WriteOnly));
        // ID3v1 is appended at the end of the audio and ID3v2 is put in front.
        f1.write(audio + Id3v1(c.bytes, Cp1251("Кино")));
        f2.write(Id3v23Latin1(c.bytes) + audio);
        f1.close();
        f2.close();
        const Handle h1 = StreamCreateFile(v1, STREAM_DECODE);
        const Handle h2 = StreamCreateFile(v2, STREAM_DECODE);
        ASSERT_NE(h1, 0u);
        ASSERT_NE(h2, 0u);
        EXPECT_EQ(ChannelGetTags(h1, "%TITL"), c.expect);
        EXPECT_EQ(ChannelGetTags(h1, "%ARTI"), QString::fromUtf8("Кино"));
        EXPECT_EQ(ChannelGetTags(h1, "%GNRE"), QString("Rock"));
        EXPECT_EQ(ChannelGetTags(h2, "%TITL"), c.expect);
        // The tag does not change the audio.
        EXPECT_EQ(ChannelGetLength(h1), ChannelGetLength(h2));
        StreamFree(h1);
        StreamFree(h2);
    }
}

// The cases pin the 8-bit rule: valid UTF-8 stays UTF-8, text that is mostly Cyrillic letters in
// Windows-1251 reads as Cyrillic, and scattered accented letters read as Latin-1.
TEST(AudioTags1251, EightBitRule) {
    struct Case { QByteArray bytes; const char* expect; };
    const Case cases[] = {
        {"Plain ASCII", "Plain ASCII"},
        {Cp1251("Кино"), "Кино"},                        // all Cyrillic letters
        {Cp1251("Ёж"), "Ёж"},                            // Ё is 0xA8
        {Cp1251("DDT - Осень"), "DDT - Осень"},          // a run of three
        {Cp1251("Я"), "Я"},                              // more Cyrillic than Latin
        {"Caf\xE9", "Café"},                             // one accent in a word: Latin-1
        {"Gr\xFC\xDF" "e", "Grüße"},                     // two in a row: still Latin-1
        {"\xC9l\xE8ve \xE0 c\xF4t\xE9", "Élève à côté"},
        {"Ünïcödé in UTF-8", "Ünïcödé in UTF-8"},        // valid UTF-8 stays UTF-8
        {"", ""},
    };
    // The expected text is printed so a failing case can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(DecodeEightBitTagText(c.bytes), QString::fromUtf8(c.expect)) << c.expect;
}

}  // namespace
