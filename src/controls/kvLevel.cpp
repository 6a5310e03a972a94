// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/kvLevel.h"

#include "controls/kvDraw.h"

namespace tb {

// A first frame at level 0 gives the widget content before any SetLevel.
TkvLevel::TkvLevel(QWidget* parent) : TkvMeter(parent) {
    resize(kDefaultSize);
    BuildLayers();
    DrawFrame(0);
}

// The level picture is reallocated only when SizeLayers reallocated the frame. Line and peak reset
// to 0 on every rebuild.
void TkvLevel::BuildLayers() {
    if (SizeLayers())
        m_levelPicture = QImage(size(), QImage::Format_RGB32);
    m_line = m_peak = 0;
    // A zero-size control has a null frame, so nothing is painted.
    if (Frame().isNull())
        return;
    PaintBackground();
    // Unlike the spectrum, the first segment gap is at the very start.
    const TGradientDirection direction = m_orientation == TOrientation::Vertical
                                             ? TGradientDirection::TopToBottom
                                             : TGradientDirection::LeftToRight;
    // The inactive bar is keyed onto the background once, so each frame's background copy already
    // shows the unlit segments; m_levelPicture is reused for the active bar next.
    if (ShowInactive()) {
        PaintBar(m_levelPicture, false, direction, 0);
        BlitKeyed(BackgroundImage(), QPoint(0, 0), m_levelPicture, m_levelPicture.rect(), BackColor().rgb());
    }
    PaintBar(m_levelPicture, true, direction, 0);
}

void TkvLevel::DrawFrame(int percent) {
    if (Frame().size() != size())
        BuildLayers();  // resized while hidden: the resize event is still pending
    const bool vertical = m_orientation == TOrientation::Vertical;
    const int w = width(), h = height();
    const int length = vertical ? h : w;
    // Example: length 140 at 55 percent gives 7700 / 100 = 77 pixels. Follow runs before the null
    // check, so Line and Peak advance even without a frame.
    Follow(RoundDivHalfEven(static_cast<long long>(length) * percent, 100), m_line, m_peak);
    if (Frame().isNull())
        return;
    QImage& frame = FrameImage();
    CopyPixels(frame, BackgroundLayer(), frame.rect());
    // Lit up to Line: the level picture over the background; the rest stays background.
    const int lit = qMin(length, m_line);
    if (lit > 0) {
        // A vertical bar grows from the bottom edge.
        const QRect litRect = vertical ? QRect(0, h - lit, w, lit) : QRect(0, 0, lit, h);
        // The same rectangle is taken from the level picture, so the lit part shows exactly that
        // stretch of the bar.
        BlitKeyed(frame, litRect.topLeft(), m_levelPicture, litRect, BackColor().rgb());
    }
    // A vertical peak of 0 falls on row h, outside the image, and is clipped away.
    if (ShowPeaks())
        FillPixels(frame, vertical ? QRect(0, h - m_peak, w, 1) : QRect(m_peak, 0, 1, h), PeakColor().rgb());
}

// FrameDrawn marks this frame as asked for, so the following paint does not redraw at level 0.
void TkvLevel::SetLevel(int percent) {
    DrawFrame(percent);
    FrameDrawn();
}

// Rebuilding resets Line and Peak and shows an idle frame in the new direction.
void TkvLevel::SetOrientation(TOrientation orientation) {
    m_orientation = orientation;
    Rebuild();
}

}  // namespace tb
