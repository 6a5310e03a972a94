// SPDX-License-Identifier: GPL-3.0-or-later
// Which rows play, in which order, and where playing ends: unchecked rows,
// the end of the list, endless play, unreadable files, CUE tracks, resuming,
// random order and the favourites list.
#include "engine_fixtures.h"

namespace {

using namespace enginetest;

// ---- The end of each song: the next checked row, a loop or the end -------------

struct ListCase {
    const char* name;
    QList<bool> enabled;   // one 1 s WAV per row ("bad" rows: an unreadable file)
    QList<int> bad;
    bool loop;
    int startRow;
    QList<int> rows;       // rows started, in order
    bool stillPlaying;     // endless play: the run was cut after `rows`
};

class ListEnds : public EngineTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListEnds, PlaysTheCheckedRowsThenStopsOrLoops) {
    const ListCase& c = GetParam();
    QList<TPList> list;
    for (int i = 0; i < c.enabled.size(); ++i) {
        TPList e = Plain("wav", c.enabled[i], QString::number(i));
        if (c.bad.contains(i)) e.Path = disc.Write("bad" + QString::number(i) + ".mp3", "not a song");
        list.append(e);
    }
    SetList(list);
    session->Settings().PlayLoopOn = c.loop;
    engine->StartPlaying(c.startRow);
    const int ticks = Run(400, c.stillPlaying ? size_t(c.rows.size()) : 1000);
    if (c.stillPlaying) Step();   // the last start is not the end
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(engine->TickRunning(), c.stillPlaying);
    // Each song of 1 s lasts about ten ticks; an unreadable file costs one.
    EXPECT_LE(ticks, 12 * int(c.rows.size()) + 2);
    for (size_t i = 0; i < started.size(); ++i)
        EXPECT_NEAR(startSeconds[i], 0.0, 1e-9);
    if (!c.stillPlaying) {
        EXPECT_FALSE(engine->IsPlaying());
        EXPECT_FALSE(engine->PlayLamp());
        EXPECT_FALSE(engine->MetersVisible());
        EXPECT_EQ(engine->TimeText(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ListEnds,
    ::testing::Values(
        ListCase{"AllChecked", {1, 1, 1}, {}, false, 0, {0, 1, 2}, false},
        ListCase{"MiddleUnchecked", {1, 0, 1}, {}, false, 0, {0, 2}, false},
        ListCase{"FirstUncheckedStartsAtTheNext", {0, 1, 1}, {}, false, 0, {1, 2}, false},
        ListCase{"TrailingUncheckedEndsAfterTheLastChecked", {1, 1, 0, 0}, {}, false, 0, {0, 1}, false},
        ListCase{"StartInTheMiddle", {1, 1, 1}, {}, false, 1, {1, 2}, false},
        ListCase{"LoopWraps", {1, 1}, {}, true, 0, {0, 1, 0, 1}, true},
        ListCase{"LoopOverTrailingUnchecked", {1, 0}, {}, true, 0, {0, 0, 0}, true},
        ListCase{"LoopOverLeadingUnchecked", {0, 1, 1}, {}, true, 1, {1, 2, 1}, true},
        ListCase{"UnreadableFileIsPassedOver", {1, 1, 1}, {1}, false, 0, {0, 2}, false},
        ListCase{"UnreadableLastFileEnds", {1, 1}, {1}, false, 0, {0}, false},
        ListCase{"NothingCheckedPlaysNothing", {0, 0}, {}, false, 0, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- CUE tracks: each starts at its own beginning and ends at its end -----------

struct CueCase {
    const char* name;
    QList<QPair<int, int>> tracks;   // CueStart, CueEnd in the 6 s image
    qint64 stallFrames;              // one long stall at the first tick after 1 s (0: none)
    QList<int> rows;
    QList<double> startAt;           // stream seconds when each track started
};

class CueTracks : public EngineTest, public ::testing::WithParamInterface<CueCase> {};

TEST_P(CueTracks, TrackStartsAndEnds) {
    const CueCase& c = GetParam();
    QList<TPList> list;
    for (int i = 0; i < c.tracks.size(); ++i) list.append(Cue(c.tracks[i].first, c.tracks[i].second, QString::number(i)));
    SetList(list);
    engine->StartPlaying(0);
    bool stalled = c.stallFrames == 0;
    int n = 0;
    while (engine->TickRunning() && n++ < 200) {
        if (!stalled && Seconds() >= 1.0) {
            stalled = true;
            AudioLibrary::Render(c.stallFrames);
        }
        Step();
    }
    EXPECT_EQ(Rows(), c.rows);
    ASSERT_EQ(startSeconds.size(), size_t(c.startAt.size()));
    for (size_t i = 0; i < startSeconds.size(); ++i) EXPECT_NEAR(startSeconds[i], c.startAt[int(i)], 1e-6) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Engine, CueTracks,
    ::testing::Values(
        CueCase{"ThreeTracks", {{0, 2}, {2, 4}, {4, 6}}, 0, {0, 1, 2}, {0, 2, 4}},
        CueCase{"LastTrackOfUnknownLength", {{0, 2}, {2, 4}, {4, -1}}, 0, {0, 1, 2}, {0, 2, 4}},
        // A track without an end plays on to the end of the file.
        CueCase{"TrackWithoutEndPlaysToTheFileEnd", {{0, 2}, {2, 0}, {4, -1}}, 0, {0, 1, 2}, {0, 2, 4}},
        // A stall that jumps over the end still ends the track; the next one
        // goes on where the stream is (1.0 s + 1.5 s stalled + one tick).
        CueCase{"StallPastTheEnd", {{0, 2}, {2, 4}, {4, 6}}, 66150, {0, 1, 2}, {0, 2.6, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, UncheckedCueTrackIsPassedOverToTheNextTrackStart) {
    SetList({Cue(0, 2, "0"), Cue(2, 4, "1", false), Cue(4, 6, "2")});
    engine->StartPlaying(0);
    Run();
    EXPECT_EQ(Rows(), (QList<int>{0, 2}));
    ASSERT_EQ(startSeconds.size(), 2u);
    EXPECT_NEAR(startSeconds[1], 4.0, 1e-6);
}

// ---- Resuming the previous run's position ----------------------------------------

TEST_F(EngineTest, ResumeStartsAtTheSavedSecondOnceAndCueTracksAtTheirStart) {
    TPList image = Plain("image", true, "image");
    SetList({image, Cue(2, 4, "track")});
    session->ResumePending = true;
    session->ResumeSeconds = 3;
    engine->StartPlaying(0);
    EXPECT_FALSE(session->ResumePending);
    EXPECT_NEAR(Seconds(), 3.0, 1e-6);
    engine->StartPlaying(0);   // only the first open resumes
    EXPECT_NEAR(Seconds(), 0.0, 1e-6);

    session->ResumePending = true;
    session->ResumeSeconds = 5;
    engine->StartPlaying(1);
    EXPECT_FALSE(session->ResumePending);
    EXPECT_NEAR(Seconds(), 2.0, 1e-6);
    EXPECT_EQ(engine->PositionMin(), 2);
    EXPECT_EQ(engine->PositionMax(), 4);
    EXPECT_EQ(engine->Position(), 2);
}

// ---- Random order: rows change, the end-of-list rule still walks them top down ----

TEST_F(EngineTest, RandomOrderKeepsThePlayingSongAndWalksTheShuffledRows) {
    SetList({Plain("wav", true, "a"), Plain("wav", true, "b"), Plain("wav", true, "c")});
    engine->StartPlaying(0);
    QList<int> draws{2, 0, 1};
    engine->ToggleRandomOrder([&](int) { return draws.takeFirst(); });
    EXPECT_EQ(session->Settings().RndPlayOn, 1);
    // Rows now hold c, a, b: "a" plays on, in row 1.
    EXPECT_EQ(session->PlayRow, 1);
    Run();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1], (Started{2, "b"}));   // "c" is above, so it is not reached
    EXPECT_FALSE(engine->TickRunning());
}

// ---- A double click on the main list ----------------------------------------------

TEST_F(EngineTest, DoubleClickInTheBrowsedListAdoptsItAndPlaysTheRow) {
    SetList({Plain("wav", true, "old")});
    engine->StartPlaying(0);
    session->ShowBrowse = true;
    SongLists& l = collection->Lists();
    l.BrowseSongs = {Plain("ogg", true, "x"), Plain("mp3", true, "y")};
    l.BrowseOrder = {{"x", 0}, {"y", 1}};
    collection->RowDoubleClicked(1);
    EXPECT_FALSE(session->ShowBrowse);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1], (Started{1, "y"}));
    EXPECT_EQ(l.PlayingIndex, 1);
    EXPECT_TRUE(collection->PlayingHighlight());
}

// ---- Favourites: their own list, no loop, silence after unchecked rows ------------

TEST_F(EngineTest, FavouritesPlayToTheLastCheckedRowWithoutLoop) {
    QList<TPList> favourites{Plain("wav", true, "f0"), Plain("ogg", false, "f1"), Plain("mp3", true, "f2"),
                             Plain("wav", false, "f3")};
    engine->SetFavourites(&favourites);
    SetList({Plain("wav", true, "main")});
    session->Settings().PlayLoopOn = true;
    int selected = -1;
    QObject::connect(engine.get(), &PlaybackEngine::FavouriteSelected, [&](int row) { selected = row; });
    engine->PlayFavourites();
    EXPECT_TRUE(engine->FavouritesPlayMode());
    EXPECT_EQ(selected, 0);
    Run();
    EXPECT_EQ(Rows(), (QList<int>{0, 2}));
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(engine->PlayingFavourite(), 2);
    EXPECT_FALSE(engine->TickRunning());

    // Next from the last checked row goes to an unchecked tail: the old song
    // stops and nothing follows.
    session->FavouritePosition = 2;
    engine->PlayCurrentFavourite();
    EXPECT_TRUE(engine->IsPlaying());
    engine->PlayNext();
    EXPECT_FALSE(engine->IsPlaying());
    EXPECT_EQ(engine->CurrentStream(), 0u);
}

TEST_F(EngineTest, FavouritesResumeAtTheRestoredRow) {
    QList<TPList> favourites{Plain("wav", true, "f0"), Plain("image", true, "f1")};
    engine->SetFavourites(&favourites);
    session->ResumePending = true;
    session->FavouritePosition = 1;
    session->ResumeSeconds = 4;
    engine->PlayFavourites();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (Started{1, "f1"}));
    EXPECT_NEAR(startSeconds[0], 4.0, 1e-6);
}

TEST_F(EngineTest, BuildingTheCurrentListHoldsTheTick) {
    SetList({Plain("wav", true, "a"), Plain("wav", true, "b")});
    engine->StartPlaying(0);
    session->Building = true;
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(Rows(), QList<int>{0});
    EXPECT_EQ(engine->TimeText(), "");
    session->Building = false;
    Step();
    EXPECT_EQ(Rows(), (QList<int>{0, 1}));
}

}  // namespace
