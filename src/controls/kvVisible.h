// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QWidget>

namespace tb {

// The control's own visibility flag: true unless the control was hidden
// explicitly. A control inside a window that is not shown yet counts as
// visible, as it will appear with its window.
inline bool IsVisibleFlag(const QWidget& widget) {
    return !(widget.testAttribute(Qt::WA_WState_ExplicitShowHide) &&
             widget.testAttribute(Qt::WA_WState_Hidden));
}

}  // namespace tb
