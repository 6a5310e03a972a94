// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/PlayerKeys.h"

#include "collection/Collection.h"
#include "playback/PlaybackEngine.h"

#include <algorithm>

namespace tb {

namespace {

// Moves the position as a click on the position bar would, kept within the
// song (a CUE track within its own range).
void SeekBy(PlaybackEngine& engine, int seconds) {
    // Without a running tick or a current stream there is no position to move, so the key does
    // nothing.
    if (!engine.TickRunning() || !engine.CurrentStream()) return;
    // The upper bound is lifted to PositionMin when PositionMax is below it, so std::clamp never
    // gets a low bound above its high bound; from position 3 with -5 seconds and a minimum of 0
    // the target is 0.
    const int to = std::clamp(engine.Position() + seconds, engine.PositionMin(),
                              std::max(engine.PositionMin(), engine.PositionMax()));
    // SeekPressed comes before SeekReleased with the target, the same pair of calls the position
    // bar makes.
    engine.SeekPressed();
    engine.SeekReleased(to);
}

}  // namespace

void PressPlayerKey(PlayerKey key, PlaybackEngine& engine, Collection& collection, int selectedRow) {
    // Read once, so every case below decides on the state from before the key.
    const bool running = engine.TickRunning();
    switch (key) {
    case PlayerKey::PlayPause:
        if (running) engine.TogglePause();
        else collection.PlayAlbumCommand();
        break;
    case PlayerKey::Play:
        if (!running) collection.PlayAlbumCommand();
        else if (engine.PauseLamp()) engine.TogglePause();
        break;
    case PlayerKey::Pause:
        if (running && !engine.PauseLamp()) engine.TogglePause();
        break;
    case PlayerKey::Stop: engine.StopPlay(); break;
    case PlayerKey::Next: engine.PlayNext(); break;
    case PlayerKey::Previous: engine.PlayPrevious(); break;
    case PlayerKey::SeekBack: SeekBy(engine, -kKeySeekSeconds); break;
    case PlayerKey::SeekForward: SeekBy(engine, kKeySeekSeconds); break;
    case PlayerKey::PlaySelected:
        // A row of -1 or one past the list's end is ignored, so no double click is faked on a
        // missing row.
        if (selectedRow >= 0 && selectedRow < collection.Lists().RowCount()) collection.RowDoubleClicked(selectedRow);
        break;
    }
}

}  // namespace tb
