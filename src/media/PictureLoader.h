#pragma once
// Decodes pictures and thumbnails on worker threads and hands the results to
// the thread that owns the loader. A picture request replaces the picture
// request before it; Cancel drops everything asked for so far (a new picture
// list), so results of an older list never arrive.
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace tb {

class PictureLoader : public QObject {
    Q_OBJECT
public:
    explicit PictureLoader(QObject* parent = nullptr);
    ~PictureLoader() override;

    // Forget every request made so far; queued work is dropped, running work
    // finishes unseen.
    void Cancel();
    // Decode picture `index` (`path`) at its own size; PictureDecoded follows.
    // A picture larger than `screen` also comes as a copy fitted into it
    // (scaled here, so the view never scales the full picture).
    void RequestPicture(int index, const QString& path, QSize screen = {});
    // Thumbnails of `paths`, item i for paths[i] (in order, as the workers
    // finish them); ThumbnailDecoded follows for each.
    void RequestThumbnails(const QStringList& paths);
    // Waits until every queued job has run (tests, benchmarks).
    void WaitForDone();

signals:
    // `image` is null when the file could not be decoded; `fitted` is the copy
    // fitted into the screen size, or `image` itself.
    void PictureDecoded(int index, const QString& path, const QImage& image, const QImage& fitted);
    void ThumbnailDecoded(int index, const QImage& image);

private:
    QThreadPool pool_;
    // Shared with the jobs: a job whose generation is no longer current does
    // no work and delivers nothing.
    std::shared_ptr<std::atomic<quint64>> listGeneration_;
    std::shared_ptr<std::atomic<quint64>> pictureGeneration_;
};

}  // namespace tb
