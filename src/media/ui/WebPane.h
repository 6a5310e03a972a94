// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web view of the performer pages, seen from the rest of the program.
//
// The browser engine's libraries take about a third of a second to load, so
// they are not linked into the program: the web view lives in a module of its
// own ("tunebrook-web"), loaded the first time a page is shown.
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;

namespace tb {

// Why the web view stopped a page: its script ran for
// kUnresponsiveSeconds without returning, its renderer grew beyond the
// memory bound, or the renderer ended by itself (crashed, ran out of its
// script heap).
enum class PageStop { Unresponsive, TooMuchMemory, Crashed };
constexpr int kUnresponsiveSeconds = 5;

// What the web view reports.
struct WebPaneHooks {
    // Before every navigation of the page itself that is allowed, with its address.
    std::function<void(const QUrl&)> Navigating;
    // A link the user clicked leads outside the disc (http, https, mail):
    // reported once per click or key press of the user on the view, never
    // for a page's own script.
    std::function<void(const QUrl&)> OpenOutside;
    // The first message a page's script wanted to show in a dialog (alert,
    // confirm, prompt) since the page was loaded; no dialog is shown, and
    // the later ones are dropped.
    std::function<void(const QString&)> PageMessage;
    // The page was stopped (its renderer ended); the view stays blank until
    // the next navigation.
    std::function<void(PageStop)> Stopped;
    // A page has finished loading (ok: it could be shown).
    std::function<void(bool)> Loaded;
    // Whether the file of the disc at `path` is a song. A song is never
    // shown in the view: a link to one that the user clicked is reported
    // to PlaySong (once per click or key press), any other way there is
    // refused.
    std::function<bool(const QString&)> IsSong;
    std::function<void(const QString&)> PlaySong;
};

class WebPane {
public:
    virtual ~WebPane() = default;
    virtual QWidget* Widget() = 0;
    virtual void Navigate(const QUrl& url) = 0;
    // The address of the page shown.
    virtual QUrl Url() const = 0;
    // Runs a script in the page; `done` gets its result (tests).
    virtual void RunScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
};

// Loads the module and makes a web view for the pages of the disc in
// `discFolder`, as a child of `parent`; nullptr when the module cannot be
// loaded.
std::unique_ptr<WebPane> CreateWebPane(const QString& discFolder, const WebPaneHooks& hooks, QWidget* parent);

}  // namespace tb

// The module's one entry point.
extern "C" {
using TbCreateWebPane = tb::WebPane* (*)(const QString& discFolder, const tb::WebPaneHooks& hooks, QWidget* parent);
}
