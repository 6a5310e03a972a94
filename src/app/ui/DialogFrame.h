// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame of the program's dialogs (options, equaliser presets, track
// information, about, confirmation, saving): a title bar with the close
// button only, however the window manager treats other windows, and wide
// enough to show the whole title.
#include <Qt>

class QString;
class QWidget;

namespace tb {

// A dialog's window flags: a title and the close button; no minimise,
// maximise or context help button.
inline constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// The title the window manager shows for `title`: the desktop adds the
// application's name (the disc title) after a dash, unless the title already
// ends with it.
QString ShownWindowTitle(const QString& title);

// The width a title bar needs for `title` in the desktop's title font, with
// room for the icon and the close button.
int TitleBarWidth(const QString& title);

// Gives `dialog` the dialog frame and, whenever it is shown or its title
// changes, a minimum width that keeps its title whole.
void MakeDialogFrame(QWidget* dialog);

}  // namespace tb
