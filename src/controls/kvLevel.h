#pragma once
// TkvLevel: a single bar level meter (VU style) of the player display.
//
// SetLevel(percent) lights that share of the bar, horizontally from the left or
// vertically from the bottom, with the same gradient, segments, falling bar end
// and falling peak mark as the spectrum analyser. Layers are prepared once by
// BuildLayers; a frame copies prepared pixels and draws one peak line, without
// allocating. Frame() holds the last frame.
//
// A repaint of the window that no SetLevel asked for draws a frame at level 0,
// so a meter that is no longer fed falls to empty.
#include <QColor>
#include <QImage>
#include <QWidget>

namespace tb {

enum class TOrientation { Horizontal, Vertical };

class TkvLevel : public QWidget {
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
    static constexpr QSize kDefaultSize{140, 12};

    explicit TkvLevel(QWidget* parent = nullptr);

    // One frame at `percent` (normally 0..100) of the bar's length: the bar end
    // jumps up at once and falls by SpeedLineFall per frame, the peak mark
    // likewise with SpeedPeakFall.
    void SetLevel(int percent);
    // Rebuilds the prepared layers (bar and peak restart from 0), then one frame at level 0.
    void Rebuild();

    int Line() const { return m_line; }  // length of the lit bar, pixels
    int Peak() const { return m_peak; }  // position of the peak mark, pixels
    const QImage& Frame() const { return m_frame; }
    const QImage& BackgroundLayer() const { return m_background; }
    const QImage& LevelPicture() const { return m_levelPicture; }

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
    void SetPeakColor(const QColor& color);  // one frame at level 0, no rebuild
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
    void SetShowPeaks(bool on);  // one frame at level 0, no rebuild
    TOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TOrientation orientation);
    bool ShowInactive() const { return m_showInactive; }
    void SetShowInactive(bool on);

    QSize sizeHint() const override { return kDefaultSize; }

signals:
    void OnClick();
    void OnDblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void BuildLayers();
    void DrawFrame(int percent);
    void DrawHorizontal(int percent);
    void DrawVertical(int percent);
    void SetLookColor(QColor& field, const QColor& color);

    QImage m_backPicture;
    QImage m_frame;
    QImage m_background;
    QImage m_levelPicture;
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
    TOrientation m_orientation = TOrientation::Horizontal;
    bool m_showInactive = true;
    int m_line = 0;
    int m_peak = 0;
    bool m_framePending = false;
    bool m_pressed = false;
};

}  // namespace tb
