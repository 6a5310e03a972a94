// SPDX-License-Identifier: GPL-3.0-or-later
// Seamless playing: the next track of an image goes on in the same stream,
// the next file is prepared ahead and takes over on the sample after the
// last one, and whatever changes the plan in between drops what was prepared.
#include "engine_fixtures.h"
#include "playback/Equaliser.h"

namespace {

using namespace enginetest;

constexpr qint64 kStep = 441;   // 10 ms

// A track of the 6 s image at exact INDEX times (CD frames).
TPList Exact(qint64 startFrames, qint64 endFrames, const QString& title) {
    TPList e = Cue(int(startFrames / 75), endFrames < 0 ? -1 : int(endFrames / 75), title);
    e.CueStartFrames = startFrames;
    e.CueEndFrames = endFrames;
    return e;
}

class Seamless : public EngineTest {
protected:
    // Renders in 10 ms steps with a tick after each, until `starts` songs
    // have started or the list ends; the stream handle of every start.
    std::vector<AudioLibrary::Handle> Play(size_t starts) {
        std::vector<AudioLibrary::Handle> handles{engine->CurrentStream()};
        for (int n = 0; n < 2000 && engine->TickRunning() && started.size() < starts; ++n) {
            const size_t before = started.size();
            Step(kStep);
            if (started.size() > before) handles.push_back(engine->CurrentStream());
        }
        return handles;
    }
};

TEST_F(Seamless, NextTrackOfAnImageGoesOnInTheSameStreamAtItsExactStart) {
    // 1.4933 s and 3.9867 s: neither on a whole second nor on a tick.
    SetList({Exact(0, 112, "One"), Exact(112, 299, "Two"), Exact(299, -1, "Three")});
    engine->StartPlaying(0);
    const auto handles = Play(3);
    ASSERT_EQ(Rows(), (QList<int>{0, 1, 2}));
    // No reopen, no seek: one stream throughout, each start within the
    // 10 ms step after the track became audible.
    EXPECT_EQ(handles[1], handles[0]);
    EXPECT_EQ(handles[2], handles[0]);
    EXPECT_GE(startSeconds[1], 112 / 75.0);
    EXPECT_LT(startSeconds[1], 112 / 75.0 + 0.0101);
    EXPECT_GE(startSeconds[2], 299 / 75.0);
    EXPECT_LT(startSeconds[2], 299 / 75.0 + 0.0101);
    // The display is on the new track's own scale.
    EXPECT_EQ(engine->PositionMin(), 3);
    EXPECT_EQ(engine->TimeText(), "00:00");
    EXPECT_EQ(engine->PlayingTitle(), "Three (00:02)");
    EXPECT_TRUE(engine->PlayLamp());
}

TEST_F(Seamless, PreparedFileTakesOverOnItsFirstSample) {
    SetList({Plain("wav"), Plain("ogg"), Plain("mp3")});
    engine->StartPlaying(0);
    // The songs are shorter than the lead time: the next one is ready at once.
    const AudioLibrary::Handle prepared = engine->PreparedStream();
    ASSERT_NE(prepared, 0u);
    EXPECT_EQ(AudioLibrary::ChannelIsActive(prepared), AudioLibrary::ACTIVE_STOPPED);
    const auto handles = Play(3);
    ASSERT_EQ(Rows(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(handles[1], prepared);
    EXPECT_LT(startSeconds[1], 0.0101);
    EXPECT_EQ(engine->PlayingTitle(), "Tag Title (00:01)");
    Run();
    EXPECT_FALSE(engine->TickRunning());
    EXPECT_EQ(engine->PreparedStream(), 0u);
}

// A part of an image that does not follow on (random order) ends exactly at
// its end, and the prepared stream starts the next row at its own start.
TEST_F(Seamless, TrackOutOfOrderEndsAtItsEndAndTheNextStartsAtItsStart) {
    SetList({Exact(150, 300, "Two"), Exact(0, 150, "One")});
    engine->StartPlaying(0);
    const auto handles = Play(2);
    ASSERT_EQ(Rows(), (QList<int>{0, 1}));
    EXPECT_NE(handles[1], handles[0]);
    EXPECT_LT(startSeconds[1], 0.0101);
    Run();
    EXPECT_FALSE(engine->TickRunning());
}

// Stop, a seek, or a list change before the end: what was prepared goes, and
// what the list now says plays.
TEST_F(Seamless, ChangesBeforeTheEndDropThePreparedStream) {
    SetList({Plain("wav"), Plain("ogg"), Plain("mp3")});
    engine->StartPlaying(0);
    AudioLibrary::Handle prepared = engine->PreparedStream();
    ASSERT_NE(prepared, 0u);
    // The next row is unchecked meanwhile: the third row follows instead.
    collection->Lists().Songs[1].Enabled = false;
    Step(kStep);
    EXPECT_EQ(AudioLibrary::ChannelIsActive(prepared), AudioLibrary::ACTIVE_STOPPED);
    EXPECT_NE(engine->PreparedStream(), prepared);
    Play(2);
    EXPECT_EQ(Rows(), (QList<int>{0, 2}));

    prepared = engine->PreparedStream();
    engine->SeekPressed();
    engine->SeekReleased(0);
    EXPECT_EQ(engine->PreparedStream(), 0u);
    AudioLibrary::ChannelIsActive(prepared);   // freed: any answer, no crash

    engine->StopPlay();
    EXPECT_EQ(engine->PreparedStream(), 0u);
    EXPECT_FALSE(engine->NextPlanned());
}

// The equaliser's effects move to the new stream and stay in its hands.
TEST_F(Seamless, EqualiserGoesOnWithTheNextFile) {
    Equaliser eq;
    eq.SetOn(true);
    engine = std::make_unique<PlaybackEngine>(*collection, &eq);
    engine->SetTimerDriven(false);
    QObject::connect(engine.get(), &PlaybackEngine::SongStarted,
                     [this](int row, bool) { started.push_back({row, engine->PlayingEntry().Title}); });
    SetList({Plain("wav"), Plain("ogg")});
    engine->StartPlaying(0);
    const auto fx = eq.EffectHandles();
    Play(2);
    ASSERT_EQ(Rows(), (QList<int>{0, 1}));
    EXPECT_EQ(eq.Stream(), engine->CurrentStream());
    EXPECT_EQ(eq.EffectHandles(), fx);
    AudioLibrary::ParamEqParameters p;
    EXPECT_TRUE(AudioLibrary::FXGetParameters(fx[0], &p));
    eq.SetSliderValue(1, 30);
    EXPECT_TRUE(AudioLibrary::FXGetParameters(fx[0], &p));
    EXPECT_FLOAT_EQ(p.fGain, 15.0f);
}

}  // namespace
