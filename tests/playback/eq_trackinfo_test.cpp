// SPDX-License-Identifier: GPL-3.0-or-later
// Track information values: the format lines from made-up library reports,
// the type rule, the CUE header rule, and real files end to end.
#include "AudioFixtures.h"
#include "TempDisc.h"
#include "collection/SongList.h"
#include "collection/SongListBuilder.h"
#include "playback/TrackInfo.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// Rows whose expected type is empty, the float WAV and MP2 ones, expect TrackTypeText to give no
// name. The extension is matched without regard to case, since "Flac" and "WmA" still map to their
// names.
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
        // Seeded with the opposite of the expected flag, so the check below passes only if
        // TrackTypeText writes through the pointer rather than leaving it untouched.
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
    // 294.6 seconds is 4 minutes and 54.6 seconds; the fraction is dropped, not rounded up to 55.
    EXPECT_EQ(v.length, QStringLiteral("04:54"));
    EXPECT_EQ(v.channels, QStringLiteral("2"));
    // MP3 hides its resolution, so the origres of 16 set above shows as a dash.
    EXPECT_EQ(v.bits, QStringLiteral("-"));
    EXPECT_EQ(v.frequency, QStringLiteral("44100 Hz"));
    EXPECT_EQ(v.bitrate, QStringLiteral("128 Kbps"));   // 4718592 / (294.6 * 125) = 128.1
    // 4718592 bytes divided by 1048576 is exactly 4.5, written with the German locale's decimal
    // comma.
    EXPECT_EQ(v.sizeMegabytes, QStringLiteral("4,5"));
    EXPECT_EQ(v.sizeBytes, QStringLiteral("4718592"));
    EXPECT_EQ(v.type, QStringLiteral("Mp3"));
    EXPECT_EQ(v.artist, QStringLiteral("Кино"));
    EXPECT_EQ(v.song, QStringLiteral("Звезда"));

    // An hour-long image keeps its hours in the minutes; a file without length
    // or size gives zeros, never a division by zero.
    f.lengthSeconds = 72 * 60 + 5.4;
    // 72 * 60 + 5.4 is 4325.4 seconds: 72 whole minutes and 5 seconds, with no separate hours
    // field.
    EXPECT_EQ(MakeTrackInfo(f, false).length, QStringLiteral("72:05"));
    // With the second argument false, the tag fields stay empty even though f.artist is set. This
    // call also uses the default locale argument.
    EXPECT_TRUE(MakeTrackInfo(f, false).artist.isEmpty());
    f.lengthSeconds = 0;
    f.fileSize = 0;
    // The C locale writes a decimal point, which the size table below also relies on.
    v = MakeTrackInfo(f, true, QLocale::c());
    EXPECT_EQ(v.bitrate, QStringLiteral("0 Kbps"));
    EXPECT_EQ(v.sizeMegabytes, QStringLiteral("0"));
    EXPECT_EQ(v.length, QStringLiteral("00:00"));

    // 1059062 bytes is about 1.0100002 MB and 10486 about 0.0100002, so two decimals are kept.
    // 5000 is about 0.0048 and rounds to 0. 1363148 is about 1.2999992 and shows as 1.3 with the
    // trailing zero dropped. 1073741824 is exactly 1024.
    const std::pair<qint64, const char*> sizes[] = {
        {1048576, "1"}, {1059062, "1.01"}, {10486, "0.01"}, {5000, "0"}, {1363148, "1.3"}, {1073741824, "1024"}};
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(SizeInMegabytes(bytes, QLocale::c()), QString::fromLatin1(text)) << bytes;
}

TEST(TrackInfo, CueHeaderUpToTheFirstTrack) {
    // Header lines are those before the first TRACK; the REM GENRE Pop after it must not replace
    // Rock.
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
    // A value set beforehand proves the sheet's TITLE overwrites the album rather than filling it
    // only when empty.
    v.album = QStringLiteral("from tags");
    // The entry's own title and performer are passed in, and the expectations show they win over
    // the sheet's PERFORMER line.
    ApplyCueHeader(sheet, QStringLiteral("Закрой за мной дверь"), QStringLiteral("Виктор Цой"), v);
    EXPECT_EQ(v.song, QStringLiteral("Закрой за мной дверь"));
    EXPECT_EQ(v.artist, QStringLiteral("Виктор Цой"));
    EXPECT_EQ(v.style, QStringLiteral("Rock"));
    // The padded DATE line still gives a bare 1988, so surrounding spaces are trimmed.
    EXPECT_EQ(v.year, QStringLiteral("1988"));
    EXPECT_EQ(v.misc, QStringLiteral("ExactAudioCopy v0.99"));
    EXPECT_EQ(v.album, QStringLiteral("Группа \"крови\""));   // up to the line's last quote

    // REM values are written quoted by some rippers and bare by others; both
    // show without their quotes.
    const struct {
        const char* line;
        // A pointer to member lets one loop check style, year or misc from the same table.
        QString TrackInfoValues::*field;
        const char* value;
    } rems[] = {
        {"REM GENRE \"Rock\"", &TrackInfoValues::style, "Rock"},
        {"REM GENRE \"Rock & Roll\"", &TrackInfoValues::style, "Rock & Roll"},
        {"REM GENRE Hard Rock", &TrackInfoValues::style, "Hard Rock"},
        {"REM DATE \"1988\"", &TrackInfoValues::year, "1988"},
        {"  REM DATE 1988/05/01 ", &TrackInfoValues::year, "1988/05/01"},
        {"REM COMMENT ExactAudioCopy v0.99", &TrackInfoValues::misc, "ExactAudioCopy v0.99"},
        {"REM COMMENT \"say \"hi\"\"", &TrackInfoValues::misc, "say \"hi\""},
        {"REM COMMENT \"unclosed", &TrackInfoValues::misc, "unclosed"},
        {"REM GENRE \"\"", &TrackInfoValues::style, ""},
    };
    for (const auto& r : rems) {
        TrackInfoValues one;
        // Each line is applied alone as a one-line sheet, with no title or performer, to a fresh
        // value set.
        ApplyCueHeader(QStringList{QString::fromUtf8(r.line)}, QString(), QString(), one);
        EXPECT_EQ(one.*r.field, QString::fromUtf8(r.value)) << r.line;
    }

    // A vanished sheet: only the entry's title and performer.
    TrackInfoValues gone;
    // An empty optional is a sheet that cannot be read; the header fields then stay empty.
    ApplyCueHeader(std::nullopt, QStringLiteral("T"), QStringLiteral("P"), gone);
    EXPECT_EQ(gone.song, QStringLiteral("T"));
    EXPECT_EQ(gone.artist, QStringLiteral("P"));
    EXPECT_TRUE(gone.album.isEmpty());
}

TEST(TrackInfo, RealFilesAndACueTrack) {
    // Both tone-making tests need the ffmpeg tool, so they skip rather than fail where it is
    // absent.
    if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    // A two-second 440 Hz MP3 carrying every tag the dialog shows. Its path is reused for the MP3
    // row of the format table below.
    const QString mp3 = tbtest::MakeTone("eq_info", "mp3", 2.0, 440,
                                         {.title = "Song", .artist = "Band", .album = "Album", .year = "2001",
                                          .genre = "Rock", .comment = "Note"});
    ASSERT_FALSE(mp3.isEmpty());

    TPList e;
    e.Path = mp3;
    // A zero stream handle means no playing stream, so the values come from the file alone. The
    // empty string is the music folder argument.
    auto v = CollectTrackInfo(e, 0, QString(), QLocale::c());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->path, mp3);
    // The 2.0-second tone gives 00:02.
    EXPECT_EQ(v->length, QStringLiteral("00:02"));
    EXPECT_EQ(v->sizeBytes, QString::number(QFileInfo(mp3).size()));
    EXPECT_EQ(v->artist, QStringLiteral("Band"));
    EXPECT_EQ(v->song, QStringLiteral("Song"));
    EXPECT_EQ(v->album, QStringLiteral("Album"));
    EXPECT_EQ(v->year, QStringLiteral("2001"));
    EXPECT_EQ(v->style, QStringLiteral("Rock"));
    EXPECT_EQ(v->misc, QStringLiteral("Note"));

    // Type, resolution, channels and rate of each format: the lossless ones
    // show their bits per sample, MP3 and Ogg a dash.
    tbtest::ToneOptions mono22k;
    mono22k.rate = 22050;
    mono22k.channels = 1;
    tbtest::ToneOptions deep;
    // The s32 sample format is what the 24-bit FLAC row is made with.
    deep.extra = QStringList{"-sample_fmt", "s32"};
    const struct {
        const char* name;
        const char* format;
        tbtest::ToneOptions options;
        const char* type;
        const char* bits;
        const char* channels;
        const char* frequency;
    } formats[] = {
        {"eq_info", "mp3", {}, "Mp3", "-", "2", "44100 Hz"},
        {"eq_info", "ogg", {}, "Ogg", "-", "2", "44100 Hz"},
        {"eq_info", "wav", mono22k, "Wav PCM", "16", "1", "22050 Hz"},
        {"eq_info", "flac", {}, "Flac", "16", "2", "44100 Hz"},
        {"eq_info24", "flac", deep, "Flac", "24", "2", "44100 Hz"},
        {"eq_info", "ape", {}, "Ape", "16", "2", "44100 Hz"},
        {"eq_info", "wma", {}, "Wma", nullptr, "2", "44100 Hz"},
    };
    for (const auto& f : formats) {
        const QString format = QString::fromLatin1(f.format);
        // The APE row needs a separate encoder tool and is skipped without it.
        if (format == QLatin1String("ape") && !tbtest::HaveJmac()) continue;
        const QString path =
            format == QLatin1String("mp3") ? mp3 : tbtest::MakeTone(f.name, format, 1.5, 440, {}, f.options);
        ASSERT_FALSE(path.isEmpty()) << f.format;
        e.Path = path;
        v = CollectTrackInfo(e, 0, QString(), QLocale::c());
        ASSERT_TRUE(v) << f.format;
        EXPECT_EQ(v->type, QString::fromLatin1(f.type)) << f.format;
        // A null bits entry marks WMA, whose resolution depends on the source, so only the dash is
        // ruled out.
        if (f.bits) {
            EXPECT_EQ(v->bits, QString::fromLatin1(f.bits)) << f.name << " " << f.format;
        } else {
            EXPECT_NE(v->bits, QStringLiteral("-")) << f.format;   // WMA: the source resolution
        }
        EXPECT_EQ(v->channels, QString::fromLatin1(f.channels)) << f.format;
        EXPECT_EQ(v->frequency, QString::fromLatin1(f.frequency)) << f.format;
        // 22050 samples x 16 bits is 352.8 kbit/s, which gives the 353 expected here.
        if (QLatin1String(f.type) == QLatin1String("Wav PCM")) {
            EXPECT_EQ(v->bitrate, QStringLiteral("353 Kbps"));   // 22050 x 16 bits, plus the header
        }
    }

    tbtest::TempDisc disc;
    // Files that cannot be opened give nothing (no dialog).
    e = {};
    e.Path = disc.Folder() + QStringLiteral("missing.mp3");
    // A file that does not exist yields an empty optional rather than values.
    EXPECT_FALSE(CollectTrackInfo(e, 0, QString()));
    // Text under an .mp3 name cannot be decoded either, and also yields nothing.
    e.Path = disc.WriteText(QStringLiteral("junk.mp3"), QStringLiteral("not audio"));
    EXPECT_FALSE(CollectTrackInfo(e, 0, QString()));
}

// A FLAC image cut into three tracks by its sheet, listed by the song list
// builder as the window lists it: every track shows the whole file's length,
// bit rate and size, its own title and the sheet's header values.
TEST(TrackInfo, TracksOfAFlacImageShowTheWholeFile) {
    if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    // A rising sweep, so the image has a bit rate of its own rather than a
    // near-silent one.
    tbtest::ToneOptions sweep;
    sweep.expression = QStringLiteral("0.7*sin(2*PI*(200+900*t)*t)");
    const QString image = tbtest::MakeTone("eq_info_image", "flac", 9.0, 440, {}, sweep);
    ASSERT_FALSE(image.isEmpty());
    tbtest::TempDisc disc;
    QFile source(image);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The copy sits at Sounds/P/A, the performer and album folders the song list builder is
    // pointed at below.
    const QString copy = disc.Write(QStringLiteral("Sounds/P/A/image.flac"), source.readAll());
    // CRLF line ends, quoted REM values and a bare COMMENT, as ripped sheets have them.
    QString sheet = QStringLiteral("REM GENRE \"Rock\"\r\nREM DATE \"1988\"\r\nREM COMMENT ExactAudioCopy\r\n"
                                   "PERFORMER \"Band\"\r\nTITLE \"Album\"\r\nFILE \"image.flac\" WAVE\r\n");
    const char* titles[] = {"One", "Two", "Three"};
    // Tracks 01 to 03 start at INDEX 00:00:00, 00:03:00 and 00:06:00 (minutes, seconds, frames),
    // so each covers three seconds of the nine-second image.
    for (int i = 0; i < 3; ++i)
        sheet += QStringLiteral("  TRACK %1 AUDIO\r\n    TITLE \"%2\"\r\n"
                                "    PERFORMER \"Band\"\r\n    INDEX 01 00:%3:00\r\n")
                     .arg(i + 1, 2, 10, QLatin1Char('0'))
                     .arg(QLatin1String(titles[i]))
                     .arg(i * 3, 2, 10, QLatin1Char('0'));
    disc.WriteText(QStringLiteral("Sounds/P/A/image.cue"), sheet);
    BuildOptions options;
    options.MusicPath = disc.Folder() + QStringLiteral("Sounds");
    options.TextsPath = disc.Folder() + QStringLiteral("Texts");
    // BuildSongList is given the one album P/A and is expected to list the sheet's three tracks in
    // place of the image file.
    const BuildResult built = BuildSongList(options, {AlbumSource{QStringLiteral("P"), QStringLiteral("A"), false}});
    ASSERT_EQ(built.Entries.size(), 3);

    const qint64 size = QFileInfo(copy).size();
    // Kilobits per second are bytes x 8 / 1000 / seconds, which is bytes / (125 x seconds); this
    // is rounded the way the dialog shows it.
    const QString kbps = QString::number(qRound64(double(size) / (9.0 * 125.0))) + QStringLiteral(" Kbps");
    // With integer division, this checks that the sweep did not compress to a trivially small
    // file.
    ASSERT_GT(size / (9 * 125), 100) << "the image should have a real bit rate";
    // The playing stream stands where its track plays; it must not matter.
    const AudioLibrary::Handle playing =
        AudioLibrary::StreamCreateFile(copy, AudioLibrary::STREAM_DECODE | AudioLibrary::UNICODE_FLAG);
    ASSERT_TRUE(playing);
    for (const TPList& track : built.Entries) {
        ASSERT_TRUE(track.IsCue);
        AudioLibrary::ChannelSetPosition(playing, AudioLibrary::ChannelSeconds2Bytes(playing, track.CueStart));
        // Each track is collected twice: with handle 0 as for a selected row, and with the moved
        // stream as for the playing one. Both must give the same whole-file values.
        for (const AudioLibrary::Handle stream : {AudioLibrary::Handle(0), playing}) {
            const auto v = CollectTrackInfo(track, stream, options.MusicPath, QLocale::c());
            ASSERT_TRUE(v);
            const auto where = qPrintable(track.Title + (stream ? " playing" : " selected"));
            // The whole image's nine seconds, not the three-second track.
            EXPECT_EQ(v->length, QStringLiteral("00:09")) << where;
            EXPECT_EQ(v->bitrate, kbps) << where;
            EXPECT_EQ(v->sizeBytes, QString::number(size)) << where;
            EXPECT_EQ(v->bits, QStringLiteral("16")) << where;
            EXPECT_EQ(v->type, QStringLiteral("Flac")) << where;
            EXPECT_EQ(v->song, track.Title) << where;
            EXPECT_EQ(v->artist, QStringLiteral("Band")) << where;
            EXPECT_EQ(v->album, QStringLiteral("Album")) << where;
            EXPECT_EQ(v->style, QStringLiteral("Rock")) << where;
            EXPECT_EQ(v->year, QStringLiteral("1988")) << where;
            EXPECT_EQ(v->misc, QStringLiteral("ExactAudioCopy")) << where;
        }
    }
    AudioLibrary::StreamFree(playing);
}

}  // namespace
