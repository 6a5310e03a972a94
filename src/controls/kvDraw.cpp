// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/kvDraw.h"

#include <QPainter>

#include <cstring>

namespace tb {

// Takes the floor quotient and a remainder in [0, den), then rounds up when the remainder is over
// half of den, or exactly half with an odd quotient. Example: -5 / 2 gives q = -2, r = -1,
// adjusted to q = -3, r = 1; 2r equals den and q is odd, so the result is -2.
int RoundDivHalfEven(long long num, long long den) {
    long long q = num / den;
    long long r = num % den;
    // C++ division truncates toward zero, so a negative remainder is moved into [0, den) by
    // lowering q; this relies on den > 0.
    if (r < 0) {  // floor division
        r += den;
        --q;
    }
    if (2 * r > den || (2 * r == den && (q & 1)))
        ++q;
    return static_cast<int>(q);
}

// Writes each pixel as a QRgb, so the image must hold 32 bits per pixel.
void FillPixels(QImage& image, const QRect& rect, QRgb color) {
    // An empty or inverted rectangle returns before any clipping.
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const QRect r = rect & image.rect();
    if (r.isEmpty())
        return;
    // Rows are reached through bytesPerLine rather than the width.
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // QRect's bottom() and right() are inclusive, hence the <= bounds.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
        for (int x = r.left(); x <= r.right(); ++x)
            row[x] = color;
    }
}

// The same coordinates are used in both images, so the rectangle is clipped to both at once.
void CopyPixels(QImage& dst, const QImage& src, const QRect& rect) {
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const QRect r = rect & dst.rect() & src.rect();
    if (r.isEmpty())
        return;
    const size_t bytes = static_cast<size_t>(r.width()) * sizeof(QRgb);
    uchar* dbits = dst.bits();
    const uchar* sbits = src.constBits();
    const qsizetype dstride = dst.bytesPerLine(), sstride = src.bytesPerLine();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* d = reinterpret_cast<QRgb*>(dbits + y * dstride) + r.left();
        const auto* s = reinterpret_cast<const QRgb*>(sbits + y * sstride) + r.left();
        if (r.width() <= 16) {  // narrow columns: a call per row would cost more than the copy
            for (int x = 0; x < r.width(); ++x)
                d[x] = s[x];
        } else {
            std::memcpy(d, s, bytes);
        }
    }
}

// Clips the source part to src, moves it into dst coordinates, clips it to dst and maps that back,
// so both rectangles keep the same size. Example: srcRect (0,0,10,10) drawn at (-3,2) into a 100 x
// 100 dst gives to = (0,2,7,10) and from = (3,0,7,10).
void BlitKeyed(QImage& dst, const QPoint& at, const QImage& src, const QRect& srcRect, QRgb key) {
    if (srcRect.width() <= 0 || srcRect.height() <= 0)
        return;
    QRect from = srcRect & src.rect();
    if (from.isEmpty())
        return;
    // Offset from source coordinates to destination coordinates.
    const QPoint shift = at - srcRect.topLeft();
    QRect to = from.translated(shift) & dst.rect();
    if (to.isEmpty())
        return;
    // Clipping to dst may cut any side, so the source rectangle is recomputed from the clipped
    // destination to stay aligned with it.
    from = to.translated(-shift);
    uchar* dbits = dst.bits();
    const uchar* sbits = src.constBits();
    const qsizetype dstride = dst.bytesPerLine(), sstride = src.bytesPerLine();
    for (int dy = 0; dy < to.height(); ++dy) {
        const auto* s = reinterpret_cast<const QRgb*>(sbits + (from.top() + dy) * sstride) + from.left();
        auto* d = reinterpret_cast<QRgb*>(dbits + (to.top() + dy) * dstride) + to.left();
        for (int dx = 0; dx < to.width(); ++dx)
            d[dx] = s[dx] == key ? d[dx] : s[dx];  // branch-free: segment gaps alternate row by row
    }
}

// Example: segment 2, space 1, firstK 0 on an 8-row TopToBottom image fills rows 0, 3 and 6; a
// band that runs past the edge is clipped by FillPixels.
void CutSegmentGaps(QImage& image, int segment, int space, int firstK, TGradientDirection direction,
                    QRgb color) {
    const int period = segment + space;
    // A zero or negative period would keep the loop from ever reaching extent.
    if (period <= 0 || space <= 0)
        return;
    const bool rows = direction == TGradientDirection::TopToBottom;
    const int extent = rows ? image.height() : image.width();
    for (int start = firstK * period; start < extent; start += period) {
        if (rows)
            FillPixels(image, QRect(0, start, image.width(), space), color);
        else
            FillPixels(image, QRect(start, 0, space, image.height()), color);
    }
}

// The layer is always filled with the colour, so a missing picture leaves a plain backdrop.
void PaintBackdrop(QImage& layer, const QColor& color, const QImage& picture, bool stretch) {
    layer.fill(color);
    // A null layer cannot take a painter.
    if (picture.isNull() || layer.isNull())
        return;
    QPainter p(&layer);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (stretch)
        p.drawImage(layer.rect(), picture);
    else
        p.drawImage(QPoint(0, 0), picture);
}

}  // namespace tb
