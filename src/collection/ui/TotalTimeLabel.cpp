// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/ui/TotalTimeLabel.h"

#include "controls/kvColor.h"

#include <QMouseEvent>

namespace tb {

// Until SetTextColor is called with the setting, the text uses the same grey as the song list
// look's default text colour.
TotalTimeLabel::TotalTimeLabel(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("statusLine"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    SetTextColor(0x9D9D9D);
}

void TotalTimeLabel::SetTextColor(quint32 color) {
    // The label's own sheet: the skin's sheet must not recolour it.
    setStyleSheet(QStringLiteral("QLabel { background-color: #000000; color: %1; }")
                      .arg(ColorFromRgbValue(color).name()));
}

void TotalTimeLabel::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    // Clicked is emitted only when the left button is released inside the label, so a press
    // dragged off the label and released outside does not switch the display.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit Clicked();
}

}  // namespace tb
