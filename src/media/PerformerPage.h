// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Performer information pages: which page a performer has, the navigation
// record of the web view, and which addresses a disc page may reach.
//
// A performer's page is the first "index.*" file (extension in any letter
// case) of its folder in the information folder: ".htm"/".html" pages are
// shown in the web view, ".txt"/".rtf" pages in the text view.
//
// Disc pages are content, not code of the program: a page may move between
// the files of its disc (and show the disc's pictures); a link to the
// internet (or mail) may open in the user's browser; nothing else is
// reached. "Files of its disc" is decided after resolving every symbolic
// link (DiscRoot): a link on the disc pointing out of it leads nowhere.
#include "disc/DiscRoot.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace tb {

struct PerformerPage {
    enum class Kind { None, Html, Text };
    Kind Type = Kind::None;
    QString Path;  // full path of the page file
};

// The page in `folder`: the first "index.*" of the sorted listing, of a kind
// the tab can show; Kind::None when there is none (or it is of another type).
PerformerPage FindPerformerPage(const QString& folder);

// The pages visited in the web view and the position of the one shown.
class NavigationHistory {
public:
    // Empties the history (position -1).
    void Clear();
    // Before a navigation of the web view to `url`: an address already in
    // the history becomes the position; a new one drops the entries after
    // the current page (the current page stays, as in browsers) and is
    // appended.
    void Record(const QUrl& url);
    bool CanGoBack() const { return !entries_.isEmpty() && position_ > 0; }
    bool CanGoForward() const { return !entries_.isEmpty() && position_ < entries_.size() - 1; }
    // The addresses back and forward navigate to (empty when there is none).
    QUrl BackTarget() const { return CanGoBack() ? entries_.at(position_ - 1) : QUrl(); }
    QUrl ForwardTarget() const { return CanGoForward() ? entries_.at(position_ + 1) : QUrl(); }
    const QList<QUrl>& Entries() const { return entries_; }
    int Position() const { return position_; }

private:
    QList<QUrl> entries_;
    int position_ = -1;
};

// What to do with a navigation of the web view to `target` while pages of
// the disc `disc` are shown: files of the disc are allowed, http, https and
// mailto addresses are for the browser (when the user clicked them), the
// rest is refused.
enum class NavigationVerdict { Allow, OpenOutside, Refuse };
NavigationVerdict JudgeNavigation(const QUrl& target, const DiscRoot& disc);

// Whether a disc page may load `url` (pictures, style sheets, frames,
// scripts, workers, requests of its scripts): files of `disc` and data
// within the page only.
bool MayLoadResource(const QUrl& url, const DiscRoot& disc);

}  // namespace tb
