// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowGeometry.h"

#include <algorithm>

namespace tb {

namespace {

// `value` held in [low, high]; `low` wins when the range is empty.
qint64 Hold(qint64 value, qint64 low, qint64 high) { return std::max(low, std::min(value, high)); }

}  // namespace

// With no screens, only the size is held, between the minimum and 16384 a side, at (0, 0).
QRect RestoredGeometry(qint64 left, qint64 top, qint64 width, qint64 height, const QList<QRect>& screens,
                       QSize minimum) {
    if (screens.isEmpty())
        return QRect(0, 0, int(Hold(width, minimum.width(), 16384)), int(Hold(height, minimum.height(), 16384)));
    QRect screen = screens.first();
    // The corner test includes the right and bottom edges. When no screen holds the corner, the
    // first (primary) screen is kept.
    for (const QRect& s : screens) {
        if (left >= s.left() && left <= s.right() && top >= s.top() && top <= s.bottom()) {
            screen = s;
            break;
        }
    }
    // The upper bound is never below the minimum, so a screen smaller than `minimum` still gets a
    // window of `minimum` size.
    const qint64 w = Hold(width, minimum.width(), std::max(screen.width(), minimum.width()));
    const qint64 h = Hold(height, minimum.height(), std::max(screen.height(), minimum.height()));
    // The sums are done in qint64 so that stored 32-bit values cannot overflow. Example: screen
    // (0,0) 1920x1080, left 1800 and w 400 hold x in [0, 1520], giving 1520; left -50 gives 0.
    // When w is wider than the screen, the range is empty and x is the screen's left edge.
    const qint64 x = Hold(left, screen.left(), qint64(screen.left()) + screen.width() - w);
    const qint64 y = Hold(top, screen.top(), qint64(screen.top()) + screen.height() - h);
    return QRect(int(x), int(y), int(w), int(h));
}

}  // namespace tb
