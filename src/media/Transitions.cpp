// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/Transitions.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tb {

namespace {

using K = TransitionKind;

// A stable pseudo-random value in [0, 1) for a cell and a seed.
double Noise(quint32 x, quint32 y, quint32 seed) {
    // Mixes the three coordinates into one word and scrambles its bits, so equal arguments always
    // give an equal value and every frame of one transition keeps the same pattern.
    quint32 h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Keeps the low 24 bits and divides by 2^24, so the result lies in [0, 1) and never reaches 1.
    return (h & 0xffffff) / double(0x1000000);
}

// Scales to `size` ignoring the aspect ratio and converts to premultiplied ARGB32, so Dissolve can
// read both frames' scan lines as QRgb of the same layout and width.
QImage Frame(const QImage& image, QSize size) {
    QImage f = image.size() == size ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return f.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Effects that move are drawn moving down; the other directions are the same
// drawing on a turned or mirrored frame.
QTransform Orientation(TransitionDirection d, QSize size) {
    switch (d) {
    case TransitionDirection::TopToBottom: return {};
    // Mirrors top and bottom, so an effect drawn downwards runs upwards on screen.
    case TransitionDirection::BottomToTop: return QTransform(1, 0, 0, -1, 0, size.height() - 1);
    // Swaps x and y: column x of the original becomes row x, so downwards in the turned frame is
    // rightwards on screen.
    case TransitionDirection::LeftToRight: return QTransform(0, 1, 1, 0, 0, 0);
    // A quarter turn: column x of the original becomes row w - 1 - x, so downwards in the turned
    // frame is leftwards on screen.
    case TransitionDirection::RightToLeft: return QTransform(0, -1, 1, 0, 0, size.width() - 1);
    }
    return {};
}

QImage Oriented(const QImage& image, TransitionDirection d) {
    if (d == TransitionDirection::TopToBottom) return image;
    return image.transformed(Orientation(d, image.size()));
}

QImage Unoriented(const QImage& image, TransitionDirection d) {
    if (d == TransitionDirection::TopToBottom) return image;
    // The inverse turn brings the drawn frame back to screen orientation, and the conversion
    // returns it in the premultiplied format the other paths return.
    return image.transformed(Orientation(d, image.size()).inverted()).convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
}

// Cells of `cell` pixels appear in a random order: the first p * n cells
// whole, the next one fading in.
void RandomCells(QPainter& p, const QImage& to, QSize cell, quint32 seed, double progress) {
    // Ceiling division, so partial cells at the right and bottom edges count: a 1000 px width with
    // 125 px cells gives 8 columns, and 1001 px gives 9.
    const int cols = (to.width() + cell.width() - 1) / cell.width();
    const int rows = (to.height() + cell.height() - 1) / cell.height();
    const int n = cols * rows;
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // The shuffle is seeded from the transition's seed, so it is the same on every frame and cells
    // that appeared at one progress stay at the next.
    QRandomGenerator rng(seed);
    for (int i = n - 1; i > 0; --i) std::swap(order[i], order[rng.bounded(i + 1)]);
    // Example: 48 cells at progress 0.3 give done 14.4, so cells 0..13 of the order are drawn
    // whole and cell 14 at opacity 0.4; the `i < n` test stops the loop at n when progress reaches
    // 1.
    const double done = progress * n;
    const int whole = static_cast<int>(done);
    for (int i = 0; i < n && i <= whole; ++i) {
        const int c = order[i];
        const QRect r(c % cols * cell.width(), c / cols * cell.height(), cell.width(), cell.height());
        p.setOpacity(i < whole ? 1.0 : done - whole);
        p.drawImage(r.topLeft(), to, r);
    }
    // Restores full opacity for anything painted afterwards with the same painter.
    p.setOpacity(1.0);
}

// Per pixel: the new pixel where the cell's noise lies below the threshold,
// with a soft edge of `soft` (0: hard).
QImage Dissolve(const QImage& from, const QImage& to, int grain, double soft, quint32 seed, double progress) {
    QImage out = from.copy();
    const int w = out.width();
    // The threshold runs past 1 by `soft` so that at progress 1 even noise just below 1 gets full
    // weight: with soft 0.35 and progress 0.5, reach is 0.675, and a pixel of noise 0.5 gets a =
    // 0.5.
    const double reach = progress * (1.0 + soft);
    for (int y = 0; y < out.height(); ++y) {
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        const auto* n = reinterpret_cast<const QRgb*>(to.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Integer division groups pixels into grain × grain squares that share one noise
            // value, giving Fuse (grain 3) a coarser grain than Pixels (grain 1).
            const double v = Noise(x / grain, y / grain, seed);
            double a = soft > 0 ? std::clamp((reach - v) / soft, 0.0, 1.0) : (v < progress ? 1.0 : 0.0);
            if (a <= 0) continue;
            if (a >= 1) {
                o[x] = n[x];
                continue;
            }
            // The weight is in 256ths; each channel, alpha included, moves from the old value
            // toward the new one by (difference × ia) >> 8.
            const int ia = static_cast<int>(a * 256);
            auto mixc = [ia](int c0, int c1) { return c0 + (((c1 - c0) * ia) >> 8); };
            o[x] = qRgba(mixc(qRed(o[x]), qRed(n[x])), mixc(qGreen(o[x]), qGreen(n[x])),
                         mixc(qBlue(o[x]), qBlue(n[x])), mixc(qAlpha(o[x]), qAlpha(n[x])));
        }
    }
    return out;
}

QImage Blurred(const QImage& image, double radius) {
    // Radii below 1 leave the image unchanged.
    if (radius < 1) return image;
    // Shrinks the image by f and enlarges it back, and the smooth scaling does the blurring:
    // radius 50 gives f = 26, so a 1000 × 600 frame passes through 38 × 23. qMax keeps each side
    // at least 1.
    const double f = 1.0 + radius / 2.0;
    const QSize small(qMax(1, int(image.width() / f)), qMax(1, int(image.height() / f)));
    return image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The moving effects, drawn downwards on frames of height h.
void DrawDownwards(QPainter& p, const Transition& t, const QImage& from, const QImage& to, double progress) {
    const int w = to.width(), h = to.height();
    // Rows above `edge` belong to the new picture: h = 600 at progress 0.25 gives edge 150.
    const int edge = static_cast<int>(std::lround(progress * h));
    switch (t.Kind) {
    case K::Push:
        // Both pictures move together: the old one's top sits at `edge` and the new one ends right
        // above it.
        p.drawImage(0, edge, from);
        p.drawImage(0, edge - h, to);
        break;
    case K::Slide: p.drawImage(0, edge - h, to); break;
    case K::Waterfall:
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The whole new picture is squeezed into the top `edge` rows, so it looks stretched as it
        // grows.
        p.drawImage(QRect(0, 0, w, edge), to);
        break;
    case K::Roll: {
        p.drawImage(0, 0, to);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The old picture is squeezed into the rows below the edge, under a 14-row shadow that
        // fades downwards from the edge.
        p.drawImage(QRect(0, edge, w, h - edge), from);
        QLinearGradient shade(0, edge, 0, edge + 14);
        shade.setColorAt(0, QColor(0, 0, 0, 150));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(QRect(0, edge, w, 14), shade);
        break;
    }
    case K::Page: {
        p.drawImage(QRect(0, 0, w, edge), to, QRect(0, 0, w, edge));
        // The turned part of the page shows its back, mirrored and pale.
        const int back = qMin(edge, h - edge) / 2;
        if (back > 0) {
            const QImage flap = from.copy(0, edge, w, back).mirrored(false, true);
            p.drawImage(0, edge, flap);
            p.fillRect(QRect(0, edge, w, back), QColor(255, 255, 255, 110));
            QLinearGradient shade(0, edge + back, 0, edge + back + 12);
            shade.setColorAt(0, QColor(0, 0, 0, 120));
            shade.setColorAt(1, QColor(0, 0, 0, 0));
            p.fillRect(QRect(0, edge + back, w, 12), shade);
        }
        break;
    }
    case K::Drip: {
        const int strip = 8;
        for (int x = 0; x < w; x += strip) {
            // Each 8-pixel column gets a delay in [0, 0.5) and then fills over half of the
            // progress, so every column is full by progress 1: delay 0.2 at progress 0.45 gives
            // local 0.5, half the height.
            const double delay = Noise(x / strip, 7, t.Seed) * 0.5;
            const double local = std::clamp((progress - delay) / 0.5, 0.0, 1.0);
            const int len = static_cast<int>(std::lround(local * h));
            p.drawImage(QRect(x, 0, strip, len), to, QRect(x, 0, strip, len));
        }
        break;
    }
    default: p.drawImage(QRect(0, 0, w, edge), to, QRect(0, 0, w, edge)); break;  // Wipe
    }
}

// True for the kinds DrawDownwards draws; RenderTransition runs them on turned frames, and it
// reads Direction only for these kinds.
bool Moving(K k) {
    switch (k) {
    case K::Drip:
    case K::Page:
    case K::Push:
    case K::Roll:
    case K::Slide:
    case K::Waterfall:
    case K::Wipe: return true;
    default: return false;
    }
}

}  // namespace

const std::vector<Transition>& TransitionPool() {
    using D = TransitionDirection;
    // Wipe has two entries, one fixed left to right at 1500 ms and one with a drawn direction, so
    // a uniform `random` picks Wipe twice as often as any other kind.
    static const std::vector<Transition> pool{
        {K::Blend, 1000, false, D::LeftToRight, 1},
        {K::Puzzle, 1000, false, D::LeftToRight, 1},
        {K::Blocks, 1000, false, D::LeftToRight, 1},
        {K::Pixels, 1000, false, D::LeftToRight, 1},
        {K::Blur, 2000, false, D::LeftToRight, 1},
        {K::Circle, 1500, false, D::LeftToRight, 1},
        {K::Diagonal, 1500, false, D::LeftToRight, 1},
        {K::Drip, 1000, true, D::TopToBottom, 1},
        {K::Fuse, 1000, false, D::LeftToRight, 1},
        {K::Interlaced, 1000, false, D::TopToBottom, 1},
        {K::Page, 2000, true, D::TopToBottom, 1},
        {K::Push, 1000, true, D::LeftToRight, 1},
        {K::Radial, 1500, false, D::LeftToRight, 1},
        {K::Roll, 2000, true, D::TopToBottom, 1},
        {K::Slide, 1000, true, D::LeftToRight, 1},
        {K::Waterfall, 1000, true, D::TopToBottom, 1},
        {K::Wipe, 1500, false, D::LeftToRight, 1},
        {K::WipeBand, 1000, false, D::LeftToRight, 1},
        {K::Wipe, 1000, true, D::LeftToRight, 1},
    };
    return pool;
}

Transition PickTransition(const std::function<int(int)>& random) {
    const auto& pool = TransitionPool();
    // `random(n)` is used as an index below n; at() throws for a result outside the pool.
    Transition t = pool.at(random(static_cast<int>(pool.size())));
    // The cast relies on the four directions being 0..3 in declaration order.
    if (t.RandomDirection) t.Direction = static_cast<TransitionDirection>(random(4));
    // With `random` giving 0 .. 2^30 - 1, the seed lies in 1 .. 2^30 and is never 0.
    t.Seed = static_cast<quint32>(random(1 << 30)) + 1;
    return t;
}

QImage RenderTransition(const Transition& t, const QImage& fromImage, const QImage& toImage, double progress) {
    // The new picture sets the frame size, and a null new picture gives a null frame.
    const QImage to = Frame(toImage, toImage.size());
    if (to.isNull()) return to;
    // Without an old picture, the new one is used on both sides, so every frame shows the new
    // picture.
    const QImage from = Frame(fromImage.isNull() ? toImage : fromImage, to.size());
    // The ends are handled before any drawing, so the effects below only see progress strictly
    // between 0 and 1.
    if (progress <= 0) return from;
    if (progress >= 1) return to;
    const int w = to.width(), h = to.height();

    if (Moving(t.Kind)) {
        // Both pictures are turned so that the effect's direction becomes downwards, then drawn
        // and turned back; `out` starts as the old picture, so whatever the effect leaves undrawn
        // shows the old one.
        const QImage f = Oriented(from, t.Direction), n = Oriented(to, t.Direction);
        QImage out = f.copy();
        QPainter p(&out);
        DrawDownwards(p, t, f, n, progress);
        p.end();
        return Unoriented(out, t.Direction);
    }

    switch (t.Kind) {
    case K::Pixels: return Dissolve(from, to, 1, 0.0, t.Seed, progress);
    case K::Fuse: return Dissolve(from, to, 3, 0.35, t.Seed, progress);
    case K::Blur: {
        QImage mixed = from.copy();
        QPainter p(&mixed);
        p.setOpacity(progress);
        p.drawImage(0, 0, to);
        p.end();
        // Cross-fades, then blurs with a radius that rises from 0 to 50 at progress 0.5 and falls
        // back to 0; progress 0.25 gives 25.
        return Blurred(mixed, 50.0 * (1.0 - std::abs(2.0 * progress - 1.0)));
    }
    default: break;
    }

    QImage out = from.copy();
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    switch (t.Kind) {
    case K::Blend:
        p.setOpacity(progress);
        p.drawImage(0, 0, to);
        break;
    // Puzzle cells are an eighth of the width and a sixth of the height, rounded up, giving an 8 ×
    // 6 grid.
    case K::Puzzle: RandomCells(p, to, QSize((w + 7) / 8, (h + 5) / 6), t.Seed, progress); break;
    case K::Blocks: RandomCells(p, to, QSize(30, 30), t.Seed, progress); break;
    case K::Circle: {
        // The radius grows to half the diagonal, so at progress 1 the circle reaches all four
        // corners.
        const double r = progress * std::hypot(w, h) / 2.0;
        QPainterPath path;
        path.addEllipse(QPointF(w / 2.0, h / 2.0), r, r);
        p.setClipPath(path);
        p.drawImage(0, 0, to);
        break;
    }
    case K::Diagonal: {
        // The triangle's long side is the line x + y = d; at d = w + h it passes the bottom-right
        // corner.
        const double d = progress * (w + h);
        QPainterPath path;
        path.moveTo(0, 0);
        path.lineTo(d, 0);
        path.lineTo(0, d);
        path.closeSubpath();
        p.setClipPath(path);
        p.drawImage(0, 0, to);
        break;
    }
    case K::Radial: {
        const double r = std::hypot(w, h);
        QPainterPath path;
        path.moveTo(w / 2.0, h / 2.0);
        // The arc starts at 12 o'clock (90°) and sweeps clockwise (negative angle) by 360° ×
        // progress; its radius, the full diagonal, lies outside the frame, so the wedge covers
        // whole corners.
        path.arcTo(QRectF(w / 2.0 - r, h / 2.0 - r, 2 * r, 2 * r), 90.0, -360.0 * progress);
        path.closeSubpath();
        p.setClipPath(path);
        p.drawImage(0, 0, to);
        break;
    }
    case K::Interlaced: {
        // Example: h 600 at progress 0.5 gives down 300, so even rows 0..298 come from the top and
        // odd rows 301..599 from the bottom.
        const int down = static_cast<int>(std::lround(progress * h));
        for (int y = 0; y < h; ++y)
            if ((y % 2 == 0 && y < down) || (y % 2 == 1 && y >= h - down)) p.drawImage(0, y, to, 0, y, w, 1);
        break;
    }
    case K::WipeBand: {
        const double band = 100.0;
        // The band's leading edge x0 runs from -100 at progress 0 to w at progress 1, so the band
        // starts fully left of the frame and ends fully past its right side.
        const double x0 = progress * (w + band) - band;
        QImage layer = to.copy();
        QPainter lp(&layer);
        // DestinationIn keeps the new picture's pixels by the gradient's alpha: opaque left of x0,
        // fading across the band and transparent beyond it, since the gradient pads its end
        // colours.
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient g(x0, 0, x0 + band, 0);
        g.setColorAt(0, QColor(0, 0, 0, 255));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        lp.fillRect(layer.rect(), g);
        lp.end();
        p.drawImage(0, 0, layer);
        break;
    }
    default: break;
    }
    p.end();
    return out;
}

}  // namespace tb
