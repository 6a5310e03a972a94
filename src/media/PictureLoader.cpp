#include "media/PictureLoader.h"

#include "media/PictureDecoding.h"

#include <QMetaObject>
#include <QPointer>

namespace tb {

namespace {

// The shown picture goes before the thumbnails.
constexpr int kPicturePriority = 10;
constexpr int kThumbnailPriority = 0;

}  // namespace

PictureLoader::PictureLoader(QObject* parent)
    : QObject(parent),
      listGeneration_(std::make_shared<std::atomic<quint64>>(0)),
      pictureGeneration_(std::make_shared<std::atomic<quint64>>(0)) {
    // Two workers keep one core free for the window (and the sound).
    pool_.setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, 2));
}

PictureLoader::~PictureLoader() {
    Cancel();
    pool_.waitForDone();
}

void PictureLoader::Cancel() {
    ++*listGeneration_;
    ++*pictureGeneration_;
    pool_.clear();
}

void PictureLoader::WaitForDone() { pool_.waitForDone(); }

void PictureLoader::RequestPicture(int index, const QString& path, QSize screen) {
    const quint64 list = listGeneration_->load();
    const quint64 picture = ++*pictureGeneration_;
    auto lists = listGeneration_;
    auto pictures = pictureGeneration_;
    QPointer<PictureLoader> self(this);
    pool_.start(
        [=] {
            auto current = [=] { return lists->load() == list && pictures->load() == picture; };
            if (!current()) return;
            const QImage image = DecodePicture(path);
            if (!current()) return;
            QImage fitted = image;
            if (screen.isValid() && (image.width() > screen.width() || image.height() > screen.height()))
                fitted = image.scaled(screen, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            if (!current()) return;
            QMetaObject::invokeMethod(
                self.data(),
                [=] {
                    if (self && current()) emit self->PictureDecoded(index, path, image, fitted);
                },
                Qt::QueuedConnection);
        },
        kPicturePriority);
}

void PictureLoader::RequestThumbnails(const QStringList& paths) {
    const quint64 list = listGeneration_->load();
    auto lists = listGeneration_;
    QPointer<PictureLoader> self(this);
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths.at(i);
        pool_.start(
            [=] {
                if (lists->load() != list) return;
                const QImage thumb = MakeThumbnail(path);
                if (lists->load() != list) return;
                QMetaObject::invokeMethod(
                    self.data(),
                    [=] {
                        if (self && lists->load() == list) emit self->ThumbnailDecoded(i, thumb);
                    },
                    Qt::QueuedConnection);
            },
            kThumbnailPriority);
    }
}

}  // namespace tb
