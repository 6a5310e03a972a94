// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/WebPane.h"

#include "app/ProgramModule.h"
#include "media/ui/SharedOpenGL.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace tb {

namespace {

// The browser engine reads its command line once, when it starts (with the
// first page's profile, inside the module): pages' WebRTC may not send UDP
// outside a proxy (there is none, so it sends nothing: a STUN request would
// pass by the page's request filter), and a page's script heap is bounded
// (past it the renderer ends and the tab shows a note). Added to whatever
// the user's environment gives.
void AddEngineFlags() {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.isEmpty()) flags += ' ';
    flags += "--force-webrtc-ip-handling-policy=disable_non_proxied_udp --js-flags=--max-old-space-size=256";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

// The module beside the program, where an installation puts it, else where
// the build put it.
TbCreateWebPane LoadModule() {
    static TbCreateWebPane create = [] {
        // The browser engine looks for the shared context as it loads.
        EnsureSharedOpenGL();
        AddEngineFlags();
        return reinterpret_cast<TbCreateWebPane>(ResolveProgramModule(
            QStringLiteral("tunebrook-web.so"), QStringLiteral(TB_WEB_MODULE), "tb_create_web_pane"));
    }();
    return create;
}

}  // namespace

std::unique_ptr<WebPane> CreateWebPane(const QString& discFolder, const WebPaneHooks& hooks, QWidget* parent) {
    const TbCreateWebPane create = LoadModule();
    return std::unique_ptr<WebPane>(create ? create(discFolder, hooks, parent) : nullptr);
}

}  // namespace tb
