// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TkvMeter: what the spectrum analyser and the level meters have in common.
//
// A meter lights bars with a three-colour gradient (optionally cut into
// segments) over a background of BackColor or BackPicture (a cut-out of the
// panel behind the control, so it looks transparent); with ShowInactive the
// unlit part of a bar shows the darker inactive gradient. A bar's end jumps up
// to its value at once and falls by SpeedLineFall pixels per frame; the peak
// mark above it likewise with SpeedPeakFall.
//
// Everything that does not change per frame is prepared once by BuildLayers; a
// frame only copies prepared pixels and draws the peak marks, without
// allocating. Frame() holds the last frame, so tests and tools can read it
// without a screen. The setters of look-defining properties store the value and
// Rebuild; the two fall speeds take effect with the next frame.
#include "controls/kvClick.h"
#include "controls/kvGradient.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace tb {

class TkvMeter : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QImage BackPicture READ BackPicture WRITE SetBackPicture)
    Q_PROPERTY(bool StretchPicture READ StretchPicture WRITE SetStretchPicture)
    Q_PROPERTY(int SpeedPeakFall READ SpeedPeakFall WRITE SetSpeedPeakFall)
    Q_PROPERTY(int SpeedLineFall READ SpeedLineFall WRITE SetSpeedLineFall)
    Q_PROPERTY(bool ShowSegments READ ShowSegments WRITE SetShowSegments)
    Q_PROPERTY(int HeightSegment READ HeightSegment WRITE SetHeightSegment)
    Q_PROPERTY(int SpaceSegment READ SpaceSegment WRITE SetSpaceSegment)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(QColor PeakColor READ PeakColor WRITE SetPeakColor)
    Q_PROPERTY(QColor ActiveMaxColor READ ActiveMaxColor WRITE SetActiveMaxColor)
    Q_PROPERTY(QColor ActiveMidColor READ ActiveMidColor WRITE SetActiveMidColor)
    Q_PROPERTY(QColor ActiveMinColor READ ActiveMinColor WRITE SetActiveMinColor)
    Q_PROPERTY(QColor InactiveMaxColor READ InactiveMaxColor WRITE SetInactiveMaxColor)
    Q_PROPERTY(QColor InactiveMidColor READ InactiveMidColor WRITE SetInactiveMidColor)
    Q_PROPERTY(QColor InactiveMinColor READ InactiveMinColor WRITE SetInactiveMinColor)
    Q_PROPERTY(bool ShowPeaks READ ShowPeaks WRITE SetShowPeaks)
    Q_PROPERTY(bool ShowInactive READ ShowInactive WRITE SetShowInactive)

public:
    // Rebuilds the prepared layers (bars and peaks restart from 0), then draws
    // one frame without new input.
    void Rebuild();

    // The last drawn frame (control size) and the prepared background layer.
    const QImage& Frame() const { return m_frame; }
    const QImage& BackgroundLayer() const { return m_background; }

    QImage BackPicture() const { return m_backPicture; }
    void SetBackPicture(const QImage& picture);
    bool StretchPicture() const { return m_stretchPicture; }
    void SetStretchPicture(bool on);
    int SpeedPeakFall() const { return m_speedPeakFall; }
    void SetSpeedPeakFall(int pixels);  // negative becomes 0
    int SpeedLineFall() const { return m_speedLineFall; }
    void SetSpeedLineFall(int pixels);  // negative becomes 0
    bool ShowSegments() const { return m_showSegments; }
    void SetShowSegments(bool on);
    int HeightSegment() const { return m_heightSegment; }
    void SetHeightSegment(int pixels);  // below 1 becomes 1
    int SpaceSegment() const { return m_spaceSegment; }
    void SetSpaceSegment(int pixels);  // below 1 becomes 1
    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor& color);
    QColor PeakColor() const { return m_peakColor; }
    void SetPeakColor(const QColor& color);  // redraws as PeakLookChanged says
    QColor ActiveMaxColor() const { return m_activeMax; }
    void SetActiveMaxColor(const QColor& color);
    QColor ActiveMidColor() const { return m_activeMid; }
    void SetActiveMidColor(const QColor& color);
    QColor ActiveMinColor() const { return m_activeMin; }
    void SetActiveMinColor(const QColor& color);
    QColor InactiveMaxColor() const { return m_inactiveMax; }
    void SetInactiveMaxColor(const QColor& color);
    QColor InactiveMidColor() const { return m_inactiveMid; }
    void SetInactiveMidColor(const QColor& color);
    QColor InactiveMinColor() const { return m_inactiveMin; }
    void SetInactiveMinColor(const QColor& color);
    bool ShowPeaks() const { return m_showPeaks; }
    void SetShowPeaks(bool on);  // redraws as PeakLookChanged says
    bool ShowInactive() const { return m_showInactive; }
    void SetShowInactive(bool on);

signals:
    void OnClick();
    void OnDblClick();

protected:
    explicit TkvMeter(QWidget* parent);

    // Prepares the layers for the control's size and look; every bar and peak
    // restarts from 0.
    virtual void BuildLayers() = 0;
    // Draws one frame without new input and asks for its repaint.
    virtual void ShowIdleFrame() = 0;
    // Draws the frame for a repaint that no frame asked for.
    virtual void DrawUnaskedFrame() = 0;
    // After PeakColor or ShowPeaks changed: Rebuild unless the meter redraws
    // the peaks without it.
    virtual void PeakLookChanged() { Rebuild(); }

    // The frame just drawn waits for its repaint, which is asked for here.
    void FrameDrawn();
    // Allocates the frame and the background layer at the control's size;
    // true when they were allocated anew (the size changed).
    bool SizeLayers();
    // Fills the background layer with BackColor and BackPicture.
    void PaintBackground();
    // Fills `bar` with the active or inactive gradient along `direction`, the
    // max colour at the bar's far end (the top, or the right), then cuts the
    // segment gaps from the `firstGap`-th on. What is left unlit is BackColor.
    void PaintBar(QImage& bar, bool active, TGradientDirection direction, int firstGap) const;
    // One frame of a bar end (`line`) and its peak mark following `value`: up
    // at once, down by the fall speeds. Hidden peaks do not move.
    void Follow(int value, int& line, int& peak) const;

    QImage& FrameImage() { return m_frame; }
    QImage& BackgroundImage() { return m_background; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void SetLookColor(QColor& field, const QColor& color);

    QImage m_backPicture;
    QImage m_frame;
    QImage m_background;
    bool m_stretchPicture = true;
    int m_speedPeakFall = 1;
    int m_speedLineFall = 5;
    bool m_showSegments = false;
    int m_heightSegment = 2;
    int m_spaceSegment = 1;
    QColor m_backColor;
    QColor m_peakColor;
    QColor m_activeMax, m_activeMid, m_activeMin;
    QColor m_inactiveMax, m_inactiveMid, m_inactiveMin;
    bool m_showPeaks = true;
    bool m_showInactive = true;
    bool m_framePending = false;  // a frame drawn on request waits for its repaint
    TkvClickTracker m_click;
};

}  // namespace tb
