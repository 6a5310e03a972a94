// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawing of one visualisation preset, seen from the visualisation panel.
//
// projectM and the libraries it brings are not linked into the program: they
// live in a module of their own ("tunebrook-vis", which links projectM), loaded
// the first time an effect is drawn, so a start that shows no visualisation
// never loads them.

namespace tb {

class VisEngine {
public:
    virtual ~VisEngine() = default;
    // The preset could not be loaded (the engine then draws nothing useful).
    virtual bool Failed() const = 0;
    // The drawing surface's new size in device pixels.
    virtual void Resize(int width, int height) = 0;
    // `frames` stereo frames of sound (interleaved), oldest first.
    virtual void AddSound(const float* stereo, int frames) = 0;
    // Draws one frame into the current OpenGL context.
    virtual void RenderFrame() = 0;
};

}  // namespace tb

extern "C" {
// Made (and later destroyed) with the panel's OpenGL context current: draws
// the preset file `presetPath` (UTF-8; textures it names are looked up in its
// folder) at `width` x `height` device pixels. Null when projectM cannot start.
using TbCreateVisEngine = tb::VisEngine* (*)(const char* presetPath, int width, int height);
}
