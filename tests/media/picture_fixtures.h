// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures for the photo tests, encoded in memory.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>

namespace tbtest {

// A picture of one colour, encoded as `format` ("JPEG", "PNG", "BMP").
inline QByteArray EncodedPicture(QSize size, const char* format, QColor colour = Qt::red) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

// A small JPEG whose frame header then claims `declared` pixels: a few
// hundred bytes that a decoder takes for a huge picture. Progressive ones
// make libjpeg keep every coefficient of the claimed size.
inline QByteArray DeclaredJpeg(QSize declared, bool progressive) {
    QImage img(QSize(16, 16), QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(img)) return {};
    const int sof = jpeg.indexOf(QByteArray(progressive ? "\xFF\xC2" : "\xFF\xC0", 2));
    if (sof < 0) return {};
    const int sides[] = {declared.height(), declared.width()};
    for (int i = 0; i < 2; ++i) {
        jpeg[sof + 5 + 2 * i] = char(sides[i] >> 8);
        jpeg[sof + 6 + 2 * i] = char(sides[i] & 0xFF);
    }
    return jpeg;
}

// `jpeg` with an EXIF orientation (6: shown turned a quarter clockwise).
inline QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation) {
    const QByteArray exif = QByteArray("Exif\0\0MM\0\x2A\0\0\0\x08", 14) +
                            QByteArray("\0\x01\x01\x12\0\x03\0\0\0\x01\0", 11) + char(orientation) +
                            QByteArray("\0\0\0\0\0\0", 6);
    QByteArray segment("\xFF\xE1", 2);
    segment += char((exif.size() + 2) >> 8);
    segment += char((exif.size() + 2) & 0xFF);
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

}  // namespace tbtest
