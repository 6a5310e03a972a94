// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The favourites list of the Favourites tab: the loaded list of the store and
// everything the user does with it. Adding songs from the main song list,
// dropping one onto a row, moving rows, check marks, deleting and clearing
// (with the questions they need while the favourites play), the scope, and
// playing. Every change of the rows is written at once, in one atomic write;
// check marks, which come in quick succession, are written off the window's
// thread at most every half second (the last state always: before a load,
// another write, and at close).
//
// The widget draws the rows and forwards the pointer; this class keeps the
// rules, so they run and are tested without a window.
#include "favourites/CoalescedWriter.h"
#include "favourites/Favourites.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tb {

class PlaybackEngine;
class Session;
class SongLists;

class FavouritesList : public QObject {
    Q_OBJECT
public:
    // The questions asked before favourites that play are touched.
    enum class Question {
        ClearWhilePlaying,    // "CnfMsg2"
        DeletePlayingEntry    // "CnfMsg3"
    };
    using Confirm = std::function<bool(Question)>;

    // Reads the scope ("CommonPls") from the session's settings; the store
    // points at the session's disc. Nothing is loaded yet.
    explicit FavouritesList(Session& session, QObject* parent = nullptr);
    // Writes the check marks still due.
    ~FavouritesList() override;

    // The player whose favourites these are (may be null: nothing plays).
    // The engine is given the list's entries and rows.
    void SetPlayer(PlaybackEngine* engine);
    // Asks the yes/no questions; without one every question is answered yes.
    void SetConfirm(Confirm confirm) { confirm_ = std::move(confirm); }

    FavouritesStore& Store() { return store_; }
    const FavouritesStore& Store() const { return store_; }
    int RowCount() const { return store_.RowCount(); }
    TPList* EntryAtRow(int row) { return store_.EntryAtRow(row); }
    const TPList* EntryAtRow(int row) const { return store_.EntryAtRow(row); }

    // ---- Scope and loading -------------------------------------------------------
    FavouritesScope Scope() const { return store_.Scope; }
    // Pressing a scope button: nothing when it is the scope already; else
    // the other list is loaded. The scope is kept in the settings.
    void SwitchScope(FavouritesScope scope);
    // The text the performer selector shows. When it names another list than
    // the one loaded (performer scope), or nothing is loaded yet, the list is
    // loaded (true then).
    bool SetPerformerItem(const QString& text);
    const QString& PerformerItem() const { return store_.PerformerItem; }
    // Replaces the list by the current section of the file. The entry that
    // plays keeps its mark when it is in the new list.
    void Load();

    // ---- Labels -------------------------------------------------------------------
    // "Общее избранное", or "Избранное для - <performer>".
    QString HeadingText() const;
    // "Всего - 3".
    QString CountText() const;

    // ---- Changes --------------------------------------------------------------------
    // Appends the checked songs (all songs with `wholeAlbum`, each added
    // checked) of the main song list as it is shown.
    void AddChecked(const SongLists& main) { AddFromMain(main, false); }
    void AddAlbum(const SongLists& main) { AddFromMain(main, true); }
    // A main-list song dropped onto the list: inserted before `row`, or
    // appended when `row` is outside the list. Its check mark comes along.
    void DropFromMain(const TPList& song, int row);
    // A row dragged onto another row. False when nothing moved.
    bool MoveRow(int from, int to);
    // Flips the check mark of the entry of `row`; the list is written soon
    // after, off the window's thread (see CoalescedWriter).
    void ToggleEnabled(int row);
    // Writes the check marks still due now, and waits for them (at close).
    void FlushWrites() { writer_.Flush(); }
    const CoalescedWriter& Writer() const { return writer_; }
    // Removes `row` (asking first when it is the favourite that plays).
    // False when nothing was removed.
    bool DeleteRow(int row);
    // Removes every row (asking first while the favourites play).
    bool Clear();

    // ---- Playing ----------------------------------------------------------------------
    // The favourites play from the first row (or the restored one).
    void PlayAll();
    // A double click on `row`.
    void PlayRow(int row);
    // Row `row` holds the entry the favourites play (or played last).
    bool HoldsPlayingEntry(int row) const;
    // ... and the player is running: the row is drawn in the playing colour.
    bool IsPlayingRow(int row) const;

    // Number each entry after its row (when numbering is on).
    void renumber() { store_.renumber(); }

signals:
    // Every row may have changed (load, add, move, delete, clear).
    void RowsReset();
    void RowChanged(int row);
    // Heading or count changed.
    void LabelsChanged();
    // Make `row` the selected row (-1: none).
    void SelectRow(int row);
    // The favourites file could not be written; the list on disk is the
    // one before the change.
    void SaveFailed(const QString& path, const QString& why);

private:
    void AddFromMain(const SongLists& main, bool wholeAlbum);
    void RowsChanged(bool renumber);
    void Save();
    bool PlayingFavourites() const;
    // The position of the playing favourite follows its entry to its row.
    void FollowPlayingEntry();

    Session& session_;
    PlaybackEngine* engine_ = nullptr;
    FavouritesStore store_;
    // The section the list in memory was loaded from (none before the first load).
    std::optional<QString> loadedSection_;
    Confirm confirm_;
    // The rows' lines as the file holds them (blocks shared with a write in
    // progress; a check mark changes one block).
    FavouritesStore::LineBlocks lines_;
    CoalescedWriter writer_;
};

}  // namespace tb
