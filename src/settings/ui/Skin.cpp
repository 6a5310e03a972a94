// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ui/Skin.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace tb {

// A fixed dark palette and style sheet are built, then applied to the application together with
// the Fusion style.
void ApplyBuiltinSkin(QApplication& app) {
    // accent serves as Highlight and Link, and its value reappears as #3da5d9 throughout the
    // sheet. dimText serves as the placeholder and disabled text colour.
    const QColor window(0x26, 0x28, 0x2c);
    const QColor base(0x1c, 0x1d, 0x20);
    const QColor alternate(0x23, 0x25, 0x29);
    const QColor text(0xd8, 0xdb, 0xe0);
    const QColor dimText(0x7a, 0x7f, 0x88);
    const QColor button(0x31, 0x34, 0x3a);
    const QColor accent(0x3d, 0xa5, 0xd9);

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, alternate);
    p.setColor(QPalette::ToolTipBase, QColor(0x32, 0x35, 0x3b));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dimText);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xff, 0x6b, 0x6b));
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, QColor(0x10, 0x12, 0x14));
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::Light, QColor(0x45, 0x49, 0x50));
    p.setColor(QPalette::Midlight, QColor(0x3a, 0x3d, 0x44));
    p.setColor(QPalette::Mid, QColor(0x22, 0x24, 0x28));
    p.setColor(QPalette::Dark, QColor(0x16, 0x17, 0x1a));
    p.setColor(QPalette::Shadow, QColor(0x0a, 0x0a, 0x0c));
    // In the Disabled group, the three text roles share dimText, so disabled widgets show grey
    // text.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dimText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x44, 0x48, 0x50));
    // The sheet repeats palette values as hex literals. Changing a colour in the palette does not
    // change the sheet.
    const QString sheet = QStringLiteral(
        "QToolTip { border: 1px solid #3da5d9; padding: 3px; }"
        "QTabWidget::pane { border: 1px solid #16171a; top: -1px; }"
        "QTabBar::tab { background: #23252a; color: #a9aeb6; padding: 5px 7px;"
        "  border: 1px solid #16171a; border-bottom: none; margin-right: 1px; }"
        "QTabBar::tab:selected { background: #31343a; color: #e8ebf0; border-top: 2px solid #3da5d9; }"
        "QTabBar::tab:hover:!selected { background: #2b2e33; color: #d8dbe0; }"
        "QComboBox { background: #1c1d20; border: 1px solid #3a3d44; border-radius: 3px;"
        "  padding: 1px 6px; color: #d8dbe0; }"
        "QComboBox:hover { border-color: #3da5d9; }"
        "QComboBox QAbstractItemView { background: #1c1d20; selection-background-color: #3da5d9; }"
        "QListView, QListWidget { background: #17181b; border: 1px solid #0f1012; }"
        "QStatusBar, QLabel#statusLine { color: #a9aeb6; }"
        "QMenu { background: #26282c; border: 1px solid #3a3d44; padding: 3px; }"
        "QMenu::item { padding: 4px 22px 4px 22px; }"
        "QMenu::item:selected { background: #3da5d9; color: #101214; }"
        "QMenu::separator { height: 1px; background: #3a3d44; margin: 3px 6px; }"
        "QToolButton { background: transparent; border: 1px solid transparent; border-radius: 3px; }"
        "QToolButton:hover { background: #31343a; border-color: #45494f; }"
        "QToolButton:pressed { background: #1c1d20; }"
        "QToolButton:checked { background: #1c1d20; border-color: #3da5d9; color: #3da5d9; }"
        "QPushButton { background: #31343a; border: 1px solid #45494f; border-radius: 3px;"
        "  padding: 3px 6px; min-height: 16px; }"
        "QPushButton:hover { border-color: #3da5d9; }");

    // Applying it again would polish every widget anew for nothing (a good
    // part of the start when the window applies what the start-up did).
    static const char* const kApplied = "tbBuiltinSkin";
    // The skin is skipped only when three things hold: the marker property is set, and both the
    // palette and the sheet equal what would be applied. The first call therefore always applies.
    // Any edit to a colour or the sheet makes them differ, so the skin is applied again.
    if (app.property(kApplied).toBool() && app.palette() == p && app.styleSheet() == sheet) return;
    // The style is set first and the sheet last, so the sheet's rules are applied over Fusion with
    // this palette.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setPalette(p);
    app.setStyleSheet(sheet);
    // The marker is set only after everything has been applied.
    app.setProperty(kApplied, true);
}

}  // namespace tb
