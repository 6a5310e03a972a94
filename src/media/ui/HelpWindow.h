// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The disc's help page in a window of the program's own, for a desktop with
// no program to open it. It is shown in the web view of the performer pages
// and kept within the same bounds: it reads files of its disc only, runs in
// a profile of its own, and a link out of the disc goes to the user's
// browser only when the user clicks it (see WebPane.h).
#include <QUrl>
#include <QWidget>

#include <memory>

namespace tb {

class WebPane;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // `discFolder`: the disc the help page belongs to.
    explicit HelpWindow(const QString& discFolder, QWidget* parent = nullptr);
    ~HelpWindow() override;

    // Shows `page` (a file of the disc) in the window, titled `title`, and
    // brings the window to the front; false when the web view cannot be made
    // (its module is missing).
    bool ShowPage(const QString& page, const QString& title);

    // The web view, once it exists.
    WebPane* Web() const { return web_.get(); }

signals:
    // A link of the page leads outside the disc (internet, mail).
    void OpenOutside(const QUrl& url);

private:
    QString discFolder_;
    std::unique_ptr<WebPane> web_;
};

}  // namespace tb
