// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/kvButton.h"

#include "controls/kvColor.h"
#include "controls/kvVisible.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace tb {

TkvButton::TkvButton(QWidget* parent)
    : QWidget(parent), m_font(QStringLiteral("Tahoma"), 8) {
    // All four caption colours start black until one of the ColorText properties sets them.
    m_textColors.fill(QColor(Qt::black));
    // The timer starts with the default SpeedFade of 50 ms; leaveEvent sets the interval again
    // before each fade, so later speed changes take effect there.
    m_fadeTimer.setInterval(m_speedFade);
    connect(&m_fadeTimer, &QTimer::timeout, this, &TkvButton::FadeStep);
    resize(kDefaultSize);
}

// Presses, hover, fades and Click all do nothing unless the button is enabled and IsVisibleFlag
// holds for it.
bool TkvButton::Reacts() const { return isEnabled() && IsVisibleFlag(*this); }

QSize TkvButton::sizeHint() const { return m_autoSize ? m_cellSize : kDefaultSize; }

void TkvButton::MarkStale() {
    m_looksBuilt = false;
    update();
}

void TkvButton::UpdateImages() { MarkStale(); }

void TkvButton::BuildLooks() {
    // Without a strip, each look is a plain fill of the control's size, with the palette's button
    // colour for Disabled; expandedTo keeps each image at least 1x1 even when the control has zero
    // size.
    if (m_image.isNull()) {
        m_cellSize = size();
        const QColor fills[4] = {ColorFromRgbValue(0xBABABA), ColorFromRgbValue(0xEFD3C6),
                                 ColorFromRgbValue(0xD2BDB6), palette().color(QPalette::Button)};
        for (int i = 0; i < 4; ++i) {
            m_looks[i] = QImage(m_cellSize.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
            m_looks[i].fill(fills[i]);
        }
    } else if (m_image.width() % 4 != 0) {
        // The looks are marked built so that every paint does not retry this; they keep whatever
        // an earlier build produced, which may be nothing.
        m_looksBuilt = true;  // not a strip of four cells: the looks stay as they are
        return;
    } else {
        // With AutoSize each cell is used as cut; otherwise it is stretched to the control, e.g. a
        // 100x23 strip gives 25x23 cells, each scaled to 50x30 on a 50x30 button.
        const QSize lookSize = m_autoSize ? m_cellSize : size();
        for (int i = 0; i < 4; ++i) {
            const QImage cell = m_image.copy(i * m_cellSize.width(), 0, m_cellSize.width(), m_cellSize.height());
            m_looks[i] = m_autoSize ? cell
                                    : cell.scaled(lookSize.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                                                  Qt::SmoothTransformation);
        }
    }
    if (m_autoSize && size() != m_cellSize)
        resize(m_cellSize);
    // Captions are painted into the look images themselves, so any caption change must mark the
    // looks stale.
    if (!m_text.isEmpty())
        DrawCaptions();
    m_looksBuilt = true;
}

void TkvButton::DrawCaptions() {
    const Qt::Alignment horizontal = m_align == TAlignText::atLeft    ? Qt::AlignLeft
                                     : m_align == TAlignText::atRight ? Qt::AlignRight
                                                                      : Qt::AlignHCenter;
    for (int i = 0; i < 4; ++i) {
        QImage& look = m_looks[i];
        QRect rect = look.rect();
        int flags = 0;
        if (m_wordWrap) {
            const QFontMetrics metrics(m_font);
            // The wrapped text's height centres it vertically: on a 23-pixel look, a 13-pixel
            // block gives a margin of 5 and a rect from y 5 that is 13 high.
            const int h = metrics.boundingRect(rect, Qt::TextWordWrap | Qt::AlignHCenter, m_text).height();
            const int margin = (look.height() - h) / 2;
            rect = QRect(0, margin, look.width(), look.height() - 2 * margin);
            flags = Qt::TextWordWrap | Qt::AlignTop | horizontal;
        } else {
            flags = Qt::TextSingleLine | Qt::AlignVCenter | horizontal;
        }
        // The pressed caption moves one pixel right and down.
        if (i == Pressed)
            rect.translate(1, 1);
        QPainter p(&look);
        p.setFont(m_font);
        p.setPen(m_textColors[i]);
        p.drawText(rect, flags, m_text);
    }
}

const QImage& TkvButton::LookImage(Look look) {
    if (!m_looksBuilt)
        BuildLooks();
    return m_looks[look];
}

QImage TkvButton::CurrentImage() {
    if (!m_looksBuilt)
        BuildLooks();
    // A disabled button always shows the Disabled look, even during a fade.
    if (!isEnabled())
        return m_looks[Disabled];
    if (m_fadeTimer.isActive() && !m_fadeFrame.isNull())
        return m_fadeFrame;
    return m_looks[m_shown];
}

void TkvButton::Show(Look look) {
    m_shown = look;
    m_fadeFrame = QImage();
    update();
}

void TkvButton::paintEvent(QPaintEvent*) {
    const QImage image = CurrentImage();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), image);
}

void TkvButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only an AutoSize button with a strip uses its cells unscaled; any other size change needs
    // new looks.
    if (!m_autoSize || m_image.isNull())
        m_looksBuilt = false;  // looks of the control's size
}

void TkvButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Disabling cancels the fade and the press, so the button comes back in the normal look
        // when it is enabled again.
        if (!isEnabled()) {
            m_fadeTimer.stop();
            m_pressed = false;
            m_shown = Normal;
        }
        repaint();
    }
}

void TkvButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // While pressed, entering or leaving keeps the pressed look until the release.
    if (!Reacts() || m_pressed)
        return;
    m_fadeTimer.stop();
    Show(Hover);
}

void TkvButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (!Reacts() || m_pressed)
        return;
    // Only the hover look fades; other looks switch to normal at once.
    if (m_fade && m_shown == Hover) {
        m_fadeAlpha = 0;
        m_fadeTimer.setInterval(m_speedFade);
        m_fadeTimer.start();
    } else {
        m_fadeTimer.stop();
        Show(Normal);
    }
}

void TkvButton::FadeStep() {
    if (!isEnabled()) {
        m_fadeTimer.stop();
        repaint();
        return;
    }
    if (!m_looksBuilt)
        BuildLooks();
    // Alpha runs 20, 40, ... 240; the 13th step gives 260, which is clamped to 255 and ends the
    // fade, so 12 blended frames are shown before the normal look.
    m_fadeAlpha += kFadeStep;
    if (m_fadeAlpha == 260)
        m_fadeAlpha = 255;
    if (m_fadeAlpha >= 255) {
        m_fadeAlpha = 255;
        m_fadeTimer.stop();
        Show(Normal);
        return;
    }
    // The normal look is drawn over the hover look at alpha/255 opacity, so the first frame (alpha
    // 20) is still mostly hover.
    m_fadeFrame = m_looks[Hover].convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&m_fadeFrame);
        p.setOpacity(m_fadeAlpha / 255.0);
        p.drawImage(QPoint(0, 0), m_looks[Normal]);
    }
    update();
}

void TkvButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !Reacts())
        return;
    m_fadeTimer.stop();
    m_pressed = true;
    Show(Pressed);
}

void TkvButton::mouseReleaseEvent(QMouseEvent* event) {
    // A release counts only after a press this button accepted; released outside, it shows the
    // normal look without clicking.
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    const bool inside = rect().contains(event->position().toPoint());
    Show(inside ? Hover : Normal);
    if (inside)
        Click();
}

void TkvButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends press, release, double click, release; treating the double click as a press lets
    // the second release click again.
    mousePressEvent(event);  // a double click is a second click
}

void TkvButton::Click() {
    if (!Reacts())
        return;
    // The menu pops up without blocking, in screen coordinates below the button, before OnClick is
    // emitted.
    if (m_popupMenu)
        m_popupMenu->popup(mapToGlobal(QPoint(0, height())));
    emit OnClick();
}

QMenu* TkvButton::PopupMenu() const { return m_popupMenu; }

void TkvButton::SetPopupMenu(QMenu* menu) { m_popupMenu = menu; }

void TkvButton::SetImage(const QImage& strip) {
    m_image = strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A strip whose width is not divisible by 4 is stored but changes neither the cell size nor
    // the built looks.
    if (!m_image.isNull() && m_image.width() % 4 == 0) {
        m_cellSize = QSize(m_image.width() / 4, m_image.height());
        m_looksBuilt = false;
        if (m_autoSize)
            resize(m_cellSize);
    }
    update();
}

void TkvButton::SetFade(bool on) {
    m_fade = on;
    update();
}

void TkvButton::SetSpeedFade(int ms) {
    // A zero or negative speed becomes 1 ms; it is used when the next fade starts.
    m_speedFade = qMax(1, ms);
    update();
}

void TkvButton::SetEnabledState(bool on) {
    setEnabled(on);
    repaint();
}

void TkvButton::SetFonts(const QFont& font) {
    m_font = font;
    MarkStale();
}

void TkvButton::SetAutoSize(bool on) {
    m_autoSize = on;
    if (on && !m_image.isNull() && size() != m_cellSize)
        resize(m_cellSize);
    m_looksBuilt = false;
    update();
}

void TkvButton::SetText(const QString& text) {
    m_text = text;
    MarkStale();
}

void TkvButton::SetTextColor(Look look, const QColor& color) {
    m_textColors[look] = color;
    MarkStale();
}

void TkvButton::SetAlignText(TAlignText align) {
    m_align = align;
    MarkStale();
}

void TkvButton::SetWordWrapText(bool on) {
    m_wordWrap = on;
    MarkStale();
}

}  // namespace tb
