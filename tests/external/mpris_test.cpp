// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop's media controls and the launcher see of the real player
// (over the silent file output, tick by tick), without a bus.
#include "../playback/engine_fixtures.h"

#include "external/LauncherProgress.h"
#include "external/MprisPlayer.h"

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
    EXPECT_TRUE(mpris->Metadata().isEmpty());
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
    EXPECT_TRUE(mpris->Metadata().isEmpty());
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
    EXPECT_NEAR(seeked.at(0).at(0).toLongLong(), Us(2.0), Us(0.05));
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

    mpris->SetLoopStatus("Playlist");
    EXPECT_TRUE(engine->LoopOn());
    EXPECT_EQ(mpris->LoopStatus(), "Playlist");
    mpris->SetLoopStatus("Track");  // not offered: stays
    EXPECT_TRUE(engine->LoopOn());
    mpris->SetLoopStatus("None");
    EXPECT_FALSE(engine->LoopOn());

    mpris->SetShuffle(true);
    EXPECT_TRUE(collection->Lists().RandomOn);
    EXPECT_TRUE(mpris->Shuffle());
    mpris->SetShuffle(true);
    EXPECT_TRUE(collection->Lists().RandomOn);
    EXPECT_GT(changed.count(), 0);
    EXPECT_EQ(mpris->Properties().value("Shuffle").toBool(), true);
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
