// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/DialogFrame.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QWidget>

namespace tb {

namespace {

// Room in the title bar beside the title: the margins, the window icon and
// the close button (title bars of the common desktops are about 30 to 46
// pixels high, their buttons square).
constexpr int kTitleBarExtra = 120;

class TitleFit : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A layout request: the contents changed (another language), and
        // with them the width the layout needs.
        if (event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange ||
            event->type() == QEvent::LayoutRequest)
            Fit(static_cast<QWidget*>(watched));
        return false;
    }

private:
    // The width is a minimum, so that fitting the dialog to its contents
    // later (adjustSize) keeps it. A dialog with a layout gets the larger of
    // the title's and the layout's minimum (a minimum width set here takes
    // the layout's place).
    static void Fit(QWidget* dialog) {
        const int title = TitleBarWidth(dialog->windowTitle());
        if (const QLayout* layout = dialog->layout()) {
            const int needed = qMax(title, layout->totalMinimumSize().width());
            if (dialog->minimumWidth() != needed) dialog->setMinimumWidth(needed);
            return;
        }
        if (dialog->width() >= title) return;
        if (dialog->minimumWidth() == dialog->maximumWidth())
            dialog->setFixedWidth(title);  // laid out by hand: the room goes to the right
        else
            dialog->setMinimumWidth(title);
    }
};

}  // namespace

QString ShownWindowTitle(const QString& title) {
    const QString name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty() || title.endsWith(name)) return title;
    return title.isEmpty() ? name : title + QString::fromUtf8(" \xe2\x80\x94 ") + name;
}

int TitleBarWidth(const QString& title) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);  // most desktops draw the title bold
    return QFontMetrics(font).horizontalAdvance(ShownWindowTitle(title)) + kTitleBarExtra;
}

void MakeDialogFrame(QWidget* dialog) {
    dialog->setWindowFlags(kDialogFlags);
    dialog->installEventFilter(new TitleFit(dialog));
}

}  // namespace tb
