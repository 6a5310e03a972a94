// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two selector combo boxes as views of the Collection's selector state,
// each item with its marker picture: 0 album, 1 album being played,
// 2 performer, 3 performer being played.
#include <QPixmap>

class QComboBox;

namespace tb {

class Collection;

// The 16 x 16 marker picture `index` (0..3); drawn by the program.
QPixmap MarkerPicture(int index);

// Refills both boxes from the Collection (items, selection, enabled state,
// markers) without emitting their activation signals.
void MirrorSelectors(QComboBox* performers, QComboBox* albums, const Collection& collection);

// Only the marker pictures (after a play command or a double click).
void ApplySelectorMarkers(QComboBox* performers, QComboBox* albums, const Collection& collection);

}  // namespace tb
