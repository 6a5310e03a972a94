// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in skin: a dark style of our own for every window of the program.
class QApplication;

namespace tb {

void ApplyBuiltinSkin(QApplication& app);

}  // namespace tb
