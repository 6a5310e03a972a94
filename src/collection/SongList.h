// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Song list entries and the two list buffers.
//
// A song list is built from folders, never stored. The current playlist
// (`Songs`, `SongOrder`) is what the player plays; the browse buffer
// (`BrowseSongs`, `BrowseOrder`) holds the list the user looks at while
// another one plays. An order list holds one item per row of the main song
// list, in row order, each carrying the entry's title and its index in the
// entry array: rows are reordered or shuffled without moving entries.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tb {

// The song types the player lists and plays, by file name ending, in lower
// case and in the order the save dialogs offer them.
const QStringList& SongSuffixes();
// True when `name` ends in one of those (any letter case).
bool IsSongFile(const QString& name);

// One song list entry; shared by the current playlist, the browse buffer and
// the favourites list.
struct TPList {
    bool IsCue = false;        // one track of an album stored as one file with a CUE sheet
    bool Enabled = false;      // the check mark; unchecked entries are skipped by playback
    QString Performer;         // CUE tracks: the track's own performer; plain files: empty
    QString CueSheet;          // CUE tracks: the sheet below the music folder ("P/A/x.cue",
                               // "/P/A/x.cue" in the whole-disc list); plain files: empty
    QString Title;
    QString Number;            // running number within the list, from "1"
    QString Path;              // full path of the audio file (CUE: of the whole image)
    QString TextPath;          // full path of the song text without extension
    int CueStart = 0;          // seconds; plain files 0
    int CueEnd = 0;            // seconds; -1 when the image length is unknown
    // The track's exact start and end in CD frames (1/75 s), for playing.
    // Start -1: only the whole seconds above are known. End -1: the track
    // runs to the end of the image (with the start known).
    qint64 CueStartFrames = -1;
    qint64 CueEndFrames = -1;
    QString Duration;          // " mm:ss", empty when lengths are not read
    bool TitleClipped = false; // set by the list drawing when the title did not fit

    bool operator==(const TPList&) const = default;
};

struct OrderItem {
    QString Text;   // the entry's title
    int Index = -1; // index of the entry in its array
    bool operator==(const OrderItem&) const = default;
};

}  // namespace tb

// Both hold only Qt's implicitly shared values and plain numbers, so a list
// that grows moves them as bytes instead of one by one (a whole-disc list of
// 100,000 songs grows without a stall).
Q_DECLARE_TYPEINFO(tb::TPList, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(tb::OrderItem, Q_RELOCATABLE_TYPE);

namespace tb {

using OrderList = QList<OrderItem>;

// The list buffers with random order. `ShowBrowse` and `PlayRow` are the
// run's own flags (the owner binds them); everything else lives here.
class SongLists {
public:
    SongLists(bool& showBrowse, int& playRow) : ShowBrowse(showBrowse), PlayRow(playRow) {}
    SongLists(const SongLists&) = delete;
    SongLists& operator=(const SongLists&) = delete;

    QList<TPList> Songs;
    OrderList SongOrder;
    QList<TPList> BrowseSongs;
    OrderList BrowseOrder;
    OrderList SavedSongOrder;
    OrderList SavedBrowseOrder;
    bool RandomOn = false;
    int PlayingIndex = -1;   // entry index of the song the player opened last

    bool& ShowBrowse;
    int& PlayRow;

    // The buffer the builders fill and the main list shows.
    QList<TPList>& ShownSongs() { return ShowBrowse ? BrowseSongs : Songs; }
    const QList<TPList>& ShownSongs() const { return ShowBrowse ? BrowseSongs : Songs; }
    OrderList& ShownOrder() { return ShowBrowse ? BrowseOrder : SongOrder; }
    const OrderList& ShownOrder() const { return ShowBrowse ? BrowseOrder : SongOrder; }
    int RowCount() const { return int(ShownOrder().size()); }
    // The entry shown at `row` (nullptr outside the list).
    TPList* EntryAt(int row);
    const TPList* EntryAt(int row) const;

    // Empties the shown buffer (the start of every build).
    void ClearShown();
    // Appends an entry and its order item to the shown buffer.
    void AppendShown(const TPList& entry);

    // Makes the browse buffer the current playlist and `row` the current row.
    void AdoptBrowse(int row);

    // Moves the order item at `from` to `to` (drag and drop); false when
    // either row is outside the list.
    bool MoveRow(int from, int to);

    // Flips random order. On: the shown order is saved and shuffled (every row
    // taken exactly once); off: the saved order comes back. With the current
    // playlist shown, PlayRow follows the playing entry. `random(n)` gives a
    // number in 0..n-1 (default: a shared generator).
    void ToggleRandomOrder(const std::function<int(int)>& random = {});
    // The end of a build with random order on: off, then on again, so the new
    // list is shuffled at once and its order saved.
    void ReshuffleAfterBuild(const std::function<int(int)>& random = {});

    // The first row of the current playlist whose entry is the playing one, or -1.
    int RowOfPlaying() const;
};

}  // namespace tb
