// SPDX-License-Identifier: GPL-3.0-or-later
// What the player display shows, and the transport: previous, next, pause,
// stop, mute and volume, seeking, elapsed and remaining time.
#include "engine_fixtures.h"
#include "playback/Equaliser.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

using namespace enginetest;

// ---- The format line, performer line and title of each kind of entry ----------

struct DisplayCase {
    const char* name;
    std::function<TPList(tbtest::TempDisc&)> entry;
    QString format;      // "%1" stands for the bitrate
    QString performer;
    QString title;
    bool caption;
};

// Derives the expected bitrate in Kbps as file bytes over decoded seconds times 125, because 1
// Kbps is 125 bytes per second. For example, a 16000-byte file that decodes to 1.0 s gives 16000 /
// 125 = 128. The decode-only stream is used only to read the length, and it is freed before the
// result is returned.
int Bitrate(const QString& path) {
    using namespace AudioLibrary;
    const Handle h = StreamCreateFile(path, STREAM_DECODE);
    const double seconds = ChannelBytes2Seconds(h, ChannelGetLength(h));
    StreamFree(h);
    return int(std::nearbyint(double(QFileInfo(path).size()) / (seconds * 125.0)));
}

// Combines the engine fixture with one DisplayCase per instance.
class Display : public EngineTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(Display, FormatPerformerAndTitle) {
    const DisplayCase& c = GetParam();
    // The case builds its entry from the fixture's temporary disc, so a case can copy files into
    // it before the list is set.
    const TPList e = c.entry(disc);
    SetList({e});
    QStringList captions, texts;
    // Both handlers are connected before StartPlaying, so signals sent while the song starts are
    // caught.
    QObject::connect(engine.get(), &PlaybackEngine::CaptionRequested, [&](const QString& t) { captions << t; });
    QObject::connect(engine.get(), &PlaybackEngine::SongTextRequested, [&](const QString& t) { texts << t; });
    engine->StartPlaying(0);
    ASSERT_TRUE(engine->IsPlaying());
    // Only a format containing "%1" gets the bitrate, measured from the file the entry points to
    // after the case has built it. The wav cases compare the text as written.
    EXPECT_EQ(engine->FormatLine(), c.format.contains("%1") ? c.format.arg(Bitrate(e.Path)) : c.format);
    EXPECT_EQ(engine->PerformerLine(), c.performer);
    EXPECT_EQ(engine->PlayingTitle(), c.title);
    // A caption is expected exactly once, as "performer - title", and only for cases that set
    // caption. The other cases expect none.
    EXPECT_EQ(captions, c.caption ? QStringList{c.performer + " - " + c.title} : QStringList{});
    // Every case expects exactly one song text request, carrying the entry's TextPath.
    EXPECT_EQ(texts, QStringList{e.TextPath});
    EXPECT_TRUE(engine->FormatVisible());
    EXPECT_TRUE(engine->TitleVisible());
    EXPECT_TRUE(engine->PlayLamp());
    EXPECT_FALSE(engine->PauseLamp());
    EXPECT_TRUE(engine->MetersVisible());
    // 2 is the playing thumbnail picture. The stop and pause tests below expect 1.
    EXPECT_EQ(engine->ThumbPicture(), 2);
}

// Instance names come from each case's name field. The wav cases show the sample rate instead of a
// bitrate. The ogg case has no tags, so it falls back to the entry's own title and an empty
// performer.
INSTANTIATE_TEST_SUITE_P(
    Engine, Display,
    ::testing::Values(
        DisplayCase{"WavShowsItsRate", [](tbtest::TempDisc&) { return Plain("wav", true, "Wave"); },
                    "44100 Hz-wav", "", "Wave (00:01)", false},
        DisplayCase{"WavExtensionAsWritten",
                    [](tbtest::TempDisc& d) {
                        // Copies the plain wav to "Loud.WAV" inside the disc and points the entry
                        // at the copy, so the format line must keep the upper-case extension.
                        TPList e = Plain("wav", true, "Upper");
                        const QString p = d.Folder() + "Loud.WAV";
                        QFile::copy(e.Path, p);
                        e.Path = p;
                        return e;
                    },
                    "44100 Hz-WAV", "", "Upper (00:01)", false},
        DisplayCase{"TagsOfAnMp3", [](tbtest::TempDisc&) { return Plain("mp3", true, "Entry"); },
                    "%1 Kbps-mp3", "Tag Artist", "Tag Title (00:01)", true},
        DisplayCase{"NoTagsFallBackToTheEntry", [](tbtest::TempDisc&) { return Plain("ogg", true, "Entry"); },
                    "%1 Kbps-ogg", "", "Entry (00:01)", true},
        DisplayCase{"CueTrackFromItsEntry", [](tbtest::TempDisc&) { return Cue(2, 4, "Two"); },
                    "%1 Kbps-flac", "Voice Two", "Two (00:02)", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Favourites have no one performer in the selector: a song without an artist
// tag shows its own performer folder.
TEST_F(EngineTest, FavouritesShowTheSongsOwnPerformer) {
    QList<TPList> favourites;
    for (const auto& [kind, where] : {std::pair{"wav", "Sounds/Perf Name/Album/x.wav"},
                                      std::pair{"ogg", "Sounds/Other/Album/y.ogg"}}) {
        TPList e = Plain(kind);
        // The folders are created first because QFile::copy does not create missing directories.
        disc.MakeFolder(QFileInfo(where).path());
        ASSERT_TRUE(QFile::copy(e.Path, disc.Folder() + where));
        e.Path = disc.Folder() + where;
        favourites.append(e);
    }
    // Passes the address of the local list, which lives until the end of the test.
    engine->SetFavourites(&favourites);
    engine->PlayFavourites();
    EXPECT_EQ(engine->PerformerLine(), "Perf Name");
    engine->PlayNext();
    EXPECT_EQ(engine->PerformerLine(), "Other");
}

// The measure callback stands in for the performer's text width. At 100 the performer keeps its
// own line. At 156 the title line becomes wide and carries "artist - title" between the
// decorations, and the separate performer line is hidden.
TEST_F(EngineTest, TitleLineCarriesAWidePerformer) {
    SetList({Plain("mp3")});
    int width = 100;
    // The lambda captures width by reference, so changing width later changes what the engine
    // measures.
    engine->SetPerformerMeasure([&](const QString&) { return width; });
    engine->StartPlaying(0);
    TitleLine t = engine->TitleLayout();
    EXPECT_FALSE(t.Wide);
    EXPECT_TRUE(engine->PerformerVisible());
    EXPECT_EQ(t.Plain, "Tag Title (00:01)");
    // The four pieces are the opening decoration, the performer part (empty when not wide), the
    // title part and the closing decoration.
    EXPECT_EQ(QStringList({t.Text1, t.Text2, t.Text3, t.Text4}),
              QStringList({"   .:: ", "", "Tag Title (00:01)", " ::.   "}));

    width = 156;
    // Restarting the song makes the engine lay out the title line again with the new width.
    engine->StartPlaying(0);
    t = engine->TitleLayout();
    EXPECT_TRUE(t.Wide);
    EXPECT_FALSE(engine->PerformerVisible());
    EXPECT_EQ(QStringList({t.Text1, t.Text2, t.Text3, t.Text4}),
              QStringList({"   .:: ", "Tag Artist", " - Tag Title (00:01)", " ::.   "}));
}

// ---- Elapsed and remaining time -------------------------------------------------

struct TimeCase {
    const char* name;
    // Picks a cue track with bar bounds 2 to 4 instead of the whole plain file, whose bar runs
    // from 0 to 6.
    bool cue;
    // Absolute position in the file to seek to, in seconds.
    int seekTo;
    // Copied into the TimeBack setting, which switches the text to the time remaining.
    bool remaining;
    QString text;
    int barMin, barMax, bar;
};

class TimeDisplay : public EngineTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(TimeDisplay, ShowsElapsedOrRemaining) {
    const TimeCase& c = GetParam();
    // The Cue(2, 4) arguments match the cue cases' bar bounds of 2 and 4.
    SetList({c.cue ? Cue(2, 4, "t") : Plain("image")});
    session->Settings().TimeBack = c.remaining;
    engine->StartPlaying(0);
    engine->SeekPressed();
    engine->SeekReleased(c.seekTo);
    Step(0);
    EXPECT_EQ(engine->TimeText(), c.text);
    EXPECT_EQ(engine->PositionMin(), c.barMin);
    EXPECT_EQ(engine->PositionMax(), c.barMax);
    EXPECT_EQ(engine->Position(), c.bar);
}

// Worked values: the plain file is 6 s long, so a seek to 2 shows 00:02, or 6 - 2 = 4 remaining as
// -00:04. For the cue track from 2 to 4, a seek to 3 shows 3 - 2 = 1 elapsed and 4 - 3 = 1
// remaining. The bar keeps file positions, so it runs from 2 to 4 at 3.
INSTANTIATE_TEST_SUITE_P(Engine, TimeDisplay,
                         ::testing::Values(TimeCase{"Elapsed", false, 2, false, "00:02", 0, 6, 2},
                                           TimeCase{"Remaining", false, 2, true, "-00:04", 0, 6, 2},
                                           TimeCase{"CueElapsedFromTrackStart", true, 3, false, "00:01", 2, 4, 3},
                                           TimeCase{"CueRemainingToTrackEnd", true, 3, true, "-00:01", 2, 4, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Twelve ticks bring the bar to 1. While the bar is held, ten more ticks leave it at 1 even though
// the time text moves on.
TEST_F(EngineTest, HeldPositionBarIsNotMovedAndSeeksOnlyOnRelease) {
    SetList({Plain("image")});
    engine->StartPlaying(0);
    for (int i = 0; i < 12; ++i) Step();
    EXPECT_EQ(engine->Position(), 1);
    engine->SeekPressed();
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(engine->Position(), 1);
    EXPECT_EQ(engine->TimeText(), "00:02");   // the time display goes on
    engine->SeekReleased(4);
    // Read before any tick, to show that the seek happens in SeekReleased itself. The bar only
    // catches up at the next Step.
    EXPECT_NEAR(Seconds(), 4.0, 1e-6);
    Step();
    EXPECT_EQ(engine->Position(), 4);
    EXPECT_FALSE(engine->PositionHeld());
}

// ---- Previous and next ------------------------------------------------------------

struct NavCase {
    const char* name;
    // One checked flag per row. Unchecked rows are passed over by next and previous.
    QList<bool> enabled;
    int from;
    bool next;   // else previous
    bool loop;
    int row;      // PlayRow afterwards
    int playing;  // the row whose song is heard
    // Counts the first start made by PlayCurrent as well.
    int starts;   // songs started in all
};

class Navigation : public EngineTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(Navigation, MovesToTheRightRow) {
    const NavCase& c = GetParam();
    QList<TPList> list;
    // Each row's title is its index, so PlayingEntry().Title names the row being heard.
    for (int i = 0; i < c.enabled.size(); ++i) list.append(Plain("wav", c.enabled[i], QString::number(i)));
    SetList(list);
    session->Settings().PlayLoopOn = c.loop;
    session->PlayRow = c.from;
    engine->PlayCurrent();
    ASSERT_EQ(started.size(), 1u);
    if (c.next) engine->PlayNext();
    else engine->PlayPrevious();
    EXPECT_EQ(int(started.size()), c.starts);
    EXPECT_EQ(session->PlayRow, c.row);
    EXPECT_EQ(engine->PlayingEntry().Title, QString::number(c.playing));
}

// "NextBeforeUncheckedTailKeepsPlaying" moves PlayRow to 2 without starting anything, so row 1 is
// still heard. In "PreviousFromTheFirstCheckedRowReplaysIt" there is no checked row above row 2,
// so row 2 starts again and the start count reaches 2. With loop on, next on the last row still
// does not wrap.
INSTANTIATE_TEST_SUITE_P(
    Engine, Navigation,
    ::testing::Values(NavCase{"NextPlaysTheFollowingRow", {1, 1, 1}, 0, true, false, 1, 1, 2},
                      NavCase{"NextSkipsUnchecked", {1, 0, 1}, 0, true, false, 2, 2, 2},
                      NavCase{"NextOnTheLastRowDoesNothing", {1, 1}, 1, true, false, 1, 1, 1},
                      NavCase{"NextOnTheLastRowDoesNothingWithLoop", {1, 1}, 1, true, true, 1, 1, 1},
                      NavCase{"NextBeforeUncheckedTailKeepsPlaying", {1, 1, 0}, 1, true, false, 2, 1, 1},
                      NavCase{"PreviousPlaysTheRowAbove", {1, 1, 1}, 2, false, false, 1, 1, 2},
                      NavCase{"PreviousOnRowZeroDoesNothing", {1, 1}, 0, false, false, 0, 0, 1},
                      NavCase{"PreviousWalksBackOverUnchecked", {1, 0, 0, 1}, 3, false, false, 0, 0, 2},
                      NavCase{"PreviousStopsAtTheNearestChecked", {0, 1, 0, 1}, 3, false, false, 1, 1, 2},
                      NavCase{"PreviousFromTheFirstCheckedRowReplaysIt", {0, 0, 1}, 2, false, false, 2, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, TransportIsIgnoredBeforePlayAndAfterStop) {
    SetList({Plain("wav", true, "0"), Plain("wav", true, "1")});
    // No song has started yet, so next, previous and pause must start nothing and leave the pause
    // flag clear.
    engine->PlayNext();
    engine->PlayPrevious();
    engine->TogglePause();
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(engine->Paused());

    // Both are set before playing so the test can show that StopPlay resets them to -1 and "".
    session->PerformerMarkRow = 3;
    session->PlayAlbum = "A";
    engine->StartPlaying(0);
    for (int i = 0; i < 5; ++i) Step();
    // The handle is kept to show that StopPlay leaves the same stream open and rewinds it to 0,
    // instead of freeing it.
    const auto stream = engine->CurrentStream();
    engine->StopPlay();
    // The stream stays open at its start; the display is cleared.
    EXPECT_EQ(engine->CurrentStream(), stream);
    EXPECT_EQ(AudioLibrary::ChannelGetPosition(stream), 0);
    EXPECT_FALSE(engine->IsPlaying());
    EXPECT_FALSE(engine->TickRunning());
    EXPECT_EQ(session->PerformerMarkRow, -1);
    EXPECT_EQ(session->PlayAlbum, "");
    EXPECT_EQ(engine->TimeText(), "");
    EXPECT_EQ(engine->PlayingTitle(), "");
    EXPECT_EQ(engine->Position(), 0);
    EXPECT_FALSE(engine->FormatVisible() || engine->PerformerVisible() || engine->TitleVisible());
    EXPECT_FALSE(engine->PlayLamp() || engine->PauseLamp() || engine->MetersVisible());
    EXPECT_EQ(engine->ThumbPicture(), 1);

    // After a stop, pause and next are ignored, just as before the first play.
    engine->TogglePause();
    engine->PlayNext();
    EXPECT_FALSE(engine->Paused());
    EXPECT_EQ(started.size(), 1u);
}

// StopPlay while the browse view is shown swaps the browsed songs into the main list, selects row
// 0 and leaves the browse view.
TEST_F(EngineTest, StopAdoptsTheBrowsedList) {
    SetList({Plain("wav", true, "old")});
    engine->StartPlaying(0);
    session->ShowBrowse = true;
    collection->Lists().BrowseSongs = {Plain("ogg", true, "x")};
    collection->Lists().BrowseOrder = {{"x", 0}};
    engine->StopPlay();
    EXPECT_FALSE(session->ShowBrowse);
    EXPECT_EQ(collection->Lists().Songs.at(0).Title, "x");
    EXPECT_EQ(session->PlayRow, 0);
}

TEST_F(EngineTest, PauseHoldsTheSongAndSurvivesASongChange) {
    SetList({Plain("wav", true, "0"), Plain("wav", true, "1")});
    engine->StartPlaying(0);
    Step();
    engine->TogglePause();
    EXPECT_TRUE(engine->Paused());
    EXPECT_TRUE(engine->PauseLamp());
    EXPECT_FALSE(engine->PlayLamp());
    EXPECT_TRUE(engine->TaskbarPaused());
    EXPECT_EQ(engine->ThumbPicture(), 1);
    // A paused stream still counts as playing. Thirty ticks neither move the position nor start
    // another song.
    EXPECT_TRUE(engine->IsPlaying());   // a paused stream counts as active
    const double at = Seconds();
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(started.size(), 1u);
    EXPECT_DOUBLE_EQ(Seconds(), at);

    // Another song starts; the flag stays, so the next press only "resumes".
    engine->PlayNext();
    EXPECT_TRUE(engine->Paused());
    EXPECT_TRUE(engine->PlayLamp());
    engine->TogglePause();
    EXPECT_FALSE(engine->Paused());
    EXPECT_EQ(AudioLibrary::ChannelIsActive(engine->CurrentStream()), AudioLibrary::ACTIVE_PLAYING);
    engine->TogglePause();
    EXPECT_EQ(AudioLibrary::ChannelIsActive(engine->CurrentStream()), AudioLibrary::ACTIVE_PAUSED);
}

// ---- Mute and volume --------------------------------------------------------------

float StreamVolume(const PlaybackEngine& e) {
    // Starts at -1 so that a failed attribute read cannot pass for a real volume.
    float v = -1;
    AudioLibrary::ChannelGetAttribute(e.CurrentStream(), AudioLibrary::ATTRIB_VOL, &v);
    return v;
}

TEST_F(EngineTest, MuteRestoresTheVolumeKeptBeforeIt) {
    // Set before the engine is recreated, so the new engine starts from level 60, which the stream
    // gets as 0.6 (level / 100).
    session->Settings().VolumeLevel = 60;
    engine = std::make_unique<PlaybackEngine>(*collection);
    engine->SetTimerDriven(false);
    SetList({Plain("image")});
    engine->StartPlaying(0);
    EXPECT_FLOAT_EQ(StreamVolume(*engine), 0.6f);

    engine->VolumePressed();
    EXPECT_TRUE(engine->VolumeLabelVisible());
    EXPECT_FALSE(engine->TitleVisible());
    // The level comes from SetVolume. The 40 passed to VolumeReleased does not change it, so the
    // stored level is 70.
    engine->SetVolume(70);
    EXPECT_EQ(engine->VolumeLabelText(), session->Texts().Volume + " - 70");
    engine->VolumeReleased(40);
    EXPECT_FALSE(engine->VolumeLabelVisible());
    EXPECT_TRUE(engine->TitleVisible());
    EXPECT_TRUE(engine->PerformerVisible());
    EXPECT_EQ(session->Settings().VolumeLevel, 70);

    // Muting sets the bar and the stream to 0. Unmuting brings back the 70 that was kept, which
    // the stream gets as 0.7.
    engine->ToggleMute();
    EXPECT_EQ(engine->Volume(), 0);
    EXPECT_FALSE(engine->SpeakerOn());
    EXPECT_TRUE(engine->MuteTag());
    EXPECT_FLOAT_EQ(StreamVolume(*engine), 0.0f);
    engine->ToggleMute();
    EXPECT_EQ(engine->Volume(), 70);
    EXPECT_TRUE(engine->SpeakerOn());
    EXPECT_FALSE(engine->MuteTag());
    EXPECT_FLOAT_EQ(StreamVolume(*engine), 0.7f);

    // Moving the bar up after a mute clears it and shows the speaker again.
    engine->ToggleMute();
    engine->SetVolume(20);
    EXPECT_TRUE(engine->SpeakerOn());
    EXPECT_FALSE(engine->MuteTag());

    // Dragged to 0: the picture stays, and unmuting restores the 0 kept at release.
    engine->VolumePressed();
    engine->SetVolume(0);
    engine->VolumeReleased(200);
    EXPECT_FALSE(engine->PerformerVisible());
    EXPECT_TRUE(engine->SpeakerOn());
    engine->ToggleMute();
    EXPECT_EQ(engine->Volume(), 0);
    EXPECT_FLOAT_EQ(StreamVolume(*engine), 0.0f);

    // The next song starts at the bar's volume.
    engine->SetVolume(30);
    engine->StartPlaying(0);
    EXPECT_FLOAT_EQ(StreamVolume(*engine), 0.3f);
}

TEST_F(EngineTest, LoopAndRemainingModesAreTheSettings) {
    EXPECT_FALSE(engine->LoopOn());
    // The toggles write straight into the session settings, and LoopOn and RemainingMode read them
    // back.
    engine->ToggleLoop();
    EXPECT_TRUE(session->Settings().PlayLoopOn);
    EXPECT_TRUE(engine->LoopOn());
    engine->ToggleRemaining();
    EXPECT_TRUE(session->Settings().TimeBack);
    EXPECT_TRUE(engine->RemainingMode());
}

}  // namespace

namespace {

using namespace enginetest;

TEST_F(EngineTest, PerformerPickedWhileIdleStopsTheTickAndClearsTheLamps) {
    SetList({Plain("wav")});
    engine->StartPlaying(0);
    for (int i = 0; i < 5; ++i) Step();
    // Renders 44100 frames, one second at 44.1 kHz, without a tick, so the song has ended before
    // the engine ticks again.
    AudioLibrary::Render(44100);   // the song ends before the next tick
    ASSERT_FALSE(engine->IsPlaying());
    // The collection's signal is emitted directly. With nothing playing, it must stop the tick,
    // zero the bar and turn both lamps off.
    emit collection->IdlePerformerPicked();
    EXPECT_FALSE(engine->TickRunning());
    EXPECT_EQ(engine->Position(), 0);
    EXPECT_FALSE(engine->PlayLamp() || engine->PauseLamp());
}

}  // namespace

namespace {

using namespace enginetest;

TEST_F(EngineTest, EachNewStreamGetsTheEqualiser) {
    Equaliser eq;
    eq.SetOn(true);
    // The engine receives the address of the local equaliser.
    engine = std::make_unique<PlaybackEngine>(*collection, &eq);
    engine->SetTimerDriven(false);
    SetList({Plain("wav", true, "0"), Plain("ogg", true, "1")});
    engine->StartPlaying(0);
    const auto first = engine->CurrentStream();
    EXPECT_EQ(eq.Stream(), first);
    // Indexes 0 and 9 are the first and last of the ten band effects.
    EXPECT_NE(eq.EffectHandles()[0], 0u);
    engine->PlayNext();
    EXPECT_NE(engine->CurrentStream(), first);
    EXPECT_EQ(eq.Stream(), engine->CurrentStream());
    EXPECT_NE(eq.EffectHandles()[9], 0u);
    // Freeing the stream also clears the equaliser's stream, so neither keeps a freed handle.
    engine->FreeStream();
    EXPECT_EQ(engine->CurrentStream(), 0u);
    EXPECT_EQ(eq.Stream(), 0u);
    // Destroys the engine while the equaliser it was given still exists. The fixture's engine
    // would otherwise outlive the local eq.
    engine.reset();
}

}  // namespace
