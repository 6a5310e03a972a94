// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's favourites: the list and its tab wired to the player,
// the song list and the toolbar, and "save file" of both lists.
#include "app/ui/tunebrook.h"

#include "app/ui/DialogFrame.h"
#include "app/ui/SaveFolders.h"
#include "collection/Collection.h"
#include "collection/ui/SelectorBar.h"
#include "collection/ui/SongListView.h"
#include "favourites/FavouritesList.h"
#include "favourites/SongFileCopy.h"
#include "favourites/ui/FavouritesTab.h"
#include "playback/PlaybackEngine.h"
#include "settings/ui/ConfirmForm.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QToolButton>
#include <utility>

namespace tb {

namespace {

// A function-local static holds the one save-name hook that every window shares; it starts empty,
// so AskSaveName shows a file dialog until a hook is set.
TForm1::SaveNameHook& SaveHook() {
    static TForm1::SaveNameHook hook;
    return hook;
}

}  // namespace

// Replaces the shared hook for all windows; setting an empty hook brings back the file dialog.
void TForm1::SetSaveNameHook(SaveNameHook hook) { SaveHook() = std::move(hook); }

// The proposed name is joined to the folder last remembered for this kind of save, so a proposed
// "a.mp3" opens in that folder. An empty result means the user cancelled, and callers treat it
// that way.
QString TForm1::AskSaveName(SaveKind kind, const QString& title, const QString& proposedName, const QString& filter) {
    const QString proposed = QDir(SaveFolder(session_->Store(), kind)).filePath(proposedName);
    QString chosen;
    // A set hook takes the dialog's place entirely and gets the title, the full proposed path and
    // the filter.
    if (SaveHook()) {
        chosen = SaveHook()(title, proposed, filter);
    } else {
        // The dialog asks before an existing file is replaced.
        QFileDialog dialog(this, title, proposed, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        MakeDialogFrame(&dialog);
        // value(0) yields an empty string when no file was selected, which then counts as a
        // cancel.
        if (dialog.exec() == QDialog::Accepted) chosen = dialog.selectedFiles().value(0);
    }
    // The folder of the chosen file is remembered only after a real choice; a failed write is
    // reported through CommitSettings, once a run.
    if (!chosen.isEmpty()) {
        SettingsTransaction tx;
        RememberSaveFolder(tx, kind, chosen);
        CommitSettings(tx);
    }
    return chosen;
}

// The favourites list's check boxes, numbering, times and colours all come from the stored
// settings.
void TForm1::ApplyFavouritesLook() {
    const UserSettings& s = session_->Settings();
    favouritesTab_->SetLook(SongListLook::Of(s.Checkboxpls, s.numerationPls, s.PlsTime, s.FColorPls, s.PlayColorPls,
                                             s.DisabledSongPlsColor));
}

void TForm1::BuildFavourites() {
    FavouritesList& fav = *favourites_;
    FavouritesView* view = favouritesTab_->View;
    fav.SetPlayer(engine_);
    // While the program is ending, every question is answered no. A clear of the whole list maps
    // to the list-playing form; any other question maps to the entry-playing form.
    fav.SetConfirm([this](FavouritesList::Question q) {
        if (Terminating()) return false;
        return confirm_->Ask(q == FavouritesList::Question::ClearWhilePlaying ? TConfirmForm::Mode::ListPlaying
                                                                               : TConfirmForm::Mode::EntryPlaying);
    });
    // Said once a run: the list goes on working in memory.
    connect(&fav, &FavouritesList::SaveFailed, this, [this, said = false](const QString& path, const QString& why) mutable {
        // std::exchange returns the old flag and sets it, so only the lambda's first call goes on
        // to show a message.
        if (std::exchange(said, true)) return;
        // The reason is shown when known; with an empty reason the file's path is shown.
        ShowMessage(Text("FavorSaveFail") + QLatin1Char('\n') + (why.isEmpty() ? path : why), true);
    });

    // The list that is loaded follows the performer selector (performer scope).
    const auto followPerformer = [this] { favourites_->SetPerformerItem(collection_->Performers().Text()); };
    // Both a media refresh and a caption change re-point the favourites at the performer now
    // selected.
    connect(collection_.get(), &Collection::MediaRefresh, this, followPerformer);
    connect(collection_.get(), &Collection::FavouritesCaptionChanged, this, followPerformer);

    // The player marks and selects the favourite it plays.
    connect(engine_, &PlaybackEngine::FavouriteSelected, view, &FavouritesView::SelectRow);
    // The favourites viewport is only repainted here; the marks come from the player's state at
    // paint time.
    connect(engine_, &PlaybackEngine::ListsRepaint, view->viewport(), qOverload<>(&QWidget::update));
    connect(engine_, &PlaybackEngine::SongStarted, view->viewport(), qOverload<>(&QWidget::update));
    connect(engine_, &PlaybackEngine::TickEnabledChanged, view->viewport(), qOverload<>(&QWidget::update));

    // A press in one list clears the other's selection; a song dragged out of
    // the main list can be dropped onto the favourites.
    connect(songList_, &SongListView::Pressed, view, &QAbstractItemView::clearSelection);
    connect(view, &FavouritesView::Pressed, songList_, &QAbstractItemView::clearSelection);
    connect(songList_, &SongListView::DraggedOutside, view, &FavouritesView::DragHover);
    // DropRow returns no value when the point is outside a drop place, and EntryAt may return
    // null; nothing is dropped unless both are present.
    connect(songList_, &SongListView::DroppedOutside, this, [this, view](const QPoint& global, int row) {
        const std::optional<int> at = view->DropRow(global);
        const TPList* song = collection_->Lists().EntryAt(row);
        if (at && song) favourites_->DropFromMain(*song, *at);
    });

    // The commands of the toolbar, the main list's menu and the tab.
    auto play = [this] { favourites_->PlayAll(); };
    auto addChecked = [this] { favourites_->AddChecked(collection_->Lists()); };
    auto addAlbum = [this] { favourites_->AddAlbum(collection_->Lists()); };
    connect(selectors_->PlayFavouritesButton, &QToolButton::clicked, this, play);
    connect(mainMenu_->FavouritesPlay, &QAction::triggered, this, play);
    connect(selectors_->AddCheckedButton, &QToolButton::clicked, this, addChecked);
    connect(mainMenu_->FavouritesAddChecked, &QAction::triggered, this, addChecked);
    connect(selectors_->AddAlbumButton, &QToolButton::clicked, this, addAlbum);
    connect(mainMenu_->FavouritesAddAlbum, &QAction::triggered, this, addAlbum);
    connect(mainMenu_->SaveFile, &QAction::triggered, this, &TForm1::SaveSongFile);
    connect(favouritesTab_->SaveFileItem, &QAction::triggered, this, &TForm1::SaveFavouriteFile);
    connect(favouritesTab_->TrackInfoItem, &QAction::triggered, this, [this, view] {
        const int row = view->SelectedRow();
        // A missing selection gives a null entry, and then no track information is shown.
        if (const TPList* entry = favourites_->EntryAtRow(row))
            ShowTrackInfoFor(*entry, favourites_->HoldsPlayingEntry(row));
    });
    // The panel width is stored only in the in-memory settings as 1 or 0.
    connect(favouritesTab_, &FavouritesTab::PanelToggled, this,
            [this](bool wide) { session_->Settings().PanelPls = wide ? 1 : 0; });
}

void TForm1::SaveSongFile() {
    // An empty list returns without a message; a non-empty list with no selected row reaches
    // SaveCopyOf with null and shows a warning.
    if (collection_->Lists().RowCount() == 0) return;
    const TPList* entry = collection_->Lists().EntryAt(songList_->SelectedRow());
    SaveCopyOf(entry, entry ? ProposedSongName(*entry) : QString());
}

void TForm1::SaveFavouriteFile() {
    if (favourites_->RowCount() == 0) return;
    const TPList* entry = favourites_->EntryAtRow(favouritesTab_->View->SelectedRow());
    SaveCopyOf(entry, entry ? ProposedFavouriteName(*entry) : QString());
}

// Shared by both lists; the caller supplies the entry and its proposed name.
void TForm1::SaveCopyOf(const TPList* entry, const QString& proposed) {
    if (!entry) {
        ShowMessage(Text("Warn1"), false);
        return;
    }
    const QString target =
        AskSaveName(SaveKind::Song, Text("SaveDlgTit"), proposed, SaveFileFilter(Text("SaveDlgFil")));
    if (target.isEmpty()) return;
    // CopySongFile returns an empty string on success, else the text shown with the target path.
    const QString error = CopySongFile(entry->Path, target);
    if (!error.isEmpty()) ShowMessage(Text("SaveFail") + QStringLiteral("\n%1\n%2").arg(target, error), true);
}

}  // namespace tb
