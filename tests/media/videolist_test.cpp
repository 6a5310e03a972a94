// SPDX-License-Identifier: GPL-3.0-or-later
// The video list and its transport over a player that only records what it
// was asked: which clip plays, the lamps, the cursor and selection, the end
// rules, full screen, volume and mute.
#include "media/VideoList.h"

#include "TempDisc.h"
#include "fake_video_player.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <set>

using namespace tb;

namespace {

using FakePlayer = tbtest::FakeVideoPlayer;

// Four clips a, b, c, d in the performer's video folder.
struct Clips {
    tbtest::TempDisc disc;
    // The player is declared before the list, so it is built before the list and outlives it.
    FakePlayer player;
    VideoList list{player};
    QString folder;

    explicit Clips(const std::set<int>& disabled = {}) {
        // Each clip is a one-byte file; the scan goes by name, not by content.
        for (const char* name : {"a.mp4", "b.avi", "c.webm", "d.mkv"}) disc.Write(QStringLiteral("video/P/") + QLatin1String(name), "x");
        folder = disc.Folder() + QStringLiteral("video/P");
        list.ScanVideos(folder);
        // Each row in the set is toggled once after the scan, so it ends up disabled.
        for (int row : disabled) list.ToggleEnabled(row);
    }
};

// Upper and mixed case extensions count as video, other files do not, and a folder named like a
// video is skipped too.
TEST(VideoScan, TakesVideoFilesOfAnyCaseInOrderAndNumbersThem) {
    tbtest::TempDisc disc;
    for (const char* name : {"b clip.MP4", "a.mpeg", "c.WebM", "notes.txt", "d.Mov", "e.mpg", "f.WMV", "g.avi", "h.mkv", "cover.jpg"})
        disc.Write(QStringLiteral("video/P/") + QLatin1String(name), "x");
    disc.MakeFolder(QStringLiteral("video/P/sub.mp4"));
    // Sorted by name, "a.mpeg" comes before "b clip.MP4", and each title drops its extension.
    const QList<TVPList> clips = ScanVideoFolder(disc.Folder() + QStringLiteral("video/P"));
    QStringList titles, numbers;
    for (const TVPList& e : clips) {
        titles << e.Title;
        numbers << e.Number;
        EXPECT_TRUE(e.Enabled);
        EXPECT_TRUE(QFileInfo(e.Path).isFile()) << e.Path.toStdString();
    }
    EXPECT_EQ(titles, (QStringList{"a", "b clip", "c", "d", "e", "f", "g", "h"}));
    // Numbers are strings counting from 1 in the sorted order.
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    // A folder that does not exist yields an empty list.
    EXPECT_TRUE(ScanVideoFolder(disc.Folder() + QStringLiteral("video/none")).isEmpty());
}

TEST(VideoScan, TimeTextIsHoursMinutesSeconds) {
    // Milliseconds are cut down to whole seconds: 3723999 ms is 3723 s, that is 1 h 2 min 3 s, and
    // a negative time reads as zero.
    EXPECT_EQ(VideoTimeText(0), "00:00:00");
    EXPECT_EQ(VideoTimeText(3723999), "01:02:03");
    EXPECT_EQ(VideoTimeText(-5), "00:00:00");
}

// One transport scenario: the rows disabled before it starts, what it does, the titles the player
// was asked to load in order, and the state, selection and cursor it must leave.
struct TransportCase {
    const char* name;
    std::set<int> disabled;
    std::function<void(VideoList&, FakePlayer&)> act;
    QStringList loaded;
    VideoList::State state;
    int selected;
    int cursor;
};

class VideoTransport : public ::testing::TestWithParam<TransportCase> {};

// A fresh four-clip list is built for each case, and the two lamps must always agree with the play
// state.
TEST_P(VideoTransport, FollowsTheListRules) {
    const TransportCase& c = GetParam();
    Clips clips(c.disabled);
    c.act(clips.list, clips.player);
    EXPECT_EQ(clips.player.Loaded, c.loaded);
    EXPECT_EQ(clips.list.PlayState(), c.state);
    EXPECT_EQ(clips.list.Selected(), c.selected);
    EXPECT_EQ(clips.list.Cursor(), c.cursor);
    EXPECT_EQ(clips.list.PlayLamp(), c.state == VideoList::State::Playing);
    EXPECT_EQ(clips.list.PauseLamp(), c.state == VideoList::State::Paused);
}

using S = VideoList::State;

// Some cases depend on how the list skips disabled rows: with rows 0 to 2 disabled, Previous from
// d lands on disabled row 0 and moves forward again onto d, so d is loaded twice; the end of the
// last clip stops, clears the selection and leaves the cursor on row 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoTransport,
    ::testing::Values(
        TransportCase{"PlayWithoutSelectionPlaysTheCursorRow", {}, [](VideoList& l, FakePlayer&) { l.PlayVideo(); },
                      {"a"}, S::Playing, 0, 0},
        TransportCase{"PlayPassesOverDisabledRows", {0, 1}, [](VideoList& l, FakePlayer&) { l.PlayVideo(); },
                      {"c"}, S::Playing, 2, 2},
        TransportCase{"PlayOnADisabledLastRowDoesNothing", {3},
                      [](VideoList& l, FakePlayer&) { l.SetSelected(3); l.PlayVideo(); }, {}, S::Stopped, 3, 3},
        TransportCase{"EndPlaysTheNextEnabledClip", {1},
                      [](VideoList& l, FakePlayer& p) { l.PlayVideo(); p.End(); }, {"a", "c"}, S::Playing, 2, 2},
        TransportCase{"EndOfTheLastClipStopsAndClearsTheSelection", {},
                      [](VideoList& l, FakePlayer& p) { l.DoubleClick(3); p.End(); }, {"d"}, S::Stopped, -1, 3},
        TransportCase{"EndWithOnlyDisabledClipsBelowStops", {2, 3},
                      [](VideoList& l, FakePlayer& p) { l.DoubleClick(1); p.End(); }, {"b"}, S::Stopped, -1, 3},
        TransportCase{"NextOnTheLastRowDoesNothing", {},
                      [](VideoList& l, FakePlayer&) { l.DoubleClick(3); l.Next(); }, {"d"}, S::Playing, 3, 3},
        TransportCase{"NextPlaysTheRowAfterTheCursor", {},
                      [](VideoList& l, FakePlayer&) { l.DoubleClick(1); l.Next(); }, {"b", "c"}, S::Playing, 2, 2},
        TransportCase{"PreviousOnTheFirstRowDoesNothing", {},
                      [](VideoList& l, FakePlayer&) { l.DoubleClick(0); l.Previous(); }, {"a"}, S::Playing, 0, 0},
        TransportCase{"PreviousPassesBackOverDisabledRows", {1, 2},
                      [](VideoList& l, FakePlayer&) { l.DoubleClick(3); l.Previous(); }, {"d", "a"}, S::Playing, 0, 0},
        TransportCase{"PreviousOntoADisabledFirstRowSkipsForwardAgain", {0, 1, 2},
                      [](VideoList& l, FakePlayer&) { l.DoubleClick(3); l.Previous(); }, {"d", "d"}, S::Playing, 3, 3},
        TransportCase{"SpaceWhenStoppedDoesNothing", {},
                      [](VideoList& l, FakePlayer& p) { l.KeySpace(); EXPECT_EQ(p.Pauses + p.Plays, 0); }, {},
                      S::Stopped, -1, 0},
        TransportCase{"PauseTogglesBetweenPlayingAndPaused", {},
                      [](VideoList& l, FakePlayer& p) {
                          l.PlayVideo();
                          l.Pause();
                          EXPECT_EQ(p.Pauses, 1);
                          // Space while paused resumes through the player's play call; the second
                          // Pause then leaves the list paused.
                          l.KeySpace();
                          EXPECT_EQ(p.Plays, 1);
                          l.Pause();
                      },
                      {"a"}, S::Paused, 0, 0},
        TransportCase{"StopPutsOutBothLampsAndFreesTheClip", {},
                      [](VideoList& l, FakePlayer& p) { l.DoubleClick(2); l.Pause(); l.StopVideo(); EXPECT_EQ(p.Stops, 1); },
                      {"c"}, S::Stopped, 2, 2},
        TransportCase{"AnUnplayableClipIsPassedOverAfterItsMessage", {},
                      [](VideoList& l, FakePlayer& p) {
                          l.PlayVideo();
                          // A failure marks the row both disabled and unplayable and shows the
                          // failure in the title until the hold ends.
                          p.Fail();
                          EXPECT_TRUE(l.TitleFailed());
                          EXPECT_FALSE(l.EntryAt(0)->Enabled);
                          EXPECT_TRUE(l.EntryAt(0)->Unplayable);
                          // When the hold ends, the next enabled row, b, is played.
                          l.FailureHoldEnded();
                          EXPECT_FALSE(l.TitleFailed());
                      },
                      {"a", "b"}, S::Playing, 1, 1},
        TransportCase{"AnUnplayableLastClipStops", {},
                      [](VideoList& l, FakePlayer& p) { l.DoubleClick(3); p.Fail(); l.FailureHoldEnded(); }, {"d"},
                      S::Stopped, -1, 3},
        TransportCase{"AnUnplayableClipIsSkippedNextTime", {},
                      [](VideoList& l, FakePlayer& p) {
                          l.DoubleClick(1);
                          p.Fail();
                          l.FailureHoldEnded();
                          // After b failed and c was played, a is started by hand; its end passes
                          // over b, which is still unplayable, and plays c again.
                          l.DoubleClick(0);
                          p.End();
                      },
                      {"b", "c", "a", "c"}, S::Playing, 2, 2},
        TransportCase{"MovedRowsKeepTheCursorOnThePlayingClip", {},
                      [](VideoList& l, FakePlayer& p) {
                          l.PlayVideo();
                          // The playing clip a moves to row 2, so its end plays row 3 (d) rather
                          // than the row after its old position.
                          l.MoveRow(0, 2);  // b c a d
                          EXPECT_TRUE(l.IsPlayingRow(2));
                          EXPECT_FALSE(l.IsPlayingRow(0));
                          p.End();
                      },
                      {"a", "d"}, S::Playing, 3, 3},
        TransportCase{"ADropWithoutSelectionMovesNothing", {},
                      [](VideoList& l, FakePlayer&) {
                          // A move needs a selected row; nothing is selected here, so row 0 still
                          // holds a.
                          l.MoveRow(0, 2);
                          EXPECT_EQ(l.EntryAt(0)->Title, "a");
                      },
                      {}, S::Stopped, -1, 0}),
    [](const ::testing::TestParamInfo<TransportCase>& info) { return std::string(info.param.name); });

TEST(VideoListDisplay, TickShowsThePositionAndStopResetsIt) {
    Clips clips;
    VideoList& l = clips.list;
    EXPECT_FALSE(l.TimeShown());
    l.PlayVideo();
    EXPECT_TRUE(l.TitleShown());
    EXPECT_EQ(l.Title(), "a");
    EXPECT_TRUE(l.TickRunning());
    // 3723000 ms shows as 01:02:03 once Tick reads it from the player.
    clips.player.Pos = 3723000;
    clips.player.Dur = 4000000;
    l.Tick();
    EXPECT_EQ(l.TimeText(), "01:02:03");
    EXPECT_EQ(l.Duration(), 4000000);
    l.SeekTo(60000);
    EXPECT_EQ(clips.player.Sought, 60000);
    // Stopping hides the title and time, stops the tick and resets the position and its text to
    // zero.
    l.StopVideo();
    EXPECT_FALSE(l.TimeShown());
    EXPECT_FALSE(l.TitleShown());
    EXPECT_FALSE(l.TickRunning());
    EXPECT_EQ(l.TimeText(), "00:00:00");
    EXPECT_EQ(l.Position(), 0);
    EXPECT_FALSE(l.IsPlayingRow(0));
}

TEST(VideoListDisplay, FullScreenIsLeftByEscapeAndByTheEndOfTheLastClip) {
    Clips clips;
    VideoList& l = clips.list;
    int changes = 0;
    // The signal counts only real changes: entering twice and leaving twice below make 4, and
    // leaving while not in full screen adds nothing.
    QObject::connect(&l, &VideoList::FullScreenChanged, [&] { ++changes; });
    l.LeaveFullScreen();  // Escape outside full screen
    EXPECT_EQ(changes, 0);
    l.ToggleFullScreen();
    l.LeaveFullScreen();
    EXPECT_FALSE(l.FullScreen());
    l.DoubleClick(3);
    l.ToggleFullScreen();
    EXPECT_TRUE(l.FullScreen());
    // The end of the last clip leaves full screen by itself.
    clips.player.End();
    EXPECT_FALSE(l.FullScreen());
    EXPECT_EQ(changes, 4);
}

TEST(VideoListDisplay, ARescanLeavesTheRunningClipAloneAndResetsTheCursor) {
    Clips clips;
    clips.disc.Write(QStringLiteral("video/Q/z.mp4"), "x");
    VideoList& l = clips.list;
    l.DoubleClick(2);
    // Rescanning into another folder neither stops nor reloads the clip that is playing, and no
    // row of the new list counts as playing.
    l.ScanVideos(clips.disc.Folder() + QStringLiteral("video/Q"));
    EXPECT_EQ(l.PlayState(), S::Playing);
    EXPECT_EQ(clips.player.Stops, 0);
    EXPECT_EQ(l.Cursor(), 0);
    EXPECT_EQ(l.Selected(), -1);
    EXPECT_FALSE(l.IsPlayingRow(0));
}

TEST(VideoListDisplay, StartingOrResumingAClipPausesTheMusic) {
    Clips clips;
    VideoList& l = clips.list;
    int calls = 0;
    // The callback runs when a clip starts or resumes, never on a pause.
    l.SetOnClipStarts([&] { ++calls; });
    l.PlayVideo();
    EXPECT_EQ(calls, 1);
    l.Pause();
    EXPECT_EQ(calls, 1);
    l.Pause();
    EXPECT_EQ(calls, 2);
    l.SetSelected(3);
    l.ToggleEnabled(3);
    // Row 3 is the last row and now disabled, so nothing plays and the callback is not called.
    l.PlayVideo();  // nothing to play: the music is left alone
    EXPECT_EQ(calls, 2);
}

TEST(VideoListDisplay, MuteRemembersTheVolumeAndTheSliderUnmutes) {
    Clips clips;
    VideoList& l = clips.list;
    FakePlayer& p = clips.player;
    l.SetVolume(6000);
    EXPECT_EQ(p.VolumeSet, 6000);
    EXPECT_TRUE(l.SoundOn());
    // Muting sets the volume to 0 and keeps 6000 to bring back on the second toggle.
    l.ToggleMute();
    EXPECT_EQ(l.Volume(), 0);
    EXPECT_EQ(p.VolumeSet, 0);
    EXPECT_FALSE(l.SoundOn());
    l.ToggleMute();
    EXPECT_EQ(l.Volume(), 6000);
    EXPECT_TRUE(l.SoundOn());
    l.SetVolume(0);  // the slider at 0 counts as muted
    EXPECT_FALSE(l.SoundOn());
    l.SetVolume(200);
    EXPECT_TRUE(l.SoundOn());
    // A volume above 10000 is cut down to 10000.
    l.SetVolume(20000);
    EXPECT_EQ(l.Volume(), 10000);
}

}  // namespace
