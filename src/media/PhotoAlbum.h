// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures shared by the Photos tab and the full-screen viewer: the
// picture list of the current selection and source, the current picture, the
// order, the slide show, and the decoded pictures and thumbnails (made on
// worker threads, so the window never waits for a picture).
#include "media/PictureList.h"
#include "media/PictureLoader.h"
#include "media/SlideShow.h"

#include <QImage>
#include <QObject>

namespace tb {

struct DiscLayout;

class PhotoAlbum : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool AutoLoadCovers = true;
        bool LoadThumbnails = false;  // "LoadThumb": thumbnails with every load
        QSize Screen;                 // pictures larger come with a fitted copy
    };

    PhotoAlbum(const DiscLayout& layout, QObject* parent = nullptr);

    Options Settings;

    // Rebuilds the list for `performer` / `album` and the current source
    // (which the fall-back may change) and shows the first picture.
    void LoadPictures(const QString& performer, const QString& album);
    // The view-type selector: `source` then LoadPictures for the last names.
    void ChooseSource(PictureSource source);
    PictureSource Source() const { return source_; }

    const QStringList& Pictures() const { return cursor_.Paths(); }
    int Count() const { return cursor_.Count(); }
    int Current() const { return cursor_.Current(); }
    QString CurrentPath() const { return cursor_.CurrentPath(); }
    bool RandomOrder() const { return cursor_.RandomOrder; }
    void SetRandomOrder(bool on);
    void SetRandom(RandomIndex random) { cursor_.SetRandom(std::move(random)); }

    void Next();
    void Previous();
    void Select(int index);

    SlideShow& Show() { return show_; }

    // Thumbnails: made with every load when LoadThumbnails is on, or now
    // for the current list (the load-thumbnails button). The strip holds
    // Count() items while they are on.
    bool ThumbnailsOn() const { return thumbnailsOn_; }
    void LoadThumbnailsNow();
    // The options switched thumbnails off: the strip empties.
    void DropThumbnails();
    const QList<QImage>& Thumbnails() const { return thumbs_; }

    // The decoded current picture (null while it is decoded or when the file
    // is not a picture) and whether its decoding has ended.
    const QImage& CurrentImage() const { return image_; }
    // The same fitted into the screen size, for drawing.
    const QImage& CurrentFitted() const { return fitted_; }
    bool CurrentReady() const { return ready_; }

    PictureLoader& Loader() { return loader_; }

signals:
    // A new list (Source() may have changed); the views reset their strips.
    void Loaded();
    void CurrentChanged(int index);
    // The current picture is decoded (`image` null: not a picture).
    void PictureReady(const QImage& image, const QImage& fitted);
    void ThumbnailsReset();
    void ThumbnailReady(int index, const QImage& image);
    void OrderChanged(bool random);

private:
    void RequestCurrent();
    void ScanAgain();

    const DiscLayout& layout_;
    PictureCursor cursor_;
    SlideShow show_;
    PictureLoader loader_;
    PictureSource source_ = PictureSource::Photos;
    QString performer_, album_;
    bool thumbnailsOn_ = false;
    QList<QImage> thumbs_;
    QImage image_, fitted_;
    bool ready_ = false;
};

}  // namespace tb
