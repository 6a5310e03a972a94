#pragma once
// Pictures for the photo tests, encoded in memory.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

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

}  // namespace tbtest
