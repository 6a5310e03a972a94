// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/SongList.h"

#include <gtest/gtest.h>

namespace {

using namespace tb;

// showBrowse and playRow are declared before l, so they exist before SongLists takes them. The
// tests then see SongLists' changes to them, such as playRow moving after a shuffle.
struct Lists {
    bool showBrowse = false;
    int playRow = 0;
    SongLists l{showBrowse, playRow};

    void Fill(bool browse, int n, bool emptyTitles = false) {
        // The flag is set first so that ClearShown and AppendShown act on the buffer being filled:
        // browse or current.
        showBrowse = browse;
        l.ClearShown();
        for (int i = 0; i < n; ++i) {
            TPList e;
            e.Title = emptyTitles ? QString() : QString("t%1").arg(i);
            e.Number = QString::number(i + 1);
            l.AppendShown(e);
        }
    }
    // Gives the entry index at each row, top to bottom.
    QList<int> Order(bool browse) const {
        QList<int> out;
        for (const OrderItem& o : browse ? l.BrowseOrder : l.SongOrder) out << o.Index;
        return out;
    }
};

// A generator that walks downwards: the shuffle is then a reversal.
int Downwards(int n) {
    // The static value carries over between calls and between tests, so its sequence depends on
    // earlier calls. For n = 4, starting from 0, it gives 3, 2, 1, 0.
    static int next = 0;
    next = (next + n - 1) % n;
    return next;
}

TEST(SongLists, RandomOrderShufflesAndRestoresAfterDrags) {
    Lists s;
    s.Fill(false, 6);
    s.l.PlayingIndex = 2;
    s.l.ToggleRandomOrder();
    EXPECT_TRUE(s.l.RandomOn);
    QList<int> shuffled = s.Order(false);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (QList<int>{0, 1, 2, 3, 4, 5}));   // every row exactly once
    // Entry 2 was playing, so after the shuffle PlayRow is whichever row now holds entry 2.
    EXPECT_EQ(s.l.SongOrder.at(s.playRow).Index, 2);       // PlayRow follows the playing entry
    EXPECT_EQ(s.l.SavedSongOrder.size(), 6);

    ASSERT_TRUE(s.l.MoveRow(4, 0));   // a drag while shuffled
    // Turning the shuffle off brings back the saved order 0..5, undoing the drag, and puts playRow
    // back on entry 2's row.
    s.l.ToggleRandomOrder();
    EXPECT_FALSE(s.l.RandomOn);
    EXPECT_EQ(s.Order(false), (QList<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(s.playRow, 2);
    EXPECT_TRUE(s.l.SavedSongOrder.isEmpty());
}

TEST(SongLists, DragsMoveRowsNotEntries) {
    Lists s;
    s.Fill(false, 5);
    ASSERT_TRUE(s.l.MoveRow(4, 0));
    EXPECT_EQ(s.Order(false), (QList<int>{4, 0, 1, 2, 3}));
    EXPECT_EQ(s.l.EntryAt(0)->Number, "5");   // the number keeps the build position
    // Row 5 is one past the last of five rows, so the move is refused.
    EXPECT_FALSE(s.l.MoveRow(0, 5));           // below the last row: nothing moves
    EXPECT_FALSE(s.l.MoveRow(-1, 0));
    EXPECT_EQ(s.Order(false), (QList<int>{4, 0, 1, 2, 3}));
}

TEST(SongLists, EmptyListsAndEmptyTitles) {
    Lists s;
    // Shuffling an empty list only sets the flag and saves no order.
    s.l.ToggleRandomOrder();   // an empty list: only the flag changes
    EXPECT_TRUE(s.l.RandomOn);
    EXPECT_TRUE(s.l.SavedSongOrder.isEmpty());
    s.l.ToggleRandomOrder();

    s.Fill(false, 4, true);    // a sheet without TITLE lines
    s.l.ToggleRandomOrder(Downwards);
    EXPECT_EQ(s.Order(false).size(), 4);
    s.l.ToggleRandomOrder();
    EXPECT_EQ(s.Order(false), (QList<int>{0, 1, 2, 3}));
}

TEST(SongLists, AdoptBrowseCarriesTheSavedOrder) {
    Lists s;
    s.Fill(false, 2);
    s.Fill(true, 3);
    // The flag is cleared so the toggle below turns shuffling on for the browse buffer.
    s.l.RandomOn = false;
    s.l.ToggleRandomOrder(Downwards);   // the browse buffer shuffled
    const QList<int> shuffled = s.Order(true);
    // Adopting moves the browse entries, their shuffled order and the saved order into the current
    // list, and empties the browse buffer.
    s.l.AdoptBrowse(1);
    EXPECT_FALSE(s.showBrowse);
    EXPECT_EQ(s.playRow, 1);
    EXPECT_EQ(s.l.Songs.size(), 3);
    EXPECT_EQ(s.Order(false), shuffled);
    EXPECT_TRUE(s.l.BrowseSongs.isEmpty());
    EXPECT_TRUE(s.l.BrowseOrder.isEmpty());
    s.l.ToggleRandomOrder();   // off: the browse buffer's unshuffled order comes back
    EXPECT_EQ(s.Order(false), (QList<int>{0, 1, 2}));
}

TEST(SongLists, ReshuffleAfterBuildOnlyWhenOn) {
    Lists s;
    s.Fill(false, 3);
    // The order is left alone while RandomOn is false. Once it is on, the list is shuffled again
    // and its order saved.
    s.l.ReshuffleAfterBuild(Downwards);
    EXPECT_EQ(s.Order(false), (QList<int>{0, 1, 2}));
    s.l.RandomOn = true;
    s.l.ReshuffleAfterBuild(Downwards);
    EXPECT_TRUE(s.l.RandomOn);
    EXPECT_EQ(s.l.SavedSongOrder.size(), 3);
}

}  // namespace
