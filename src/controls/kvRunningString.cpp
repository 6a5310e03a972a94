// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/kvRunningString.h"

#include "controls/kvDraw.h"
#include "controls/kvVisible.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace tb {

namespace {

// Stores `value` as part `index` of the line (text, font or colour of Text1..Text4);
// false for an index outside 0..3.
template <typename T>
bool StorePart(std::array<T, 4>& parts, int index, const T& value) {
    // Setters call this with the index they were given; an index such as -1 or 4 stores nothing
    // and returns false, so the setter skips its Restart.
    if (index < 0 || index >= static_cast<int>(parts.size()))
        return false;
    parts[static_cast<size_t>(index)] = value;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- TkvScroller

void TkvScroller::Reset(int width, int total) {
    // SecondX starts at the right edge, so the endless ticker's second copy comes in from there
    // the first time it is used.
    Width = width;
    Total = total;
    FirstX = 0;
    SecondX = width;
    SecondInUse = false;
}

TkvScrollDraw TkvScroller::Step(TDirection direction) {
    TkvScrollDraw draw;
    switch (direction) {
    case TDirection::tdInfinite: {
        // Endless ticker, e.g. Width 100, Total 250: FirstX runs 0, -1, …; the step that lands on
        // -150 (Width - Total) puts the line's end at the right edge and starts the second copy,
        // which then moves in from x 99.
        const int old = FirstX--;
        if (old == Width - Total + 1)
            SecondInUse = true;  // the line's end has just reached the right edge
        // Once the second copy's end is at the right edge, the first copy comes back to the right
        // edge and follows it, so the two copies take turns.
        if (SecondX == Width - Total)
            FirstX = Width;  // the second copy's end is at the right edge
        if (!SecondInUse && FirstX <= -Total)
            FirstX = Width;  // never lose the line (possible after a drag)
        draw.First = FirstX;
        if (SecondInUse) {
            draw.HasSecond = true;
            draw.Second = --SecondX;
            // The second copy has gone past the left edge; it waits at the right edge until the
            // first copy's end comes in again.
            if (SecondX <= -Total) {
                SecondX = Width;
                SecondInUse = false;
            }
        }
        break;
    }
    case TDirection::tdEdgeToEdge:
        // Edge to edge: the line leaves fully on the left, then comes back in from the right edge.
        // With Width 100 and Total 250, FirstX goes from -250 to 100.
        if (--FirstX <= -Total)
            FirstX = Width;
        draw.First = FirstX;
        break;
    case TDirection::tdPingPong: {
        // d is the leftmost x, where the line's end touches the right edge; it is negative because
        // Total > Width. With Width 100 and Total 250, the line moves from 0 to -150, pauses,
        // moves back to 0 and pauses again.
        const int d = Width - Total;
        if (Leftwards) {
            if (FirstX > d) {
                const int old = FirstX--;
                // Only the step that lands exactly on d turns the line and asks for a pause. When
                // FirstX is already at or below d, the line does not move.
                if (old == d + 1) {
                    Leftwards = false;
                    draw.Pause = true;
                }
            }
        } else {
            const int old = FirstX++;
            // The step from -1 to 0 brings the line's start to the left edge, which is the other
            // turning point.
            if (old == -1) {
                Leftwards = true;
                draw.Pause = true;
            }
        }
        draw.First = FirstX;
        break;
    }
    }
    return draw;
}

TkvScrollDraw TkvScroller::Drag(TDirection direction, int dx) {
    TkvScrollDraw draw;
    switch (direction) {
    case TDirection::tdInfinite:
        // Both copies move together; the second copy always joins the first
        // one, and the copies are drawn where they end up.
        FirstX += dx;
        if (SecondInUse)
            SecondX += dx;
        // Dragging left (or no move). When the line's end comes in, a copy is placed right behind
        // it. When that copy's end comes in too, the first copy jumps behind the copy. A copy that
        // has gone past the left edge is dropped.
        if (dx <= 0) {
            if (!SecondInUse && FirstX <= Width - Total) {  // the end has entered: a copy follows on the right
                SecondInUse = true;
                SecondX = FirstX + Total;
            }
            if (SecondInUse && SecondX <= Width - Total)
                FirstX = SecondX + Total;
            if (SecondInUse && SecondX <= -Total) {
                SecondX = Width;
                SecondInUse = false;
            }
        } else {
            // Dragging right is the mirror case: a copy is placed in front of the first copy, on
            // the left, and the roles swap when that copy's start comes in. The copy is dropped
            // once it is past the right edge.
            if (FirstX >= 0) {  // the start has entered: a copy follows on the left
                SecondInUse = true;
                SecondX = FirstX - Total;
            }
            if (SecondInUse && SecondX >= 0)
                FirstX = SecondX - Total;
            if (SecondInUse && SecondX >= Width) {
                FirstX = SecondX - Total;
                SecondInUse = false;
            }
        }
        draw.First = FirstX;
        if (SecondInUse) {
            draw.HasSecond = true;
            draw.Second = SecondX;
        }
        break;
    case TDirection::tdEdgeToEdge:
        FirstX += dx;
        // A line dragged out on either side is parked at the right edge, and the timer brings it
        // in from there.
        if (FirstX <= -Total)
            FirstX = Width;
        else if (FirstX >= Width)
            FirstX = Width;
        draw.First = FirstX;
        break;
    case TDirection::tdPingPong:
        FirstX += dx;
        // Ping-pong drags are clamped to the range d..0. Reaching a bound points the timer away
        // from it, without a pause.
        if (FirstX <= Width - Total) {
            FirstX = Width - Total;
            Leftwards = false;
        } else if (FirstX >= 0) {
            FirstX = 0;
            Leftwards = true;
        }
        draw.First = FirstX;
        break;
    }
    return draw;
}

// ----------------------------------------------------------- TkvRunningString

TkvRunningString::TkvRunningString(QWidget* parent)
    : QWidget(parent), m_backColor(Qt::black) {
    const QFont font(QStringLiteral("Microsoft Sans Serif"), 10);
    m_fonts = {font, font, font, font};
    m_colors = {QColor(Qt::white), QColor(0, 255, 0), QColor(Qt::yellow), QColor(Qt::white)};
    // paintEvent covers the whole control with m_frame, so Qt need not clear the control first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scrollTimer.setInterval(m_speedScroll);
    m_pauseTimer.setInterval(kPauseInterval);
    connect(&m_scrollTimer, &QTimer::timeout, this, &TkvRunningString::ScrollStep);
    connect(&m_pauseTimer, &QTimer::timeout, this, &TkvRunningString::PauseStep);
    resize(kDefaultSize);
    // Lays the line out at once, so Frame() is valid before any resize event arrives.
    Restart();
}

void TkvRunningString::StartScrollTimer() {
    // Every path that starts the scroll timer comes through here, so a static line or a hidden
    // control never ticks.
    if (m_scrolling && IsVisibleFlag(*this))
        m_scrollTimer.start();
}

void TkvRunningString::Restart() {
    // Scrolling is assumed at first; Layout turns it off when the texts fit.
    m_scrollTimer.stop();
    m_pauseTimer.stop();
    m_pauseCount = 0;
    m_scrolling = true;
    Layout();
}

void TkvRunningString::ClearTexts() {
    for (auto& text : m_texts)
        text.clear();
    Restart();
}

void TkvRunningString::Layout() {
    const QSize controlSize = size();
    // The background and the scaled overlay are prepared once per layout, so each step only copies
    // pixels and draws text.
    m_frameBackground = QImage(controlSize, QImage::Format_RGB32);
    m_frame = QImage(controlSize, QImage::Format_RGB32);
    PaintBackdrop(m_frameBackground, m_backColor, m_backPicture, true);
    m_overlayScaled = m_overlay.isNull() || controlSize.isEmpty()
                          ? QImage()
                          : m_overlay.scaled(controlSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    m_totalWidth = 0;
    for (size_t i = 0; i < m_texts.size(); ++i) {
        const QFontMetrics metrics(m_fonts[i]);
        m_widths[i] = metrics.horizontalAdvance(m_texts[i]);
        // Each text is centred vertically by its own font's height, so texts in different fonts
        // get different baselines.
        m_tops[i] = (height() - metrics.height()) / 2;
        m_ascents[i] = metrics.ascent();
        m_totalWidth += m_widths[i];
    }
    // The positions are reset below, so any drag in progress ends here.
    m_dragging = false;
    m_scroller.Reset(width(), m_totalWidth);

    if (m_totalWidth <= width()) {
        m_scrolling = false;
        // The texts fit, so the line stands still: with width 100 and texts 60 wide it is centred
        // at x 20, and otherwise it starts at x 0.
        DrawLine({m_alignCenter ? (width() - m_totalWidth) / 2 : 0, false, 0, false});
    } else {
        // Show the start of the line at once; the timer moves it on.
        DrawLine({0, false, 0, false});
    }
    m_scrollTimer.setInterval(m_speedScroll);
    if (m_scrolling)
        StartScrollTimer();
    // The pointing cursor shows that the line can be dragged, which is only while it scrolls.
    if (m_scrolling)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TkvRunningString::DrawTexts(QPainter& painter, int x) {
    for (size_t i = 0; i < m_texts.size(); ++i) {
        if (!m_texts[i].isEmpty()) {
            painter.setFont(m_fonts[i]);
            painter.setPen(m_colors[i]);
            painter.drawText(QPoint(x, m_tops[i] + m_ascents[i]), m_texts[i]);
        }
        // The x advances by each part's width even when that part is not drawn, so the four parts
        // keep their order. An empty text advances by 0.
        x += m_widths[i];
    }
}

void TkvRunningString::DrawLine(const TkvScrollDraw& draw) {
    // The frame is null only before the first Layout.
    if (m_frame.isNull())
        return;
    CopyPixels(m_frame, m_frameBackground, m_frame.rect());
    {
        QPainter p(&m_frame);
        p.setRenderHint(QPainter::TextAntialiasing);
        DrawTexts(p, draw.First);
        if (draw.HasSecond)
            DrawTexts(p, draw.Second);
        // The fading overlay is drawn only on a scrolling line; a line that stands still is drawn
        // without it.
        if (m_scrolling && !m_overlayScaled.isNull())
            p.drawImage(QPoint(0, 0), m_overlayScaled);
    }
    update();
}

void TkvRunningString::ScrollStep() {
    // Guards against a tick that comes after Layout has found that the texts fit.
    if (!m_scrolling)
        return;
    const TkvScrollDraw draw = m_scroller.Step(m_direction);
    DrawLine(draw);
    // At a ping-pong end the scroll timer waits while the pause timer counts its ticks.
    if (draw.Pause) {
        m_scrollTimer.stop();
        m_pauseCount = 0;
        m_pauseTimer.start();
    }
}

void TkvRunningString::PauseStep() {
    // With 500 ms ticks and kPauseTicks 3, the pause lasts 1.5 s.
    if (++m_pauseCount < kPauseTicks)
        return;
    m_pauseCount = 0;
    m_pauseTimer.stop();
    StartScrollTimer();
}

void TkvRunningString::setVisible(bool visible) {
    QWidget::setVisible(visible);
    if (visible) {
        // While paused or dragging, the scroll timer stays off; PauseStep or the mouse release
        // starts it again. Hiding the control stops only the scroll timer, and a running pause
        // ends through StartScrollTimer, which checks visibility.
        if (!m_pauseTimer.isActive() && !m_dragging)
            StartScrollTimer();
    } else {
        m_scrollTimer.stop();
    }
}

void TkvRunningString::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_frame);
}

void TkvRunningString::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Restart();
}

void TkvRunningString::mousePressEvent(QMouseEvent* event) {
    // Dragging is possible only while the scroll timer runs, so not during a pause and not when
    // the line stands still.
    if (event->button() != Qt::LeftButton || !m_scrollTimer.isActive())
        return;
    m_dragging = true;
    m_lastX = qRound(event->position().x());
    m_scrollTimer.stop();
}

void TkvRunningString::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging)
        return;
    const int x = qRound(event->position().x());
    // Each move passes only the distance since the previous move.
    DrawLine(m_scroller.Drag(m_direction, x - m_lastX));
    m_lastX = x;
}

void TkvRunningString::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    StartScrollTimer();
}

void TkvRunningString::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click starts no drag.
    if (event->button() == Qt::LeftButton && IsVisibleFlag(*this))
        emit OnDblClick();
}

void TkvRunningString::SetBackPicture(const QImage& picture) {
    // The picture is converted to premultiplied ARGB before it is stored.
    m_backPicture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Restart();
}

void TkvRunningString::SetBackPicOverAlpha(const QImage& picture) {
    m_overlay = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Restart();
}

void TkvRunningString::SetSpeedScroll(int ms) {
    m_speedScroll = qMax(1, ms);
    m_scrollTimer.setInterval(m_speedScroll);
}

void TkvRunningString::SetBackColor(const QColor& color) {
    m_backColor = color;
    Restart();
}

void TkvRunningString::SetText(int index, const QString& text) {
    if (StorePart(m_texts, index, text))
        Restart();
}

void TkvRunningString::SetFont(int index, const QFont& font) {
    if (StorePart(m_fonts, index, font))
        Restart();
}

void TkvRunningString::SetFontColor(int index, const QColor& color) {
    if (StorePart(m_colors, index, color))
        Restart();
}

void TkvRunningString::SetScrollDirection(TDirection direction) {
    m_direction = direction;
    // Other directions keep the scroller's current positions; there is no Restart.
    if (direction == TDirection::tdPingPong) {
        m_scroller.FirstX = 0;
        m_scroller.Leftwards = true;
    }
}

void TkvRunningString::SetAlignCenter(bool on) {
    m_alignCenter = on;
    Restart();
}

}  // namespace tb
