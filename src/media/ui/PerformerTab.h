// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The performer information tab: an HTML page in an embedded web view with
// back, forward and open-in-browser buttons above it, or a text page in a
// read-only text view with its own menu.
//
// The web view and its browser engine are made when an HTML page is first
// shown on screen, not before: the engine's libraries alone take a third of
// a second to load (see WebPane.h). Pages may not reach beyond their disc,
// and links to the internet are handed to the user's browser.
#include "media/PerformerPage.h"

#include <QUrl>
#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace tb {

class LanguageTable;
class TextLoader;
class TextView;
class WebPane;
enum class PageStop;

class PerformerTab : public QWidget {
    Q_OBJECT
public:
    // `discFolder`: the disc the pages belong to.
    explicit PerformerTab(const QString& discFolder, QWidget* parent = nullptr);
    ~PerformerTab() override;

    // Shows `page`: HTML in the web view (the history emptied), a text in the
    // text view; no page empties the text view and hides the web view.
    void ShowPage(const PerformerPage& page);
    const PerformerPage& Shown() const { return shown_; }

    void GoBack();
    void GoForward();
    // The back and forward buttons from the history (the 100 ms timer).
    void UpdateButtons();
    const NavigationHistory& History() const { return history_; }
    // The web view, once it exists.
    WebPane* Web() const { return web_.get(); }

    void ApplyLanguage(const LanguageTable& t);

    QWidget* Bar = nullptr;
    QToolButton* BackButton = nullptr;
    QToolButton* ForwardButton = nullptr;
    QToolButton* BrowserButton = nullptr;
    // The first message of the page's dialogs since it was loaded.
    QLabel* MessageNote = nullptr;
    // In place of a page the web view stopped: why.
    QLabel* StoppedNote = nullptr;
    TextView* Text = nullptr;
    QMenu* TextMenu = nullptr;
    QAction* CopyItem = nullptr;
    QAction* SelectAllItem = nullptr;
    QAction* SaveItem = nullptr;
    QAction* PrintItem = nullptr;

signals:
    // A link of a page leads outside the disc (internet, mail).
    void OpenOutside(const QUrl& url);
    // The web view has finished loading a page (ok: it could be shown).
    void PageLoaded(bool ok);
    // The user clicked a link of a page to the song file `path` of the disc.
    void SongRequested(const QString& path);

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void PaintArrows();
    void EnsureWeb();
    void Navigate(const QUrl& url);
    void ShowMessage(const QString& text);
    void ShowStopped(PageStop why);

    QString discFolder_;
    PerformerPage shown_;
    NavigationHistory history_;
    std::unique_ptr<WebPane> web_;
    QWidget* webHolder_ = nullptr;
    QUrl pending_;  // an HTML page waiting for the tab to be shown
    TextLoader* loader_ = nullptr;
    QString messageText_;    // "%1": the page's message
    QString stoppedTexts_[3];  // by PageStop
};

}  // namespace tb
