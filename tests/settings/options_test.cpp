// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog's rules without its window: speed items, the page it
// remembers, what OK writes, the title-line comparison, and window snapping.
#include "settings/Options.h"
#include "settings/SettingsStore.h"
#include "settings/WindowSnap.h"

#include "TempDisc.h"

#include <gtest/gtest.h>

namespace {

using tb::OptionsState;

// The six listed intervals, 110 down to 10 in steps of 20, map to items 0 through 5 and back
// again; each pair is checked in both directions.
TEST(OptionsSpeeds, ItemsAndIntervalsMapBothWays) {
    const std::pair<int, int> cases[] = {{110, 0}, {90, 1}, {70, 2}, {50, 3}, {30, 4}, {10, 5}};
    for (const auto& [ms, item] : cases) {
        EXPECT_EQ(OptionsState::SpeedItemOf(ms), item) << ms;
        EXPECT_EQ(OptionsState::SpeedOfItem(item), ms) << item;
    }
    // Intervals between the listed steps (40, 100), past either end (0, 111) and negative ones
    // give -1 rather than the nearest item.
    for (int odd : {0, 40, 100, 111, -10}) EXPECT_EQ(OptionsState::SpeedItemOf(odd), -1) << odd;
    // Items outside 0..5 map back to 0, so -1 or 6 yields no interval.
    EXPECT_EQ(OptionsState::SpeedOfItem(-1), 0);
    EXPECT_EQ(OptionsState::SpeedOfItem(6), 0);
}

// Members are built in declaration order, so disc exists before store opens its settings path;
// each test gets its own temporary disc.
struct StoreFixture : ::testing::Test {
    tbtest::TempDisc disc;
    tb::SettingsStore store{disc.SettingsPath()};
    tb::DiscLayout layout;
    tb::UserSettings settings;
    // Options() is the layout's key for the dialog values, used both to seed the stored page and
    // to read them back.
    QString Options() const { return layout.OptionsKey(); }
};

TEST_F(StoreFixture, ShowTakesTheStoredPageAndKeepsAnUnknownSpeed) {
    OptionsState state;
    // A stored page of 5 is kept, while 7 and -1 are both shown as page 0.
    for (const auto& [stored, shown] : std::vector<std::pair<int, int>>{{5, 5}, {7, 0}, {-1, 0}}) {
        tb::SettingsTransaction tx;
        tx.WriteInteger(Options(), "Options", stored);
        ASSERT_TRUE(store.Commit(tx));
        // The speeds 50 and 70 passed here are items 3 and 2 by the mapping above, which is what
        // the check after the loop expects.
        state.Show(store, Options(), settings, 50, 70);
        EXPECT_EQ(state.Page, shown) << stored;
    }
    EXPECT_EQ(state.SpeedItems, (std::array<int, 2>{3, 2}));
    // 40 ms is not in the list: the lists stay as they were, and OK keeps 40.
    settings.ScrollSpeed = 40;
    // With 40 not in the list, Show leaves SpeedItems as the earlier call set them, so the first
    // item is still 3.
    state.Show(store, Options(), settings, 40, 70);
    EXPECT_EQ(state.SpeedItems[0], 3);
    OptionsState fresh;
    // A state never shown with a listed speed has -1 for both items, and Ok still leaves
    // ScrollSpeed at 40 instead of replacing it.
    fresh.Show(store, Options(), settings, 40, 40);
    EXPECT_EQ(fresh.SpeedItems, (std::array<int, 2>{-1, -1}));
    ASSERT_TRUE(fresh.Ok(settings, store, layout));
    EXPECT_EQ(settings.ScrollSpeed, 40);
}

TEST_F(StoreFixture, OkWritesColoursOnlyWhenASwatchWasUsed) {
    OptionsState state;
    state.Show(store, Options(), settings, 50, 50);
    // OK with no swatch chosen writes nothing under the colour and font keys, but it still writes
    // option values such as numerationPls.
    ASSERT_TRUE(state.Ok(settings, store, layout));
    store.Reload();
    EXPECT_TRUE(store.ValueNames(layout.ColorKey()).isEmpty());
    EXPECT_TRUE(store.ValueNames(layout.FontKey()).isEmpty());
    EXPECT_EQ(store.ReadBool(Options(), "numerationPls"), std::optional<bool>(true));

    state.Show(store, Options(), settings, 50, 50);
    int fontColour = -1;
    // The FColorPls entry is found by name, so the test does not depend on its position in
    // OptionColours.
    for (int i = 0; i < int(tb::OptionColours().size()); ++i)
        if (qstrcmp(tb::OptionColours()[i].name, "FColorPls") == 0) fontColour = i;
    ASSERT_GE(fontColour, 0);
    // ChooseColour changes the settings at once; the store is only written by the following Ok.
    state.ChooseColour(fontColour, 0x123456, settings);
    EXPECT_EQ(settings.FColorPls, 0x123456);  // at once, before OK
    ASSERT_TRUE(state.Ok(settings, store, layout));
    store.Reload();
    // Once a swatch was used, OK writes the whole colour set: 22 names under the colour key, while
    // FColorPls goes under the font key.
    EXPECT_EQ(store.ValueNames(layout.ColorKey()).size(), 22);
    EXPECT_EQ(store.ReadInteger(layout.FontKey(), "FColorPls"), std::optional<qint32>(0x123456));
    EXPECT_EQ(store.ReadInteger(layout.ColorKey(), "TimeColor"), std::optional<qint32>(settings.TimeColor));
}

TEST(OptionsTitleLine, ComparisonAfterClosing) {
    struct Case {
        qint32 colourBefore, colourAfter;
        int typeBefore, typeAfter;
        bool scrolling, restart, direction;
    } cases[] = {
        {1, 1, 1, 1, false, false, false},
        {1, 2, 1, 1, false, true, false},   // still text takes the new colour
        {1, 2, 1, 1, true, false, false},   // a scrolling line draws it anyway
        {1, 1, 1, 2, true, false, true},
        {1, 1, 0, 2, false, false, true},   // kept for when the line scrolls
    };
    // A colour change restarts the line only when it is not scrolling, and a change of type sets
    // the direction whether or not it scrolls.
    for (const Case& c : cases) {
        const tb::TitleLineUpdate u =
            tb::CompareTitleLine(c.colourBefore, c.colourAfter, c.typeBefore, c.typeAfter, c.scrolling);
        EXPECT_EQ(u.Restart, c.restart);
        EXPECT_EQ(u.SetDirection, c.direction);
    }
}

TEST(WindowSnap, PullsEdgesWithinTenPixels) {
    const QRect area(0, 0, 1280, 770);  // a work area above a 30-pixel panel
    struct Case {
        QRect frame;
        QPoint expected;
    } cases[] = {
        {{10, 10, 400, 300}, {0, 0}},
        {{11, 11, 400, 300}, {11, 11}},
        {{-8, 200, 400, 300}, {0, 200}},           // partly off the left edge
        {{875, 465, 400, 300}, {880, 470}},        // right and bottom edges
        {{890, 480, 400, 300}, {880, 470}},        // past them
        {{300, 300, 400, 300}, {300, 300}},
        {{5, 100, 1276, 300}, {0, 100}},           // left wins over right
    };
    // Gaps of up to 10 pixels snap: (10,10) goes to (0,0) but (11,11) stays. At (875,465) the
    // 400x300 frame ends at 1275 and 765, 5 short of each edge, so it moves to (880,470). A
    // 1276-wide frame at x 5 is near both sides and goes left.
    for (const Case& c : cases) EXPECT_EQ(tb::SnapToEdges(c.frame, area), c.expected) << c.frame.x();
    // Edges are measured from the area's own origin: (110,60) is 10 from (100,50) and snaps onto
    // it.
    EXPECT_EQ(tb::SnapToEdges(QRect(110, 60, 100, 100), QRect(100, 50, 800, 600)), QPoint(100, 50));
}

}  // namespace
