// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/kvSpectrum.h"

#include "controls/kvDraw.h"

namespace tb {

TkvSpectrum::TkvSpectrum(QWidget* parent) : TkvMeter(parent), m_columns(kDefaultColumnCount) {
    resize(kDefaultSize);
    BuildLayers();
    DrawFrame();
}

void TkvSpectrum::BuildLayers() {
    SizeLayers();
    for (auto& column : m_columns)
        column.Peak = column.Line = 0;
    PaintBackground();

    m_columnPicture = QImage(m_columnWidth, height(), QImage::Format_RGB32);
    if (m_columnPicture.isNull() || BackgroundLayer().isNull())
        return;
    // Segment gaps start after the first segment at the top.
    if (ShowInactive()) {
        PaintBar(m_columnPicture, false, TGradientDirection::TopToBottom, 1);
        const int w = width();
        for (int i = 0; i < ColumnCount(); ++i) {
            const int x = i * (m_columnWidth + m_space);
            if (x >= w)
                break;
            BlitKeyed(BackgroundImage(), QPoint(x, 0), m_columnPicture, m_columnPicture.rect(), BackColor().rgb());
        }
    }
    PaintBar(m_columnPicture, true, TGradientDirection::TopToBottom, 1);
}

void TkvSpectrum::DrawFrame() {
    if (Frame().size() != size())
        BuildLayers();  // resized while hidden: the resize event is still pending
    QImage& frame = FrameImage();
    const bool draw = !frame.isNull() && !m_columnPicture.isNull();
    const int h = height();
    const int w = width();
    const QRgb key = BackColor().rgb();
    const QRgb peak = PeakColor().rgb();
    const bool showPeaks = ShowPeaks();
    const QRect columnRect = m_columnPicture.rect();
    if (draw)
        CopyPixels(frame, BackgroundLayer(), frame.rect());
    for (int i = 0; i < ColumnCount(); ++i) {
        TkvSpectrumColumn& c = m_columns[static_cast<size_t>(i)];
        const int x = i * (m_columnWidth + m_space);
        if (c.Value > h)
            c.Value = h;
        Follow(c.Value, c.Line, c.Peak);
        if (c.Value == h)
            c.Line = h - 1;  // a full-scale value leaves the top row unlit
        if (!draw || x >= w || x + m_columnWidth <= 0)
            continue;  // nothing to draw: the state above still moves
        if (m_space >= 0) {
            // Columns do not overlap: the frame already holds the background, so
            // only the lit rows of the column picture need drawing.
            if (c.Line > 0)
                BlitKeyed(frame, QPoint(x, h - c.Line), m_columnPicture,
                          QRect(0, h - c.Line, m_columnWidth, c.Line), key);
        } else {
            // Overlapping columns: each column's unlit part covers its left neighbour.
            BlitKeyed(frame, QPoint(x, 0), m_columnPicture, columnRect, key);
            CopyPixels(frame, BackgroundLayer(), QRect(x, 0, m_columnWidth, h - c.Line));
        }
        if (showPeaks) {
            const int y = c.Peak == 0 ? h - 1 : h - c.Peak;
            FillPixels(frame, QRect(x, y, m_columnWidth, 1), peak);
        }
    }
}

void TkvSpectrum::UpdateColumns() {
    DrawFrame();
    FrameDrawn();
}

void TkvSpectrum::DrawUnaskedFrame() {
    // A repaint that no UpdateColumns asked for starts over from the layers.
    BuildLayers();
    DrawFrame();
}

void TkvSpectrum::SetColumnCount(int count) {
    if (count < 1 || count > kMaxColumnCount)
        count = kDefaultColumnCount;
    m_columns.resize(static_cast<size_t>(count));
    Rebuild();
}

void TkvSpectrum::SetColumnWidth(int width) {
    m_columnWidth = qMax(1, width);
    Rebuild();
}

void TkvSpectrum::SetSpace(int space) {
    m_space = space;
    Rebuild();
}

}  // namespace tb
