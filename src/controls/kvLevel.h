// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TkvLevel: a single bar level meter (VU style) of the player display.
//
// SetLevel(percent) lights that share of the bar, horizontally from the left or
// vertically from the bottom, with the same gradient, segments, falling bar end
// and falling peak mark as the spectrum analyser (see TkvMeter). A frame copies
// prepared pixels and draws one peak line, without allocating.
//
// A repaint of the window that no SetLevel asked for draws a frame at level 0,
// so a meter that is no longer fed falls to empty. PeakColor and ShowPeaks
// likewise draw one frame at level 0 instead of rebuilding.
#include "controls/kvMeter.h"

namespace tb {

enum class TOrientation { Horizontal, Vertical };

class TkvLevel : public TkvMeter {
    Q_OBJECT

public:
    static constexpr QSize kDefaultSize{140, 12};

    explicit TkvLevel(QWidget* parent = nullptr);

    // One frame at `percent` (normally 0..100) of the bar's length: the bar end
    // jumps up at once and falls by SpeedLineFall per frame, the peak mark
    // likewise with SpeedPeakFall.
    void SetLevel(int percent);

    int Line() const { return m_line; }  // length of the lit bar, pixels
    int Peak() const { return m_peak; }  // position of the peak mark, pixels
    const QImage& LevelPicture() const { return m_levelPicture; }

    TOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TOrientation orientation);

    QSize sizeHint() const override { return kDefaultSize; }

protected:
    void BuildLayers() override;
    void ShowIdleFrame() override { SetLevel(0); }
    void DrawUnaskedFrame() override { DrawFrame(0); }
    void PeakLookChanged() override { SetLevel(0); }

private:
    void DrawFrame(int percent);

    QImage m_levelPicture;
    TOrientation m_orientation = TOrientation::Horizontal;
    int m_line = 0;
    int m_peak = 0;
};

}  // namespace tb
