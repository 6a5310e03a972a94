// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's player keys (space bar, Enter, arrows, Ctrl+Q and the
// desktop's media keys) and track information of the playing song.
#include "app/ui/tunebrook.h"

#include "collection/ui/SongListView.h"
#include "favourites/ui/FavouritesTab.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlayerKeys.h"

#include <QAction>
#include <QShortcut>

namespace tb {

void TForm1::BuildPlayerKeys() {
    const std::pair<QKeySequence, PlayerKey> keys[] = {
        {QKeySequence(Qt::Key_Space), PlayerKey::PlayPause},
        {QKeySequence(Qt::Key_MediaTogglePlayPause), PlayerKey::PlayPause},
        {QKeySequence(Qt::Key_MediaPlay), PlayerKey::Play},
        {QKeySequence(Qt::Key_MediaPause), PlayerKey::Pause},
        {QKeySequence(Qt::Key_MediaStop), PlayerKey::Stop},
        {QKeySequence(Qt::Key_MediaNext), PlayerKey::Next},
        {QKeySequence(Qt::Key_MediaPrevious), PlayerKey::Previous},
        {QKeySequence(Qt::Key_Left), PlayerKey::SeekBack},
        {QKeySequence(Qt::Key_Right), PlayerKey::SeekForward},
        {QKeySequence(Qt::Key_Return), PlayerKey::PlaySelected},
        {QKeySequence(Qt::Key_Enter), PlayerKey::PlaySelected},
    };
    for (const auto& [sequence, key] : keys) {
        auto* shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, this, [this, key = key] {
            PressPlayerKey(key, *engine_, *collection_, songList_->SelectedRow());
        });
    }
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this, &QWidget::close);
}

void TForm1::ShowPlayingTrackInfo(bool favourites) {
    // Without a stream the request is one for the selected song.
    if (!engine_->CurrentStream() || !engine_->HasPlayingEntry()) {
        if (favourites) favouritesTab_->TrackInfoItem->trigger();
        else ShowTrackInfo();
        return;
    }
    ShowTrackInfoFor(engine_->PlayingEntry(), true);
}

}  // namespace tb
