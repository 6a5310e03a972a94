// The module "tunebrook-web": the web view of the performer pages, built on
// Qt WebEngine. Pages run in a private profile without storage, may not reach
// beyond their disc, cannot open windows, and links to the internet are
// handed back to the program to open in the user's browser.
#include "media/PerformerPage.h"
#include "media/ui/WebPane.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace tb {

namespace {

// Requests of disc pages: files of the disc and inline data.
class DiscRequests : public QWebEngineUrlRequestInterceptor {
public:
    DiscRequests(const QString& folder, QObject* parent) : QWebEngineUrlRequestInterceptor(parent), folder_(folder) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!MayLoadResource(info.requestUrl(), folder_)) info.block(true);
    }

private:
    const QString folder_;
};

// A page that reports its navigations and keeps disc pages on the disc.
class DiscPage : public QWebEnginePage {
public:
    DiscPage(QWebEngineProfile* profile, const QString& folder, const WebPaneHooks& hooks, QObject* parent)
        : QWebEnginePage(profile, parent), folder_(folder), hooks_(hooks) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        switch (JudgeNavigation(url, folder_)) {
        case NavigationVerdict::Allow:
            if (isMainFrame && hooks_.Navigating) hooks_.Navigating(url);
            return true;
        case NavigationVerdict::OpenOutside:
            // Only the user's click leaves the disc; pages cannot send the
            // browser anywhere on their own.
            if (isMainFrame && type == NavigationTypeLinkClicked && hooks_.OpenOutside) hooks_.OpenOutside(url);
            return false;
        case NavigationVerdict::Refuse: return false;
        }
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    const QString folder_;
    const WebPaneHooks hooks_;
};

class DiscWebPane : public WebPane {
public:
    DiscWebPane(const QString& folder, const WebPaneHooks& hooks, QWidget* parent) {
        profile_ = new QWebEngineProfile;  // off the record: nothing stored
        profile_->setUrlRequestInterceptor(new DiscRequests(folder, profile_));
        profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        view_ = new QWebEngineView(parent);
        auto* page = new DiscPage(profile_, folder, hooks, view_);
        QWebEngineSettings* s = page->settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
        view_->setPage(page);
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        if (hooks.Loaded) QObject::connect(view_, &QWebEngineView::loadFinished, view_, hooks.Loaded);
    }
    ~DiscWebPane() override {
        // The page must go before its profile.
        delete view_;
        delete profile_;
    }
    QWidget* Widget() override { return view_; }
    void Navigate(const QUrl& url) override { view_->setUrl(url); }
    QUrl Url() const override { return view_->url(); }
    void RunScript(const QString& script, std::function<void(const QVariant&)> done) override {
        view_->page()->runJavaScript(script, std::move(done));
    }

private:
    QWebEngineProfile* profile_ = nullptr;
    QWebEngineView* view_ = nullptr;
};

}  // namespace

}  // namespace tb

extern "C" Q_DECL_EXPORT tb::WebPane* tb_create_web_pane(const QString& discFolder, const tb::WebPaneHooks& hooks,
                                                          QWidget* parent) {
    return new tb::DiscWebPane(discFolder, hooks, parent);
}
