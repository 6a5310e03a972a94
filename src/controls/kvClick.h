// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QMouseEvent>
#include <QWidget>

namespace tb {

// A click as the display controls take it: a left press, then a left release
// inside the control. Any other release in between cancels the click.
class TkvClickTracker {
public:
    void Press(const QMouseEvent& event) { m_pressed = event.button() == Qt::LeftButton; }

    // True when this release completes a click on `widget`.
    bool Release(const QWidget& widget, const QMouseEvent& event) {
        const bool click = m_pressed && event.button() == Qt::LeftButton &&
                           widget.rect().contains(event.position().toPoint());
        m_pressed = false;
        return click;
    }

private:
    bool m_pressed = false;
};

}  // namespace tb
