// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop's media controls and the launcher see of the real player
// (over the silent file output, tick by tick), without a bus.
#include "../playback/engine_fixtures.h"

#include "external/LauncherProgress.h"
#include "external/MprisPlayer.h"
#include "external/MprisService.h"

#include <QDBusError>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QUrl>

#include <limits>

namespace {

using namespace enginetest;

class MprisTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        session->Load();  // the disc's folders: albums and covers are found by path
        mpris = std::make_unique<MprisPlayer>(*engine, *collection);
    }
    void TearDown() override {
        mpris.reset();
        EngineTest::TearDown();
    }
    // The song copied into the disc's album "Band/Album", as the builder lists it.
    TPList OnDisc(const QString& kind, const QString& name) {
        TPList e = Plain(kind);
        QFile f(e.Path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        e.Path = disc.Write("Sounds/Band/Album/" + name, f.readAll());
        return e;
    }
    void Play(double seconds) {
        for (int i = 0; i < int(seconds * 10 + 0.5); ++i) Step();
    }
    qint64 Us(double seconds) const { return qint64(seconds * 1e6); }

    std::unique_ptr<MprisPlayer> mpris;
};

TEST_F(MprisTest, StatusMetadataAndPositionFollowThePlayer) {
    const QString cover = disc.Write("Covers/Band/Album/front.jpg", "jpeg");
    SetList({OnDisc("mp3", "1.mp3"), OnDisc("ogg", "2.ogg"), OnDisc("wav", "3.wav")});
    QSignalSpy changed(mpris.get(), &MprisPlayer::Changed);

    EXPECT_EQ(mpris->PlaybackStatus(), "Stopped");
    EXPECT_EQ(mpris->Metadata().value("xesam:title").toString(), "Tag Title");  // the row Play starts
    EXPECT_TRUE(mpris->CanPlay());
    EXPECT_FALSE(mpris->CanPause() || mpris->CanSeek() || mpris->CanGoNext() || mpris->CanGoPrevious());

    // PlayPause with nothing loaded plays the shown album from its first row.
    mpris->PlayPause();
    EXPECT_EQ(mpris->PlaybackStatus(), "Playing");
    EXPECT_GT(changed.count(), 0);
    QVariantMap m = mpris->Metadata();
    EXPECT_EQ(m.value("xesam:title").toString(), "Tag Title");
    EXPECT_EQ(m.value("xesam:artist").toStringList(), QStringList{"Tag Artist"});
    EXPECT_EQ(m.value("xesam:album").toString(), "Album");
    EXPECT_NEAR(m.value("mpris:length").toLongLong(), Us(1.0), Us(0.06));
    EXPECT_EQ(m.value("mpris:artUrl").toString(), QUrl::fromLocalFile(cover).toString());
    EXPECT_EQ(QUrl(m.value("xesam:url").toString()).toLocalFile(), disc.Folder() + "Sounds/Band/Album/1.mp3");
    const QString firstId = m.value("mpris:trackid").toString();
    EXPECT_TRUE(firstId.startsWith("/org/tunebrook/"));
    EXPECT_TRUE(mpris->CanGoNext());
    EXPECT_FALSE(mpris->CanGoPrevious());

    Play(0.5);
    EXPECT_NEAR(mpris->PositionUs(), Us(0.5), Us(0.15));

    mpris->Pause();
    EXPECT_EQ(mpris->PlaybackStatus(), "Paused");
    mpris->Pause();  // a second pause does not resume
    EXPECT_EQ(mpris->PlaybackStatus(), "Paused");
    mpris->Play();
    EXPECT_EQ(mpris->PlaybackStatus(), "Playing");
    EXPECT_EQ(mpris->Metadata().value("mpris:trackid").toString(), firstId);

    // An untagged WAV: the list's title, no album tag, no artist of its own.
    mpris->Next();
    mpris->Next();
    m = mpris->Metadata();
    EXPECT_EQ(m.value("xesam:title").toString(), "wav");
    EXPECT_NE(m.value("mpris:trackid").toString(), firstId);
    EXPECT_FALSE(mpris->CanGoNext());
    EXPECT_TRUE(mpris->CanGoPrevious());
    // Next on the last row does nothing.
    const QString lastId = m.value("mpris:trackid").toString();
    mpris->Next();
    EXPECT_EQ(mpris->Metadata().value("mpris:trackid").toString(), lastId);

    mpris->Stop();
    EXPECT_EQ(mpris->PlaybackStatus(), "Stopped");
    EXPECT_NE(mpris->Metadata().value("mpris:trackid").toString(), lastId);
    EXPECT_EQ(mpris->PositionUs(), 0);
    // Pause after Stop is ignored; PlayPause starts the album again.
    mpris->Pause();
    EXPECT_EQ(mpris->PlaybackStatus(), "Stopped");
    mpris->PlayPause();
    EXPECT_EQ(mpris->Metadata().value("xesam:title").toString(), "Tag Title");
    EXPECT_EQ(session->PlayRow, 0);
}

TEST_F(MprisTest, CueTracksKeepTheirOwnScale) {
    SetList({Cue(0, 2, "One"), Cue(2, 4, "Two"), Cue(4, 6, "Three")});
    QSignalSpy seeked(mpris.get(), &MprisPlayer::Seeked);
    engine->StartPlaying(1);
    QVariantMap m = mpris->Metadata();
    EXPECT_EQ(m.value("xesam:title").toString(), "Two");
    EXPECT_EQ(m.value("xesam:artist").toStringList(), QStringList{"Voice Two"});
    EXPECT_NEAR(m.value("mpris:length").toLongLong(), Us(2.0), Us(0.02));
    EXPECT_LT(mpris->PositionUs(), Us(0.1));
    EXPECT_EQ(LauncherStateOf(*engine), (LauncherState{true, 0.0}));

    Play(1.0);
    EXPECT_NEAR(mpris->PositionUs(), Us(1.0), Us(0.15));
    // The launcher fills from the track's first second to its last.
    EXPECT_NEAR(LauncherStateOf(*engine).Progress, 0.5, 0.05);

    // Positions are the track's own: 1.5 s into "Two" is 3.5 s into the image.
    const QString id = m.value("mpris:trackid").toString();
    mpris->SetPosition(id, Us(1.5));
    EXPECT_EQ(engine->Position(), 4);  // the bar's whole seconds, in the image
    ASSERT_EQ(seeked.count(), 1);
    EXPECT_EQ(seeked.at(0).at(0).toLongLong(), Us(1.5));
    // Another track's id, or a place outside the track: nothing moves.
    mpris->SetPosition("/org/tunebrook/Tunebrook/Track/999", Us(0.5));
    mpris->SetPosition(id, Us(2.5));
    mpris->SetPosition(id, -1);
    EXPECT_EQ(seeked.count(), 1);

    // Back past the start: the track's start; forward past the end: Next.
    mpris->Seek(-Us(10));
    EXPECT_EQ(engine->Position(), 2);
    EXPECT_LT(mpris->PositionUs(), Us(0.05));
    mpris->Seek(Us(10));
    EXPECT_EQ(mpris->Metadata().value("xesam:title").toString(), "Three");
}

TEST_F(MprisTest, VolumeLoopAndShuffleAreTheWindowsOwn) {
    SetList({Plain("mp3"), Plain("ogg")});
    QSignalSpy changed(mpris.get(), &MprisPlayer::Changed);
    const struct {
        double set;
        int bar;
    } volumes[] = {{0.55, 55}, {1.7, 100}, {-0.2, 0}, {0.004, 0}, {0.996, 100}};
    for (const auto& v : volumes) {
        mpris->SetVolume(v.set);
        EXPECT_EQ(engine->Volume(), v.bar) << v.set;
        EXPECT_DOUBLE_EQ(mpris->Volume(), v.bar / 100.0);
    }
    mpris->SetVolume(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(engine->Volume(), 100);

    mpris->SetShuffle(true);
    EXPECT_TRUE(collection->Lists().RandomOn);
    EXPECT_TRUE(mpris->Shuffle());
    mpris->SetShuffle(true);
    EXPECT_TRUE(collection->Lists().RandomOn);
    EXPECT_GT(changed.count(), 0);
    EXPECT_EQ(mpris->Properties().value("Shuffle").toBool(), true);
}

TEST_F(MprisTest, SeeksReachTheSampleFrameNotTheWholeSecond) {
    // A track that starts and ends between whole seconds of its image:
    // 2.4 s .. 4.0 s, 1.6 s long.
    TPList two = Cue(2, 4, "Two");
    two.CueStartFrames = 2 * 75 + 30;
    two.CueEndFrames = 4 * 75;
    SetList({Cue(0, 2, "One"), two});
    engine->StartPlaying(1);
    const QString id = mpris->Metadata().value("mpris:trackid").toString();
    QSignalSpy seeked(mpris.get(), &MprisPlayer::Seeked);
    // One sample frame at 44.1 kHz is 22.7 µs: the position reached is the
    // nearest frame.
    constexpr qint64 kHalfFrame = 12;
    const struct {
        const char* what;
        bool absolute;
        qint64 us;
        qint64 reached;
    } steps[] = {
        {"to 1.234567 s", true, 1234567, 1234567},
        {"on by a quarter second", false, 250000, 1484567},
        {"back by a microsecond", false, -1, 1484566},
        {"to the start", true, 0, 0},
        {"on by 0.3 s from the start", false, 300000, 300000},
        {"back past the start", false, -Us(10), 0},
        {"to the last microsecond", true, 1600000, 1600000},
    };
    for (const auto& step : steps) {
        const qsizetype before = seeked.count();
        if (step.absolute) mpris->SetPosition(id, step.us);
        else mpris->Seek(step.us);
        ASSERT_EQ(seeked.count(), before + 1) << step.what;
        const qint64 at = seeked.last().at(0).toLongLong();
        EXPECT_NEAR(at, step.reached, kHalfFrame) << step.what;
        EXPECT_EQ(mpris->PositionUs(), at) << step.what;  // Seeked tells where the stream is
        // The window's bar shows the nearest whole second of the image.
        EXPECT_EQ(engine->Position(), int(std::lround(2.4 + double(step.reached) / 1e6))) << step.what;
        EXPECT_EQ(mpris->Metadata().value("xesam:title").toString(), "Two") << step.what;
    }
}

TEST_F(MprisTest, LoopStatusTakesOnlyWhatThePlayerHas) {
    SetList({Plain("mp3"), Plain("ogg")});
    engine->PlayCurrent();
    QSignalSpy changed(mpris.get(), &MprisPlayer::Changed);
    // The player has endless play of the list, no repeat of one track.
    const struct {
        const char* set;
        const char* status;
        bool taken;
    } cases[] = {
        {"Playlist", "Playlist", true}, {"Track", "Playlist", false}, {"playlist", "Playlist", false},
        {"None", "None", true},         {"Track", "None", false},     {"", "None", false},
        {"Playlist", "Playlist", true}, {"Playlist", "Playlist", false},
    };
    for (const auto& c : cases) {
        const qsizetype before = changed.count();
        const QVariantMap was = mpris->Properties();
        mpris->SetLoopStatus(c.set);
        EXPECT_EQ(mpris->LoopStatus(), c.status) << c.set;
        EXPECT_EQ(engine->LoopOn(), QString(c.status) == "Playlist") << c.set;
        // A value not taken changes nothing and announces nothing.
        EXPECT_EQ(changed.count() > before, c.taken) << c.set;
        if (!c.taken) {
            EXPECT_EQ(mpris->Properties(), was) << c.set;
        }
    }
    EXPECT_EQ(MprisPlayer::LoopStatuses(), (QStringList{"None", "Playlist"}));
}

TEST_F(MprisTest, MetadataCarriesNumberAlbumArtistGenreAndDate) {
    // An album kept as one image with its CUE sheet, and a tagged MP3 in an
    // album folder of the disc.
    disc.WriteText("Sounds/Harbour/Lanterns/Lanterns.cue",
                   "REM GENRE \"Folk\"\nREM DATE 2018\nREM COMMENT \"x\"\nPERFORMER \"The Quiet Harbour\"\n"
                   "TITLE \"Lanterns\"\nFILE \"Lanterns.flac\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"One\"\n"
                   "    PERFORMER \"Guest\"\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE \"Two\"\n"
                   "    INDEX 01 00:02:00\n");
    tbtest::ToneTags tags;
    tags.title = "Tagged";
    tags.artist = "Tag Artist";
    tags.year = "1999-05-17";
    tags.genre = "Jazz";
    const QString tagged = tbtest::MakeTone("mpris-tagged", "mp3", 1.0, 500, tags);
    ASSERT_FALSE(tagged.isEmpty());
    QFile f(tagged);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TPList mp3 = Plain("mp3");
    mp3.Path = disc.Write("Sounds/Band/Album/tagged.mp3", f.readAll());
    mp3.Number = "3";
    TPList cue = Cue(0, 2, "One");
    cue.CueSheet = "Harbour/Lanterns/Lanterns.cue";
    cue.Performer = "Guest";
    cue.Number = "1";
    TPList wav = Plain("wav");  // outside the disc, no tags, no number
    SetList({cue, wav, mp3});

    const struct {
        int row;
        QString title, album;
        QStringList albumArtist, genre;
        QString created;
        int number;
    } cases[] = {
        {0, "One", "Lanterns", {"The Quiet Harbour"}, {"Folk"}, "2018-01-01T00:00:00", 1},
        {1, "wav", "", {}, {}, "", 0},
        {2, "Tagged", "Album", {"Band"}, {"Jazz"}, "1999-05-17T00:00:00", 3},
    };
    for (const auto& c : cases) {
        // The same while the song plays and while it is only selected.
        for (bool playing : {true, false}) {
            SCOPED_TRACE(QStringLiteral("row %1, %2").arg(c.row).arg(playing ? "playing" : "stopped").toStdString());
            engine->StopPlay();
            mpris->SetSelectedRow([&c] { return c.row; });
            if (playing) engine->StartPlaying(c.row);
            const QVariantMap m = mpris->Metadata();
            EXPECT_EQ(m.value("xesam:title").toString(), c.title);
            EXPECT_EQ(m.value("xesam:album").toString(), c.album);
            EXPECT_EQ(m.value("xesam:albumArtist").toStringList(), c.albumArtist);
            EXPECT_EQ(m.value("xesam:genre").toStringList(), c.genre);
            EXPECT_EQ(m.value("xesam:contentCreated").toString(), c.created);
            EXPECT_EQ(m.contains("xesam:trackNumber"), c.number > 0);
            if (c.number > 0) {
                EXPECT_EQ(m.value("xesam:trackNumber").userType(), QMetaType::Int);
                EXPECT_EQ(m.value("xesam:trackNumber").toInt(), c.number);
            }
        }
    }
}

TEST_F(MprisTest, WhileStoppedTheSelectedSongIsDescribed) {
    EXPECT_TRUE(mpris->Metadata().isEmpty());  // an empty list: nothing to describe
    TPList two = Cue(2, 4, "Two");
    two.CueStartFrames = 2 * 75 + 30;
    two.CueEndFrames = 4 * 75;
    SetList({Plain("mp3"), Plain("ogg"), two});
    int selected = -1;
    mpris->SetSelectedRow([&selected] { return selected; });

    // Nothing selected: the first row, the one Play starts.
    QVariantMap m = mpris->Metadata();
    EXPECT_EQ(m.value("xesam:title").toString(), "Tag Title");
    EXPECT_EQ(m.value("xesam:artist").toStringList(), QStringList{"Tag Artist"});
    EXPECT_NEAR(m.value("mpris:length").toLongLong(), Us(1.0), Us(0.06));
    EXPECT_EQ(QUrl(m.value("xesam:url").toString()).toLocalFile(), Song("mp3"));
    const QString id = m.value("mpris:trackid").toString();
    EXPECT_TRUE(id.startsWith("/org/tunebrook/"));
    EXPECT_EQ(mpris->Metadata().value("mpris:trackid").toString(), id);  // asked again: the same song
    EXPECT_EQ(mpris->PositionUs(), 0);

    selected = 2;
    m = mpris->Metadata();
    EXPECT_EQ(m.value("xesam:title").toString(), "Two");
    EXPECT_EQ(m.value("xesam:artist").toStringList(), QStringList{"Voice Two"});
    EXPECT_EQ(m.value("mpris:length").toLongLong(), 1600000);  // its own frames, 2.4 s .. 4.0 s
    EXPECT_NE(m.value("mpris:trackid").toString(), id);

    // What plays wins over the selection; after Stop the selection again.
    engine->StartPlaying(1);
    EXPECT_EQ(mpris->Metadata().value("xesam:title").toString(), "ogg");
    engine->StopPlay();
    EXPECT_EQ(mpris->Metadata().value("xesam:title").toString(), "Two");
    // A selection past the list's end: the first row.
    selected = 7;
    EXPECT_EQ(mpris->Metadata().value("xesam:title").toString(), "Tag Title");
}

// OpenUri comes from any program on the session bus: it takes only an
// existing song file of a disc's music folder, by a local file URI.
TEST(MprisOpenUri, OnlyTheSongsOfADiscAreTaken) {
    tbtest::TempDisc disc;
    disc.WriteText("Config.ini", "[Title]\nTitleText=Uri Disc\n");
    const QString song = disc.Write("Sounds/My Band/First Album/01 - One & Two.mp3", "mp3");
    const QString upper = disc.Write("Sounds/Band/Album/LOUD.FLAC", "flac");
    disc.Write("bin/tool.mp3", "not music");
    disc.Write("Sounds/Band/Album/notes.txt", "text");
    // A disc whose Config.ini names its own music folder.
    tbtest::TempDisc other;
    other.WriteText("config.INI", "[Directories]\nmusic=Music\n");
    const QString otherSong = other.Write("Music/P/A/s.ogg", "ogg");
    other.Write("Sounds/P/A/s.ogg", "ogg");
    // A song outside any disc, and a link from the disc's music folder to it.
    QTemporaryDir loose;
    const QString outside = loose.filePath("loose.wav");
    QFile(outside).open(QIODevice::WriteOnly);
    const QString link = disc.Folder() + "Sounds/Band/Album/link.wav";
    ASSERT_TRUE(QFile::link(outside, link));

    auto url = [](const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); };
    const QString songPath = QUrl::fromLocalFile(song).path(QUrl::FullyEncoded);
    const QString upAndOut = disc.Folder() + "Sounds/../../" + QFileInfo(loose.path()).fileName() + "/loose.wav";
    const QString invalid = QDBusError::errorString(QDBusError::InvalidArgs);
    const QString unsupported = QDBusError::errorString(QDBusError::NotSupported);
    const struct {
        const char* what;
        QString uri;
        QString song;   // taken: this path
        QString error;  // refused: this error
    } cases[] = {
        {"a song, its name encoded", url(song), song, {}},
        {"the same through localhost", "file://localhost" + songPath, song, {}},
        {"an ending in capitals", url(upper), upper, {}},
        {"the music folder Config.ini names", url(otherSong), otherSong, {}},
        {"a web address", "https://example.org/a.mp3", {}, unsupported},
        {"another scheme", "smb://host/share/a.mp3", {}, unsupported},
        {"a file of another host", "file://elsewhere" + songPath, {}, unsupported},
        {"a path without a scheme", song, {}, invalid},
        {"not a URI at all", "::", {}, invalid},
        {"an empty text", "", {}, invalid},
        {"a query", url(song) + "?play=1", {}, invalid},
        {"a missing song", url(disc.Folder() + "Sounds/Band/Album/gone.mp3"), {}, invalid},
        {"the disc's Config.ini", url(disc.Folder() + "Config.ini"), {}, invalid},
        {"a text beside the songs", url(disc.Folder() + "Sounds/Band/Album/notes.txt"), {}, invalid},
        {"an album folder", url(disc.Folder() + "Sounds/Band/Album"), {}, invalid},
        {"the disc folder", url(disc.Folder()), {}, invalid},
        {"a song file outside the music folder", url(disc.Folder() + "bin/tool.mp3"), {}, invalid},
        {"a folder that is not the music folder", url(other.Folder() + "Sounds/P/A/s.ogg"), {}, invalid},
        {"a song of no disc", url(outside), {}, invalid},
        {"a link out of the disc", url(link), {}, invalid},
        {"a way out of the disc by ..", url(upAndOut), {}, invalid},
    };
    for (const auto& c : cases) {
        const MprisService::UriCheck got = MprisService::CheckUri(c.uri);
        EXPECT_EQ(got.Song.toStdString(), c.song.toStdString()) << c.what;
        EXPECT_EQ(got.Error.toStdString(), c.error.toStdString()) << c.what << ": " << got.Message.toStdString();
        EXPECT_EQ(got.Message.isEmpty(), c.error.isEmpty()) << c.what;
    }
}

TEST(MprisDate, DiscDatesBecomeIsoDates) {
    const struct {
        const char* text;
        const char* iso;
    } cases[] = {
        {"2018", "2018-01-01T00:00:00"},        {"1999-05-17", "1999-05-17T00:00:00"},
        {"2001.02", "2001-02-01T00:00:00"},     {"1987/11/3", "1987-11-03T00:00:00"},
        {" 1975 remaster", "1975-01-01T00:00:00"}, {"2004-02-29T10:00:00", "2004-02-29T00:00:00"},
        {"1999-13-01", ""},                     {"2003-02-29", ""},
        {"19990", ""},                          {"late 90s", ""},
        {"0000", ""},                           {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MprisDate(c.text), QString(c.iso)) << c.text;
}

TEST_F(MprisTest, LauncherShowsProgressOnlyWhileASongIsLoaded) {
    SetList({Plain("image", true, "Long")});
    EXPECT_EQ(LauncherStateOf(*engine), LauncherState{});
    engine->PlayCurrent();
    Play(3.0);
    const LauncherState playing = LauncherStateOf(*engine);
    EXPECT_TRUE(playing.Visible);
    EXPECT_NEAR(playing.Progress, 3.0 / 6.0, 1.0 / 6.0 + 0.01);
    // Paused: the bar stays where it was.
    engine->TogglePause();
    Step();
    Step();
    EXPECT_EQ(LauncherStateOf(*engine), playing);
    engine->StopPlay();
    EXPECT_EQ(LauncherStateOf(*engine), LauncherState{});
}

}  // namespace
