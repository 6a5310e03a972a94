// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the save dialogs and the print dialog's "print to file" start: the
// folder the user last saved that kind of thing in (kept in the user's
// settings), else the desktop's folder for the kind (XDG user folders:
// Pictures, Documents, Music), else the home folder.
#include <QString>

namespace tb {

class SettingsStore;
class SettingsTransaction;

enum class SaveKind {
    Picture,  // a picture of the photos tab or the full-screen viewer
    Text,     // a song text or a performer page, saved or printed
    Song,     // a copy of a song file
};

// The folder to start in; one that no longer exists is passed over.
QString SaveFolder(const SettingsStore& store, SaveKind kind);

// Remembers the folder of `file`, chosen for `kind`.
void RememberSaveFolder(SettingsTransaction& tx, SaveKind kind, const QString& file);

// The file a printout of `name` (a song, a performer, a picture) is proposed
// as, in `folder`: the name with ".pdf", any character a file name cannot
// hold replaced.
QString PrintFileFor(const QString& folder, const QString& name);

}  // namespace tb
