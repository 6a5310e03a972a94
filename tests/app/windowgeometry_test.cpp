// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowGeometry, StoredValuesAreHeldOnTheScreens) {
    const QList<QRect> screens{QRect(0, 0, 1280, 800), QRect(1280, 0, 1920, 1080)};
    const QSize minimum(1, 570);
    const struct {
        qint64 left, top, width, height;
        QRect expected;
    } cases[] = {
        {100, 50, 820, 570, QRect(100, 50, 820, 570)},                   // as stored
        {1300, 20, 1000, 700, QRect(1300, 20, 1000, 700)},               // on the second screen
        {2147483000, 2147483000, 1000, 1000, QRect(280, 0, 1000, 800)},  // far off: onto the first
        {10, 10, 100000, 100000, QRect(0, 0, 1280, 800)},                // no larger than the screen
        {-2147483647, -2147483647, 2147483647, 2147483647, QRect(0, 0, 1280, 800)},
        {1200, 700, 820, 300, QRect(460, 230, 820, 570)},                // moved back, held at the minimum
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        EXPECT_EQ(tb::RestoredGeometry(c.left, c.top, c.width, c.height, screens, minimum), c.expected);
    }
    EXPECT_EQ(tb::RestoredGeometry(5, 5, 1000000000, 10, {}, minimum), QRect(0, 0, 16384, 570));
}

}  // namespace
