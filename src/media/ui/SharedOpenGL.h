// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
namespace tb {
// Makes the OpenGL context that the performer pages' browser engine, the
// video view and the visualisation share, the first time one of them needs
// it. Qt would make it while the application starts (when asked to with
// Qt::AA_ShareOpenGLContexts), which costs 100 ms and more before the
// window can appear, most of it loading the graphics driver, whether or not
// any of them is ever shown. Once it exists, Qt::AA_ShareOpenGLContexts is
// set too, so a view moved into another window (full screen and back) keeps
// its context. Does nothing when the context already exists.
void EnsureSharedOpenGL();
}
