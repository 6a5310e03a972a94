// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's built-in pictures and writes them as PNG files.
//
//   make_pictures [OUT_DIR]      (default: src/resources/pictures)
//
// Every picture is drawn here with QPainter, so the look of the player can be
// changed and rebuilt from source. The files are compiled into the program by
// src/resources/pictures.qrc. Run with QT_QPA_PLATFORM=offscreen on a machine
// without a display.
//
// The style: a dark graphite player with soft gradients, recessed glass screens
// in a deep blue-grey and one cool accent colour.

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// ---------------------------------------------------------------- palette

const QColor kAccent(0x3f, 0xb6, 0xe8);       // cool sky blue
const QColor kAccentBright(0x8a, 0xdc, 0xff);
const QColor kAccentDeep(0x1c, 0x6f, 0x96);
const QColor kPanelTop(0x2a, 0x2e, 0x35);
const QColor kPanelMid(0x1b, 0x1e, 0x23);
const QColor kPanelBottom(0x12, 0x14, 0x18);
const QColor kEdgeDark(0x07, 0x08, 0x0a);
const QColor kGlassTop(0x0a, 0x10, 0x16);
const QColor kGlassBottom(0x0f, 0x18, 0x21);
const QColor kIcon(0xae, 0xb6, 0xc2);
const QColor kIconHover(0xf0, 0xf4, 0xf8);
const QColor kIconDown(0xc8, 0xd0, 0xda);
const QColor kIconDisabled(0x4a, 0x50, 0x5a);
const QColor kTextDim(0x6b, 0x74, 0x80);

QColor WithAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

QImage NewImage(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// The face of the player: a vertical graphite gradient.
QLinearGradient PanelGradient(qreal top, qreal bottom) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0.0, kPanelTop);
    g.setColorAt(0.45, kPanelMid);
    g.setColorAt(1.0, kPanelBottom);
    return g;
}

// A glass screen set into the panel: a light rim below, a dark rim above, a
// deep blue-grey face and a soft shadow under the upper edge. The face is the
// same in every column, so strips cut from it match each other.
void DrawScreen(QPainter& p, const QRectF& r, qreal radius) {
    p.save();
    p.setPen(Qt::NoPen);
    // rim: light at the bottom edge (the panel catches the light there)
    p.setBrush(WithAlpha(Qt::white, 22));
    p.drawRoundedRect(r.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    p.setBrush(kEdgeDark);
    p.drawRoundedRect(r.adjusted(-1, -1, 1, 0), radius + 1, radius + 1);
    // face
    QLinearGradient face(0, r.top(), 0, r.bottom());
    face.setColorAt(0.0, kGlassTop);
    face.setColorAt(1.0, kGlassBottom);
    p.setBrush(face);
    p.drawRoundedRect(r, radius, radius);
    // inner shadow under the top edge
    QPainterPath clip;
    clip.addRoundedRect(r, radius, radius);
    p.setClipPath(clip);
    QLinearGradient shade(0, r.top(), 0, r.top() + 5);
    shade.setColorAt(0.0, QColor(0, 0, 0, 170));
    shade.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 5), shade);
    // a faint sheen on the upper half of the glass
    QLinearGradient sheen(0, r.top(), 0, r.top() + r.height() * 0.5);
    sheen.setColorAt(0.0, QColor(150, 200, 255, 10));
    sheen.setColorAt(1.0, QColor(150, 200, 255, 0));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.5), sheen);
    p.restore();
}

// A shallow tray pressed into the panel, behind groups of buttons.
void DrawTray(QPainter& p, const QRectF& r, qreal radius) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(WithAlpha(Qt::white, 16));
    p.drawRoundedRect(r.adjusted(-0.5, -0.5, 0.5, 1.0), radius + 0.5, radius + 0.5);
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0.0, QColor(0x0c, 0x0d, 0x10));
    g.setColorAt(1.0, QColor(0x17, 0x19, 0x1d));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
    p.restore();
}

// ---------------------------------------------------------------- digit strip

// The strip of the digit time display: 13 glyphs of 11 x 17 pixels, white
// segments on magenta (the transparent colour), no smoothing so that the
// display can recolour the segments by exact colour. Glyphs 0-9 are the digits,
// 10 the colon, 11 the minus sign, 12 a blank cell. The last column of every
// cell is a gap. Pixels (0, 1) and (0, 4) of the "0" lie on a segment, the
// bottom-left pixel of every glyph on the background.
QImage DrawDigitStrip() {
    // Segment map of one cell (columns 0-9; column 10 is always background).
    static const char* const kMap[17] = {
        " aaaaaaaa ",  //  0
        "f aaaaaa b",  //  1
        "ff      bb",  //  2
        "ff      bb",  //  3
        "ff      bb",  //  4
        "ff      bb",  //  5
        "ff      bb",  //  6
        "f gggggg b",  //  7
        " gggggggg ",  //  8
        "e gggggg c",  //  9
        "ee      cc",  // 10
        "ee      cc",  // 11
        "ee      cc",  // 12
        "ee      cc",  // 13
        "ee      cc",  // 14
        "e dddddd c",  // 15
        " dddddddd ",  // 16
    };
    static const char* const kDigits[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                            "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    const QRgb magenta = qRgb(0xff, 0x00, 0xff);
    const QRgb white = qRgb(0xff, 0xff, 0xff);
    QImage img(143, 17, QImage::Format_RGB32);
    img.fill(magenta);
    auto lit = [&](int glyph, int x, int y) { img.setPixel(glyph * 11 + x, y, white); };
    for (int d = 0; d < 10; ++d) {
        const QByteArray segs(kDigits[d]);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 10; ++x)
                if (kMap[y][x] != ' ' && segs.contains(kMap[y][x])) lit(d, x, y);
    }
    // colon: two 2 x 2 dots
    for (int y : {4, 5, 11, 12})
        for (int x : {4, 5}) lit(10, x, y);
    // minus: the middle segment
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 10; ++x)
            if (kMap[y][x] == 'g') lit(11, x, y);
    // glyph 12 stays blank
    return img;
}

// ---------------------------------------------------------------- display strip

// "fonL", "fonC", "fonR": the left end, the middle tile and the right end of
// the background strip of the panels (7 x 37 each). The middle tile is the
// same in every column so any number of tiles joins seamlessly.
QImage DrawFonPiece(int which /* 0 left, 1 centre, 2 right */) {
    const int w = 7, h = 37;
    // Draw a wide bar with rounded ends and cut the piece out of it.
    const int wide = 21;
    QImage bar = NewImage(wide, h);
    {
        QPainter p(&bar);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(0.5, 0.5, wide - 1, h - 1);
        const qreal radius = 5;
        p.setPen(QPen(kEdgeDark, 1));
        p.setBrush(PanelGradient(0, h));
        p.drawRoundedRect(r, radius, radius);
        // highlight along the top edge
        QPainterPath clip;
        clip.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
        p.setClipPath(clip);
        p.setPen(QPen(WithAlpha(Qt::white, 34), 1));
        p.drawLine(QPointF(0, 1.5), QPointF(wide, 1.5));
        p.setPen(QPen(WithAlpha(Qt::black, 90), 1));
        p.drawLine(QPointF(0, h - 1.5), QPointF(wide, h - 1.5));
    }
    const int x = which == 0 ? 0 : which == 1 ? 7 : wide - w;
    return bar.copy(x, 0, w, h);
}

// ---------------------------------------------------------------- player display

// The background picture of the player display, 259 x 139. The controls sit
// on it at fixed places: the digit time display at (15, 28) 59 x 15, the
// format label at (13, 56), the performer label at (88, 23), the running title
// line at (88, 36) 155 x 15 (or at y 28 for a wide performer), the spectrum at
// (88, 53) 155 x 21 with the level meters at (88, 55) and (88, 66), the
// position bar at (10, 77) 172 x 15, the mode buttons (17 x 17) at x 191, 210,
// 229, y 81, the transport buttons at y 103 from x 18 to 145, the mute picture
// at (170, 106) and the volume bar at (189, 107) 60 x 15.
QImage DrawPlayerDisplay() {
    const int W = 259, H = 139;
    QImage img = NewImage(W, H);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // body
    const QRectF body(0.5, 0.5, W - 1, H - 1);
    p.setPen(QPen(kEdgeDark, 1));
    p.setBrush(PanelGradient(0, H));
    p.drawRoundedRect(body, 5, 5);
    {
        QPainterPath clip;
        clip.addRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), 4.5, 4.5);
        p.save();
        p.setClipPath(clip);
        // polished sheen falling from the upper left
        QLinearGradient sheen(0, 0, W * 0.7, H);
        sheen.setColorAt(0.0, QColor(255, 255, 255, 16));
        sheen.setColorAt(0.35, QColor(255, 255, 255, 5));
        sheen.setColorAt(0.36, QColor(255, 255, 255, 0));
        p.fillRect(img.rect(), sheen);
        // top highlight and bottom shade lines
        p.setPen(QPen(WithAlpha(Qt::white, 40), 1));
        p.drawLine(QPointF(4, 1.5), QPointF(W - 4, 1.5));
        p.setPen(QPen(WithAlpha(Qt::black, 110), 1));
        p.drawLine(QPointF(4, H - 1.5), QPointF(W - 4, H - 1.5));
        p.restore();
    }

    // name plate in the top bezel
    {
        QFont f("DejaVu Sans");
        f.setPixelSize(7);
        f.setBold(true);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
        p.setFont(f);
        p.setPen(kTextDim);
        p.drawText(QRectF(12, 3, 120, 11), Qt::AlignLeft | Qt::AlignVCenter, "TUNEBROOK");
        QFont g = f;
        g.setBold(false);
        g.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        p.setFont(g);
        p.setPen(QColor(0x4c, 0x54, 0x5e));
        p.drawText(QRectF(W - 132, 3, 120, 11), Qt::AlignRight | Qt::AlignVCenter, "DIGITAL AUDIO");
        // a small accent lamp after the name
        const QFontMetricsF fm(f);
        const qreal lx = 12 + fm.horizontalAdvance("TUNEBROOK") + 3;
        QRadialGradient lamp(QPointF(lx, 8.5), 3);
        lamp.setColorAt(0.0, kAccentBright);
        lamp.setColorAt(0.5, WithAlpha(kAccent, 200));
        lamp.setColorAt(1.0, WithAlpha(kAccent, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(lamp);
        p.drawEllipse(QPointF(lx, 8.5), 3, 3);
    }

    // the screen: time on the left, title, spectrum and meters on the right
    const QRectF screen(7, 16, 245, 60);
    DrawScreen(p, screen, 4);
    {
        p.save();
        // divider between the two halves
        p.setPen(QPen(QColor(0, 0, 0, 150), 1));
        p.drawLine(QPointF(80.5, 21), QPointF(80.5, 71));
        p.setPen(QPen(QColor(120, 170, 210, 30), 1));
        p.drawLine(QPointF(81.5, 21), QPointF(81.5, 71));
        // small legends of the left half
        QFont f("DejaVu Sans");
        f.setPixelSize(6);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
        p.setFont(f);
        p.setPen(WithAlpha(kAccent, 120));
        p.drawText(QRectF(15, 18, 60, 8), Qt::AlignLeft | Qt::AlignVCenter, "TIME");
        // a faint ruled field behind the spectrum and meters
        p.setPen(Qt::NoPen);
        for (int y = 54; y <= 73; y += 3) p.fillRect(QRectF(88, y, 155, 1), QColor(120, 170, 210, 9));
        p.restore();
    }

    // trays behind the mode buttons, the transport and the volume
    DrawTray(p, QRectF(188.5, 78.5, 61, 22), 4);
    DrawTray(p, QRectF(12.5, 100.5, 139, 25), 5);
    DrawTray(p, QRectF(165.5, 102.5, 84, 23), 5);

    // accent line along the bottom, fading at both ends
    {
        QLinearGradient g(20, 0, W - 20, 0);
        g.setColorAt(0.0, WithAlpha(kAccent, 0));
        g.setColorAt(0.5, WithAlpha(kAccent, 120));
        g.setColorAt(1.0, WithAlpha(kAccent, 0));
        p.setPen(Qt::NoPen);
        p.fillRect(QRectF(20, 131, W - 40, 1), g);
        QLinearGradient glow(20, 0, W - 20, 0);
        glow.setColorAt(0.0, WithAlpha(kAccent, 0));
        glow.setColorAt(0.5, WithAlpha(kAccent, 28));
        glow.setColorAt(1.0, WithAlpha(kAccent, 0));
        p.fillRect(QRectF(20, 130, W - 40, 3), glow);
    }
    return img;
}

// "audiofon", "audiofon2": overlays of the running title line, 155 x 15 with
// alpha. Opaque at both ends in the colour of the screen under the line,
// fading to clear within `fade` pixels. `screenRow0` is the display row under
// the overlay's first row, so the ends blend into the glass.
QImage DrawTitleOverlay(const QImage& display, int screenRow0, int fade) {
    const int W = 155, H = 15;
    QImage img(W, H, QImage::Format_ARGB32);
    for (int y = 0; y < H; ++y) {
        const QColor base = display.pixelColor(120, screenRow0 + y);
        for (int x = 0; x < W; ++x) {
            const int edge = std::min(x, W - 1 - x);
            qreal a = 0;
            if (edge < fade) {
                const qreal t = 1.0 - qreal(edge) / fade;  // 1 at the border
                a = t * t * (3 - 2 * t);                   // smooth step
            }
            QColor c = base;
            c.setAlphaF(a);
            img.setPixelColor(x, y, c);
        }
    }
    return img;
}

// ---------------------------------------------------------------- buttons

enum class Look { Normal, Hover, Pressed, Disabled };

using IconPainter = std::function<void(QPainter&, const QColor&)>;

// The face of a key in `r`: a vertical gradient, a border and, unless pressed
// or disabled, a highlight line under its top edge.
void DrawKeyFace(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom, const QColor& border,
                 Look look, int highlight) {
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(QPen(border, 1));
    p.drawRoundedRect(r, 3, 3);
    if (look != Look::Pressed && look != Look::Disabled) {
        p.setPen(QPen(WithAlpha(Qt::white, highlight), 1));
        p.drawLine(QPointF(4, 3), QPointF(r.right() - 2.5, 3));
    }
}

// The icon colour of a key that is not lit.
QColor IconColor(Look look) {
    return look == Look::Hover     ? kIconHover
           : look == Look::Pressed  ? kIconDown
           : look == Look::Disabled ? kIconDisabled
                                    : kIcon;
}

// A strip of four looks (normal, hover, pressed, disabled), cells `w` x `h`;
// `key` draws one look with its cell's left edge at x0.
QImage DrawStrip(int w, int h, const std::function<void(QPainter&, int x0, Look)>& key) {
    QImage img = NewImage(4 * w, h);
    QPainter p(&img);
    const Look looks[4] = {Look::Normal, Look::Hover, Look::Pressed, Look::Disabled};
    for (int i = 0; i < 4; ++i) key(p, i * w, looks[i]);
    return img;
}

// One 17 x 17 look of a mode button: a small rounded key with an icon. `lit`
// is the "mode on" variant: the key glows in the accent colour.
void DrawKey(QPainter& p, int x0, Look look, bool lit, const IconPainter& icon) {
    p.save();
    p.translate(x0, 0);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1.5, 1.5, 14, 14);
    QColor top, bottom, border = kEdgeDark;
    switch (look) {
    case Look::Normal:
        top = lit ? QColor(0x1d, 0x3a, 0x4b) : QColor(0x34, 0x39, 0x41);
        bottom = lit ? QColor(0x12, 0x25, 0x31) : QColor(0x1d, 0x20, 0x25);
        break;
    case Look::Hover:
        top = lit ? QColor(0x24, 0x4a, 0x60) : QColor(0x42, 0x48, 0x52);
        bottom = lit ? QColor(0x16, 0x2e, 0x3d) : QColor(0x25, 0x29, 0x2f);
        border = lit ? kAccentDeep : QColor(0x2c, 0x5a, 0x72);
        break;
    case Look::Pressed:
        top = lit ? QColor(0x0c, 0x1c, 0x26) : QColor(0x13, 0x15, 0x19);
        bottom = lit ? QColor(0x17, 0x31, 0x40) : QColor(0x24, 0x27, 0x2d);
        break;
    case Look::Disabled:
        top = QColor(0x22, 0x25, 0x2a);
        bottom = QColor(0x1a, 0x1c, 0x20);
        border = QColor(0x0e, 0x0f, 0x12);
        break;
    }
    // outer glow under the key
    p.setPen(Qt::NoPen);
    p.setBrush(WithAlpha(Qt::white, look == Look::Pressed ? 8 : 14));
    p.drawRoundedRect(r.adjusted(-1, -1, 1, 1.5), 4, 4);
    DrawKeyFace(p, r, top, bottom, border, look, lit ? 40 : 30);
    QColor c = IconColor(look);
    if (lit) {
        c = look == Look::Hover     ? QColor(0xc4, 0xee, 0xff)
            : look == Look::Disabled ? QColor(0x2c, 0x55, 0x68)
                                     : kAccentBright;
    }
    if (look == Look::Pressed) p.translate(1, 1);
    if (lit && look != Look::Disabled) {
        // soft halo behind a lit icon
        QRadialGradient halo(QPointF(8.5, 8.5), 7);
        halo.setColorAt(0, WithAlpha(kAccent, 70));
        halo.setColorAt(1, WithAlpha(kAccent, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(QPointF(8.5, 8.5), 7, 7);
    }
    icon(p, c);
    p.restore();
}

// The strip of a mode button, 68 x 17.
QImage DrawKeyStrip(bool lit, const IconPainter& icon) {
    return DrawStrip(17, 17, [&](QPainter& p, int x0, Look look) { DrawKey(p, x0, look, lit, icon); });
}

// Equaliser: three slider tracks with their knobs.
void IconEq(QPainter& p, const QColor& c) {
    p.setPen(QPen(WithAlpha(c, 150), 1));
    const qreal xs[3] = {5.5, 8.5, 11.5};
    const int knobs[3] = {9, 5, 10};
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(xs[i], 4), QPointF(xs[i], 13));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(xs[i] - 1.5, knobs[i], 3, 2));
}

void ArrowHead(QPainter& p, QPointF tip, qreal angleDeg, qreal size, const QColor& c) {
    const qreal a = qDegreesToRadians(angleDeg);
    const QPointF dir(std::cos(a), std::sin(a));
    const QPointF side(-dir.y(), dir.x());
    QPolygonF tri;
    tri << tip << tip - dir * size + side * size * 0.62 << tip - dir * size - side * size * 0.62;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(tri);
}

// Endless play: two arrows chasing each other round a loop.
void IconLoop(QPainter& p, const QColor& c) {
    QPen pen(c, 1.3);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath top;
    top.moveTo(3.5, 9.5);
    top.lineTo(3.5, 7.5);
    top.quadTo(3.5, 5.5, 5.5, 5.5);
    top.lineTo(11.5, 5.5);
    p.drawPath(top);
    QPainterPath bottom;
    bottom.moveTo(13.5, 7.5);
    bottom.lineTo(13.5, 9.5);
    bottom.quadTo(13.5, 11.5, 11.5, 11.5);
    bottom.lineTo(5.5, 11.5);
    p.drawPath(bottom);
    ArrowHead(p, QPointF(14.2, 5.5), 0, 3.2, c);
    ArrowHead(p, QPointF(2.8, 11.5), 180, 3.2, c);
}

// Random order: two crossing arrows.
void IconRandom(QPainter& p, const QColor& c) {
    QPen pen(c, 1.3);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath a;
    a.moveTo(3.5, 5.5);
    a.lineTo(5.5, 5.5);
    a.cubicTo(8.0, 5.5, 8.5, 11.5, 11.2, 11.5);
    p.drawPath(a);
    QPainterPath b;
    b.moveTo(3.5, 11.5);
    b.lineTo(5.5, 11.5);
    b.cubicTo(8.0, 11.5, 8.5, 5.5, 11.2, 5.5);
    p.drawPath(b);
    ArrowHead(p, QPointF(14.0, 5.5), 0, 3.0, c);
    ArrowHead(p, QPointF(14.0, 11.5), 0, 3.0, c);
}

// One look of a transport key, `w` x 19: a rounded key a pixel inside the
// cell (the margin stays clear) with its glyph. A key with `lampWindow` has a
// clear slot of 8 x 2 pixels at (w / 2 - 4, 15): the player's lamp behind the
// button shows through it and round the key's edge.
void DrawTransportKey(QPainter& p, int x0, int w, Look look, bool lampWindow, const IconPainter& icon) {
    p.save();
    p.translate(x0, 0);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1.5, 1.5, w - 3, 16);
    QColor top, bottom, border = kEdgeDark;
    switch (look) {
    case Look::Normal: top = QColor(0x3a, 0x3f, 0x48); bottom = QColor(0x1e, 0x21, 0x26); break;
    case Look::Hover:
        top = QColor(0x48, 0x4f, 0x5a);
        bottom = QColor(0x26, 0x2a, 0x30);
        border = QColor(0x2c, 0x5a, 0x72);
        break;
    case Look::Pressed: top = QColor(0x14, 0x16, 0x1a); bottom = QColor(0x26, 0x29, 0x2f); break;
    case Look::Disabled:
        top = QColor(0x24, 0x27, 0x2c);
        bottom = QColor(0x1b, 0x1d, 0x21);
        border = QColor(0x0e, 0x0f, 0x12);
        break;
    }
    DrawKeyFace(p, r, top, bottom, border, look, 30);
    const QColor c = IconColor(look);
    p.save();
    if (look == Look::Pressed) p.translate(1, 1);
    // glyphs are drawn in a 12 x 9 box
    p.translate((w - 12) / 2.0, lampWindow ? 4 : 5);
    icon(p, c);
    p.restore();
    if (lampWindow) {
        const QRect slot(w / 2 - 4, 15, 8, 2);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x0a, 0x0b, 0x0d));
        p.drawRect(slot.adjusted(-1, -1, 1, 0));
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.drawRect(slot);
    }
    p.restore();
}

// The strip of a transport button, 4 w x 19.
QImage DrawTransportStrip(int w, bool lampWindow, const IconPainter& icon) {
    return DrawStrip(w, 19, [&](QPainter& p, int x0, Look look) { DrawTransportKey(p, x0, w, look, lampWindow, icon); });
}

void Triangle(QPainter& p, qreal x0, qreal x1, qreal top, qreal bottom) {
    const QPointF pts[3] = {{x0, top}, {x1, (top + bottom) / 2}, {x0, bottom}};
    p.drawPolygon(pts, 3);
}

void GlyphPlay(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    Triangle(p, 3, 10, 0, 9);
}

void GlyphStop(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(2, 0.5, 8, 8), 1, 1);
}

void GlyphPause(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(2.5, 0, 2.8, 9), 0.7, 0.7);
    p.drawRoundedRect(QRectF(6.7, 0, 2.8, 9), 0.7, 0.7);
}

void GlyphNext(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    Triangle(p, 0.5, 5.5, 1, 8);
    Triangle(p, 5.5, 10.5, 1, 8);
    p.drawRect(QRectF(10.5, 1, 1.5, 7));
}

void GlyphPrevious(QPainter& p, const QColor& c) {
    p.save();
    p.translate(12, 0);
    p.scale(-1, 1);
    GlyphNext(p, c);
    p.restore();
}

// ---------------------------------------------------------------- small pictures

// "on" / "off": the lamp of the equaliser switch, 8 x 8.
QImage DrawLamp(bool on) {
    QImage img = NewImage(8, 8);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(4, 4);
    p.setPen(QPen(kEdgeDark, 0.8));
    if (on) {
        QRadialGradient g(QPointF(3.4, 3.2), 4.2);
        g.setColorAt(0.0, QColor(0xf2, 0xfc, 0xff));
        g.setColorAt(0.35, kAccentBright);
        g.setColorAt(1.0, kAccentDeep);
        p.setBrush(g);
    } else {
        QRadialGradient g(QPointF(3.2, 3.0), 4.2);
        g.setColorAt(0.0, QColor(0x55, 0x5c, 0x66));
        g.setColorAt(1.0, QColor(0x1b, 0x1e, 0x23));
        p.setBrush(g);
    }
    p.drawEllipse(c, 3.4, 3.4);
    return img;
}

// "sound_on" / "sound_off": the mute picture, a speaker with sound waves or
// with a cross, 16 x 16.
QImage DrawSpeaker(bool on) {
    QImage img = NewImage(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor body = on ? QColor(0xd3, 0xda, 0xe3) : QColor(0x7c, 0x84, 0x8e);
    QPolygonF cone;
    cone << QPointF(1.5, 6) << QPointF(4.5, 6) << QPointF(8.5, 2.5) << QPointF(8.5, 13.5)
         << QPointF(4.5, 10) << QPointF(1.5, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawPolygon(cone);
    if (on) {
        QPen pen(kAccentBright, 1.3);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(6.0, 5.0, 5, 6), -55 * 16, 110 * 16);
        pen.setColor(WithAlpha(kAccent, 200));
        p.setPen(pen);
        p.drawArc(QRectF(5.0, 2.5, 9, 11), -55 * 16, 110 * 16);
    } else {
        QPen pen(QColor(0xe8, 0x6f, 0x78), 1.5);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(10.5, 5.5), QPointF(14.5, 10.5));
        p.drawLine(QPointF(14.5, 5.5), QPointF(10.5, 10.5));
    }
    return img;
}

// "sw_on" / "sw_off": the check marks of the song lists, 9 x 9.
QImage DrawCheck(bool on) {
    QImage img = NewImage(9, 9);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0.5, 0.5, 8, 8);
    if (on) {
        QLinearGradient g(0, 0, 0, 9);
        g.setColorAt(0, kAccentBright);
        g.setColorAt(1, kAccent);
        p.setPen(QPen(kAccentDeep, 1));
        p.setBrush(g);
        p.drawRoundedRect(r, 2, 2);
        QPen pen(QColor(0x06, 0x1b, 0x26), 1.4);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        QPolygonF tick;
        tick << QPointF(2.3, 4.6) << QPointF(3.9, 6.2) << QPointF(6.8, 2.8);
        p.drawPolyline(tick);
    } else {
        p.setPen(QPen(QColor(0x5d, 0x66, 0x72), 1));
        p.setBrush(QColor(0x12, 0x14, 0x18));
        p.drawRoundedRect(r, 2, 2);
    }
    return img;
}

// A small toggle tab with a chevron. `dir` is the direction the chevron
// points: 0 right, 1 left, 2 up, 3 down.
QImage DrawToggleTab(int w, int h, int dir) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0.5, 0.5, w - 1, h - 1);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(0x35, 0x3a, 0x42));
    g.setColorAt(1, QColor(0x1c, 0x1f, 0x24));
    p.setPen(QPen(kEdgeDark, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 2, 2);
    const QPointF c(w / 2.0, h / 2.0);
    QPen pen(kAccentBright, 1.1);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPolygonF v;
    const qreal s = 1.6;
    switch (dir) {
    case 0: v << c + QPointF(-s * 0.7, -s * 1.6) << c + QPointF(s * 0.7, 0) << c + QPointF(-s * 0.7, s * 1.6); break;
    case 1: v << c + QPointF(s * 0.7, -s * 1.6) << c + QPointF(-s * 0.7, 0) << c + QPointF(s * 0.7, s * 1.6); break;
    case 2: v << c + QPointF(-s * 1.6, s * 0.7) << c + QPointF(0, -s * 0.7) << c + QPointF(s * 1.6, s * 0.7); break;
    default: v << c + QPointF(-s * 1.6, -s * 0.7) << c + QPointF(0, s * 0.7) << c + QPointF(s * 1.6, -s * 0.7); break;
    }
    p.drawPolyline(v);
    return img;
}

// A raised plate with rounded corners (backgrounds of button groups).
QImage DrawPlate(int w, int h, qreal radius) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0.5, 0.5, w - 1, h - 1);
    p.setPen(QPen(kEdgeDark, 1));
    p.setBrush(PanelGradient(0, h));
    p.drawRoundedRect(r, radius, radius);
    QPainterPath clip;
    clip.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    p.setClipPath(clip);
    p.setPen(QPen(WithAlpha(Qt::white, 36), 1));
    p.drawLine(QPointF(0, 1.5), QPointF(w, 1.5));
    return img;
}

// "videoDisplay": the video player's display, 248 x 31. Its running title line
// takes the strip x 13..174, y 6..24 as background; the time label sits right
// of it.
QImage DrawVideoDisplay() {
    const int W = 248, H = 31;
    QImage img = DrawPlate(W, H, 5);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    DrawScreen(p, QRectF(8, 4, 169, 23), 3);
    DrawScreen(p, QRectF(181, 4, 59, 23), 3);
    return img;
}

// "videoButFon": the tray of the video player's buttons, 183 x 22.
QImage DrawVideoButtons() {
    const int W = 183, H = 22;
    QImage img = DrawPlate(W, H, 5);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    DrawTray(p, QRectF(3.5, 3.5, W - 7, H - 7), 3);
    return img;
}

// ---------------------------------------------------------------- splash

// The brook: three flowing lines in a ring.
void DrawEmblem(QPainter& p, const QPointF& c, qreal r) {
    p.save();
    // ring
    QRadialGradient glow(c, r * 1.6);
    glow.setColorAt(0.0, WithAlpha(kAccent, 60));
    glow.setColorAt(0.6, WithAlpha(kAccent, 14));
    glow.setColorAt(1.0, WithAlpha(kAccent, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, r * 1.6, r * 1.6);
    QLinearGradient ringGrad(c.x() - r, c.y() - r, c.x() + r, c.y() + r);
    ringGrad.setColorAt(0, kAccentBright);
    ringGrad.setColorAt(1, kAccentDeep);
    p.setPen(QPen(QBrush(ringGrad), 1.6));
    p.setBrush(QColor(0x0b, 0x11, 0x17));
    p.drawEllipse(c, r, r);
    // waves
    QPainterPath clip;
    clip.addEllipse(c, r - 1.5, r - 1.5);
    p.setClipPath(clip);
    for (int i = 0; i < 3; ++i) {
        const qreal y0 = c.y() - r * 0.38 + i * r * 0.38;
        const qreal amp = r * (0.16 - i * 0.03);
        QPainterPath wave;
        const int steps = 60;
        for (int k = 0; k <= steps; ++k) {
            const qreal x = c.x() - r + 2 * r * k / steps;
            const qreal y = y0 + amp * std::sin((x - c.x()) / r * 3.1 + i * 1.1);
            if (k == 0)
                wave.moveTo(x, y);
            else
                wave.lineTo(x, y);
        }
        QColor col = i == 0 ? kAccentBright : i == 1 ? kAccent : kAccentDeep;
        QPen pen(col, 2.0 - i * 0.3);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }
    p.restore();
}

QImage DrawSplash() {
    const int W = 220, H = 113;
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // background: deep graphite with a cool glow behind the emblem
    QLinearGradient bg(0, 0, 0, H);
    bg.setColorAt(0.0, QColor(0x1d, 0x21, 0x28));
    bg.setColorAt(0.7, QColor(0x11, 0x13, 0x17));
    bg.setColorAt(1.0, QColor(0x0c, 0x0d, 0x10));
    p.fillRect(img.rect(), bg);
    QRadialGradient glow(QPointF(40, 44), 120);
    glow.setColorAt(0.0, WithAlpha(kAccent, 38));
    glow.setColorAt(1.0, WithAlpha(kAccent, 0));
    p.fillRect(img.rect(), glow);
    // top highlight and frame
    p.setPen(QPen(WithAlpha(Qt::white, 30), 1));
    p.drawLine(QPointF(0, 0.5), QPointF(W, 0.5));
    p.setPen(QPen(kEdgeDark, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, W - 1, H - 1));

    // wordmark
    QFont title("DejaVu Sans");
    title.setPixelSize(27);
    title.setWeight(QFont::Light);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    const QFontMetricsF fm(title);
    const QString name = "Tunebrook";
    const qreal textW = fm.horizontalAdvance(name);
    const qreal emblemR = 17;
    const qreal gap = 10;
    const qreal total = emblemR * 2 + gap + textW;
    const qreal x0 = (W - total) / 2;
    const qreal cy = 40;
    DrawEmblem(p, QPointF(x0 + emblemR, cy), emblemR);
    const qreal tx = x0 + emblemR * 2 + gap;
    const qreal baseline = cy + fm.capHeight() / 2;
    QPainterPath text;
    text.addText(QPointF(tx, baseline), title, name);
    QLinearGradient tg(0, cy - 16, 0, cy + 10);
    tg.setColorAt(0.0, QColor(0xff, 0xff, 0xff));
    tg.setColorAt(1.0, QColor(0xb8, 0xdc, 0xf0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawPath(text.translated(0, 1));
    p.setBrush(tg);
    p.drawPath(text);
    // tagline
    QFont tag("DejaVu Sans");
    tag.setPixelSize(7);
    tag.setLetterSpacing(QFont::AbsoluteSpacing, 2.2);
    p.setFont(tag);
    p.setPen(QColor(0x7d, 0x8a, 0x98));
    p.drawText(QRectF(tx + 1, baseline + 5, textW, 10), Qt::AlignLeft | Qt::AlignVCenter, "MEDIA  SHELL");
    // a fine rule above the caption area
    QLinearGradient rule(30, 0, W - 30, 0);
    rule.setColorAt(0.0, WithAlpha(kAccent, 0));
    rule.setColorAt(0.5, WithAlpha(kAccent, 110));
    rule.setColorAt(1.0, WithAlpha(kAccent, 0));
    p.fillRect(QRectF(30, 84, W - 60, 1), rule);
    // the progress bar's slot at the bottom (the bar itself is drawn by the
    // splash window)
    p.fillRect(QRectF(0, 108, W, 5), QColor(0x2d, 0x2d, 0x2d));
    return img;
}

// ---------------------------------------------------------------- output

struct Output {
    QString dir;
    int failures = 0;
    void save(const QString& name, const QImage& img) {
        const QString path = dir + "/" + name + ".png";
        if (!img.save(path, "PNG")) {
            std::fprintf(stderr, "make_pictures: cannot write %s\n", qPrintable(path));
            ++failures;
            return;
        }
        std::printf("%-14s %3d x %3d\n", qPrintable(name), img.width(), img.height());
    }
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    Output out;
    out.dir = args.size() > 1 ? args.at(1) : QStringLiteral("src/resources/pictures");
    if (!QDir().mkpath(out.dir)) {
        std::fprintf(stderr, "make_pictures: cannot create %s\n", qPrintable(out.dir));
        return 1;
    }

    out.save("digit", DrawDigitStrip());
    out.save("fonL", DrawFonPiece(0));
    out.save("fonC", DrawFonPiece(1));
    out.save("fonR", DrawFonPiece(2));
    out.save("Eq", DrawKeyStrip(false, IconEq));
    out.save("EqPress", DrawKeyStrip(true, IconEq));
    out.save("loop", DrawKeyStrip(false, IconLoop));
    out.save("loopPress", DrawKeyStrip(true, IconLoop));
    out.save("random", DrawKeyStrip(false, IconRandom));
    out.save("randomPress", DrawKeyStrip(true, IconRandom));
    out.save("prev", DrawTransportStrip(24, false, GlyphPrevious));
    out.save("play", DrawTransportStrip(26, true, GlyphPlay));
    out.save("stop", DrawTransportStrip(25, false, GlyphStop));
    out.save("pause", DrawTransportStrip(24, true, GlyphPause));
    out.save("next", DrawTransportStrip(24, false, GlyphNext));
    out.save("on", DrawLamp(true));
    out.save("off", DrawLamp(false));
    out.save("sound_on", DrawSpeaker(true));
    out.save("sound_off", DrawSpeaker(false));
    out.save("sw_on", DrawCheck(true));
    out.save("sw_off", DrawCheck(false));
    out.save("widthon", DrawToggleTab(7, 17, 0));
    out.save("widthoff", DrawToggleTab(7, 17, 1));
    out.save("previewOn", DrawToggleTab(17, 7, 2));
    out.save("previewOff", DrawToggleTab(17, 7, 3));
    out.save("FonPhotoBut", DrawPlate(56, 23, 5));
    out.save("videoDisplay", DrawVideoDisplay());
    out.save("videoButFon", DrawVideoButtons());
    const QImage display = DrawPlayerDisplay();
    out.save("display", display);
    out.save("audiofon", DrawTitleOverlay(display, 36, 10));
    out.save("audiofon2", DrawTitleOverlay(display, 28, 12));
    out.save("splash", DrawSplash());
    return out.failures == 0 ? 0 : 1;
}
