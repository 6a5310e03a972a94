// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's keys while the main window has the focus: the space bar and
// the desktop's media keys drive the transport, Enter plays the selected song
// and the arrow keys seek.
namespace tb {

class Collection;
class PlaybackEngine;

enum class PlayerKey {
    PlayPause,    // space bar, media play/pause: pause or resume, or start the album
    Play,         // media play: resume a paused song, or start the album
    Pause,        // media pause: pause a playing song
    Stop,
    Next,
    Previous,
    SeekBack,     // left arrow
    SeekForward,  // right arrow
    PlaySelected, // Enter: the selected row of the song list, as a double click
};

// How far the arrow keys move within the playing song or CUE track.
inline constexpr int kKeySeekSeconds = 5;

// Runs `key`. `selectedRow` is the song list's selected row (-1: none).
void PressPlayerKey(PlayerKey key, PlaybackEngine& engine, Collection& collection, int selectedRow = -1);

}  // namespace tb
