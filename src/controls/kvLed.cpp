// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/kvLed.h"

#include <QMouseEvent>
#include <QPainter>

namespace tb {

// The colour starts black, but m_colorSet stays false until SetColor, so no recolouring happens
// yet.
TkvLed::TkvLed(QWidget* parent) : QWidget(parent), m_color(Qt::black) {
    resize(kDefaultSize);
    m_composed = QImage(kDefaultSize, QImage::Format_ARGB32_Premultiplied);
    m_composed.fill(Qt::transparent);
}

// A blank cell goes in only when a digit arrives with no cells yet. So "03:25" gives blank, 0, 3,
// colon, 2, 5, while "-03:25" and ":5" start with their own glyph.
QVector<int> TkvLed::ComposeCells(const QString& text) {
    QVector<int> cells;
    const QString trimmed = text.trimmed();
    for (const QChar ch : trimmed) {
        // The check inside the digit branch is needed as well, since the leading blank can take
        // the last free cell.
        if (cells.size() >= kMaxCells)
            break;
        if (ch >= u'0' && ch <= u'9') {
            if (cells.isEmpty())
                cells.append(kGlyphBlank);
            if (cells.size() < kMaxCells)
                cells.append(ch.unicode() - u'0');
        } else if (ch == u':') {
            cells.append(kGlyphColon);
        } else if (ch == u'-') {
            cells.append(kGlyphMinus);
        }
    }
    return cells;
}

// Counts every trimmed character, not only those ComposeCells keeps. DrawText fills the surplus
// cells with blanks. Example: "03:25" gives 6 cells, 65 pixels; "-03:25" gives 6 cells too; a
// 12-character text is capped at 9 cells, 98 pixels.
int TkvLed::ComposedWidth(const QString& text) {
    const QString trimmed = text.trimmed();
    const qsizetype n = trimmed.size();
    const qsizetype cells = trimmed.startsWith(u'-') ? n : n + 1;
    return kGlyphWidth * static_cast<int>(qMin<qsizetype>(cells, kMaxCells)) - 1;
}

// Converting to RGB32 drops alpha before the comparison. A strip of five rows or fewer gets an
// empty mask, so Recolor then changes no pixels.
void TkvLed::SetPicture(const QImage& strip) {
    m_strip = strip.convertToFormat(QImage::Format_RGB32);
    m_segments = QBitArray();
    if (m_strip.width() > 0 && m_strip.height() > 4) {
        const QRgb segment = m_strip.pixel(0, 4);
        m_segments.resize(m_strip.width() * m_strip.height());
        for (int y = 0; y < m_strip.height(); ++y)
            for (int x = 0; x < m_strip.width(); ++x)
                m_segments.setBit(y * m_strip.width() + x, m_strip.pixel(x, y) == segment);
    }
    // Recolor must run before DrawText, which reads the strip and its keyed copy.
    Recolor();
    DrawText();
}

// Writes the colour into m_strip itself, so later recolours find the segments through the mask
// rather than by colour.
void TkvLed::Recolor() {
    if (m_strip.isNull())
        return;
    const int w = m_strip.width(), h = m_strip.height();
    if (m_colorSet && !m_segments.isEmpty()) {
        const QRgb color = m_color.rgb();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (m_segments.testBit(y * w + x))
                    m_strip.setPixel(x, y, color);
    }
    // The background colour is the composed image's bottom-left pixel: the
    // bottom-left of a glyph cell, where no segment lies.
    m_stripKeyed = m_strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The key is read after recolouring, from the bottom-left pixel of the strip.
    const QRgb key = m_strip.pixel(0, h - 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Masked segment pixels stay opaque even when the segment colour equals the key.
            const bool segment = !m_segments.isEmpty() && m_segments.testBit(y * w + x);
            if (!segment && m_strip.pixel(x, y) == key)
                m_stripKeyed.setPixel(x, y, 0);
        }
}

// Unchanged values return early, so no recomposition takes place.
void TkvLed::SetTransparent(bool on) {
    if (on == m_transparent)
        return;
    m_transparent = on;
    DrawText();
}

void TkvLed::SetText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    DrawText();
}

void TkvLed::SetColor(const QColor& color) {
    // The first colour always applies, even black: the strip's own segment
    // colour is not the starting colour of the property.
    if (m_colorSet && color == m_color)
        return;
    m_color = color;
    m_colorSet = true;
    Recolor();
    DrawText();
}

// Recomputes the cells, reallocates the composed image only when its size changes, fills it, then
// scales it into a new frame of control size.
void TkvLed::DrawText() {
    ++m_drawCount;
    const QString trimmed = m_text.trimmed();
    m_cells = ComposeCells(m_text);
    const int composedWidth = ComposedWidth(m_text);
    // Without a strip, the glyph height is used.
    const int stripHeight = m_strip.isNull() ? kGlyphHeight : m_strip.height();
    if (m_composed.width() != composedWidth || m_composed.height() != stripHeight)
        m_composed = QImage(composedWidth, stripHeight, QImage::Format_ARGB32_Premultiplied);

    const QImage& glyphs = m_transparent ? m_stripKeyed : m_strip;
    if (trimmed.isEmpty() && !m_transparent) {
        // An empty text fills the composed image with the strip's pixel (0, 1).
        m_composed.fill(m_strip.isNull() ? m_color : QColor::fromRgb(m_strip.pixel(0, 1)));
    } else if (trimmed.isEmpty() || glyphs.isNull()) {
        m_composed.fill(Qt::transparent);
    } else {
        m_composed.fill(Qt::transparent);
        QPainter p(&m_composed);
        // Source mode copies glyph pixels, transparent ones included, instead of blending them.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // Inverts the width formula: (11c - 1 + 1) / 11 = c, so a width of 65 gives 6 cells.
        const int cellCount = (composedWidth + 1) / kGlyphWidth;
        for (int cell = 0; cell < cellCount; ++cell) {
            const int glyph = cell < m_cells.size() ? m_cells[cell] : kGlyphBlank;
            // Each cell takes 11 columns, but the composed width is 11c - 1, so the last column of
            // the final glyph is clipped.
            p.drawImage(QPoint(cell * kGlyphWidth, 0), glyphs,
                        QRect(glyph * kGlyphWidth, 0, kGlyphWidth, stripHeight));
        }
    }

    // The frame is reallocated on each draw, at least 1 x 1 so that a zero-size control still has
    // a valid image.
    m_frame = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    m_frame.fill(Qt::transparent);
    // In transparent mode an empty text leaves the frame fully transparent.
    if (!(m_transparent && trimmed.isEmpty())) {
        QPainter p(&m_frame);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), size()), m_composed);
    }
    update();
}

void TkvLed::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_frame);
}

void TkvLed::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    DrawText();
}

// Only the tracker sees presses, so the click is decided on release.
void TkvLed::mousePressEvent(QMouseEvent* event) { m_click.Press(*event); }

void TkvLed::mouseReleaseEvent(QMouseEvent* event) {
    if (m_click.Release(*this, *event))
        emit OnClick();
}

// Passing the double-click press to the tracker lets the next release emit a second OnClick;
// OnDblClick is not emitted here.
void TkvLed::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);  // a double click is a second click
}

}  // namespace tb
