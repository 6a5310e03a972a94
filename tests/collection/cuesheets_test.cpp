// SPDX-License-Identifier: GPL-3.0-or-later
// CUE sheets in the forms ripping and splitting programs write, each with its
// audio generated beside it: the entries the song list must hold, and what
// `tunebrook-disc check` says of the disc.
#include "DiscCommand.h"
#include "collection/Cue.h"
#include "collection/SongListBuilder.h"
#include "collection_fixtures.h"

#include <QFileInfo>
#include <QHash>

#include <gtest/gtest.h>

namespace {

using namespace tb;
using tbtest::PutSong;

// One list entry a case expects, in list order: the image's file name as it stands on the disc,
// which may differ from the name in the sheet, the title, and the entry's CueStart and CueEnd in
// whole seconds.
struct Expected {
    const char* file;
    const char* title;
    int start, end;
};

// One album folder to build: the files put beside the sheet, the sheet's raw bytes saved as
// Album.cue, the entries the builder must give in order, and what `check` must print and return.
struct SheetCase {
    const char* name;
    QStringList songs;        // "file:kind" in the album folder (kinds of SongFixture; "junk" for bytes)
    QByteArray sheet;
    std::vector<Expected> entries;
    QStringList checkSays;    // lines `check` must print
    // Exit code of `check`: in these cases 0 goes with "no problems found" and 1 with any reported
    // problem.
    int checkCode;
};

// The fixtures: "flac" 9 s, "ogg" 3 s, "mp3" 2 s, "wav" 1 s.
const QByteArray kVinyl =
    "REM GENRE Rock\nPERFORMER \"Band\"\nTITLE \"LP\"\n"
    "FILE \"Side A.wav\" WAVE\n"
    "  TRACK 01 AUDIO\n    TITLE \"A1\"\n    INDEX 01 00:00:00\n"
    "  TRACK 02 AUDIO\n    TITLE \"A2\"\n    INDEX 00 00:03:50\n    INDEX 01 00:04:00\n"
    "FILE \"Side B.wav\" WAVE\n"
    "  TRACK 03 AUDIO\n    TITLE \"B1\"\n    INDEX 01 00:00:00\n"
    "  TRACK 04 AUDIO\n    TITLE \"B2\"\n    INDEX 01 00:05:00\n";

// The table is built anew on each call. Every image is a fixture of whole seconds, so each
// expected end can be traced: the last track of a file ends at that file's length, e.g. 9 for a
// flac, 3 for an ogg.
std::vector<SheetCase> Cases() {
    std::vector<SheetCase> c;
    // The sheet names .wav files while the disc holds .flac ones, so each image is found as a
    // sibling. A2 starts at its INDEX 01 (4 s), not its INDEX 00 (00:03:50), and each side's last
    // track runs to the flac's 9 s.
    c.push_back({"vinyl sides in one sheet",
                 {"Side A.flac:flac", "Side B.flac:flac"},
                 kVinyl,
                 {{"Side A.flac", "A1", 0, 4}, {"Side A.flac", "A2", 4, 9},
                  {"Side B.flac", "B1", 0, 5}, {"Side B.flac", "B2", 5, 9}},
                 {"no problems found"},
                 0});
    // Numbering that starts again at 01 after a new FILE line is not a gap. The second disc is the
    // 3 s ogg, so 2-2 runs from 1 to 3.
    c.push_back({"two discs in one sheet, numbered from 01 again",
                 {"CD1.flac:flac", "CD2.ogg:ogg"},
                 "TITLE \"Box\"\nFILE \"CD1.flac\" WAVE\n"
                 "  TRACK 01 AUDIO\n    TITLE \"1-1\"\n    INDEX 01 00:00:00\n"
                 "  TRACK 02 AUDIO\n    TITLE \"1-2\"\n    INDEX 01 00:04:00\n"
                 "FILE \"CD2.ogg\" WAVE\n"
                 "  TRACK 01 AUDIO\n    TITLE \"2-1\"\n    INDEX 01 00:00:00\n"
                 "  TRACK 02 AUDIO\n    TITLE \"2-2\"\n    INDEX 01 00:01:00\n",
                 {{"CD1.flac", "1-1", 0, 4}, {"CD1.flac", "1-2", 4, 9}, {"CD2.ogg", "2-1", 0, 1},
                  {"CD2.ogg", "2-2", 1, 3}},
                 {"no problems found"},
                 0});
    // The pregap that opens a file belongs to no earlier track of the file:
    // the track starts there so that it is heard.
    c.push_back({"one file per track with INDEX 00 gaps",
                 {"01.flac:flac", "02.ogg:ogg", "03.mp3:mp3"},
                 "FILE \"01.flac\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"First\"\n    INDEX 01 00:00:00\n"
                 "FILE \"02.ogg\" WAVE\n  TRACK 02 AUDIO\n    TITLE \"Second\"\n"
                 "    INDEX 00 00:00:00\n    INDEX 01 00:01:20\n"
                 "FILE \"03.mp3\" MP3\n  TRACK 03 AUDIO\n    TITLE \"Third\"\n    INDEX 01 00:00:00\n",
                 {{"01.flac", "First", 0, 9}, {"02.ogg", "Second", 0, 3}, {"03.mp3", "Third", 0, 2}},
                 {"no problems found"},
                 0});
    // Gaps appended: a track's INDEX 00 stands at the end of the file before,
    // its INDEX 01 at the start of its own file, which holds the track.
    c.push_back({"one file per track, gaps appended",
                 {"01.flac:flac", "02.ogg:ogg", "03.mp3:mp3"},
                 "FILE \"01.flac\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"First\"\n    INDEX 01 00:00:00\n"
                 "  TRACK 02 AUDIO\n    TITLE \"Second\"\n    INDEX 00 00:07:00\n"
                 "FILE \"02.ogg\" WAVE\n    INDEX 01 00:00:00\n"
                 "  TRACK 03 AUDIO\n    TITLE \"Third\"\n    INDEX 00 00:02:00\n"
                 "FILE \"03.mp3\" MP3\n    INDEX 01 00:00:00\n",
                 {{"01.flac", "First", 0, 9}, {"02.ogg", "Second", 0, 3}, {"03.mp3", "Third", 0, 2}},
                 {"no problems found"},
                 0});
    // Every line a ripper may add, and track lines with more than one blank
    // or a tab between their words.
    c.push_back({"REM, FLAGS, ISRC, CATALOG, SONGWRITER, CDTEXTFILE and sloppy track lines",
                 {"Album.flac:flac"},
                 "REM DATE 1999\nREM DISCID 8A0B2C0D\nREM COMMENT \"ExactAudioCopy v1.6\"\nCATALOG 0724384260927\n"
                 "CDTEXTFILE \"Album.cdt\"\nPERFORMER \"Band\"\nSONGWRITER \"Writer\"\nTITLE \"Album\"\n"
                 "FILE \"Album.wav\" WAVE\n"
                 "  TRACK 01 AUDIO\n    FLAGS DCP\n    TITLE \"One\"\n    SONGWRITER \"W1\"\n"
                 "    ISRC GBAYE0000001\n    INDEX 01 00:00:00\n"
                 "  TRACK 02  AUDIO\n    TITLE \"Two\"\n    PERFORMER \"Guest\"\n    PREGAP 00:02:00\n"
                 "    INDEX 01 00:03:00\n"
                 "\tTRACK\t03\tAUDIO\n    TITLE \"Three\"\n    INDEX 01 00:06:00\n    POSTGAP 00:01:00\n",
                 {{"Album.flac", "One", 0, 3}, {"Album.flac", "Two", 3, 6}, {"Album.flac", "Three", 6, 9}},
                 {"no problems found"},
                 0});
    // The titles are single bytes that are not valid UTF-8. The builder must still turn them into
    // the expected Unicode titles.
    c.push_back({"CP1251",
                 {"Image.flac:flac"},
                 "FILE \"Image.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"\xcf\xe5\xf1\xed\xff\"\n"
                 "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE \"\xc2\xf2\xee\xf0\xe0\xff\"\n"
                 "    INDEX 01 00:05:00\n",
                 {{"Image.flac", "Песня", 0, 5}, {"Image.flac", "Вторая", 5, 9}},
                 {"no problems found"},
                 0});
    // The byte order mark must not hide the FILE keyword on the first line, and the CR of each
    // CRLF must not reach the title or the time.
    c.push_back({"UTF-8 with BOM, FILE on the first line",
                 {"Image.flac:flac"},
                 QByteArray("\xEF\xBB\xBF") +
                     QString("FILE \"Image.flac\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"Ёлка\"\r\n"
                             "    INDEX 01 00:00:00\r\n")
                         .toUtf8(),
                 {{"Image.flac", "Ёлка", 0, 9}},
                 {"no problems found"},
                 0});
    // The same vinyl sheet with Side B absent: Side A's two tracks are still listed. `check` exits
    // 1 and names the tracks lost with the missing image.
    c.push_back({"a missing side loses only its own tracks",
                 {"Side A.flac:flac"},
                 kVinyl,
                 {{"Side A.flac", "A1", 0, 4}, {"Side A.flac", "A2", 4, 9}},
                 {"Album.cue: the image file \"Side B.wav\" is missing (no file of that name with .ape, .flac, .mp3, "
                  ".ogg, .wav or .wma either): tracks 03, 04 are not listed"},
                 1});
    // The image is 4096 bytes that are not audio. Nothing is listed, and `check` reports both the
    // image and the empty album.
    c.push_back({"an image of a type the player does not play",
                 {"Album.wv:junk"},
                 "FILE \"Album.wv\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n",
                 {},
                 {"Album.cue: the image \"Album.wv\" is of a type the player does not play (WavPack): "
                  "track 01 is not listed",
                  "the album has no songs"},
                 1});
    // A jump from 01 to 03 keeps only track 01, which then runs to the end of the 9 s image rather
    // than to 5 s.
    c.push_back({"track numbers out of turn",
                 {"Album.flac:flac"},
                 "FILE \"Album.flac\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
                 "  TRACK 03 AUDIO\n    TITLE \"Three\"\n    INDEX 01 00:05:00\n",
                 {{"Album.flac", "One", 0, 9}},
                 {"Album.cue: track 03 stands where track 02 is due: it and the tracks after it are not listed"},
                 1});
    // Times the player cannot follow as written: it never goes over a stretch
    // twice (the image is 9 s long).
    const auto times = [](const char* a, const char* b, const char* c) {
        // Builds a three-track sheet over the 9 s Album.flac, with one INDEX 01 time for each
        // track.
        return QStringLiteral("FILE \"Album.flac\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 %1\n"
                              "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 01 %2\n"
                              "  TRACK 03 AUDIO\n    TITLE \"Three\"\n    INDEX 01 %3\n")
            .arg(a, b, c)
            .toUtf8();
    };
    // Track 02 (2 s) comes before track 01 (5 s), so it is moved up to 5 s. One becomes 5..5, Two
    // 5..7, and Three 7..9 at the end of the image.
    c.push_back({"times that go back",
                 {"Album.flac:flac"},
                 times("00:05:00", "00:02:00", "00:07:00"),
                 {{"Album.flac", "One", 5, 5}, {"Album.flac", "Two", 5, 7}, {"Album.flac", "Three", 7, 9}},
                 {"Album.cue: track 02 starts (00:02:00) before track 01 (00:05:00): the player starts it where "
                  "track 01 starts, so track 01 is empty"},
                 1});
    // All three start at 0: the first two are empty, and the last takes the whole 9 s.
    c.push_back({"times all equal",
                 {"Album.flac:flac"},
                 times("00:00:00", "00:00:00", "00:00:00"),
                 {{"Album.flac", "One", 0, 0}, {"Album.flac", "Two", 0, 0}, {"Album.flac", "Three", 0, 9}},
                 {"Album.cue: tracks 01 and 02 start at the same time (00:00:00): track 01 is empty",
                  "Album.cue: tracks 02 and 03 start at the same time (00:00:00): track 02 is empty"},
                 1});
    // A start of 20 s is past the 9 s image, so Three is held at 9..9 and Two ends at 9 instead of
    // 20.
    c.push_back({"a time past the end of the image",
                 {"Album.flac:flac"},
                 times("00:00:00", "00:03:00", "00:20:00"),
                 {{"Album.flac", "One", 0, 3}, {"Album.flac", "Two", 3, 9}, {"Album.flac", "Three", 9, 9}},
                 {"Album.cue: track 03 starts at 00:20:00, after the end of its file (00:09:00): it is empty"},
                 1});
    return c;
}

// Each "file:kind" is split at its first colon. "junk" writes 4096 bytes that are not audio; any
// other kind copies a fixture song. The sheet goes in as the case's own bytes, so the encoding
// cases reach the builder as written.
void MakeAlbum(tbtest::TempDisc& disc, const SheetCase& c) {
    const QString album = "Sounds/Band/Album/";
    for (const QString& song : c.songs) {
        const QString file = song.section(':', 0, 0), kind = song.section(':', 1);
        if (kind == "junk") disc.Write(album + file, QByteArray(4096, 'w'));
        else PutSong(disc, album + file, kind);
    }
    disc.Write(album + "Album.cue", c.sheet);
}

// Checks each case three ways: the built list, the report of `tunebrook-disc check`, and the
// length of what `play` renders.
TEST(CueSheets, EveryFormListsItsTracksAndCheckTellsTheTruth) {
    TB_NEED_FFMPEG();
    // Without the disc program only the list part runs; each case stops at the `continue` below.
    const bool haveCli = tbtest::HaveDiscProgram();
    for (const SheetCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        tbtest::TempDisc disc;
        MakeAlbum(disc, c);
        BuildOptions o;
        o.MusicPath = disc.Folder() + "Sounds";
        o.TextsPath = disc.Folder() + "Texts";
        const BuildResult r = BuildSongList(o, {AlbumSource{"Band", "Album", false}});
        // A wrong count ends the whole test, because the loop below indexes both lists by
        // position.
        ASSERT_EQ(r.Entries.size(), qsizetype(c.entries.size()));
        QHash<QString, int> fileEnds;   // a file's length: the end of its last track
        for (size_t i = 0; i < c.entries.size(); ++i) {
            const TPList& e = r.Entries.at(qsizetype(i));
            const Expected& x = c.entries[i];
            EXPECT_EQ(QFileInfo(e.Path).fileName(), x.file) << i;
            EXPECT_EQ(e.Title, QString::fromUtf8(x.title)) << i;
            EXPECT_EQ(e.CueStart, x.start) << i;
            EXPECT_EQ(e.CueEnd, x.end) << i;
            EXPECT_TRUE(e.IsCue);
            EXPECT_EQ(e.Number, QString::number(i + 1));
            EXPECT_EQ(e.CueSheet, "Band/Album/Album.cue");
            // The largest end per file stands for its length, e.g. vinyl Side A: max(4, 9) = 9.
            fileEnds[e.Path] = std::max(fileEnds.value(e.Path), e.CueEnd);
        }
        // Each file's length counts once (the fixtures last whole seconds).
        qint64 totalMs = 0;
        // Vinyl gives 9 + 9 = 18 s, i.e. 18000 ms. The tolerance of 60 ms per file allows for
        // measured lengths that are not exactly whole seconds.
        for (int end : fileEnds) totalMs += end * 1000;
        EXPECT_NEAR(double(r.TotalMs), double(totalMs), 60.0 * double(fileEnds.size()));
        if (!haveCli) continue;
        disc.WriteText("bin/help.htm", "<html></html>");   // the Help button has its page
        // Run on the disc folder, which holds Sounds, Texts and the help page written just above.
        const tbtest::DiscOutcome check = tbtest::RunDisc({"check", disc.Folder()});
        EXPECT_EQ(check.code, c.checkCode) << qPrintable(check.out);
        for (const QString& says : c.checkSays) EXPECT_TRUE(check.out.contains(says)) << qPrintable(check.out);
        // A missing song text is a note, never a problem.
        if (!c.entries.empty()) {
            EXPECT_TRUE(check.out.contains("note: no song text")) << qPrintable(check.out);
        }
        // What is played is each file's stretch from the first start on, once.
        if (c.entries.empty()) continue;
        const QString out = disc.Folder() + "out.wav";
        // `play` renders the whole list into one WAV file, which the test then measures.
        const tbtest::DiscOutcome play = tbtest::RunDisc({"play", disc.Folder(), "--out", out});
        ASSERT_EQ(play.code, 0) << qPrintable(play.err);
        tbtest::WavData wav;
        ASSERT_TRUE(tbtest::ReadWav(out, &wav));
        // Entries are in list order, so the first one seen for a file holds its earliest start.
        // Audio before it is not played.
        QHash<QString, int> firstStart;
        for (const TPList& e : r.Entries)
            if (!firstStart.contains(e.Path)) firstStart[e.Path] = e.CueStart;
        double expected = 0;
        // Expected seconds add up each file's end minus its first start. For "times that go back"
        // this is 9 − 5 = 4 s.
        for (auto it = fileEnds.cbegin(); it != fileEnds.cend(); ++it) expected += it.value() - firstStart[it.key()];
        // The sample count is halved for two interleaved channels and divided by the rate to get
        // seconds, with 0.1 s of slack.
        EXPECT_NEAR(double(wav.samples.size()) / 2.0 / wav.rate, expected, 0.1);
    }
}

// Entries of a several-file sheet keep their own file in the favourites; the
// exact times are found again in the right file even when two files have a
// track with the same start and title.
TEST(CueSheets, FavouriteEntryFindsItsTrackInItsOwnFile) {
    // No ffmpeg guard here: the images are one-byte files.
    tbtest::TempDisc disc;
    disc.Write("Sounds/Band/Album/A.flac", "x");
    disc.Write("Sounds/Band/Album/B.flac", "x");
    // Both files have an "Intro" at 0 and a "Song" near 2 s. Only the path tells them apart: A's
    // Song starts at 00:02:10 (160 frames), B's at 00:02:40 (190 frames).
    disc.WriteText("Sounds/Band/Album/Album.cue",
                   "FILE \"A.flac\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"Intro\"\n    INDEX 01 00:00:00\n"
                   "  TRACK 02 AUDIO\n    TITLE \"Song\"\n    INDEX 01 00:02:10\n"
                   "FILE \"B.flac\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"Intro\"\n    INDEX 01 00:00:00\n"
                   "  TRACK 02 AUDIO\n    TITLE \"Song\"\n    INDEX 01 00:02:40\n");
    TPList fav;
    fav.IsCue = true;
    fav.CueSheet = "Band/Album/Album.cue";
    // Pointing at B.flac must select B's part of the sheet, even though title and start match A's
    // too.
    fav.Path = disc.Folder() + "Sounds/Band/Album/B.flac";
    fav.Title = "Intro";
    fav.CueStart = 0;
    fav.CueEnd = 2;
    ASSERT_TRUE(ResolveExactCueTimes(fav, disc.Folder() + "Sounds"));
    EXPECT_EQ(fav.CueStartFrames, 0);
    // Intro ends where B's Song begins: 2 * 75 + 40 = 190 frames, not A's 160.
    EXPECT_EQ(fav.CueEndFrames, 2 * 75 + 40);
    fav.Title = "Song";
    fav.CueStart = 2;
    ASSERT_TRUE(ResolveExactCueTimes(fav, disc.Folder() + "Sounds"));
    EXPECT_EQ(fav.CueStartFrames, 2 * 75 + 40);
    // Song is the last track of B.flac, so no following INDEX gives it an end.
    EXPECT_EQ(fav.CueEndFrames, -1);   // to the end of B.flac
}

// Each row gives how a line splits into TRACK keyword, number, digit count and AUDIO type.
TEST(CueSheets, TrackLines) {
    const struct {
        const char* line;
        bool track;
        int number, digits;
        bool audio;
    } lines[] = {
        {"  TRACK 02 AUDIO", true, 2, 2, true},   {"TRACK 02  AUDIO", true, 2, 2, true},
        {"\tTRACK\t12\tAUDIO\r", true, 12, 2, true}, {"TRACK 1 AUDIO", true, 1, 1, true},
        {"TRACK 03 MODE1/2352", true, 3, 2, false}, {"TRACKS 03 AUDIO", false, -1, 0, false},
        {"TITLE \"TRACK 01 AUDIO\"", false, -1, 0, false}, {"TRACK xx AUDIO", true, -1, 0, true},
    };
    for (const auto& l : lines) {
        // An unreadable number still counts as a track line, but gives Number −1 and Digits 0.
        // "TRACKS" and a TRACK inside a quoted TITLE are not track lines.
        const CueTrackLine t = ReadCueTrackLine(l.line);
        EXPECT_EQ(t.IsTrack, l.track) << l.line;
        EXPECT_EQ(t.Number, l.number) << l.line;
        EXPECT_EQ(t.Digits, l.digits) << l.line;
        EXPECT_EQ(t.Audio, l.audio) << l.line;
    }
    // Only the FILE keyword itself counts. CDTEXTFILE, which ends in FILE, is rejected.
    EXPECT_TRUE(IsCueFileLine("  FILE \"a.wav\" WAVE"));
    EXPECT_FALSE(IsCueFileLine("CDTEXTFILE \"a.cdt\""));
}

}  // namespace
