// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/SongList.h"

#include <QRandomGenerator>

namespace tb {

// This is the listing order; FindSiblingAudio sorts its own copy.
const QStringList& SongSuffixes() {
    static const QStringList suffixes = {QStringLiteral("mp3"), QStringLiteral("wma"), QStringLiteral("ogg"),
                                         QStringLiteral("wav"), QStringLiteral("ape"), QStringLiteral("flac")};
    return suffixes;
}

// Only the text after the last dot counts, lower-cased: "Live.FLAC" is a song file, "notes" and
// "a.mp3.txt" are not.
bool IsSongFile(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && SongSuffixes().contains(name.mid(dot + 1).toLower());
}

// row is a position in the shown order; its Index chooses the entry among the shown songs. Either
// being out of range gives null.
TPList* SongLists::EntryAt(int row) {
    OrderList& order = ShownOrder();
    if (row < 0 || row >= order.size()) return nullptr;
    QList<TPList>& songs = ShownSongs();
    const int index = order.at(row).Index;
    if (index < 0 || index >= songs.size()) return nullptr;
    return &songs[index];
}

const TPList* SongLists::EntryAt(int row) const {
    return const_cast<SongLists*>(this)->EntryAt(row);
}

void SongLists::ClearShown() {
    ShownOrder().clear();
    ShownSongs().clear();
}

void SongLists::AppendShown(const TPList& entry) {
    QList<TPList>& songs = ShownSongs();
    songs.append(entry);
    // The order item points at the new last index, so appended entries show in the order added.
    ShownOrder().append(OrderItem{entry.Title, int(songs.size() - 1)});
}

// The browse list becomes the play list and the browse lists are emptied; a saved random order
// carries over only when random play is on and the browse list was shown, so turning random off
// later restores the browse order.
void SongLists::AdoptBrowse(int row) {
    const bool browseShown = ShowBrowse;
    Songs = BrowseSongs;
    SongOrder = BrowseOrder;
    if (RandomOn && browseShown) SavedSongOrder = SavedBrowseOrder;
    ShowBrowse = false;
    PlayRow = row;
    BrowseSongs.clear();
    BrowseOrder.clear();
}

bool SongLists::MoveRow(int from, int to) {
    OrderList& order = ShownOrder();
    if (from < 0 || to < 0 || from >= order.size() || to >= order.size()) return false;
    order.move(from, to);
    return true;
}

namespace {

int DefaultRandom(int n) { return int(QRandomGenerator::global()->bounded(n)); }

}  // namespace

// Turning random on keeps the shown order in the saved list of whichever list is shown, then
// rebuilds it by rejection draws; turning it off restores the saved order. An injected random
// function lets the draw be fixed; values out of range or already taken are ignored.
void SongLists::ToggleRandomOrder(const std::function<int(int)>& random) {
    RandomOn = !RandomOn;
    OrderList& order = ShownOrder();
    OrderList& saved = ShowBrowse ? SavedBrowseOrder : SavedSongOrder;
    if (RandomOn) {
        if (!order.isEmpty()) {
            saved = order;
            const OrderList pool = order;
            const int n = int(pool.size());
            QList<bool> taken(n, false);
            order.clear();
            // Draw rows at random until each has been taken once; the last few
            // are found by drawing too, as a plain draw would.
            int left = n;
            while (left > 0) {
                const int r = random ? random(n) : DefaultRandom(n);
                if (r < 0 || r >= n || taken[r]) continue;
                taken[r] = true;
                order.append(pool.at(r));
                --left;
            }
        }
    } else {
        order = saved;
        saved.clear();
    }
    // Reordering moves the playing song's row, so PlayRow is looked up again in the play order.
    if (!ShowBrowse) {
        const int row = RowOfPlaying();
        if (row >= 0) PlayRow = row;
    }
}

// Turning random off first makes the toggle save the freshly built order and shuffle it anew.
void SongLists::ReshuffleAfterBuild(const std::function<int(int)>& random) {
    if (!RandomOn) return;
    RandomOn = false;
    ToggleRandomOrder(random);
}

// Searches the play order, not the shown one; -1 when the playing index is not in it.
int SongLists::RowOfPlaying() const {
    for (int r = 0; r < SongOrder.size(); ++r)
        if (SongOrder.at(r).Index == PlayingIndex) return r;
    return -1;
}

}  // namespace tb
