// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Session.h"
#include "collection/Collection.h"

#include "collection_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace tb;
using tbtest::PutSong;

struct FakePlayback : PlaybackPort {
    bool playing = false;
    QList<int> started;
    bool IsPlaying() const override { return playing; }
    void StartPlaying(int row) override {
        started.append(row);
        playing = true;
    }
};

// P: A (2 songs), B (1); Q: A (1), D (2).
class Selection : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
        PutSong(disc, "Sounds/P/A/1.mp3", "mp3");
        PutSong(disc, "Sounds/P/A/2.ogg", "ogg");
        PutSong(disc, "Sounds/P/B/1.wav", "wav");
        PutSong(disc, "Sounds/Q/A/q.wav", "wav");
        PutSong(disc, "Sounds/Q/D/1.mp3", "mp3");
        PutSong(disc, "Sounds/Q/D/2.ogg", "ogg");
        session = std::make_unique<Session>(disc.Folder(), disc.SettingsPath());
        session->Load();
        session->StartLanguage();
        c = std::make_unique<Collection>(*session, &playback);
        c->ScanPerformers();
        c->WaitForBuild();
    }
    // Paths of the current playlist (or the browse buffer) in row order, below the music folder.
    QStringList Rows(bool browse = false) const {
        const SongLists& l = c->Lists();
        const auto& songs = browse ? l.BrowseSongs : l.Songs;
        QStringList out;
        for (const OrderItem& o : browse ? l.BrowseOrder : l.SongOrder)
            out << songs.at(o.Index).Path.mid(disc.Folder().size() + 7);
        return out;
    }
    void PlayFirstAlbum() {
        c->PlayAlbumCommand();
        c->Lists().PlayingIndex = 0;
        ASSERT_TRUE(playback.playing);
    }

    tbtest::TempDisc disc;
    std::unique_ptr<Session> session;
    FakePlayback playback;
    std::unique_ptr<Collection> c;
};

TEST_F(Selection, BrowsingWhilePlayingKeepsThePlayingList) {
    EXPECT_EQ(c->Performers().Items, (QStringList{"P", "Q", session->Texts().AllDisk}));
    EXPECT_EQ(c->Albums().Items, (QStringList{"A", "B", session->Texts().AllArtAlbums}));
    EXPECT_EQ(Rows(), (QStringList{"P/A/1.mp3", "P/A/2.ogg"}));

    PlayFirstAlbum();
    EXPECT_EQ(playback.started, QList<int>{0});
    EXPECT_EQ(c->PlayPerformer, "P");
    EXPECT_EQ(session->PlayAlbum, "A");
    EXPECT_EQ(c->PerformerMarker(0), 3);
    EXPECT_EQ(c->AlbumMarker(0), 1);
    EXPECT_TRUE(c->PlayingHighlight());

    // Q's first album is also called A: shown in the browse buffer, not marked.
    c->PerformerPicked(1);
    c->WaitForBuild();
    EXPECT_TRUE(session->ShowBrowse);
    EXPECT_EQ(Rows(true), QStringList{"Q/A/q.wav"});
    EXPECT_EQ(c->AlbumMarker(0), 0);
    EXPECT_FALSE(c->PlayingHighlight());
    c->AlbumPicked(1);   // a second build into the browse buffer
    c->WaitForBuild();
    EXPECT_EQ(Rows(true), (QStringList{"Q/D/1.mp3", "Q/D/2.ogg"}));
    EXPECT_EQ(Rows(), (QStringList{"P/A/1.mp3", "P/A/2.ogg"}));
    EXPECT_FALSE(session->Building);

    // Back to P: its first album is the playing one, shown from the current playlist.
    c->PerformerPicked(0);
    c->WaitForBuild();
    EXPECT_FALSE(session->ShowBrowse);
    EXPECT_EQ(Rows(), (QStringList{"P/A/1.mp3", "P/A/2.ogg"}));
    EXPECT_TRUE(c->PlayingHighlight());
    EXPECT_TRUE(c->NotePlayingRow(0));
    EXPECT_EQ(playback.started, QList<int>{0});   // the playing song was never restarted
}

TEST_F(Selection, PlayPerformerFromTheBrowsedAllAlbumsItem) {
    PlayFirstAlbum();
    c->PerformerPicked(1);
    c->WaitForBuild();
    c->AlbumPicked(2);   // all albums of Q
    c->WaitForBuild();
    EXPECT_TRUE(session->ShowBrowse);
    EXPECT_EQ(Rows(true), (QStringList{"Q/A/q.wav", "Q/D/1.mp3", "Q/D/2.ogg"}));

    c->PlayPerformerCommand();
    c->WaitForBuild();
    EXPECT_FALSE(session->ShowBrowse);
    EXPECT_EQ(Rows(), (QStringList{"Q/A/q.wav", "Q/D/1.mp3", "Q/D/2.ogg"}));
    EXPECT_TRUE(c->Lists().BrowseSongs.isEmpty());
    EXPECT_EQ(playback.started.last(), 0);
    EXPECT_TRUE(c->Albums().OnLastItem());
    EXPECT_EQ(c->PlayPerformer, "Q");
    EXPECT_EQ(session->PlayAlbum, session->Texts().AllArtAlbums);
    EXPECT_EQ(session->PerformerMarkRow, 0);   // unchanged by the performer command

    // From an album of the performer (not the all-albums item): built, then played.
    c->PerformerPicked(0);
    c->WaitForBuild();
    EXPECT_TRUE(session->ShowBrowse);
    c->PlayPerformerCommand();
    c->WaitForBuild();
    EXPECT_EQ(Rows(), (QStringList{"P/A/1.mp3", "P/A/2.ogg", "P/B/1.wav"}));
    EXPECT_FALSE(session->ShowBrowse);
}

TEST_F(Selection, WholeDiscWhileIdleAndThePlayDiscCommand) {
    c->PerformerPicked(2);
    c->WaitForBuild();
    EXPECT_EQ(Rows(), (QStringList{"P/A/1.mp3", "P/A/2.ogg", "P/B/1.wav", "Q/A/q.wav", "Q/D/1.mp3",
                                   "Q/D/2.ogg"}));
    EXPECT_FALSE(c->Albums().Enabled);
    EXPECT_TRUE(c->Albums().OnLastItem());
    EXPECT_EQ(session->PlayRow, 0);
    EXPECT_EQ(c->Lists().Songs[3].Number, "4");

    // The whole disc is the current playlist: play starts at the current row.
    session->PlayRow = 3;
    c->PlayDiscCommand();
    EXPECT_EQ(playback.started, QList<int>{3});
    EXPECT_EQ(c->PlayPerformer, session->Texts().AllDisk);

    // While it plays, browse Q and play the disc again: rebuilt, adopted, row 0.
    c->PerformerPicked(1);
    c->WaitForBuild();
    EXPECT_TRUE(c->Albums().Enabled);
    EXPECT_TRUE(session->ShowBrowse);
    c->PlayDiscCommand();
    c->WaitForBuild();
    EXPECT_EQ(playback.started.last(), 0);
    EXPECT_EQ(Rows().size(), 6);
    EXPECT_FALSE(session->ShowBrowse);

    // Nothing plays: a real performer enables the album selector again.
    playback.playing = false;
    c->PerformerPicked(0);
    c->WaitForBuild();
    EXPECT_TRUE(c->Albums().Enabled);
    EXPECT_EQ(Rows(), (QStringList{"P/A/1.mp3", "P/A/2.ogg"}));
    EXPECT_EQ(session->RememberedPerformerRow, 0);
}

TEST_F(Selection, APickDuringABuildCancelsIt) {
    int appended = 0;
    QObject::connect(c.get(), &Collection::RowsReset, [&] { appended = 0; });
    QObject::connect(c.get(), &Collection::RowsAppended, [&](int, int n) { appended += n; });
    c->PerformerPicked(2);   // the whole disc starts building...
    EXPECT_TRUE(c->IsBuilding());
    EXPECT_TRUE(session->Building);
    c->PerformerPicked(1);   // ...and Q is picked before it has delivered anything
    c->WaitForBuild();
    EXPECT_EQ(Rows(), QStringList{"Q/A/q.wav"});
    EXPECT_EQ(appended, 1);
    EXPECT_FALSE(session->Building);
    EXPECT_EQ(c->TotalMs(), 1000);
    EXPECT_EQ(c->TotalTimeText(), session->TotalTimeText(1000));
}

TEST_F(Selection, ABadSheetNeverLeavesBuildingSet) {
    PutSong(disc, "Sounds/P/A/Album.flac", "flac");
    disc.WriteText("Sounds/P/A/Album.cue", tbtest::ThreeTrackSheet("Album.flac").replace("00:06:00", "zz"));
    c->BuildAlbumList();
    c->WaitForBuild();
    EXPECT_FALSE(session->Building);
    EXPECT_EQ(Rows(), (QStringList{"P/A/1.mp3", "P/A/2.ogg"}));
}

TEST_F(Selection, DoubleClickInTheBrowseBufferAdoptsIt) {
    PlayFirstAlbum();
    c->PerformerPicked(1);
    c->WaitForBuild();
    c->AlbumPicked(1);
    c->WaitForBuild();
    c->RowDoubleClicked(1);
    EXPECT_FALSE(session->ShowBrowse);
    EXPECT_EQ(Rows(), (QStringList{"Q/D/1.mp3", "Q/D/2.ogg"}));
    EXPECT_EQ(playback.started.last(), 1);
    EXPECT_EQ(session->PlayRow, 1);
    EXPECT_EQ(c->PlayPerformer, "Q");
    EXPECT_EQ(session->PlayAlbum, "D");
    EXPECT_EQ(session->PerformerMarkRow, 1);

    RunState run;
    c->FillRunState(run);
    EXPECT_EQ(run.SelectedPerformer, "Q");
    EXPECT_EQ(run.SelectedAlbum, "D");
    EXPECT_EQ(run.PlayingPerformerFolder, "Q");
    EXPECT_EQ(run.PlayingAlbumFolder, "D");
    EXPECT_EQ(run.PlayingIndex, 1);

    // Paths whose music folder differs in letter case still give their folders.
    const QString song = session->Layout().MusicPath().toUpper() + "/Perf/Alb/x.mp3";
    EXPECT_EQ(c->PerformerFromPath(song), "Perf");
    EXPECT_EQ(c->AlbumFromPath(song), "Alb");
}

}  // namespace
