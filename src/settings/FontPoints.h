// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Font sizes in points, wherever they come from (a disc's Config.ini, the
// settings, the font dialog), are kept within these bounds: far larger ones
// draw empty boxes or nothing. None (0 or less) means the default, 8.
#include <QtGlobal>

namespace tb {

inline constexpr int kMinFontPoints = 4;
inline constexpr int kMaxFontPoints = 200;

inline int ClampFontPoints(int points) { return points <= 0 ? 8 : qBound(kMinFontPoints, points, kMaxFontPoints); }

}  // namespace tb
