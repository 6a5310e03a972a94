// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Save file" of both song lists: the save dialog's filter and proposed name,
// and the copy itself.
#include "collection/SongList.h"

#include <QString>

namespace tb {

// The dialog's filter in Qt's form, the first item named by `soundFiles`
// (the language text "SaveDlgFil"): every sound format, then each alone.
QString SaveFileFilter(const QString& soundFiles);

// The proposed name for a favourites entry: the file name of its path.
QString ProposedFavouriteName(const TPList& entry);
// The proposed name for a main-list song: its title after the last "\", ":"
// or "/", with the song file's extension unless the title already ends in it.
QString ProposedSongName(const TPList& entry);

// Copies the song file `from` to `to`. An existing `to` is replaced (the save
// dialog has asked) in one step, so that a failed copy leaves it as it was.
// Returns an empty text on success, else what went wrong.
QString CopySongFile(const QString& from, const QString& to);

}  // namespace tb
