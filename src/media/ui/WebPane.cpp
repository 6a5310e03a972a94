#include "media/ui/WebPane.h"

#include "media/ui/SharedOpenGL.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace tb {

namespace {

// The module beside the program, where an installation puts it, else where
// the build put it.
TbCreateWebPane LoadModule() {
    static TbCreateWebPane create = [] {
        // The browser engine looks for the shared context as it loads.
        EnsureSharedOpenGL();
        const QString bin = QCoreApplication::applicationDirPath();
        const QStringList places = {bin + QStringLiteral("/tunebrook-web.so"),
                                    bin + QStringLiteral("/../lib/tunebrook/tunebrook-web.so"),
                                    QStringLiteral(TB_WEB_MODULE)};
        for (const QString& path : places) {
            if (!QFileInfo::exists(path)) continue;
            QLibrary lib(path);  // stays loaded for the rest of the run
            if (auto f = reinterpret_cast<TbCreateWebPane>(lib.resolve("tb_create_web_pane"))) return f;
            qWarning("%s", qPrintable(lib.errorString()));
        }
        return TbCreateWebPane(nullptr);
    }();
    return create;
}

}  // namespace

std::unique_ptr<WebPane> CreateWebPane(const QString& discFolder, const WebPaneHooks& hooks, QWidget* parent) {
    const TbCreateWebPane create = LoadModule();
    return std::unique_ptr<WebPane>(create ? create(discFolder, hooks, parent) : nullptr);
}

}  // namespace tb
