#include "media/PictureDecoding.h"

#include "disc/DiscFiles.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <cmath>

namespace tb {

namespace {

void PrepareReader(QImageReader& reader) {
    reader.setAllocationLimit(kPictureAllocationLimitMb);
    reader.setAutoTransform(true);
}

}  // namespace

QImage DecodePicture(const QString& path) {
    QFile file;
    if (!OpenDiscFile(file, path)) return {};
    QImageReader reader(&file);
    PrepareReader(reader);
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

QRect ThumbnailPlacement(QSize size) {
    if (size.width() <= 0 || size.height() <= 0) return {};
    const int h = kThumbnailSize.height();
    const int w = qMax(1, static_cast<int>(static_cast<qint64>(size.width()) * h / size.height()));
    const int left = static_cast<int>(std::lround(kThumbnailSize.width() / 2.0 - w / 2.0));
    return QRect(left, 0, w, h);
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

QImage MakeThumbnail(const QString& path) {
    QFile file;
    if (!OpenDiscFile(file, path)) return ErrorThumbnail();
    QImageReader reader(&file);
    PrepareReader(reader);
    QSize size = reader.size();
    // Pictures turned by their EXIF orientation are placed as they are shown.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
    const QRect place = ThumbnailPlacement(size);
    if (place.isEmpty()) return ErrorThumbnail();
    QSize decoded = place.size();
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) decoded.transpose();
    reader.setScaledSize(decoded);
    QImage picture;
    if (!reader.read(&picture)) return ErrorThumbnail();
    QImage thumb(kThumbnailSize, QImage::Format_RGB32);
    thumb.fill(Qt::black);
    QPainter p(&thumb);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(place, picture);
    return thumb;
}

}  // namespace tb
