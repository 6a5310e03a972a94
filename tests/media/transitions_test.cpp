// SPDX-License-Identifier: GPL-3.0-or-later
// Every effect of the transition pool drawn at the start, half way and the end.
#include "media/Transitions.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// A picture that is not uniform, so a moved or mirrored copy differs.
QImage Picture(QColor a, QColor b, QSize size = {160, 120}) {
    // Premultiplied ARGB is used for both pictures so the rendered frames can be compared with
    // them pixel for pixel.
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(a);
    QPainter p(&img);
    // Only the top-left third by half takes the second colour; at the default 160 by 120 that is a
    // 53 by 60 block, so any shift or mirror changes some pixels.
    p.fillRect(QRect(0, 0, size.width() / 3, size.height() / 2), b);
    return img;
}

// The pool must hold exactly 19 entries whose durations add up to 24000 ms, with index 4 a
// two-second blur.
TEST(Transitions, PoolEntriesAndTheirDurations) {
    const auto& pool = TransitionPool();
    ASSERT_EQ(pool.size(), 19u);
    int total = 0;
    for (const Transition& t : pool) total += t.DurationMs;
    EXPECT_EQ(total, 24000);
    EXPECT_EQ(pool.at(4).Kind, TransitionKind::Blur);
    EXPECT_EQ(pool.at(4).DurationMs, 2000);
}

TEST(Transitions, EveryEffectGoesFromTheOldPictureToTheNew) {
    const QImage from = Picture(Qt::red, Qt::yellow);
    const QImage to = Picture(Qt::blue, Qt::green);
    const auto& pool = TransitionPool();
    for (size_t i = 0; i < pool.size(); ++i) {
        // Entries that draw a random direction are tried in all four directions 0 to 3; every
        // other entry only with direction 0.
        for (int d = 0; d < (pool[i].RandomDirection ? 4 : 1); ++d) {
            Transition t = pool[i];
            t.Direction = static_cast<TransitionDirection>(d);
            // A fixed seed keeps any seeded effect the same on every run.
            t.Seed = 77;
            const QImage start = RenderTransition(t, from, to, 0.0);
            const QImage half = RenderTransition(t, from, to, 0.5);
            const QImage end = RenderTransition(t, from, to, 1.0);
            const std::string at = "pool entry " + std::to_string(i) + " direction " + std::to_string(d);
            // Progress 0 must give the old picture exactly and progress 1 the new one exactly.
            EXPECT_EQ(start, from) << at;
            EXPECT_EQ(end, to) << at;
            // The size is asserted first, so the two inequalities below compare frames of the same
            // size.
            ASSERT_EQ(half.size(), to.size()) << at;
            EXPECT_NE(half, from) << at;
            EXPECT_NE(half, to) << at;
        }
    }
}

TEST(Transitions, DirectionsMoveTheEdgeTheirWay) {
    // Only the size and format of this image matter; the two copies below are filled before use.
    const QImage from(QSize(100, 80), QImage::Format_ARGB32_Premultiplied);
    QImage red = from, blue = from;
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    const struct {
        TransitionDirection d;
        // At progress 0.5 the point isNew must already show the new colour and isOld must still
        // show the old one.
        QPoint isNew, isOld;
    } cases[] = {
        {TransitionDirection::LeftToRight, {10, 40}, {90, 40}},
        {TransitionDirection::RightToLeft, {90, 40}, {10, 40}},
        {TransitionDirection::TopToBottom, {50, 5}, {50, 75}},
        {TransitionDirection::BottomToTop, {50, 75}, {50, 5}},
    };
    for (const auto& c : cases) {
        // A wipe is used because its edge sits half way at progress 0.5; on 100 px, x = 10 is
        // passed and x = 90 is not for left to right.
        Transition t{TransitionKind::Wipe, 1000, true, c.d, 1};
        const QImage half = RenderTransition(t, red, blue, 0.5);
        // The direction is streamed as an int so a failure names the case.
        EXPECT_EQ(half.pixelColor(c.isNew), QColor(Qt::blue)) << int(c.d);
        EXPECT_EQ(half.pixelColor(c.isOld), QColor(Qt::red)) << int(c.d);
    }
}

TEST(Transitions, PickDrawsADirectionOnlyForDirectionalEntries) {
    int calls = 0;
    // Entry 11 (push, random direction): pool index, then direction 3.
    const QList<int> answers{11, 3, 5};
    // The callback answers from the list in order; past its end QList::value gives 0.
    const Transition t = PickTransition([&](int) { return answers.value(calls++); });
    EXPECT_EQ(t.Kind, TransitionKind::Push);
    // The second answer, 3, became the direction, and it reads as bottom to top.
    EXPECT_EQ(t.Direction, TransitionDirection::BottomToTop);
    calls = 0;
    // The first answer, 0, picks pool entry 0 (a blend) and every later call answers 2.
    const Transition blend = PickTransition([&](int) { return calls++ == 0 ? 0 : 2; });
    EXPECT_EQ(blend.Kind, TransitionKind::Blend);
    // Entry 0 draws no direction, so the callback is asked exactly twice.
    EXPECT_EQ(calls, 2);  // the pick and the seed, no direction
}

}  // namespace
