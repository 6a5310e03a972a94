// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/kvShapeBtn.h"

#include "controls/kvColor.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tb {

TkvShapeBtn::TkvShapeBtn(QWidget* parent) : QWidget(parent) {
    // Miter joins give the rectangle kinds sharp corners.
    m_pen.setJoinStyle(Qt::MiterJoin);
    resize(kDefaultSize);
}

void TkvShapeBtn::SetBrush(const QBrush& brush) {
    m_brush = brush;
    update();
}

void TkvShapeBtn::SetPen(const QPen& pen) {
    m_pen = pen;
    // The normal colour is recorded here, so leaving the control restores this pen colour and not
    // a hover colour.
    m_normalPenColor = pen.color();
    update();
}

void TkvShapeBtn::SetShape(TShapeType shape) {
    if (shape == m_shape)
        return;
    m_shape = shape;
    update();
}

QRect TkvShapeBtn::ShapeBox() const {
    // The shape is inset by half the pen width, so a thick outline stays inside the control. For
    // 25×25: pen 1 gives box (0,0,25,25), pen 3 gives (1,1,23,23), and pen 0 gives 24×24.
    const int w = m_pen.width();
    int x = w / 2, y = w / 2;
    int boxWidth = width() - w + 1, boxHeight = height() - w + 1;
    if (w == 0) {
        --boxWidth;
        --boxHeight;
    }
    const int s = qMin(boxWidth, boxHeight);
    if (m_shape == TShapeType::stSquare || m_shape == TShapeType::stRoundSquare ||
        m_shape == TShapeType::stCircle) {
        // The square kinds are centred on the shorter side: 40×25 with pen 1 gives (7,0,25,25).
        x += (boxWidth - s) / 2;
        y += (boxHeight - s) / 2;
        boxWidth = boxHeight = s;
    }
    return QRect(x, y, boxWidth, boxHeight);
}

void TkvShapeBtn::Draw(QPainter& painter) const {
    const QRect box = ShapeBox();
    // A control too small for its pen draws nothing.
    if (box.width() <= 0 || box.height() <= 0)
        return;
    painter.setPen(m_pen);
    painter.setBrush(m_brush);
    // The outline runs through the pixels just inside the box's right and bottom edges.
    const QRect path = box.adjusted(0, 0, -1, -1);
    switch (m_shape) {
    case TShapeType::stRectangle:
    case TShapeType::stSquare:
        painter.drawRect(path);
        break;
    case TShapeType::stRoundRect:
    case TShapeType::stRoundSquare: {
        // With a 25-pixel box the radius is 3.125.
        const qreal radius = qMin(box.width(), box.height()) / 8.0;  // corner ellipses s / 4 across
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel shift puts the antialiased outline on pixel centres, in line with the
        // unshifted rectangle kinds.
        painter.drawRoundedRect(QRectF(path).adjusted(0.5, 0.5, 0.5, 0.5), radius, radius);
        break;
    }
    case TShapeType::stEllipse:
    case TShapeType::stCircle:
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawEllipse(QRectF(path).adjusted(0.5, 0.5, 0.5, 0.5));
        break;
    }
}

void TkvShapeBtn::Render(QImage& image) const {
    QPainter p(&image);
    Draw(p);
}

void TkvShapeBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Draw(p);
}

void TkvShapeBtn::ChangePenWidth(int delta) {
    m_pen.setWidth(qMax(0, m_pen.width() + delta));
    update();
}

void TkvShapeBtn::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (!isEnabled() || m_hovered)
        return;
    m_hovered = true;
    // The colour is swapped only when the outline would vanish into the fill; the colour it
    // replaces is saved for leaveEvent.
    if (m_pen.color() == m_brush.color()) {
        m_normalPenColor = m_pen.color();
        const bool blackOrWhite = m_brush.color() == QColor(Qt::black) || m_brush.color() == QColor(Qt::white);
        m_pen.setColor(blackOrWhite ? ColorFromRgbValue(0xFF8080) : QColor(Qt::black));
    }
    // The outline thickens under the mouse, and again while it is pressed.
    ChangePenWidth(+1);
}

void TkvShapeBtn::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (!isEnabled() || !m_hovered)
        return;
    m_hovered = false;
    m_pen.setColor(m_normalPenColor);
    ChangePenWidth(-1);
}

void TkvShapeBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    m_pressed = true;
    ChangePenWidth(+1);
}

void TkvShapeBtn::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    ChangePenWidth(-1);
    // A click is reported only when the button is released over the control; releasing outside
    // cancels it.
    if (rect().contains(event->position().toPoint()))
        emit OnClick();
}

void TkvShapeBtn::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled())
        emit OnDblClick();
}

}  // namespace tb
