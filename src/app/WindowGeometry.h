// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the main window opens when the settings keep its geometry. The
// stored values come from an editable file: any number may stand there.
#include <QList>
#include <QRect>
#include <QSize>

namespace tb {

// The stored position and size (any 32-bit values) made to fit the screens:
// the size is held between `minimum` and the size of the screen the window
// opens on (the screen holding the stored top-left corner, else the first
// one), and the window is moved so that it lies wholly on that screen.
// `screens` are the screens' available areas, the primary first; with none,
// the size alone is held at `minimum` or more at (0, 0).
QRect RestoredGeometry(qint64 left, qint64 top, qint64 width, qint64 height, const QList<QRect>& screens,
                       QSize minimum);

}  // namespace tb
