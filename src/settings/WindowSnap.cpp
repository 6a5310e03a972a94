// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/WindowSnap.h"

#include <cstdlib>

namespace tb {

QPoint SnapToEdges(const QRect& frame, const QRect& area, int distance) {
    auto snap = [distance](int low, int size, int areaLow, int areaSize) {
        const int high = low + size;
        const int areaHigh = areaLow + areaSize;
        // The low edge is checked first. With distance 10, frame x 995 and width 200 in an area of
        // 0 to 1200, the right edge at 1195 is 5 px from 1200, so x becomes 1000.
        if (std::abs(low - areaLow) <= distance) return areaLow;
        if (std::abs(high - areaHigh) <= distance) return areaHigh - size;
        return low;
    };
    return QPoint(snap(frame.x(), frame.width(), area.x(), area.width()),
                  snap(frame.y(), frame.height(), area.y(), area.height()));
}

}  // namespace tb
