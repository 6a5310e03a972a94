#include "controls/kvLevel.h"

#include "controls/kvColor.h"
#include "controls/kvDraw.h"
#include "controls/kvGradient.h"

#include <QMouseEvent>
#include <QPainter>

#include <array>

namespace tb {

TkvLevel::TkvLevel(QWidget* parent)
    : QWidget(parent),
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
    DrawFrame(0);
}

void TkvLevel::BuildLayers() {
    if (m_frame.size() != size()) {
        m_frame = QImage(size(), QImage::Format_RGB32);
        m_background = QImage(size(), QImage::Format_RGB32);
        m_levelPicture = QImage(size(), QImage::Format_RGB32);
    }
    m_line = m_peak = 0;
    if (m_frame.isNull())
        return;

    m_background.fill(m_backColor);
    if (!m_backPicture.isNull()) {
        QPainter p(&m_background);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (m_stretchPicture)
            p.drawImage(m_background.rect(), m_backPicture);
        else
            p.drawImage(QPoint(0, 0), m_backPicture);
    }

    const QRgb key = m_backColor.rgb();
    const bool vertical = m_orientation == TOrientation::Vertical;
    const TGradientDirection direction =
        vertical ? TGradientDirection::TopToBottom : TGradientDirection::LeftToRight;
    // Vertical meters run from max at the top; horizontal ones from min at the left.
    auto colors = [vertical](const QColor& max, const QColor& mid, const QColor& min) {
        return vertical ? std::array<QColor, 4>{max, mid, min, min} : std::array<QColor, 4>{min, min, mid, max};
    };
    auto paint = [&](const std::array<QColor, 4>& list) {
        m_levelPicture.fill(key);
        {
            QPainter p(&m_levelPicture);
            DrawGradient(p, m_levelPicture.rect(), list, direction);
        }
        if (m_showSegments)  // unlike the spectrum, the first gap is at the very start
            CutSegmentGaps(m_levelPicture, m_heightSegment, m_spaceSegment, 0, direction, key);
    };
    if (m_showInactive) {
        paint(colors(m_inactiveMax, m_inactiveMid, m_inactiveMin));
        BlitKeyed(m_background, QPoint(0, 0), m_levelPicture, m_levelPicture.rect(), key);
    }
    paint(colors(m_activeMax, m_activeMid, m_activeMin));
}

void TkvLevel::DrawFrame(int percent) {
    if (m_frame.size() != size())
        BuildLayers();  // resized while hidden: the resize event is still pending
    if (m_orientation == TOrientation::Horizontal)
        DrawHorizontal(percent);
    else
        DrawVertical(percent);
}

void TkvLevel::DrawHorizontal(int percent) {
    const int w = width(), h = height();
    const int a = RoundDivHalfEven(static_cast<long long>(w) * percent, 100);
    m_line = a < m_line ? m_line - m_speedLineFall : a;
    if (m_showPeaks)
        m_peak = a < m_peak ? m_peak - m_speedPeakFall : a;
    if (m_frame.isNull())
        return;
    CopyPixels(m_frame, m_background, m_frame.rect());
    // Lit up to Line: the level picture over the background; the rest stays background.
    const int lit = qMin(w, m_line);
    if (lit > 0)
        BlitKeyed(m_frame, QPoint(0, 0), m_levelPicture, QRect(0, 0, lit, h), m_backColor.rgb());
    if (m_showPeaks)
        FillPixels(m_frame, QRect(m_peak, 0, 1, h), m_peakColor.rgb());
}

void TkvLevel::DrawVertical(int percent) {
    const int w = width(), h = height();
    const int a = RoundDivHalfEven(static_cast<long long>(h) * percent, 100);
    m_line = a < m_line ? m_line - m_speedLineFall : a;
    if (m_showPeaks)
        m_peak = a < m_peak ? m_peak - m_speedPeakFall : a;
    if (m_frame.isNull())
        return;
    CopyPixels(m_frame, m_background, m_frame.rect());
    const int lit = qMin(h, m_line);
    if (lit > 0)
        BlitKeyed(m_frame, QPoint(0, h - lit), m_levelPicture, QRect(0, h - lit, w, lit), m_backColor.rgb());
    if (m_showPeaks)
        FillPixels(m_frame, QRect(0, h - m_peak, w, 1), m_peakColor.rgb());
}

void TkvLevel::SetLevel(int percent) {
    DrawFrame(percent);
    m_framePending = true;
    update();
}

void TkvLevel::Rebuild() {
    BuildLayers();
    SetLevel(0);
}

void TkvLevel::paintEvent(QPaintEvent*) {
    // A repaint that no SetLevel asked for shows a frame at level 0.
    if (!m_framePending)
        DrawFrame(0);
    m_framePending = false;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_frame);
}

void TkvLevel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Rebuild();
}

void TkvLevel::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
}

void TkvLevel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit OnClick();
}

void TkvLevel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit OnDblClick();
}

void TkvLevel::SetLookColor(QColor& field, const QColor& color) {
    field = color;
    Rebuild();
}

void TkvLevel::SetBackPicture(const QImage& picture) {
    m_backPicture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Rebuild();
}

void TkvLevel::SetStretchPicture(bool on) {
    m_stretchPicture = on;
    Rebuild();
}

void TkvLevel::SetSpeedPeakFall(int pixels) { m_speedPeakFall = qMax(0, pixels); }
void TkvLevel::SetSpeedLineFall(int pixels) { m_speedLineFall = qMax(0, pixels); }

void TkvLevel::SetShowSegments(bool on) {
    m_showSegments = on;
    Rebuild();
}

void TkvLevel::SetHeightSegment(int pixels) {
    m_heightSegment = qMax(1, pixels);
    Rebuild();
}

void TkvLevel::SetSpaceSegment(int pixels) {
    m_spaceSegment = qMax(1, pixels);
    Rebuild();
}

void TkvLevel::SetBackColor(const QColor& color) { SetLookColor(m_backColor, color); }

void TkvLevel::SetPeakColor(const QColor& color) {
    m_peakColor = color;
    SetLevel(0);
}

void TkvLevel::SetActiveMaxColor(const QColor& color) { SetLookColor(m_activeMax, color); }
void TkvLevel::SetActiveMidColor(const QColor& color) { SetLookColor(m_activeMid, color); }
void TkvLevel::SetActiveMinColor(const QColor& color) { SetLookColor(m_activeMin, color); }
void TkvLevel::SetInactiveMaxColor(const QColor& color) { SetLookColor(m_inactiveMax, color); }
void TkvLevel::SetInactiveMidColor(const QColor& color) { SetLookColor(m_inactiveMid, color); }
void TkvLevel::SetInactiveMinColor(const QColor& color) { SetLookColor(m_inactiveMin, color); }

void TkvLevel::SetShowPeaks(bool on) {
    m_showPeaks = on;
    SetLevel(0);
}

void TkvLevel::SetOrientation(TOrientation orientation) {
    m_orientation = orientation;
    Rebuild();
}

void TkvLevel::SetShowInactive(bool on) {
    m_showInactive = on;
    Rebuild();
}

}  // namespace tb
