// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of the Photos tab: which folder holds them, which files count
// as pictures, the fall-back between performer photos and album covers, and
// moving through the list (wrap, random order).
#include <QString>
#include <QStringList>

#include <functional>

namespace tb {

struct DiscLayout;

// What the tab shows: the performer's photos or the selected album's covers.
enum class PictureSource { Photos = 0, Covers = 1 };

// A file is a picture when its extension, in any letter case, is bmp, jpeg,
// jpg or png.
bool IsPictureName(const QString& name);

// Full paths of the pictures of `folder` (subfolders are not searched), in
// the disc's listing order. A missing folder gives none.
QStringList ScanPictureFolder(const QString& folder);

// The folder of a source: Pictures/<performer> or Covers/<performer>/<album>.
// Empty when a name could lead out of its folder ("", ".", "..", or a name
// with a separator), as the selectors' special items from a language file
// might.
QString PictureFolder(const DiscLayout& layout, PictureSource source, const QString& performer,
                      const QString& album);

struct PictureSet {
    QStringList Paths;
    PictureSource Source = PictureSource::Photos;
};

// The pictures for `wanted`. With `fallback`: photos that are missing switch
// to covers; covers that are missing switch back to photos (scanned again).
// With neither the result is empty and on photos. `scan` lists one source.
PictureSet FindPictures(PictureSource wanted, bool fallback,
                        const std::function<QStringList(PictureSource)>& scan);

// Random numbers in [0, bound); tests pass their own.
using RandomIndex = std::function<int(int bound)>;
RandomIndex DefaultRandomIndex();

// The picture list and the current picture, with the order rules of the
// previous and next buttons and the slide show.
class PictureCursor {
public:
    void Reset(const QStringList& paths);
    const QStringList& Paths() const { return paths_; }
    int Count() const { return static_cast<int>(paths_.size()); }
    int Current() const { return current_; }
    QString CurrentPath() const { return current_ < Count() ? paths_.at(current_) : QString(); }

    bool RandomOrder = false;
    void SetRandom(RandomIndex random) { random_ = std::move(random); }

    // Each returns true when the current picture changed; with fewer than two
    // pictures nothing changes.
    bool Next();
    bool Previous();
    // A uniformly random picture other than the current one.
    bool RndPicture();
    // A strip click: `index` becomes current (false outside the list).
    bool Select(int index);

private:
    bool Step(int delta);
    QStringList paths_;
    int current_ = 0;
    RandomIndex random_ = DefaultRandomIndex();
};

}  // namespace tb
