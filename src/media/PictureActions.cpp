// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/PictureActions.h"

#include "app/UserFiles.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <cmath>

namespace tb {

QRect PrintRect(QSize picture, QSize page) {
    // An empty size on either side gives an empty rectangle, which PaintPrintPage draws nothing
    // for; it also keeps h from being zero in the ratio.
    if (picture.isEmpty() || page.isEmpty()) return {};
    double w = picture.width(), h = picture.height();
    const double r = w / h;
    // A 400x300 picture on a 1000x800 page is enlarged to 1000x750. A 300x600 picture on the same
    // page is enlarged to 400x800.
    if (w < page.width() && h < page.height()) {
        if (w >= h) {
            w = page.width();
            h = w / r;
        } else {
            h = page.height();
            w = r * h;
        }
    }
    // The width is checked before the height, because enlarging may still overflow. A 500x450
    // picture becomes 1000x900, then the height check cuts it to 800 with a width of 888.9,
    // rounded to 889.
    if (w > page.width()) {
        w = page.width();
        h = w / r;
    }
    if (h > page.height()) {
        h = page.height();
        w = r * h;
    }
    return QRect(0, 0, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
}

void PaintPrintPage(QPainter& painter, QSize page, const QImage& image) {
    const QRect target = PrintRect(image.size(), page);
    if (target.isEmpty()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
}

QByteArray SaveFormatFor(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The extension is compared in lower case, so "Photo.JPG" saves as JPEG.
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return "jpeg";
    if (suffix == QLatin1String("png")) return "png";
    return "bmp";
}

QString SavePicture(const QImage& image, const QString& path) {
    if (image.isNull()) return QStringLiteral("no picture is shown");
    return WriteUserFile(path, [&](QIODevice& file) {
        QImageWriter writer(&file, SaveFormatFor(path));
        if (writer.format() == "jpeg") writer.setQuality(92);
        // JPEG and BMP have no transparency: a transparent picture goes on black.
        QImage out = image;
        // PNG keeps the alpha channel as it is; for the other formats the picture is painted onto
        // an opaque RGB32 copy filled with black.
        if (writer.format() != "png" && image.hasAlphaChannel()) {
            out = QImage(image.size(), QImage::Format_RGB32);
            out.fill(Qt::black);
            QPainter p(&out);
            p.drawImage(0, 0, image);
        }
        // An empty string means the write succeeded; otherwise the writer's own error text is
        // returned.
        return writer.write(out) ? QString() : writer.errorString();
    });
}

QString PictureSaveFilter(const QString& description) {
    // The entry for all four extensions comes first, followed by one entry per extension.
    return description + QStringLiteral(" (*.bmp *.jpg *.jpeg *.png);;bmp (*.bmp);;jpg (*.jpg);;jpeg (*.jpeg);;png (*.png)");
}

}  // namespace tb
