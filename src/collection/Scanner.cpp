// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/Scanner.h"

#include "disc/DiscFiles.h"

namespace tb {

// Each performer path is stored with a trailing slash; album folders are gathered only while the
// whole-disc list is still empty, and that pass consumes the stored performer paths.
QStringList CollectionScanner::ScanPerformers() {
    const QString music = layout_.MusicPath() + QLatin1Char('/');
    const QStringList names = ListFolder(music, ListKind::Folders);
    for (const QString& name : names) performerFolders_.append(music + name + QLatin1Char('/'));
    if (allAlbumFolders_.isEmpty()) GatherAlbumFolders();
    return names;
}

// Clearing afterwards keeps the same performers from being walked again.
void CollectionScanner::GatherAlbumFolders() {
    for (const QString& performer : performerFolders_)
        for (const QString& album : ListFolder(performer, ListKind::Folders))
            allAlbumFolders_.append(performer + album + QLatin1Char('/'));
    performerFolders_.clear();
}

QStringList CollectionScanner::ScanAlbums(const QString& performer) const {
    // A name with a slash could reach below the music folder's direct children, so it yields no
    // albums.
    if (performer.isEmpty() || performer.contains(QLatin1Char('/'))) return {};
    return ListFolder(layout_.MusicPath() + QLatin1Char('/') + performer, ListKind::Folders);
}

// 0 also when nothing matches or names is empty.
int CollectionScanner::RestoredRow(const QStringList& names, const QString& remembered) {
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(remembered, Qt::CaseInsensitive) == 0) return i;
    return 0;
}

}  // namespace tb
