#include "controls/kvSpectrum.h"

#include "controls/kvColor.h"
#include "controls/kvDraw.h"
#include "controls/kvGradient.h"

#include <QMouseEvent>
#include <QPainter>

#include <array>

namespace tb {

TkvSpectrum::TkvSpectrum(QWidget* parent)
    : QWidget(parent),
      m_columns(kDefaultColumnCount),
      m_backColor(Qt::black),
      m_peakColor(ColorFromRgbValue(0xFFFFFF)),
      m_activeMax(ColorFromRgbValue(0x0000FF)),
      m_activeMid(ColorFromRgbValue(0x00FFFF)),
      m_activeMin(ColorFromRgbValue(0x00FF00)),
      m_inactiveMax(ColorFromRgbValue(0x000055)),
      m_inactiveMid(ColorFromRgbValue(0x005B5B)),
      m_inactiveMin(ColorFromRgbValue(0x004F00)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(kDefaultSize);
    BuildLayers();
    DrawFrame();
}

void TkvSpectrum::BuildLayers() {
    const int w = width(), h = height();
    if (m_frame.size() != size()) {
        m_frame = QImage(size(), QImage::Format_RGB32);
        m_background = QImage(size(), QImage::Format_RGB32);
    }
    for (auto& column : m_columns)
        column.Peak = column.Line = 0;

    m_background.fill(m_backColor);
    if (!m_backPicture.isNull() && !m_background.isNull()) {
        QPainter p(&m_background);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (m_stretchPicture)
            p.drawImage(m_background.rect(), m_backPicture);
        else
            p.drawImage(QPoint(0, 0), m_backPicture);
    }

    m_columnPicture = QImage(m_columnWidth, h, QImage::Format_RGB32);
    if (m_columnPicture.isNull() || m_background.isNull())
        return;
    const QRgb key = m_backColor.rgb();
    const QRect columnRect = m_columnPicture.rect();
    m_columnPicture.fill(key);
    if (m_showInactive) {
        const std::array<QColor, 4> inactive = {m_inactiveMax, m_inactiveMid, m_inactiveMin, m_inactiveMin};
        {
            QPainter p(&m_columnPicture);
            DrawGradient(p, columnRect, inactive, TGradientDirection::TopToBottom);
        }
        if (m_showSegments)
            CutSegmentGaps(m_columnPicture, m_heightSegment, m_spaceSegment, 1,
                           TGradientDirection::TopToBottom, key);
        for (int i = 0; i < ColumnCount(); ++i) {
            const int x = i * (m_columnWidth + m_space);
            if (x >= w)
                break;
            BlitKeyed(m_background, QPoint(x, 0), m_columnPicture, columnRect, key);
        }
        m_columnPicture.fill(key);
    }
    const std::array<QColor, 4> active = {m_activeMax, m_activeMid, m_activeMin, m_activeMin};
    {
        QPainter p(&m_columnPicture);
        DrawGradient(p, columnRect, active, TGradientDirection::TopToBottom);
    }
    if (m_showSegments)
        CutSegmentGaps(m_columnPicture, m_heightSegment, m_spaceSegment, 1, TGradientDirection::TopToBottom,
                       key);
}

void TkvSpectrum::DrawFrame() {
    if (m_frame.size() != size())
        BuildLayers();  // resized while hidden: the resize event is still pending
    const bool draw = !m_frame.isNull() && !m_columnPicture.isNull();
    const int h = height();
    const int w = width();
    const QRgb key = m_backColor.rgb();
    const QRgb peak = m_peakColor.rgb();
    const QRect columnRect = m_columnPicture.rect();
    if (draw)
        CopyPixels(m_frame, m_background, m_frame.rect());
    for (int i = 0; i < ColumnCount(); ++i) {
        TkvSpectrumColumn& c = m_columns[static_cast<size_t>(i)];
        const int x = i * (m_columnWidth + m_space);
        if (c.Value > h)
            c.Value = h;
        if (m_showPeaks)
            c.Peak = c.Value < c.Peak ? c.Peak - m_speedPeakFall : c.Value;
        c.Line = c.Value < c.Line ? c.Line - m_speedLineFall : c.Value;
        if (c.Value == h)
            c.Line = h - 1;  // a full-scale value leaves the top row unlit
        if (!draw || x >= w || x + m_columnWidth <= 0)
            continue;  // nothing to draw: the state above still moves
        if (m_space >= 0) {
            // Columns do not overlap: the frame already holds the background, so
            // only the lit rows of the column picture need drawing.
            if (c.Line > 0)
                BlitKeyed(m_frame, QPoint(x, h - c.Line), m_columnPicture,
                          QRect(0, h - c.Line, m_columnWidth, c.Line), key);
        } else {
            // Overlapping columns: each column's unlit part covers its left neighbour.
            BlitKeyed(m_frame, QPoint(x, 0), m_columnPicture, columnRect, key);
            CopyPixels(m_frame, m_background, QRect(x, 0, m_columnWidth, h - c.Line));
        }
        if (m_showPeaks) {
            const int y = c.Peak == 0 ? h - 1 : h - c.Peak;
            FillPixels(m_frame, QRect(x, y, m_columnWidth, 1), peak);
        }
    }
}

void TkvSpectrum::UpdateColumns() {
    DrawFrame();
    m_framePending = true;
    update();
}

void TkvSpectrum::Rebuild() {
    BuildLayers();
    UpdateColumns();
}

void TkvSpectrum::paintEvent(QPaintEvent*) {
    // A repaint that no UpdateColumns asked for starts over from the layers.
    if (!m_framePending) {
        BuildLayers();
        DrawFrame();
    }
    m_framePending = false;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_frame);
}

void TkvSpectrum::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Rebuild();
}

void TkvSpectrum::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
}

void TkvSpectrum::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit OnClick();
}

void TkvSpectrum::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit OnDblClick();
}

void TkvSpectrum::SetColor(QColor& field, const QColor& color) {
    field = color;
    Rebuild();
}

void TkvSpectrum::SetBackPicture(const QImage& picture) {
    m_backPicture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Rebuild();
}

void TkvSpectrum::SetStretchPicture(bool on) {
    m_stretchPicture = on;
    Rebuild();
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

void TkvSpectrum::SetSpeedPeakFall(int pixels) { m_speedPeakFall = qMax(0, pixels); }
void TkvSpectrum::SetSpeedLineFall(int pixels) { m_speedLineFall = qMax(0, pixels); }

void TkvSpectrum::SetShowSegments(bool on) {
    m_showSegments = on;
    Rebuild();
}

void TkvSpectrum::SetHeightSegment(int rows) {
    m_heightSegment = qMax(1, rows);
    Rebuild();
}

void TkvSpectrum::SetSpaceSegment(int rows) {
    m_spaceSegment = qMax(1, rows);
    Rebuild();
}

void TkvSpectrum::SetBackColor(const QColor& color) { SetColor(m_backColor, color); }
void TkvSpectrum::SetPeakColor(const QColor& color) { SetColor(m_peakColor, color); }
void TkvSpectrum::SetActiveMaxColor(const QColor& color) { SetColor(m_activeMax, color); }
void TkvSpectrum::SetActiveMidColor(const QColor& color) { SetColor(m_activeMid, color); }
void TkvSpectrum::SetActiveMinColor(const QColor& color) { SetColor(m_activeMin, color); }
void TkvSpectrum::SetInactiveMaxColor(const QColor& color) { SetColor(m_inactiveMax, color); }
void TkvSpectrum::SetInactiveMidColor(const QColor& color) { SetColor(m_inactiveMid, color); }
void TkvSpectrum::SetInactiveMinColor(const QColor& color) { SetColor(m_inactiveMin, color); }

void TkvSpectrum::SetShowPeaks(bool on) {
    m_showPeaks = on;
    Rebuild();
}

void TkvSpectrum::SetShowInactive(bool on) {
    m_showInactive = on;
    Rebuild();
}

}  // namespace tb
