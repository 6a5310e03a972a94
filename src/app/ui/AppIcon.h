// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's icon for its windows (window lists, Alt+Tab, the title bar):
// the desktop theme's "tunebrook" icon, which the package installs, else the
// same pictures compiled into the program.
#include <QIcon>

namespace tb {

// The icon the program's PNGs make, at the sizes installed for the theme.
QIcon BuiltinProgramIcon();

// The theme's icon when the theme has one, else the built-in one.
QIcon ProgramIcon();

// Gives every window of the application the program's icon.
void ApplyWindowIcon();
// The same, the first time it is called only.
void ApplyWindowIconOnce();

}  // namespace tb
