// SPDX-License-Identifier: GPL-3.0-or-later
// The module "tunebrook-web": the web view of the performer pages, built on
// Qt WebEngine.
//
// A page is content of somebody else's disc, so the view treats it as such:
// - it reads files of its disc only, decided after resolving every symbolic
//   link, for every request (the page itself, its frames, pictures, scripts,
//   workers, XMLHttpRequest and fetch) and every navigation; no other
//   scheme is loaded (WebRTC's UDP is closed by the engine's flags, see
//   WebPane.cpp);
// - it runs in an off-the-record profile of its own (one per view, so per
//   disc), with no storage, no windows, no clipboard, no permissions;
// - it launches nothing by itself: a link to the internet or mail is handed
//   to the program only when the user clicked that link (see UserInput), and
//   so is a link to a song of the disc, which the player plays (songs are
//   never opened in the view);
// - its dialogs never block: the first message of a load is reported, the
//   rest dropped;
// - a script that does not return for kUnresponsiveSeconds, or a renderer
//   grown past kRendererMemoryLimit, is stopped by ending the renderer; a
//   renderer that ends is reported, and the next navigation starts a new one.
#include "disc/DiscRoot.h"
#include "media/PerformerPage.h"
#include "media/ui/WebPane.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <memory>
#include <optional>

#include <signal.h>
#include <unistd.h>

namespace tb {

namespace {

// A renderer holding more than this in memory is stopped (its script heap is
// bounded by the engine's flags; this bounds the rest: array buffers,
// pictures, documents).
constexpr qint64 kRendererMemoryLimit = qint64(768) << 20;
// How long a press of the user lets one link out of the disc.
constexpr qint64 kGestureMs = 1000;

// Requests of disc pages: files of the disc and inline data.
class DiscRequests : public QWebEngineUrlRequestInterceptor {
public:
    DiscRequests(const DiscRoot& disc, QObject* parent) : QWebEngineUrlRequestInterceptor(parent), disc_(disc) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!MayLoadResource(info.requestUrl(), disc_)) info.block(true);
    }

private:
    const DiscRoot disc_;
};

// What the user did on the view: a page's script can click links and set
// its address as often as it likes, but it cannot press a mouse button or a
// key. A mouse press lets out the link that was under the pointer (as the
// engine reported it hovered), Return or Enter the link the page then
// follows; either lets out one link, within kGestureMs.
class UserInput : public QObject {
public:
    using QObject::QObject;

    // Watches `view` and the widgets the engine puts in it (the one that
    // takes the input is made with the page's renderer, and again after one
    // ended).
    void Watch(QWidget* view) { view->installEventFilter(this); }

    void Hovered(const QString& url) { hovered_ = url.isEmpty() ? QUrl() : QUrl(url); }

    // Whether the user's last press lets the page follow a link to `target`;
    // true at most once per press.
    bool Take(const QUrl& target) {
        if (!pressed_.isValid() || pressed_.elapsed() > kGestureMs) return false;
        if (!byKey_ && (link_.isEmpty() || link_ != target)) return false;
        pressed_.invalidate();
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::ChildAdded:
            if (auto* child = static_cast<QChildEvent*>(e)->child(); child && child->isWidgetType())
                child->installEventFilter(this);
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                pressed_.start();
                byKey_ = false;
                link_ = hovered_;
            }
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                pressed_.start();
                byKey_ = true;
                link_.clear();
            }
            break;
        }
        default: break;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    QUrl hovered_;
    QUrl link_;  // hovered at the last mouse press
    bool byKey_ = false;
    QElapsedTimer pressed_;
};

// When the renderer last answered; shared with the answers still on their
// way, which may arrive after the page is gone.
struct Heartbeat {
    QElapsedTimer clock;
    qint64 answered = 0;
};

// Resident memory of process `pid` in bytes; -1 when it cannot be read.
qint64 ResidentBytes(qint64 pid) {
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readLine(128).split(' ');
    if (fields.size() < 2) return -1;
    bool ok = false;
    const qint64 pages = fields.at(1).toLongLong(&ok);
    return ok ? pages * sysconf(_SC_PAGESIZE) : -1;
}

// A page that keeps disc pages on the disc and watches its renderer.
class DiscPage : public QWebEnginePage {
public:
    DiscPage(QWebEngineProfile* profile, const DiscRoot& disc, const WebPaneHooks& hooks, UserInput* input,
             QObject* parent)
        : QWebEnginePage(profile, parent), disc_(disc), hooks_(hooks), input_(input),
          heartbeat_(std::make_shared<Heartbeat>()) {
        heartbeat_->clock.start();
        connect(this, &QWebEnginePage::linkHovered, input_, &UserInput::Hovered);
        connect(this, &QWebEnginePage::loadStarted, this, [this] { messageShown_ = false; });
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl& origin, Feature feature) {
                    setFeaturePermission(origin, feature, PermissionDeniedByUser);
                });
        connect(this, &QWebEnginePage::renderProcessTerminated, this, &DiscPage::Ended);
        auto* watch = new QTimer(this);
        watch->setInterval(250);
        connect(watch, &QTimer::timeout, this, &DiscPage::Watch);
        watch->start();
    }
    ~DiscPage() override {
        // The engine's page ends after this part of it: nothing may reach it.
        disconnect(this, nullptr, this, nullptr);
    }

    // The navigations the program asks for (the tab's page, back, forward).
    void Go(const QUrl& url) {
        requested_ = url;
        requestedAt_ = heartbeat_->clock.elapsed();
        setUrl(url);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        switch (JudgeNavigation(url, disc_)) {
        case NavigationVerdict::Allow:
            if (url.isLocalFile() && hooks_.IsSong && hooks_.IsSong(url.toLocalFile())) {
                // Songs go to the player, and only when the user chose one.
                if (isMainFrame && type == NavigationTypeLinkClicked && input_ && input_->Take(url) && hooks_.PlaySong)
                    hooks_.PlaySong(url.toLocalFile());
                return false;
            }
            if (isMainFrame && hooks_.Navigating) hooks_.Navigating(url);
            return true;
        case NavigationVerdict::OpenOutside:
            // Scripts' navigations come as link clicks too; only the user's
            // own press on the link lets it out, once.
            if (isMainFrame && type == NavigationTypeLinkClicked && input_ && input_->Take(url) && hooks_.OpenOutside)
                hooks_.OpenOutside(url);
            return false;
        case NavigationVerdict::Refuse: return false;
        }
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

    void javaScriptAlert(const QUrl&, const QString& text) override { Message(text); }
    bool javaScriptConfirm(const QUrl&, const QString& text) override {
        Message(text);
        return false;
    }
    bool javaScriptPrompt(const QUrl&, const QString& text, const QString&, QString*) override {
        Message(text);
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    void Message(const QString& text) {
        if (messageShown_) return;
        messageShown_ = true;
        if (hooks_.PageMessage) hooks_.PageMessage(text);
    }

    // Four times a second: the renderer's memory, and a question it answers
    // as soon as its script returns. Questions lost with a document are
    // harmless: any answer counts.
    void Watch() {
        const qint64 pid = renderProcessPid();
        const qint64 now = heartbeat_->clock.elapsed();
        if (pid != pid_) {
            // A new renderer (or none): earlier questions went to the old one.
            pid_ = pid;
            asking_ = -1;
        }
        // In single-process mode the renderer is the program itself.
        if (pid <= 1 || pid == QCoreApplication::applicationPid() || stopping_) return;
        if (ResidentBytes(pid) > kRendererMemoryLimit) {
            Stop(PageStop::TooMuchMemory);
            return;
        }
        if (asking_ >= 0 && heartbeat_->answered >= asking_) asking_ = -1;
        if (asking_ < 0) {
            asking_ = now;
        } else if (now - asking_ >= kUnresponsiveSeconds * 1000) {
            Stop(PageStop::Unresponsive);
            return;
        }
        std::weak_ptr<Heartbeat> beat = heartbeat_;
        runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld, [beat](const QVariant&) {
            if (auto b = beat.lock()) b->answered = b->clock.elapsed();
        });
    }

    void Stop(PageStop why) {
        stopping_ = why;
        // The program asked for another page after this one stopped
        // answering: that page is shown (in a new renderer), not a note.
        resume_ = why == PageStop::Unresponsive && requestedAt_ > asking_ ? requested_ : QUrl();
        ::kill(pid_t(pid_), SIGKILL);
    }

    void Ended(RenderProcessTerminationStatus status, int) {
        const std::optional<PageStop> why = stopping_;
        stopping_.reset();
        asking_ = -1;
        if (status == NormalTerminationStatus && !why) return;
        if (!resume_.isEmpty()) {
            const QUrl url = resume_;
            resume_.clear();
            // After the engine has finished with the ended renderer.
            QTimer::singleShot(0, this, [this, url] { Go(url); });
            return;
        }
        if (hooks_.Stopped) hooks_.Stopped(why.value_or(PageStop::Crashed));
    }

    const DiscRoot disc_;
    const WebPaneHooks hooks_;
    QPointer<UserInput> input_;
    bool messageShown_ = false;
    std::shared_ptr<Heartbeat> heartbeat_;
    qint64 pid_ = 0;
    qint64 asking_ = -1;  // when the first unanswered question was asked
    std::optional<PageStop> stopping_;
    QUrl requested_;
    qint64 requestedAt_ = -1;
    QUrl resume_;
};

class DiscWebPane : public WebPane {
public:
    DiscWebPane(const QString& folder, const WebPaneHooks& hooks, QWidget* parent) {
        const DiscRoot disc(folder);
        profile_ = new QWebEngineProfile;  // off the record: nothing stored, nothing shared
        profile_->setUrlRequestInterceptor(new DiscRequests(disc, profile_));
        profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        view_ = new QWebEngineView(parent);
        auto* input = new UserInput(view_);
        input->Watch(view_);
        page_ = new DiscPage(profile_, disc, hooks, input, view_);
        QWebEngineSettings* s = page_->settings();
        // File pages read files (the request filter keeps them on the disc),
        // nothing remote.
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
        s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
        s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
        s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
        s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
        s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
        s->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
        s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
        // Addresses of other programs ("foo:...") are never handed to the desktop.
        s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
        view_->setPage(page_);
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        if (hooks.Loaded) QObject::connect(view_, &QWebEngineView::loadFinished, view_, hooks.Loaded);
    }
    ~DiscWebPane() override {
        // The page must go before its profile.
        delete view_;
        delete profile_;
    }
    QWidget* Widget() override { return view_; }
    void Navigate(const QUrl& url) override { page_->Go(url); }
    QUrl Url() const override { return view_->url(); }
    void RunScript(const QString& script, std::function<void(const QVariant&)> done) override {
        page_->runJavaScript(script, std::move(done));
    }

private:
    QWebEngineProfile* profile_ = nullptr;
    QWebEngineView* view_ = nullptr;
    DiscPage* page_ = nullptr;
};

}  // namespace

}  // namespace tb

extern "C" Q_DECL_EXPORT tb::WebPane* tb_create_web_pane(const QString& discFolder, const tb::WebPaneHooks& hooks,
                                                          QWidget* parent) {
    return new tb::DiscWebPane(discFolder, hooks, parent);
}
