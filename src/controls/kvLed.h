// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TkvLed: the digit time display of the player (texts such as 03:25 or -03:25).
//
// Glyphs are cut from a digit strip: 13 glyphs of 11 x 17 pixels side by side
// (0-9 the digits, 10 the colon, 11 the minus sign, 12 a blank glyph), drawn in
// one segment colour on a background colour. The segment colour is the strip's
// pixel (0, 4); Color recolours exactly those segment pixels. A text is composed
// into glyph cells (a leading blank cell unless the text starts with "-") and
// the composed image is stretched over the whole control.
//
// In transparent mode the strip's background colour (the composed image's
// bottom-left pixel) is left out, so the glyphs stand straight on whatever the
// parent draws under the control; an empty text shows the parent alone.
#include "controls/kvClick.h"

#include <QBitArray>
#include <QColor>
#include <QImage>
#include <QVector>
#include <QWidget>

namespace tb {

class TkvLed : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QImage Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)

public:
    static constexpr int kGlyphWidth = 11;
    static constexpr int kGlyphHeight = 17;
    static constexpr int kGlyphColon = 10;
    static constexpr int kGlyphMinus = 11;
    static constexpr int kGlyphBlank = 12;
    static constexpr int kMaxCells = 9;
    static constexpr QSize kDefaultSize{98, 17};

    explicit TkvLed(QWidget* parent = nullptr);

    // The digit strip (143 x 17). Its segment colour is taken from pixel (0, 4)
    // and its segment pixels are remembered, so later colour changes touch
    // exactly those pixels. If Color was set before, the strip is recoloured.
    QImage Picture() const { return m_strip; }
    void SetPicture(const QImage& strip);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    // A text equal to the current one changes nothing.
    QString Text() const { return m_text; }
    void SetText(const QString& text);
    // Starts black; a new colour recolours the strip's segment pixels.
    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);

    // The glyph index of each composed cell, the composed image (glyph cells,
    // 11 x cells - 1 wide) and the picture shown on the control (control size).
    const QVector<int>& Cells() const { return m_cells; }
    const QImage& ComposedImage() const { return m_composed; }
    const QImage& Frame() const { return m_frame; }
    // How many times a text has been composed and drawn.
    quint64 DrawCount() const { return m_drawCount; }

    // Glyph cells for a text: digits, ":" and "-" after trimming; other
    // characters are skipped; a leading blank cell unless the text starts with
    // a glyph other than a digit. At most kMaxCells cells.
    static QVector<int> ComposeCells(const QString& text);
    // Width of the composed image for a text: 11 x cells - 1, where cells is the
    // trimmed length, plus one for the leading blank unless the text starts with
    // "-"; at most 98 (nine cells).
    static int ComposedWidth(const QString& text);

    QSize sizeHint() const override { return kDefaultSize; }

signals:
    void OnClick();
    void OnDblClick();  // never fired: two quick clicks are two clicks

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Recolor();
    void DrawText();

    QImage m_strip;       // recoloured strip, Format_RGB32
    QImage m_stripKeyed;  // the same with the background colour transparent
    QBitArray m_segments; // segment pixels of the strip, row by row
    QImage m_composed;
    QImage m_frame;
    QVector<int> m_cells;
    QString m_text;
    QColor m_color;
    bool m_colorSet = false;
    bool m_transparent = false;
    TkvClickTracker m_click;
    quint64 m_drawCount = 0;
};

}  // namespace tb
