// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/PictureDecoding.h"

#include "disc/DiscFiles.h"

#include <QFile>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace tb {

namespace {

constexpr qint64 kLimitBytes = qint64(kPictureAllocationLimitMb) << 20;

// A picture file whose reads fail once its decode is cancelled, so that a
// decoder still reading gives up at its next read.
class CancellableFile : public QFile {
public:
    explicit CancellableFile(const DecodeCancelled& cancelled) : cancelled_(cancelled) {}

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (cancelled_ && cancelled_()) return -1;
        return QFile::readData(data, maxSize);
    }

private:
    const DecodeCancelled& cancelled_;
};

bool Cancelled(const DecodeCancelled& cancelled) { return cancelled && cancelled(); }

// ---- What a JPEG keeps in memory ------------------------------------------------

// The bytes libjpeg holds for the whole picture's coefficients when it cannot
// decode in one pass: a progressive picture, or one whose colour planes come
// in separate scans (the first scan has fewer planes than the frame). Zero
// for a picture decoded in one pass. The markers are read up to the first
// scan; a header it cannot follow counts as the worst case.
qint64 JpegCoefficientBytes(QIODevice& file, QSize size) {
    // libjpeg reads at most 10 planes; with 2 bytes a coefficient.
    const qint64 worst = qint64(size.width()) * size.height() * 10 * 2;
    auto readByte = [&file](int& out) {
        char c;
        if (!file.getChar(&c)) return false;
        out = static_cast<uchar>(c);
        return true;
    };
    int a = 0, b = 0;
    if (!readByte(a) || !readByte(b) || a != 0xFF || b != 0xD8) return worst;
    qint64 coefficients = -1;   // unknown until the frame header
    int framePlanes = 0;
    bool progressive = false;
    for (int segment = 0; segment < 4096; ++segment) {
        int marker = 0;
        if (!readByte(marker) || marker != 0xFF) return worst;
        while (marker == 0xFF)
            if (!readByte(marker)) return worst;
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;   // no length
        int hi = 0, lo = 0;
        if (!readByte(hi) || !readByte(lo)) return worst;
        const int length = (hi << 8) | lo;
        if (length < 2) return worst;
        const QByteArray body = file.read(length - 2);
        if (body.size() != length - 2) return worst;
        const auto at = [&body](int i) { return static_cast<uchar>(body.at(i)); };
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (body.size() < 6) return worst;
            const int height = (at(1) << 8) | at(2), width = (at(3) << 8) | at(4), planes = at(5);
            if (planes < 1 || body.size() < 6 + 3 * planes) return worst;
            framePlanes = planes;
            int hMax = 1, vMax = 1;
            for (int c = 0; c < planes; ++c) {
                hMax = qMax(hMax, at(7 + 3 * c) >> 4);
                vMax = qMax(vMax, at(7 + 3 * c) & 15);
            }
            coefficients = 0;
            for (int c = 0; c < planes; ++c) {
                const int h = qMax(1, at(7 + 3 * c) >> 4), v = qMax(1, at(7 + 3 * c) & 15);
                const qint64 blocksAcross = (qint64(width) * h + 8 * hMax - 1) / (8 * hMax);
                const qint64 blocksDown = (qint64(height) * v + 8 * vMax - 1) / (8 * vMax);
                coefficients += (blocksAcross + h) * (blocksDown + v) * 64 * 2;
            }
            // Progressive frames: SOF2, SOF6, SOF10, SOF14.
            progressive = (marker & 3) == 2;
        } else if (marker == 0xDA) {
            if (coefficients < 0 || body.isEmpty()) return worst;
            return progressive || at(0) < framePlanes ? coefficients : 0;
        } else if (marker == 0xD9) {
            return worst;
        }
    }
    return worst;
}

// ---- Decodes share the limit -----------------------------------------------------

// Memory the running decodes may take together. A decode waits until its
// share fits; one that is alone always runs (it has passed the limit checks).
class DecodeBudget {
public:
    bool Take(qint64 bytes, const DecodeCancelled& cancelled) {
        std::unique_lock lock(mutex_);
        while (used_ > 0 && used_ + bytes > kLimitBytes) {
            changed_.wait_for(lock, std::chrono::milliseconds(50));
            if (Cancelled(cancelled)) return false;
        }
        used_ += bytes;
        return true;
    }
    void Give(qint64 bytes) {
        {
            std::lock_guard lock(mutex_);
            used_ -= bytes;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    qint64 used_ = 0;
};

DecodeBudget& Budget() {
    // Never destroyed: a decode left running at exit may still give back.
    static DecodeBudget* budget = new DecodeBudget;
    return *budget;
}

class BudgetShare {
public:
    BudgetShare(qint64 bytes, const DecodeCancelled& cancelled)
        : bytes_(bytes), held_(Budget().Take(bytes, cancelled)) {}
    ~BudgetShare() {
        if (held_) Budget().Give(bytes_);
    }
    bool Held() const { return held_; }

private:
    qint64 bytes_;
    bool held_;
};

// ---- The one decode --------------------------------------------------------------

// Check: decodes as for a thumbnail, but refuses what a full decode would.
enum class Purpose { Full, Thumbnail, Check };

// The size a thumbnail's shown part is drawn at: the placement cut to the
// thumbnail.
QSize ThumbnailTarget(QSize shown) {
    return ThumbnailPlacement(shown).intersected(QRect(QPoint(0, 0), kThumbnailSize)).size();
}

QSize Turned(QSize s, bool turned) { return turned ? s.transposed() : s; }
QRect Turned(QRect r, bool turned) { return turned ? QRect(r.y(), r.x(), r.height(), r.width()) : r; }

// A thumbnail of a format without a small decode: the whole picture is first
// shrunk roughly (nearest pixels) until its shown part is at most four times
// the thumbnail, then that part is cut and shrunk smoothly. (A smooth shrink
// of the whole picture would first convert all of it to 32 bits a pixel.)
struct RoughShrink {
    double X = 1, Y = 1;   // scale factors, at most 1
    QSize Whole(QSize size) const {
        return {qMax(1, int(std::lround(size.width() * X))), qMax(1, int(std::lround(size.height() * Y)))};
    }
    QRect Part(QRect part) const {
        return {int(std::lround(part.x() * X)), int(std::lround(part.y() * Y)), qMax(1, int(std::lround(part.width() * X))),
                qMax(1, int(std::lround(part.height() * Y)))};
    }
};

RoughShrink RoughShrinkOf(QRect part, QSize target) {
    return {qMin(1.0, 4.0 * target.width() / part.width()), qMin(1.0, 4.0 * target.height() / part.height())};
}

// Every decode of a disc picture. Full: the picture at its own size.
// Thumbnail: ThumbnailSource of the picture as shown, at ThumbnailTarget.
QImage ReadPicture(QIODevice& file, Purpose purpose, const DecodeCancelled& cancelled,
                   PictureCheck* check = nullptr) {
    PictureCheck unused;
    PictureCheck& verdict = check ? *check : unused;
    verdict.Refusal = PictureRefusal::Unreadable;

    QImageReader reader(&file);
    reader.setAllocationLimit(kPictureAllocationLimitMb);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    verdict.Size = stored;
    verdict.Refusal = PictureRefusal::NotDecodable;
    if (!stored.isValid() || stored.isEmpty()) return {};
    verdict.Refusal = PictureRefusal::TooLarge;
    if (stored.width() > kMaxPictureSide || stored.height() > kMaxPictureSide) return {};
    const qint64 pixels = qint64(stored.width()) * stored.height();
    if (pixels * 4 > kLimitBytes) return {};

    const bool jpeg = reader.format() == "jpeg";
    qint64 coefficients = 0;
    if (jpeg) {
        const qint64 pos = file.pos();
        verdict.Refusal = PictureRefusal::Unreadable;
        if (!file.seek(0)) return {};
        coefficients = JpegCoefficientBytes(file, stored);
        if (!file.seek(pos)) return {};
    }
    verdict.Refusal = PictureRefusal::TooLarge;
    // Pictures turned by their EXIF orientation are cut and placed as shown.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize shown = Turned(stored, turned);

    // The memory the decode takes: the picture, and the coefficients.
    qint64 bytes = pixels * 4 + coefficients;
    const bool checking = purpose == Purpose::Check;
    if (checking) {
        if (bytes > kLimitBytes) return {};
        purpose = Purpose::Thumbnail;
    }
    QRect part;     // the shown part of the picture, as shown
    QSize target;   // its size in the thumbnail
    verdict.Refusal = PictureRefusal::NotDecodable;
    if (purpose == Purpose::Thumbnail) {
        part = ThumbnailSource(shown);
        target = ThumbnailTarget(shown);
        if (part.isEmpty() || target.isEmpty()) return {};
        if (jpeg) {
            // libjpeg decodes only the part, and at an eighth of its size.
            bytes = (pixels / 64 + 1) * 4 + coefficients;
            if (part.size() != shown) reader.setClipRect(Turned(part, turned));
            reader.setScaledSize(Turned(target, turned));
        } else {
            const QSize rough = RoughShrinkOf(part, target).Whole(shown);
            bytes += qint64(rough.width()) * rough.height() * 4;
        }
    }
    if (bytes > kLimitBytes) {
        verdict.Refusal = PictureRefusal::TooLarge;
        return {};
    }

    const BudgetShare share(bytes, cancelled);
    if (!share.Held() || Cancelled(cancelled)) return {};
    QImage image;
    if (!reader.read(&image) || Cancelled(cancelled)) return {};
    verdict.Refusal = PictureRefusal::None;
    if (checking || purpose == Purpose::Full || image.size() == target) return image;

    // The whole picture, already turned as shown.
    const RoughShrink shrink = RoughShrinkOf(part, target);
    if (shrink.X < 1 || shrink.Y < 1) {
        image = image.scaled(shrink.Whole(image.size()), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        part = shrink.Part(part).intersected(image.rect());
    }
    if (part != image.rect()) image = image.copy(part);
    if (Cancelled(cancelled)) return {};
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage ReadDiscPicture(const QString& path, Purpose purpose, const DecodeCancelled& cancelled,
                       PictureCheck* check = nullptr) {
    if (check) check->Refusal = PictureRefusal::Unreadable;
    if (Cancelled(cancelled)) return {};
    CancellableFile file(cancelled);
    if (!OpenDiscFile(file, path)) return {};
    return ReadPicture(file, purpose, cancelled, check);
}

}  // namespace

QImage DecodePicture(const QString& path, const DecodeCancelled& cancelled) {
    return ReadDiscPicture(path, Purpose::Full, cancelled);
}

PictureCheck CheckPicture(const QString& path) {
    PictureCheck check;
    ReadDiscPicture(path, Purpose::Check, {}, &check);
    return check;
}

QImage DecodePictureData(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    return ReadPicture(buffer, Purpose::Full, {});
}

QRect ThumbnailPlacement(QSize size) {
    if (size.width() <= 0 || size.height() <= 0) return {};
    const int h = kThumbnailSize.height();
    const int w = qMax(1, static_cast<int>(static_cast<qint64>(size.width()) * h / size.height()));
    const int left = static_cast<int>(std::lround(kThumbnailSize.width() / 2.0 - w / 2.0));
    return QRect(left, 0, w, h);
}

QRect ThumbnailSource(QSize size) {
    const QRect placed = ThumbnailPlacement(size);
    if (placed.isEmpty()) return {};
    const QRect shown = placed.intersected(QRect(QPoint(0, 0), kThumbnailSize));
    if (shown.width() == placed.width()) return QRect(QPoint(0, 0), size);
    const qint64 w = qMax<qint64>(1, std::llround(double(size.width()) * shown.width() / placed.width()));
    return QRect(static_cast<int>((size.width() - w) / 2), 0, static_cast<int>(w), size.height());
}

QImage ErrorThumbnail() {
    QImage thumb(kThumbnailSize, QImage::Format_RGB32);
    thumb.fill(Qt::black);
    QPainter p(&thumb);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 2));
    p.drawLine(24, 16, 40, 32);
    p.drawLine(40, 16, 24, 32);
    return thumb;
}

QImage MakeThumbnail(const QString& path, const DecodeCancelled& cancelled) {
    const QImage picture = ReadDiscPicture(path, Purpose::Thumbnail, cancelled);
    if (picture.isNull()) return ErrorThumbnail();
    // The shown part, centred: all of a narrow picture, the middle of a wide one.
    const int w = picture.width();
    const QRect place(static_cast<int>(std::lround(kThumbnailSize.width() / 2.0 - w / 2.0)), 0, w,
                      kThumbnailSize.height());
    QImage thumb(kThumbnailSize, QImage::Format_RGB32);
    thumb.fill(Qt::black);
    QPainter p(&thumb);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(place, picture);
    return thumb;
}

}  // namespace tb
