// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/PictureLoader.h"

#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <mutex>
#include <vector>

namespace tb {

namespace {

// The shown picture goes before the thumbnails.
constexpr int kPicturePriority = 10;
constexpr int kThumbnailPriority = 0;

// Pools whose loader has gone while a decode still ran. Each is deleted once
// it is idle (deleting a busy pool would wait for it); those still busy at
// exit are never deleted, and their decode ends with the process.
void KeepUntilIdle(QThreadPool* pool) {
    static std::mutex mutex;
    static auto* kept = new std::vector<QThreadPool*>;   // never destroyed, see above
    std::lock_guard lock(mutex);
    std::erase_if(*kept, [](QThreadPool* p) {
        if (!p->waitForDone(0)) return false;
        delete p;
        return true;
    });
    if (pool) kept->push_back(pool);
}

}  // namespace

// What the jobs share with the loader. The loader clears `target` when it
// goes; a job only ever posts its result to a live target, and a posted
// result is dropped with the target that was to receive it.
struct PictureLoader::Shared {
    std::atomic<quint64> list{0};
    std::atomic<quint64> picture{0};
    std::atomic<bool> closed{false};
    std::mutex mutex;
    PictureLoader* target = nullptr;

    // Runs `deliver(loader)` on the loader's thread, if the loader still lives then.
    template <class F>
    static void Post(const std::shared_ptr<Shared>& shared, F deliver) {
        std::lock_guard lock(shared->mutex);
        PictureLoader* loader = shared->target;
        if (!loader) return;
        QMetaObject::invokeMethod(
            loader,
            [shared, loader, deliver] {
                if (shared->target == loader) deliver(loader);
            },
            Qt::QueuedConnection);
    }
};

PictureLoader::PictureLoader(QObject* parent, PictureDecoders decoders)
    : QObject(parent), pool_(new QThreadPool), shared_(std::make_shared<Shared>()), decoders_(std::move(decoders)) {
    shared_->target = this;
    // Two workers keep one core free for the window (and the sound).
    pool_->setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, 2));
    KeepUntilIdle(nullptr);   // a chance to free pools left by earlier loaders
}

PictureLoader::~PictureLoader() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->target = nullptr;
    }
    shared_->closed = true;
    pool_->clear();
    if (pool_->waitForDone(0))
        delete pool_;
    else
        KeepUntilIdle(pool_);
}

void PictureLoader::Cancel() {
    ++shared_->list;
    ++shared_->picture;
    pool_->clear();
}

void PictureLoader::WaitForDone() { pool_->waitForDone(); }

void PictureLoader::RequestPicture(int index, const QString& path, QSize screen) {
    const quint64 list = shared_->list.load();
    const quint64 picture = ++shared_->picture;
    auto shared = shared_;
    auto decode = decoders_.Picture;
    pool_->start(
        [=] {
            const DecodeCancelled cancelled = [=] {
                return shared->closed || shared->list.load() != list || shared->picture.load() != picture;
            };
            if (cancelled()) return;
            const QImage image = decode(path, cancelled);
            if (cancelled()) return;
            QImage fitted = image;
            if (screen.isValid() && (image.width() > screen.width() || image.height() > screen.height()))
                fitted = image.scaled(screen, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            if (cancelled()) return;
            Shared::Post(shared, [=](PictureLoader* loader) {
                if (!cancelled()) emit loader->PictureDecoded(index, path, image, fitted);
            });
        },
        kPicturePriority);
}

void PictureLoader::RequestThumbnails(const QStringList& paths) {
    const quint64 list = shared_->list.load();
    auto shared = shared_;
    auto decode = decoders_.Thumbnail;
    const DecodeCancelled cancelled = [=] { return shared->closed || shared->list.load() != list; };
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths.at(i);
        pool_->start(
            [=] {
                if (cancelled()) return;
                const QImage thumb = decode(path, cancelled);
                if (cancelled()) return;
                Shared::Post(shared, [=](PictureLoader* loader) {
                    if (!cancelled()) emit loader->ThumbnailDecoded(i, thumb);
                });
            },
            kThumbnailPriority);
    }
}

}  // namespace tb

// Meta-object code beside the class (see src/CMakeLists.txt).
#include "moc_PictureLoader.cpp"
