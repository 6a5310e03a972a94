// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/HelpWindow.h"

#include "media/ui/WebPane.h"

#include <QVBoxLayout>

namespace tb {

// The window opens empty with a margin-free layout; the web view is made by the first ShowPage
// only.
HelpWindow::HelpWindow(const QString& discFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), discFolder_(discFolder) {
    setObjectName(QStringLiteral("HelpWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    resize(800, 600);
}

HelpWindow::~HelpWindow() = default;

bool HelpWindow::ShowPage(const QString& page, const QString& title) {
    // Made once; when creation fails nothing is kept, so each later call tries again and returns
    // false.
    if (!web_) {
        WebPaneHooks hooks;
        // Links leading outside the disc come back out as this window's OpenOutside signal.
        hooks.OpenOutside = [this](const QUrl& url) { emit OpenOutside(url); };
        web_ = CreateWebPane(discFolder_, hooks, this);
        if (!web_) return false;
        layout()->addWidget(web_->Widget());
    }
    setWindowTitle(title);
    web_->Navigate(QUrl::fromLocalFile(page));
    // Each call brings even a hidden or buried window to the front.
    show();
    raise();
    activateWindow();
    return true;
}

}  // namespace tb
