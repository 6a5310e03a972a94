// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Performers and albums: the folder tree of the music folder is the catalogue.
// A performer is a folder directly inside the music folder, an album a folder
// directly inside a performer folder. Hidden folders are not listed; files
// are ignored at both levels. Names come in the program's listing order.
#include "app/DiscLayout.h"

#include <QString>
#include <QStringList>

namespace tb {

class CollectionScanner {
public:
    explicit CollectionScanner(const DiscLayout& layout) : layout_(layout) {}

    // The performer names; also gathers every album folder of the disc the
    // first time (the whole-disc list is built from them).
    QStringList ScanPerformers();
    // The album names of `performer` (none for a name that is not a folder,
    // such as the whole-disc item).
    QStringList ScanAlbums(const QString& performer) const;

    // Full paths of every album folder of the disc, ending in "/", performer
    // by performer in listing order: the order of the whole-disc list.
    const QStringList& AllAlbumFolders() const { return allAlbumFolders_; }

    // The row of `names` equal to `remembered` without regard to case, or 0.
    static int RestoredRow(const QStringList& names, const QString& remembered);

private:
    void GatherAlbumFolders();

    const DiscLayout& layout_;
    QStringList performerFolders_;
    QStringList allAlbumFolders_;
};

}  // namespace tb
