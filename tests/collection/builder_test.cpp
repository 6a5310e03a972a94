// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/Cue.h"
#include "collection/SongListBuilder.h"

#include "collection_fixtures.h"

#include <gtest/gtest.h>

#include <QHash>

#include <functional>
#include <optional>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

using namespace tb;
using tbtest::PutSong;

BuildOptions Opts(const tbtest::TempDisc& disc, bool lengths = true, bool tags = true) {
    BuildOptions o;
    o.MusicPath = disc.Folder() + "Sounds";
    o.TextsPath = disc.Folder() + "Texts";
    o.AllTime = lengths;
    o.NameFromTag = tags;
    return o;
}

QStringList Titles(const BuildResult& r) {
    QStringList t;
    for (const TPList& e : r.Entries) t << e.Number + ". " + e.Title;
    return t;
}

TEST(CueValues, KeywordsTimesAndSiblings) {
    struct Case {
        QString line, keyword;
        bool time;
        QString expected;
    } cases[] = {
        {"    INDEX 01 03:25:40", kCueIndex, true, "205"},
        {"INDEX 01 100:05:74\r", kCueIndex, true, "6005"},   // three-digit minutes
        {"INDEX 01 3:2", kCueIndex, true, ""},
        {"INDEX 01 ab:cd:ef", kCueIndex, true, ""},
        {"INDEX 01 ", kCueIndex, true, ""},
        {"  TITLE \"A \"quoted\" song\"  ", kCueTitle, false, "A \"quoted\" song"},
        {"FILE \"Album.wav\" WAVE", kCueFile, false, "Album.wav"},
        {"FILE \"", kCueFile, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadCueValue(c.line, c.keyword, c.time), c.expected) << qPrintable(c.line);

    EXPECT_EQ(CueTrackKeyword(7), "TRACK 07 AUDIO");
    EXPECT_EQ(CueTrackKeyword(123), "TRACK 123 AUDIO");
    // .ape before .flac before .wav; letter case of the disc's names ignored,
    // the sheet's spelling returned.
    EXPECT_EQ(FindSiblingAudio(QStringList{"Album.wav", "Album.flac", "Album.ape"}, "Album.wav"), "Album.ape");
    EXPECT_EQ(FindSiblingAudio(QStringList{"ALBUM.FLAC"}, "Album.wav"), "Album.flac");
    EXPECT_EQ(FindSiblingAudio(QStringList{"Other.flac"}, "Album.wav"), "");

    CuePairs pairs;
    AddCuePairs({"FILE \"x.wav\" WAVE", "TRACK 01 AUDIO", "CDTEXTFILE \"x.cdt\"", "FILE \"late.wav\" WAVE"},
                "a.cue", {"x.wav", "late.flac", "x.cdt"}, pairs);
    ASSERT_EQ(pairs.size(), 2);  // every FILE line counts, CDTEXTFILE is none
    EXPECT_EQ(SheetFor(pairs, "x.wav"), "a.cue");
    EXPECT_EQ(SheetFor(pairs, "late.flac"), "a.cue");
    EXPECT_EQ(SheetFor(pairs, "X.wav"), "");
}

TEST(CueTracks, StartsEndsAndBrokenNumbering) {
    const QStringList sheet = tbtest::ThreeTrackSheet("a.wav").split('\n');
    auto tracks = ReadCueTracks(sheet, "P/A/a.cue", 9500);
    ASSERT_TRUE(tracks);
    ASSERT_EQ(tracks->size(), 3);
    EXPECT_EQ((*tracks)[0].Title, "One");
    EXPECT_EQ((*tracks)[1].Performer, "Voice 2");
    EXPECT_EQ((*tracks)[0].End, 3);
    EXPECT_EQ((*tracks)[1].Start, 3);
    EXPECT_EQ((*tracks)[2].End, 9);   // whole seconds of the image
    EXPECT_EQ(ReadCueTracks(sheet, "", -1000)->last().End, -1);

    // A gap: tracks from the first missing number on are not read; the track
    // before the gap keeps its own lines and runs to the end of the image.
    QStringList gap = sheet;
    gap.replaceInStrings("TRACK 02 AUDIO", "TRACK 04 AUDIO");
    auto g = ReadCueTracks(gap, "", 9000);
    ASSERT_EQ(g->size(), 1);
    EXPECT_EQ(g->first().Title, "One");
    EXPECT_EQ(g->first().End, 9);

    QStringList bad = sheet;
    bad.replaceInStrings("INDEX 01 00:03:00", "INDEX 01 0x:03:00");
    EXPECT_FALSE(ReadCueTracks(bad, "", 9000));
}

// Playing needs the INDEX times whole: the frames (1/75 s) travel beside the
// seconds, a track ends exactly where the next begins and the last one at the
// end of the image; a favourites entry (seconds only) finds them again in its
// sheet.
TEST(CueTracks, ExactTimesForPlaying) {
    const struct {
        const char* line;
        qint64 frames;
    } times[] = {{"INDEX 01 03:25:40", (3 * 60 + 25) * 75 + 40}, {"INDEX 01 00:02", 150},
                 {"INDEX 01 00:02:7", 157}, {"INDEX 01 00:00:99", 74}, {"INDEX 01 0:x", -1}};
    for (const auto& t : times) EXPECT_EQ(ReadCueFrames(t.line, kCueIndex), t.frames) << t.line;

    tbtest::TempDisc disc;
    const QString sheet = "FILE \"a.flac\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n"
                          "TRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 01 00:01:37\n"
                          "TRACK 03 AUDIO\nTITLE \"Three\"\nINDEX 01 00:04:74\n";
    disc.WriteText("Sounds/P/A/a.cue", sheet);
    auto tracks = ReadCueTracks(sheet.split('\n'), "P/A/a.cue", 7000);
    ASSERT_TRUE(tracks && tracks->size() == 3);
    EXPECT_EQ((*tracks)[0].EndFrames, 112);
    EXPECT_EQ((*tracks)[1].StartFrames, 112);
    EXPECT_EQ((*tracks)[1].End, 4);   // the seconds stay whole
    EXPECT_EQ((*tracks)[1].EndFrames, 374);
    EXPECT_EQ((*tracks)[2].EndFrames, -1);

    TPList fav;
    fav.IsCue = true;
    fav.CueSheet = "/P/A/a.cue";   // as the whole-disc list writes it
    fav.Title = "Two";
    fav.CueStart = 1;
    fav.CueEnd = 4;
    EXPECT_TRUE(ResolveExactCueTimes(fav, disc.Folder() + "Sounds"));
    EXPECT_EQ(fav.CueStartFrames, 112);
    EXPECT_EQ(fav.CueEndFrames, 374);
    TPList gone = fav;
    gone.CueStartFrames = gone.CueEndFrames = -1;
    gone.CueSheet = "P/A/missing.cue";
    EXPECT_FALSE(ResolveExactCueTimes(gone, disc.Folder() + "Sounds"));
    EXPECT_EQ(gone.CueStartFrames, -1);
}

TEST(SongListBuilder, PlainFilesInOrderWithTitlesLengthsAndTexts) {
    TB_NEED_FFMPEG();
    tbtest::TempDisc disc;
    const QString album = "Sounds/Perf/Album/";
    PutSong(disc, album + "02.ogg", "ogg");
    PutSong(disc, album + "01.mp3", "mp3");
    PutSong(disc, album + "b.WAV", "wav");
    PutSong(disc, album + ".hidden.mp3", "mp3");
    disc.Write(album + "cover.jpg", "jpeg");
    disc.Write(album + "notes.txt", "text");
    disc.MakeFolder(album + "Sub.mp3");   // a folder is never a song

    BuildResult r = BuildSongList(Opts(disc), {AlbumSource{"Perf", "Album", false}});
    EXPECT_EQ(Titles(r), (QStringList{"1. Tag One", "2. Tag Two", "3. b"}));
    ASSERT_EQ(r.Entries.size(), 3);
    const TPList& first = r.Entries[0];
    EXPECT_EQ(first.Path, disc.Folder() + album + "01.mp3");
    EXPECT_EQ(first.TextPath, disc.Folder() + "Texts/Perf/Album/01");
    EXPECT_EQ(first.Duration, " 00:02");
    EXPECT_TRUE(first.Enabled);
    EXPECT_FALSE(first.IsCue);
    EXPECT_EQ(first.CueEnd, 0);
    EXPECT_EQ(r.TotalMs, 6000);

    r = BuildSongList(Opts(disc, false, false), {AlbumSource{"Perf", "Album", false}});
    EXPECT_EQ(Titles(r), (QStringList{"1. 01", "2. 02", "3. b"}));
    EXPECT_EQ(r.Entries[0].Duration, "");
    EXPECT_EQ(r.TotalMs, 0);
}

TEST(SongListBuilder, CueImagesNumberedWithPlainFiles) {
    TB_NEED_FFMPEG();
    tbtest::TempDisc disc;
    const QString album = "Sounds/Perf/Live/";
    PutSong(disc, album + "00 intro.mp3", "mp3");
    PutSong(disc, album + "Album.flac", "flac");   // the sheet names Album.wav
    disc.WriteText(album + "Album.cue", tbtest::ThreeTrackSheet("Album.wav"));
    PutSong(disc, album + "zz.ogg", "ogg");

    BuildResult r = BuildSongList(Opts(disc), {AlbumSource{"Perf", "Live", false}});
    EXPECT_EQ(Titles(r), (QStringList{"1. Tag One", "2. One", "3. Two", "4. Three", "5. Tag Two"}));
    ASSERT_EQ(r.Entries.size(), 5);
    const TPList& t1 = r.Entries[1];
    const TPList& t2 = r.Entries[2];
    const TPList& t3 = r.Entries[3];
    EXPECT_TRUE(t1.IsCue);
    EXPECT_EQ(t1.Path, disc.Folder() + album + "Album.flac");
    EXPECT_EQ(t1.CueSheet, "Perf/Live/Album.cue");
    EXPECT_EQ(t1.Performer, "Voice 1");
    EXPECT_EQ(t1.TextPath, disc.Folder() + "Texts/Perf/Live/One");
    EXPECT_EQ(t2.CueStart, t1.CueEnd);
    EXPECT_EQ(t2.CueStart, 3);
    EXPECT_EQ(t3.CueEnd, 9);
    EXPECT_EQ(t3.Duration, " 00:03");
    EXPECT_EQ(r.TotalMs, 2000 + 9000 + 3000);

    // The whole-disc list writes the sheet with a leading "/".
    r = BuildSongList(Opts(disc), DiscSources(disc.Folder() + "Sounds", {disc.Folder() + "Sounds/Perf/Live/"}));
    EXPECT_EQ(r.Entries[1].CueSheet, "/Perf/Live/Album.cue");

    // Lengths off: no image is opened, the last track ends at -1.
    r = BuildSongList(Opts(disc, false), {AlbumSource{"Perf", "Live", false}});
    ASSERT_EQ(r.Entries.size(), 5);
    EXPECT_EQ(r.Entries[3].CueEnd, -1);
    EXPECT_EQ(r.Entries[3].Duration, "");
    EXPECT_EQ(r.Entries[1].CueEnd, 3);
}

TEST(SongListBuilder, SheetsThatGiveNoTracks) {
    TB_NEED_FFMPEG();
    struct Case {
        const char* name;
        QString sheet;
        QStringList expected;
    } cases[] = {
        // One-digit numbers: no tracks, and the image is not listed at all.
        {"one-digit", tbtest::ThreeTrackSheet("Album.flac", "TRACK %1 AUDIO", false), {"1. Tag One"}},
        // FILE in another letter case: not this file's sheet, a plain song.
        {"case", tbtest::ThreeTrackSheet("album.FLAC"), {"1. Album", "2. Tag One"}},
        // An unreadable INDEX time: the sheet gives nothing.
        {"bad-time", QString(tbtest::ThreeTrackSheet("Album.flac")).replace("00:03:00", "0:xx:00"),
         {"1. Tag One"}},
    };
    for (const Case& c : cases) {
        tbtest::TempDisc disc;
        PutSong(disc, "Sounds/P/A/Album.flac", "flac");
        PutSong(disc, "Sounds/P/A/b.mp3", "mp3");
        disc.WriteText("Sounds/P/A/Album.cue", c.sheet);
        const BuildResult r = BuildSongList(Opts(disc), {AlbumSource{"P", "A", false}});
        EXPECT_EQ(Titles(r), c.expected) << c.name;
    }
}

TEST(SongListBuilder, UnopenableFileIsPassedOver) {
    TB_NEED_FFMPEG();
    tbtest::TempDisc disc;
    PutSong(disc, "Sounds/P/A/1.mp3", "mp3");
    disc.Write("Sounds/P/A/2 broken.mp3", QByteArray(4096, 'x'));
    PutSong(disc, "Sounds/P/A/3.ogg", "ogg");
    PutSong(disc, "Sounds/P/B/4.wav", "wav");
    const QString music = disc.Folder() + "Sounds";
    const BuildResult r =
        BuildSongList(Opts(disc), DiscSources(music, {music + "/P/A/", music + "/P/B/"}));
    EXPECT_EQ(Titles(r), (QStringList{"1. Tag One", "2. Tag Two", "3. 4"}));
    ASSERT_EQ(r.Problems.size(), 1);
    EXPECT_EQ(r.Problems[0].What, BuildProblem::Unopenable);
    EXPECT_TRUE(r.Problems[0].Path.endsWith("2 broken.mp3"));

    // Without tags and lengths nothing is opened: the broken file is listed.
    EXPECT_EQ(BuildSongList(Opts(disc, false, false), {AlbumSource{"P", "A", false}}).Entries.size(), 3);
}

TEST(SongListBuilder, ThreadsDoNotChangeTheResult) {
    TB_NEED_FFMPEG();
    tbtest::TempDisc disc;
    const char* kinds[] = {"mp3", "ogg", "wav", "flac"};
    QStringList folders;
    for (int a = 0; a < 4; ++a) {
        for (int s = 0; s < 12; ++s)
            PutSong(disc, QString("Sounds/P/A%1/%2.%3").arg(a).arg(s, 2, 10, QChar('0')).arg(kinds[(a + s) % 4]),
                    kinds[(a + s) % 4]);
        folders << disc.Folder() + QString("Sounds/P/A%1/").arg(a);
    }
    disc.WriteText("Sounds/P/A1/02.cue", tbtest::ThreeTrackSheet("02.flac"));
    BuildOptions one = Opts(disc);
    one.Threads = 1;
    BuildOptions many = Opts(disc);
    many.Threads = 4;
    const auto sources = DiscSources(disc.Folder() + "Sounds", folders);
    const BuildResult a = BuildSongList(one, sources);
    const BuildResult b = BuildSongList(many, sources);
    EXPECT_EQ(a.Entries.size(), 50);
    EXPECT_EQ(a.Entries, b.Entries);
    EXPECT_EQ(a.TotalMs, b.TotalMs);
}

}  // namespace

namespace {

// A CUE title names one file in the texts folder, whatever separators it holds.
TEST(SongListBuilder, CueTitlesNeverLeaveTheTextsFolder) {
    TB_NEED_FFMPEG();
    tbtest::TempDisc disc;
    PutSong(disc, "Sounds/P/A/Album.flac", "flac");
    QString sheet = tbtest::ThreeTrackSheet("Album.flac");
    sheet.replace("TITLE \"One\"", "TITLE \"../../../../../etc/passwd\"");
    sheet.replace("TITLE \"Two\"", "TITLE \"..\\..\\x\"");
    disc.WriteText("Sounds/P/A/Album.cue", sheet);
    const BuildResult r = BuildSongList(Opts(disc, false), {AlbumSource{"P", "A", false}});
    ASSERT_EQ(r.Entries.size(), 3);
    EXPECT_EQ(r.Entries[0].Title, "../../../../../etc/passwd");   // shown as written
    EXPECT_EQ(r.Entries[0].TextPath, disc.Folder() + "Texts/P/A/.._.._.._.._.._etc_passwd");
    EXPECT_EQ(r.Entries[1].TextPath, disc.Folder() + "Texts/P/A/.._.._x");
}

}  // namespace

namespace {

// How often each file of `folder` was opened while `work` ran, by name
// (the kernel's own account: every open counts, whoever makes it). Reads and
// closes are watched too, only so that two opens of a file in a row stay
// two events (the kernel merges an event with an identical one before it).
// Nothing when the folder cannot be watched.
std::optional<QHash<QString, int>> OpensIn(const QString& folder, const std::function<void()>& work) {
    QHash<QString, int> opens;
    const int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0) return std::nullopt;
    if (inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS | IN_CLOSE) < 0) {
        ::close(fd);
        return std::nullopt;
    }
    work();
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            if ((e->mask & IN_OPEN) && e->len > 0 && !(e->mask & IN_ISDIR)) ++opens[QFile::decodeName(e->name)];
            p += sizeof(inotify_event) + e->len;
        }
    }
    ::close(fd);
    return opens;
}

// Measuring a song for the list (its length and its title) opens the file
// once, in every format and in CUE images alike.
TEST(SongListBuilder, EachSongFileIsOpenedOnce) {
    TB_NEED_FFMPEG();
    tbtest::TempDisc disc;
    const QString album = disc.Folder() + "Sounds/P/A/";
    QStringList formats{"mp3", "mp3-noxing", "mp3-cbr", "ogg", "flac", "wav", "wma"};
    if (tbtest::HaveJmac()) formats << "ape";
    QStringList titles;
    for (qsizetype i = 0; i < formats.size(); ++i) {
        const QString& format = formats.at(i);
        const QString song = tbtest::MakeTone("opened-once-" + format, format, 1.5, 440 + 20 * int(i),
                                              tbtest::ToneTags{.title = "Title " + format});
        ASSERT_FALSE(song.isEmpty()) << qPrintable(format);
        QDir().mkpath(album);
        ASSERT_TRUE(QFile::copy(song, album + QString("%1 song.%2").arg(i).arg(tbtest::FormatExtension(format))));
        titles << QString("%1. Title %2").arg(i + 1).arg(format);
    }
    PutSong(disc, "Sounds/P/A/zz image.flac", "flac");
    disc.WriteText("Sounds/P/A/zz image.cue", tbtest::ThreeTrackSheet("zz image.flac"));

    BuildResult r;
    const auto opens = OpensIn(album, [&] { r = BuildSongList(Opts(disc), {AlbumSource{"P", "A", false}}); });
    if (!opens) GTEST_SKIP() << "the folder cannot be watched (inotify)";
    ASSERT_EQ(r.Entries.size(), formats.size() + 3);
    EXPECT_EQ(Titles(r).mid(0, formats.size()), titles);
    for (const TPList& e : r.Entries) EXPECT_NE(e.Duration, " 00:00") << qPrintable(e.Path);
    const QStringList files = QDir(album).entryList(QDir::Files);
    ASSERT_EQ(files.size(), formats.size() + 2);
    for (const QString& name : files) EXPECT_EQ(opens->value(name), 1) << qPrintable(name);
}

}  // namespace
