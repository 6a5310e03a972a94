// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/PictureList.h"

#include "disc/DiscFiles.h"
#include "app/DiscLayout.h"

#include <QRandomGenerator>

namespace tb {

namespace {

// The suffixes are lower case; IsPictureName lowers the extension before it compares, and
// ScanPictureFolder passes this same list to ListFolder as its filter.
const QStringList& PictureSuffixes() {
    static const QStringList suffixes{QStringLiteral("bmp"), QStringLiteral("jpeg"), QStringLiteral("jpg"),
                                      QStringLiteral("png")};
    return suffixes;
}

// Both separators are refused on every platform, so a name that passes can never add a folder
// level to the path JoinPath builds.
bool SafeName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

}  // namespace

bool IsPictureName(const QString& name) {
    // The last dot decides, so "a.png.txt" is not a picture and "photo.JPG" is; a name without a
    // dot gives false.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && PictureSuffixes().contains(name.mid(dot + 1).toLower());
}

QStringList ScanPictureFolder(const QString& folder) {
    QStringList paths;
    for (const QString& name : ListFolder(folder, ListKind::Files, PictureSuffixes()))
        paths.append(JoinPath(folder, name));
    return paths;
}

QString PictureFolder(const DiscLayout& layout, PictureSource source, const QString& performer,
                      const QString& album) {
    // The performer is checked for both sources, the album only for covers, so Photos works with
    // any album name, even an empty one.
    if (!SafeName(performer)) return {};
    if (source == PictureSource::Photos) return JoinPath(layout.FullPath(layout.PicturesFolder), performer);
    if (!SafeName(album)) return {};
    return JoinPath(JoinPath(layout.FullPath(layout.CoversFolder), performer), album);
}

PictureSet FindPictures(PictureSource wanted, bool fallback,
                        const std::function<QStringList(PictureSource)>& scan) {
    PictureSet set{{}, wanted};
    if (!fallback) {
        set.Paths = scan(wanted);
        return set;
    }
    // Trace: wanted Photos with both sources empty switches to Covers, then back to Photos and
    // scans photos a second time, ending empty on Photos; wanted Covers with no covers scans
    // photos and ends on Photos even when they are empty too.
    if (set.Source == PictureSource::Photos) {
        set.Paths = scan(PictureSource::Photos);
        if (set.Paths.isEmpty()) set.Source = PictureSource::Covers;
    }
    if (set.Source == PictureSource::Covers) {
        set.Paths = scan(PictureSource::Covers);
        if (set.Paths.isEmpty()) {
            set.Source = PictureSource::Photos;
            set.Paths = scan(PictureSource::Photos);
        }
    }
    return set;
}

RandomIndex DefaultRandomIndex() {
    // RndPicture only calls this with a bound of at least 2.
    return [](int bound) { return static_cast<int>(QRandomGenerator::global()->bounded(bound)); };
}

// An empty list also gets index 0; CurrentPath then gives an empty string because 0 is not below
// Count().
void PictureCursor::Reset(const QStringList& paths) {
    paths_ = paths;
    current_ = 0;
}

bool PictureCursor::Step(int delta) {
    if (Count() < 2) return false;
    // In random order both buttons draw a random picture, so Previous does not go back to the
    // picture shown before.
    if (RandomOrder) return RndPicture();
    // Adding Count() keeps the sum non-negative for delta -1: with 5 pictures, current 0 and
    // Previous, (0 - 1 + 5) % 5 = 4, the last one.
    current_ = (current_ + delta + Count()) % Count();
    return true;
}

bool PictureCursor::Next() { return Step(1); }

bool PictureCursor::Previous() { return Step(-1); }

bool PictureCursor::RndPicture() {
    if (Count() < 2) return false;
    // Starting at the current index forces at least one draw, and draws equal to it are repeated,
    // so every other index is equally likely; with 2 pictures the result is the other one.
    int pick = current_;
    while (pick == current_) pick = random_(Count());
    current_ = pick;
    return true;
}

bool PictureCursor::Select(int index) {
    // Selecting the index that is already current still returns true.
    if (index < 0 || index >= Count()) return false;
    current_ = index;
    return true;
}

}  // namespace tb
