// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/AppIcon.h"

#include <QApplication>
#include <mutex>

// Resources compiled into a static library are registered only when asked;
// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterIconResources() {
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(appicon); });
}

namespace tb {

QIcon BuiltinProgramIcon() {
    RegisterIconResources();
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/appicon/%1.png").arg(size), QSize(size, size));
    return icon;
}

QIcon ProgramIcon() {
    return QIcon::fromTheme(QStringLiteral("tunebrook"), BuiltinProgramIcon());
}

void ApplyWindowIcon() {
    // Every size of the icon goes to the display with every window that is
    // shown, as pixels: the theme's full set (up to 512 pixels, and a scalable
    // one) took tens of milliseconds per window. Window lists, title bars and
    // Alt+Tab draw at most 128 pixels; launchers and docks take the larger
    // ones from the theme through the desktop entry.
    const QIcon themed = ProgramIcon();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(themed.pixmap(QSize(size, size)));
    QApplication::setWindowIcon(icon);
}

void ApplyWindowIconOnce() {
    static bool applied = false;
    if (applied) return;
    applied = true;
    ApplyWindowIcon();
}

}  // namespace tb
