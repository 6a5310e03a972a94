// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Magnetic" windows: a window moved close to an edge of the screen's work
// area is pulled onto it.
#include <QPoint>
#include <QRect>

namespace tb {

constexpr int kSnapDistance = 10;

// The position for a window whose frame is `frame` on a screen whose work
// area is `area`: each side within `distance` pixels of the matching edge of
// the area (inside or outside) is moved onto it; left and top win over right
// and bottom. A window far from every edge keeps its position.
QPoint SnapToEdges(const QRect& frame, const QRect& area, int distance = kSnapDistance);

}  // namespace tb
