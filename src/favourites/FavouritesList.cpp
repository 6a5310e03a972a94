// SPDX-License-Identifier: GPL-3.0-or-later
#include "favourites/FavouritesList.h"

#include "app/Session.h"
#include "collection/SongList.h"
#include "playback/PlaybackEngine.h"

#include <QSignalBlocker>

namespace tb {

namespace {

// The fields a favourites entry takes from a main-list song; the song text
// and the number stay behind.
TPList CopyOfSong(const TPList& song, bool enabled) {
    TPList e;
    e.Enabled = enabled;
    e.Path = song.Path;
    e.Duration = song.Duration;
    e.Title = song.Title;
    e.IsCue = song.IsCue;
    e.Performer = song.Performer;
    e.CueStart = song.CueStart;
    e.CueEnd = song.CueEnd;
    e.CueStartFrames = song.CueStartFrames;
    e.CueEndFrames = song.CueEndFrames;
    e.CueSheet = song.CueSheet;
    return e;
}

}  // namespace

FavouritesList::FavouritesList(Session& session, QObject* parent)
    : QObject(parent), session_(session), store_(session.Layout()) {
    store_.Scope = ScopeFromCommonPls(session_.Settings().CommonPls);
    connect(&writer_, &CoalescedWriter::Failed, this,
            [this](const QString& why) { emit SaveFailed(store_.File().Path(), why); });
}

FavouritesList::~FavouritesList() {
    // Nobody is left to tell of a failure now.
    const QSignalBlocker quiet(writer_);
    writer_.Flush();
}

void FavouritesList::SetPlayer(PlaybackEngine* engine) {
    if (engine_) engine_->SetFavourites(nullptr);
    engine_ = engine;
    if (engine_) engine_->SetFavourites(&store_.Entries, &store_.Rows);
}

// ---- Scope and loading -------------------------------------------------------------

void FavouritesList::SwitchScope(FavouritesScope scope) {
    if (scope == store_.Scope) return;
    writer_.Flush();   // the check marks of the list that goes
    store_.Scope = scope;
    session_.Settings().CommonPls = CommonPlsOf(scope);
    Load();
}

bool FavouritesList::SetPerformerItem(const QString& text) {
    if (text != store_.PerformerItem) writer_.Flush();   // the section may change
    store_.PerformerItem = text;
    // Every change is on disk already: the list in memory is the file's as
    // long as it is the same section.
    if (loadedSection_ && *loadedSection_ == store_.FavouritesSection()) {
        emit LabelsChanged();
        return false;
    }
    Load();
    return true;
}

void FavouritesList::Load() {
    // The entry that plays, to find it again in the new entry array.
    std::optional<TPList> playing;
    if (engine_) {
        const int index = engine_->PlayingFavourite();
        if (index >= 0 && index < store_.Entries.size()) playing = store_.Entries.at(index);
    }
    writer_.Flush();
    store_.LoadFavourites(&lines_);
    loadedSection_ = store_.FavouritesSection();
    if (engine_ && playing) {
        // The indexes of the new array say nothing about the old one: the
        // playing mark goes to the same song, or nowhere.
        // Compared as written to the file (the check mark aside), since that
        // is all the reloaded entries know.
        playing->Enabled = true;
        const QString line = store_.LineOf(*playing);
        int found = -1;
        for (int row = 0; row < store_.RowCount() && found < 0; ++row) {
            TPList e = *store_.EntryAtRow(row);
            e.Enabled = true;
            if (store_.LineOf(e) == line) found = store_.Rows.at(row).Index;
        }
        engine_->SetPlayingFavourite(found);
    }
    FollowPlayingEntry();
    emit RowsReset();
    emit LabelsChanged();
}

// ---- Labels -------------------------------------------------------------------------

QString FavouritesList::HeadingText() const {
    const CachedTexts& t = session_.Texts();
    if (store_.Scope == FavouritesScope::Common) return t.FavorState1;
    return Session::Joined(t.FavorState2, store_.PerformerItem);
}

QString FavouritesList::CountText() const {
    return Session::Joined(session_.Texts().FavorCount, QString::number(RowCount()));
}

// ---- Changes --------------------------------------------------------------------------

void FavouritesList::AddFromMain(const SongLists& main, bool wholeAlbum) {
    const int rows = main.RowCount();
    if (rows == 0) return;
    for (int row = 0; row < rows; ++row) {
        const TPList* song = main.EntryAt(row);
        if (song && (wholeAlbum || song->Enabled)) store_.AddEntry(CopyOfSong(*song, true));
    }
    RowsChanged(true);
}

void FavouritesList::DropFromMain(const TPList& song, int row) {
    store_.AddEntry(CopyOfSong(song, song.Enabled), row);
    RowsChanged(true);
    emit SelectRow(row >= 0 && row < RowCount() - 1 ? row : RowCount() - 1);
}

bool FavouritesList::MoveRow(int from, int to) {
    const int rows = RowCount();
    if (from < 0 || from >= rows || to < 0 || to >= rows) return false;
    if (from != to) store_.Rows.move(from, to);
    RowsChanged(false);
    emit SelectRow(to);
    return true;
}

void FavouritesList::ToggleEnabled(int row) {
    TPList* e = store_.EntryAtRow(row);
    if (!e) return;
    e->Enabled = !e->Enabled;
    emit RowChanged(row);
    qsizetype lines = 0;
    for (const QStringList& block : lines_) lines += block.size();
    // Lines that do not match the rows (the store was changed by hand) are
    // made again rather than written as they are.
    if (lines != RowCount()) lines_ = store_.RowLines();
    else store_.UpdateRowLine(lines_, row);
    // The lines are taken when the write starts: a burst of clicks is one write.
    writer_.Request([this] { return store_.SaveLater(lines_); });
}

bool FavouritesList::DeleteRow(int row) {
    if (row < 0 || row >= RowCount()) return false;
    int& position = session_.FavouritePosition;
    if (PlayingFavourites() && row == position) {
        if (confirm_ && !confirm_(Question::DeletePlayingEntry)) return false;
        engine_->StopPlay();
    }
    if (row <= position) --position;
    // The entry stays in the array; no row refers to it any more.
    store_.Rows.removeAt(row);
    RowsChanged(false);
    return true;
}

bool FavouritesList::Clear() {
    if (PlayingFavourites()) {
        if (confirm_ && !confirm_(Question::ClearWhilePlaying)) return false;
        engine_->StopPlay();
    }
    store_.ClearList();
    // The entry array is empty: no index may name the playing entry.
    if (engine_) engine_->SetPlayingFavourite(-1);
    writer_.Supersede();
    lines_.clear();
    if (!store_.EraseFavourites()) emit SaveFailed(store_.File().Path(), store_.SaveProblem());
    emit RowsReset();
    emit LabelsChanged();
    return true;
}

void FavouritesList::RowsChanged(bool renumber) {
    if (renumber && session_.Settings().numerationPls) store_.renumber();
    FollowPlayingEntry();
    emit RowsReset();
    emit LabelsChanged();
    Save();
}

void FavouritesList::Save() {
    // One write replaces the section: the file never holds an erased list.
    // It holds every check mark, so one still due is not written first.
    writer_.Supersede();
    lines_ = store_.RowLines();
    if (!store_.SaveRowLines(lines_)) emit SaveFailed(store_.File().Path(), store_.SaveProblem());
}

// ---- Playing -----------------------------------------------------------------------------

bool FavouritesList::PlayingFavourites() const {
    return engine_ && engine_->FavouritesPlayMode() && engine_->IsPlaying();
}

void FavouritesList::PlayAll() {
    if (engine_ && RowCount() > 0) engine_->PlayFavourites();
}

void FavouritesList::PlayRow(int row) {
    if (engine_) engine_->PlayFavouriteRow(row);
}

bool FavouritesList::HoldsPlayingEntry(int row) const {
    if (!engine_ || !engine_->FavouritesPlayMode()) return false;
    return row >= 0 && row < RowCount() && store_.Rows.at(row).Index == engine_->PlayingFavourite();
}

bool FavouritesList::IsPlayingRow(int row) const {
    return engine_ && engine_->TickRunning() && HoldsPlayingEntry(row);
}

void FavouritesList::FollowPlayingEntry() {
    if (!engine_) return;
    const int playing = engine_->PlayingFavourite();
    if (playing < 0) return;
    for (int row = 0; row < RowCount(); ++row) {
        if (store_.Rows.at(row).Index == playing) {
            session_.FavouritePosition = row;
            return;
        }
    }
}

}  // namespace tb

// Meta-object code beside the class (see src/CMakeLists.txt).
#include "moc_FavouritesList.cpp"
