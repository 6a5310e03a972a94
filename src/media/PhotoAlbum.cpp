// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/PhotoAlbum.h"

#include "app/DiscLayout.h"

namespace tb {

PhotoAlbum::PhotoAlbum(const DiscLayout& layout, QObject* parent) : QObject(parent), layout_(layout) {
    // A tick with an empty list does nothing, so a running show survives the list becoming empty
    // until LoadPictures stops it.
    connect(&show_, &SlideShow::Tick, this, [this] {
        if (Count() > 0) Next();
    });
    connect(&loader_, &PictureLoader::PictureDecoded, this,
            [this](int index, const QString& path, const QImage& image, const QImage& fitted) {
                // Decodes end on worker threads in any order. A result is kept only while both its
                // index and its path still name the current picture, so a late picture from an
                // earlier list or selection is dropped.
                if (index != Current() || path != CurrentPath()) return;
                image_ = image;
                fitted_ = fitted;
                ready_ = true;
                emit PictureReady(image_, fitted_);
            });
    connect(&loader_, &PictureLoader::ThumbnailDecoded, this, [this](int index, const QImage& image) {
        // Thumbnails arriving after DropThumbnails, or with an index outside the strip because the
        // list was reloaded in between, are ignored.
        if (!thumbnailsOn_ || index < 0 || index >= thumbs_.size()) return;
        thumbs_[index] = image;
        emit ThumbnailReady(index, image);
    });
}

void PhotoAlbum::LoadPictures(const QString& performer, const QString& album) {
    performer_ = performer;
    album_ = album;
    // The decodes still pending for the previous list are cancelled before the list is replaced.
    loader_.Cancel();
    // The scan starts from the current source, and the source that FindPictures settles on
    // replaces it. So the source a ChooseSource call asked for may not be the one kept.
    const PictureSet set = FindPictures(source_, Settings.AutoLoadCovers, [&](PictureSource s) {
        return ScanPictureFolder(PictureFolder(layout_, s, performer_, album_));
    });
    source_ = set.Source;
    cursor_.Reset(set.Paths);
    thumbnailsOn_ = Settings.LoadThumbnails && Count() > 0;
    thumbs_.clear();
    if (thumbnailsOn_) thumbs_.resize(Count());
    image_ = fitted_ = QImage();
    // An empty list counts as ready because nothing will be decoded for it.
    ready_ = Count() == 0;
    // An empty list stops the slide show; any other keeps it running.
    if (Count() == 0) show_.Stop();
    emit Loaded();
    emit ThumbnailsReset();
    if (Count() == 0) return;
    // The current picture is requested before the thumbnails, so the shown picture is queued
    // first.
    RequestCurrent();
    if (thumbnailsOn_) loader_.RequestThumbnails(cursor_.Paths());
}

void PhotoAlbum::ChooseSource(PictureSource source) {
    source_ = source;
    LoadPictures(performer_, album_);
}

void PhotoAlbum::SetRandomOrder(bool on) {
    if (cursor_.RandomOrder == on) return;
    cursor_.RandomOrder = on;
    emit OrderChanged(on);
}

void PhotoAlbum::RequestCurrent() {
    image_ = fitted_ = QImage();
    ready_ = false;
    emit CurrentChanged(Current());
    loader_.RequestPicture(Current(), CurrentPath(), Settings.Screen);
}

void PhotoAlbum::Next() {
    if (cursor_.Next()) RequestCurrent();
}

void PhotoAlbum::Previous() {
    if (cursor_.Previous()) RequestCurrent();
}

void PhotoAlbum::Select(int index) {
    // Selecting the current picture again is ignored only once its decode has ended.
    if (index == Current() && ready_) return;
    if (cursor_.Select(index)) RequestCurrent();
}

void PhotoAlbum::LoadThumbnailsNow() {
    if (Count() == 0 || thumbnailsOn_) return;
    thumbnailsOn_ = true;
    // The strip starts with Count() null images, which ThumbnailDecoded fills one by one.
    thumbs_ = QList<QImage>(Count());
    emit ThumbnailsReset();
    loader_.RequestThumbnails(cursor_.Paths());
}

void PhotoAlbum::DropThumbnails() {
    thumbnailsOn_ = false;
    thumbs_.clear();
    emit ThumbnailsReset();
}

}  // namespace tb

// Meta-object code beside the class (see src/CMakeLists.txt).
#include "moc_PhotoAlbum.cpp"
