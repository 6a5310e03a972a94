// Track information values: the format lines from made-up library reports,
// the type rule, the CUE header rule, and real files end to end.
#include "AudioFixtures.h"
#include "TempDisc.h"
#include "collection/SongList.h"
#include "playback/TrackInfo.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tb;

namespace {

TEST(TrackInfo, TypeRuleByContainerThenExtension) {
    struct Case {
        quint32 ctype;
        const char* ext;
        const char* type;
        bool bitsHidden;
    } cases[] = {
        {AudioLibrary::CTYPE_STREAM_OGG, "ogg", "Ogg", true},
        {AudioLibrary::CTYPE_STREAM_MP3, "mp3", "Mp3", true},
        {AudioLibrary::CTYPE_STREAM_WAV, "wav", "Wav", false},
        {AudioLibrary::CTYPE_STREAM_WAV_PCM, "wav", "Wav PCM", false},
        {AudioLibrary::CTYPE_STREAM_WAV_FLOAT, "wav", "", false},
        {AudioLibrary::CTYPE_STREAM_WMA, "wma", "Wma", false},
        {AudioLibrary::CTYPE_STREAM_MP3, "WmA", "Wma", true},   // extension wins, bits follow the container
        {AudioLibrary::CTYPE_STREAM_APE, "ape", "Ape", false},
        {AudioLibrary::CTYPE_STREAM_FLAC, "Flac", "Flac", false},
        {AudioLibrary::CTYPE_STREAM_MP2, "mp2", "", false},
    };
    for (const auto& c : cases) {
        bool hidden = !c.bitsHidden;
        EXPECT_EQ(TrackTypeText(c.ctype, QString::fromLatin1(c.ext), &hidden), QString::fromLatin1(c.type)) << c.ext;
        EXPECT_EQ(hidden, c.bitsHidden) << c.ext;
    }
}

TEST(TrackInfo, FormatValuesFromTheLibrarysReport) {
    TrackFacts f;
    f.path = QStringLiteral("/disc/Sounds/A/B/song.mp3");
    f.lengthSeconds = 294.6;   // 4:54.6
    f.chans = 2;
    f.freq = 44100;
    f.ctype = AudioLibrary::CTYPE_STREAM_MP3;
    f.origres = 16;
    f.fileSize = 4718592;
    f.artist = QStringLiteral("Кино");
    f.title = QStringLiteral("Звезда");
    const QLocale german(QLocale::German, QLocale::Germany);
    TrackInfoValues v = MakeTrackInfo(f, true, german);
    EXPECT_EQ(v.length, QStringLiteral("04:54"));
    EXPECT_EQ(v.channels, QStringLiteral("2"));
    EXPECT_EQ(v.bits, QStringLiteral("-"));
    EXPECT_EQ(v.frequency, QStringLiteral("44100 Hz"));
    EXPECT_EQ(v.bitrate, QStringLiteral("128 Kbps"));   // 4718592 / (294.6 * 125) = 128.1
    EXPECT_EQ(v.sizeMegabytes, QStringLiteral("4,5"));
    EXPECT_EQ(v.sizeBytes, QStringLiteral("4718592"));
    EXPECT_EQ(v.type, QStringLiteral("Mp3"));
    EXPECT_EQ(v.artist, QStringLiteral("Кино"));
    EXPECT_EQ(v.song, QStringLiteral("Звезда"));

    // An hour-long image keeps its hours in the minutes; a file without length
    // or size gives zeros, never a division by zero.
    f.lengthSeconds = 72 * 60 + 5.4;
    EXPECT_EQ(MakeTrackInfo(f, false).length, QStringLiteral("72:05"));
    EXPECT_TRUE(MakeTrackInfo(f, false).artist.isEmpty());
    f.lengthSeconds = 0;
    f.fileSize = 0;
    v = MakeTrackInfo(f, true, QLocale::c());
    EXPECT_EQ(v.bitrate, QStringLiteral("0 Kbps"));
    EXPECT_EQ(v.sizeMegabytes, QStringLiteral("0"));
    EXPECT_EQ(v.length, QStringLiteral("00:00"));

    const std::pair<qint64, const char*> sizes[] = {
        {1048576, "1"}, {1059062, "1.01"}, {10486, "0.01"}, {5000, "0"}, {1363148, "1.3"}, {1073741824, "1024"}};
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(SizeInMegabytes(bytes, QLocale::c()), QString::fromLatin1(text)) << bytes;
}

TEST(TrackInfo, CueHeaderUpToTheFirstTrack) {
    const QStringList sheet = {
        QStringLiteral("REM GENRE Rock"),
        QStringLiteral("  REM DATE 1988  "),
        QStringLiteral("REM COMMENT \"ExactAudioCopy v0.99\""),
        QStringLiteral("PERFORMER \"Кино\""),
        QStringLiteral("TITLE \"Группа \"крови\"\""),
        QStringLiteral("FILE \"image.flac\" WAVE"),
        QStringLiteral("  TRACK 01 AUDIO"),
        QStringLiteral("    TITLE \"Группа крови\""),
        QStringLiteral("REM GENRE Pop"),
    };
    TrackInfoValues v;
    v.album = QStringLiteral("from tags");
    ApplyCueHeader(sheet, QStringLiteral("Закрой за мной дверь"), QStringLiteral("Виктор Цой"), v);
    EXPECT_EQ(v.song, QStringLiteral("Закрой за мной дверь"));
    EXPECT_EQ(v.artist, QStringLiteral("Виктор Цой"));
    EXPECT_EQ(v.style, QStringLiteral("Rock"));
    EXPECT_EQ(v.year, QStringLiteral("1988"));
    EXPECT_EQ(v.misc, QStringLiteral("ExactAudioCopy v0.99"));
    EXPECT_EQ(v.album, QStringLiteral("Группа \"крови\""));   // up to the line's last quote

    // A vanished sheet: only the entry's title and performer.
    TrackInfoValues gone;
    ApplyCueHeader(std::nullopt, QStringLiteral("T"), QStringLiteral("P"), gone);
    EXPECT_EQ(gone.song, QStringLiteral("T"));
    EXPECT_EQ(gone.artist, QStringLiteral("P"));
    EXPECT_TRUE(gone.album.isEmpty());
}

TEST(TrackInfo, RealFilesAndACueTrack) {
    if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const QString mp3 = tbtest::MakeTone("eq_info", "mp3", 2.0, 440,
                                         {.title = "Song", .artist = "Band", .album = "Album", .year = "2001",
                                          .genre = "Rock", .comment = "Note"});
    const QString wav = tbtest::MakeTone("eq_info", "wav", 1.5, 440, {}, {.rate = 22050, .channels = 1, .amplitude = 0.5, .extra = {}});
    const QString wma = tbtest::MakeTone("eq_info", "wma", 1.0, 440);
    ASSERT_FALSE(mp3.isEmpty());
    ASSERT_FALSE(wav.isEmpty());
    ASSERT_FALSE(wma.isEmpty());

    TPList e;
    e.Path = mp3;
    auto v = CollectTrackInfo(e, 0, QString(), QLocale::c());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->path, mp3);
    EXPECT_EQ(v->type, QStringLiteral("Mp3"));
    EXPECT_EQ(v->bits, QStringLiteral("-"));
    EXPECT_EQ(v->length, QStringLiteral("00:02"));
    EXPECT_EQ(v->frequency, QStringLiteral("44100 Hz"));
    EXPECT_EQ(v->channels, QStringLiteral("2"));
    EXPECT_EQ(v->sizeBytes, QString::number(QFileInfo(mp3).size()));
    EXPECT_EQ(v->artist, QStringLiteral("Band"));
    EXPECT_EQ(v->song, QStringLiteral("Song"));
    EXPECT_EQ(v->album, QStringLiteral("Album"));
    EXPECT_EQ(v->year, QStringLiteral("2001"));
    EXPECT_EQ(v->style, QStringLiteral("Rock"));
    EXPECT_EQ(v->misc, QStringLiteral("Note"));

    e.Path = wav;
    v = CollectTrackInfo(e, 0, QString(), QLocale::c());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->type, QStringLiteral("Wav PCM"));
    EXPECT_EQ(v->bits, QStringLiteral("16"));
    EXPECT_EQ(v->channels, QStringLiteral("1"));
    EXPECT_EQ(v->frequency, QStringLiteral("22050 Hz"));
    EXPECT_EQ(v->bitrate, QStringLiteral("353 Kbps"));   // 22050 x 16 bits, plus the header

    e.Path = wma;
    v = CollectTrackInfo(e, 0, QString(), QLocale::c());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->type, QStringLiteral("Wma"));
    EXPECT_NE(v->bits, QStringLiteral("-"));

    // A CUE track: the sheet's header instead of the tags, the whole file's length.
    tbtest::TempDisc disc;
    disc.WriteText(QStringLiteral("Sounds/P/A/album.cue"),
                   QStringLiteral("REM GENRE Jazz\r\nREM DATE 1959\r\nPERFORMER \"P\"\r\nTITLE \"Kind\"\r\n"
                                  "FILE \"eq_info.mp3\" MP3\r\n  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n"));
    e = {};
    e.IsCue = true;
    e.Path = mp3;
    e.CueSheet = QStringLiteral("P/A/album.cue");
    e.Title = QStringLiteral("Two");
    e.Performer = QStringLiteral("Guest");
    v = CollectTrackInfo(e, 0, disc.Folder() + QStringLiteral("Sounds"), QLocale::c());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->album, QStringLiteral("Kind"));
    EXPECT_EQ(v->style, QStringLiteral("Jazz"));
    EXPECT_EQ(v->year, QStringLiteral("1959"));
    EXPECT_EQ(v->song, QStringLiteral("Two"));
    EXPECT_EQ(v->artist, QStringLiteral("Guest"));
    EXPECT_TRUE(v->misc.isEmpty());
    EXPECT_EQ(v->length, QStringLiteral("00:02"));

    // Files that cannot be opened give nothing (no dialog).
    e = {};
    e.Path = disc.Folder() + QStringLiteral("missing.mp3");
    EXPECT_FALSE(CollectTrackInfo(e, 0, QString()));
    e.Path = disc.WriteText(QStringLiteral("junk.mp3"), QStringLiteral("not audio"));
    EXPECT_FALSE(CollectTrackInfo(e, 0, QString()));
}

}  // namespace
