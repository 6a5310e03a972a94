// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes pictures and thumbnails on worker threads and hands the results to
// the thread that owns the loader. A picture request replaces the picture
// request before it; Cancel drops everything asked for so far (a new picture
// list), so results of an older list never arrive.
//
// Nothing waits for a decode: a decode that is no longer wanted is told so
// (its reads fail and it gives up), and one still running when the loader is
// destroyed is left to end on its own. Its worker threads outlive the loader
// and share nothing with it but the state they hold themselves.
#include "media/PictureDecoding.h"

#include <QImage>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QThreadPool;

namespace tb {

// The decoders a loader runs (tests give their own).
struct PictureDecoders {
    std::function<QImage(const QString&, const DecodeCancelled&)> Picture = DecodePicture;
    std::function<QImage(const QString&, const DecodeCancelled&)> Thumbnail = MakeThumbnail;
};

class PictureLoader : public QObject {
    Q_OBJECT
public:
    explicit PictureLoader(QObject* parent = nullptr, PictureDecoders decoders = {});
    // Returns at once: running decodes are cancelled, not waited for.
    ~PictureLoader() override;

    // Forget every request made so far; queued work is dropped, running work
    // is cancelled and delivers nothing.
    void Cancel();
    // Decode picture `index` (`path`) at its own size; PictureDecoded follows.
    // A picture larger than `screen` also comes as a copy fitted into it
    // (scaled here, so the view never scales the full picture).
    void RequestPicture(int index, const QString& path, QSize screen = {});
    // Thumbnails of `paths`, item i for paths[i] (in order, as the workers
    // finish them); ThumbnailDecoded follows for each.
    void RequestThumbnails(const QStringList& paths);
    // Waits until every job asked for has run or been dropped (tests, benchmarks).
    void WaitForDone();

signals:
    // `image` is null when the file could not be decoded; `fitted` is the copy
    // fitted into the screen size, or `image` itself.
    void PictureDecoded(int index, const QString& path, const QImage& image, const QImage& fitted);
    void ThumbnailDecoded(int index, const QImage& image);

private:
    struct Shared;
    // Owned by the loader while it lives; a pool with a decode still running
    // when the loader goes is kept until it is idle (see the .cpp).
    QThreadPool* pool_;
    // Shared with the jobs, which keep it alive as long as they run.
    std::shared_ptr<Shared> shared_;
    PictureDecoders decoders_;
};

}  // namespace tb
