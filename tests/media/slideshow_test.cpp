// SPDX-License-Identifier: GPL-3.0-or-later
// The slide show's states and its timer.
#include "media/SlideShow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace tb;
using State = SlideShow::State;

namespace {

TEST(SlideShow, StartPauseAndStop) {
    SlideShow show;
    int states = 0;
    QObject::connect(&show, &SlideShow::StateChanged, [&] { ++states; });
    show.Pause();  // never started: nothing
    show.Start(1); // one picture: nothing
    EXPECT_EQ(show.state(), State::Stopped);
    EXPECT_EQ(states, 0);

    show.SetIntervalSeconds(4);
    show.Start(2);
    EXPECT_EQ(show.state(), State::Running);
    EXPECT_TRUE(show.Timer().isActive());
    EXPECT_EQ(show.Timer().interval(), 4000);
    show.Pause();
    EXPECT_EQ(show.state(), State::Paused);
    EXPECT_FALSE(show.Timer().isActive());
    show.Pause();
    EXPECT_EQ(show.state(), State::Running);
    show.StartOrStop(2);  // the full-screen item stops a running show into paused
    EXPECT_EQ(show.state(), State::Paused);
    show.StartOrStop(2);
    EXPECT_EQ(show.state(), State::Running);
    show.Stop();
    EXPECT_EQ(show.state(), State::Stopped);
    EXPECT_FALSE(show.Timer().isActive());
    EXPECT_EQ(states, 6);

    for (const auto& [asked, kept] : {std::pair{0, 1}, {1, 1}, {1000, 1000}, {1001, 1000}, {-5, 1}}) {
        show.SetIntervalSeconds(asked);
        EXPECT_EQ(show.IntervalSeconds(), kept) << asked;
        EXPECT_EQ(show.Timer().interval(), kept * 1000) << asked;
    }
}

TEST(SlideShow, TicksFollowTheTimerAndANewIntervalAppliesAtOnce) {
    SlideShow show;
    int ticks = 0;
    QObject::connect(&show, &SlideShow::Tick, [&] { ++ticks; });
    show.SetIntervalSeconds(1);
    // The clock starts before the timer so that a busy machine can only make
    // the wait look longer; the timer is a coarse one, which may fire up to
    // 5 % early. The upper limits are for a hung timer.
    QElapsedTimer clock;
    clock.start();
    show.Start(3);
    while (ticks < 1 && clock.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(ticks, 1);
    EXPECT_GE(clock.elapsed(), 940);
    // Set while running: the next tick comes after the new interval.
    clock.restart();
    show.SetIntervalSeconds(2);
    EXPECT_TRUE(show.Timer().isActive());
    EXPECT_EQ(show.Timer().interval(), 2000);
    while (ticks < 2 && clock.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(ticks, 2);
    EXPECT_GE(clock.elapsed(), 1880);
}

}  // namespace
