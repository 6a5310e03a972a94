// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/kvMeter.h"

#include "controls/kvColor.h"
#include "controls/kvDraw.h"

#include <QMouseEvent>
#include <QPainter>

namespace tb {

// The defaults are in the stored 0x00BBGGRR form: 0x0000FF is red, 0x00FFFF yellow and 0x00FF00
// green.
TkvMeter::TkvMeter(QWidget* parent)
    : QWidget(parent),
      m_backColor(Qt::black),
      m_peakColor(ColorFromRgbValue(0xFFFFFF)),
      m_activeMax(ColorFromRgbValue(0x0000FF)),
      m_activeMid(ColorFromRgbValue(0x00FFFF)),
      m_activeMin(ColorFromRgbValue(0x00FF00)),
      m_inactiveMax(ColorFromRgbValue(0x000055)),
      m_inactiveMid(ColorFromRgbValue(0x005B5B)),
      m_inactiveMin(ColorFromRgbValue(0x004F00)) {
    // paintEvent covers the whole widget with the frame, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Returns true only when it reallocated, so subclasses can resize their own layers alongside.
bool TkvMeter::SizeLayers() {
    if (m_frame.size() == size())
        return false;
    m_frame = QImage(size(), QImage::Format_RGB32);
    m_background = QImage(size(), QImage::Format_RGB32);
    return true;
}

void TkvMeter::PaintBackground() { PaintBackdrop(m_background, m_backColor, m_backPicture, m_stretchPicture); }

// TopToBottom uses max, mid, min, min, which makes the bottom third a flat min colour; LeftToRight
// mirrors this. The bar is filled with the back colour, which later serves as the BlitKeyed key,
// so gradient pixels equal to it become see-through too.
void TkvMeter::PaintBar(QImage& bar, bool active, TGradientDirection direction, int firstGap) const {
    const QColor& max = active ? m_activeMax : m_inactiveMax;
    const QColor& mid = active ? m_activeMid : m_inactiveMid;
    const QColor& min = active ? m_activeMin : m_inactiveMin;
    const std::array<QColor, 4> colors = direction == TGradientDirection::TopToBottom
                                             ? std::array<QColor, 4>{max, mid, min, min}
                                             : std::array<QColor, 4>{min, min, mid, max};
    const QRgb key = m_backColor.rgb();
    bar.fill(key);
    {
        QPainter p(&bar);
        DrawGradient(p, bar.rect(), colors, direction);
    }
    if (m_showSegments)
        CutSegmentGaps(bar, m_heightSegment, m_spaceSegment, firstGap, direction, key);
}

void TkvMeter::Follow(int value, int& line, int& peak) const {
    line = value < line ? line - m_speedLineFall : value;
    if (m_showPeaks)
        peak = value < peak ? peak - m_speedPeakFall : value;
}

void TkvMeter::FrameDrawn() {
    m_framePending = true;
    update();
}

// The layers are built first, because ShowIdleFrame draws from them.
void TkvMeter::Rebuild() {
    BuildLayers();
    ShowIdleFrame();
}

// A repaint with no frame pending draws an unasked frame. Clearing the flag means only one paint
// uses each SetLevel frame.
void TkvMeter::paintEvent(QPaintEvent*) {
    if (!m_framePending)
        DrawUnaskedFrame();
    m_framePending = false;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_frame);
}

void TkvMeter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Rebuild();
}

void TkvMeter::mousePressEvent(QMouseEvent* event) { m_click.Press(*event); }

void TkvMeter::mouseReleaseEvent(QMouseEvent* event) {
    if (m_click.Release(*this, *event))
        emit OnClick();
}

// The press of a double click never reaches the tracker, and the earlier release cleared it, so
// the following release emits no OnClick.
void TkvMeter::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit OnDblClick();
}

// Bar and background colours are baked into the prepared layers, so any change rebuilds them.
void TkvMeter::SetLookColor(QColor& field, const QColor& color) {
    field = color;
    Rebuild();
}

void TkvMeter::SetBackPicture(const QImage& picture) {
    m_backPicture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Rebuild();
}

void TkvMeter::SetStretchPicture(bool on) {
    m_stretchPicture = on;
    Rebuild();
}

// Fall speeds apply per frame, so they need no rebuild; negative speeds are clamped to 0.
void TkvMeter::SetSpeedPeakFall(int pixels) { m_speedPeakFall = qMax(0, pixels); }
void TkvMeter::SetSpeedLineFall(int pixels) { m_speedLineFall = qMax(0, pixels); }

void TkvMeter::SetShowSegments(bool on) {
    m_showSegments = on;
    Rebuild();
}

// At least one pixel keeps the segment period positive for CutSegmentGaps.
void TkvMeter::SetHeightSegment(int pixels) {
    m_heightSegment = qMax(1, pixels);
    Rebuild();
}

void TkvMeter::SetSpaceSegment(int pixels) {
    m_spaceSegment = qMax(1, pixels);
    Rebuild();
}

void TkvMeter::SetBackColor(const QColor& color) { SetLookColor(m_backColor, color); }

// The peak colour is drawn per frame only, so redrawing one frame is enough.
void TkvMeter::SetPeakColor(const QColor& color) {
    m_peakColor = color;
    PeakLookChanged();
}

void TkvMeter::SetActiveMaxColor(const QColor& color) { SetLookColor(m_activeMax, color); }
void TkvMeter::SetActiveMidColor(const QColor& color) { SetLookColor(m_activeMid, color); }
void TkvMeter::SetActiveMinColor(const QColor& color) { SetLookColor(m_activeMin, color); }
void TkvMeter::SetInactiveMaxColor(const QColor& color) { SetLookColor(m_inactiveMax, color); }
void TkvMeter::SetInactiveMidColor(const QColor& color) { SetLookColor(m_inactiveMid, color); }
void TkvMeter::SetInactiveMinColor(const QColor& color) { SetLookColor(m_inactiveMin, color); }

void TkvMeter::SetShowPeaks(bool on) {
    m_showPeaks = on;
    PeakLookChanged();
}

void TkvMeter::SetShowInactive(bool on) {
    m_showInactive = on;
    Rebuild();
}

}  // namespace tb
