// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/SharedOpenGL.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

QT_BEGIN_NAMESPACE
// Qt GUI's own setter of the shared context (what QGuiApplication calls when
// Qt::AA_ShareOpenGLContexts is set before it starts); exported, used by Qt's
// own modules, but in no public header.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace tb {

void EnsureSharedOpenGL() {
    static bool tried = false;
    if (tried || QOpenGLContext::globalShareContext()) return;
    tried = true;
    // As QGuiApplication makes it, and set even when it cannot be created
    // (no OpenGL, e.g. the offscreen platform): the browser engine reads the
    // format of whatever context is set and takes an invalid one as "no
    // OpenGL", but fails on none at all. It lives for the rest of the run.
    // The views' own contexts and the browser engine share with it once it
    // is set. Qt reads the application attribute at its start only to make
    // this context; given later, as below, it still reaches the widgets.
    auto* context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
    // With every context sharing, an OpenGL widget moved into another window
    // (the video window going full screen) keeps its context and what lives
    // in it (mpv's renderer); without the attribute Qt would make a new one.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace tb
