#pragma once
// TkvSpectrum: the spectrum analyser of the player display.
//
// A row of columns, each lit from the bottom up to the height the caller
// writes into Columns()[i].Value before calling UpdateColumns(). The lit part
// shows a three-colour gradient (optionally cut into segments), the bar top
// falls by SpeedLineFall pixels per update and a peak mark above it by
// SpeedPeakFall. The background is BackColor or BackPicture (a cut-out of the
// panel behind the control, so it looks transparent); with ShowInactive the
// unlit columns show the darker inactive gradient.
//
// Everything that does not change per frame (background, inactive columns, the
// lit column picture) is prepared once by BuildLayers; a frame only copies
// prepared pixels, draws the peak marks and asks for one repaint, without
// allocating. Frame() holds the last frame, so tests and tools can read it
// without a screen.
//
// Any repaint of the window that was not asked for by UpdateColumns rebuilds
// the layers, which restarts every bar and peak from 0.
#include <QColor>
#include <QImage>
#include <QWidget>
#include <span>
#include <vector>

namespace tb {

struct TkvSpectrumColumn {
    int Peak = 0;   // height of the peak mark, pixels from the bottom (owned by the control)
    int Line = 0;   // height of the lit bar, pixels from the bottom (owned by the control)
    int Value = 0;  // the input height in pixels (written by the caller)
};

class TkvSpectrum : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QImage BackPicture READ BackPicture WRITE SetBackPicture)
    Q_PROPERTY(bool StretchPicture READ StretchPicture WRITE SetStretchPicture)
    Q_PROPERTY(int ColumnCount READ ColumnCount WRITE SetColumnCount)
    Q_PROPERTY(int ColumnWidth READ ColumnWidth WRITE SetColumnWidth)
    Q_PROPERTY(int Space READ Space WRITE SetSpace)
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
    static constexpr int kDefaultColumnCount = 25;
    static constexpr int kMaxColumnCount = 2048;
    static constexpr QSize kDefaultSize{227, 50};

    explicit TkvSpectrum(QWidget* parent = nullptr);

    // The columns, ColumnCount() of them. Write Value, then call UpdateColumns.
    std::span<TkvSpectrumColumn> Columns() { return m_columns; }
    std::span<const TkvSpectrumColumn> Columns() const { return m_columns; }

    // One frame: every column's bar and peak follow its Value (clamped to the
    // control height), the frame is drawn and a repaint requested.
    void UpdateColumns();
    // Rebuilds the prepared layers (bars and peaks restart from 0), then UpdateColumns.
    void Rebuild();

    // The last drawn frame (control size), and the two prepared layers.
    const QImage& Frame() const { return m_frame; }
    const QImage& BackgroundLayer() const { return m_background; }
    const QImage& ColumnPicture() const { return m_columnPicture; }

    // Setters of look-defining properties store the value and Rebuild; the two
    // fall speeds take effect with the next update.
    QImage BackPicture() const { return m_backPicture; }
    void SetBackPicture(const QImage& picture);
    bool StretchPicture() const { return m_stretchPicture; }
    void SetStretchPicture(bool on);
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    void SetColumnCount(int count);  // outside 1..2048 becomes 25; kept values stay
    int ColumnWidth() const { return m_columnWidth; }
    void SetColumnWidth(int width);  // below 1 becomes 1
    int Space() const { return m_space; }
    void SetSpace(int space);  // any value
    int SpeedPeakFall() const { return m_speedPeakFall; }
    void SetSpeedPeakFall(int pixels);  // negative becomes 0
    int SpeedLineFall() const { return m_speedLineFall; }
    void SetSpeedLineFall(int pixels);  // negative becomes 0
    bool ShowSegments() const { return m_showSegments; }
    void SetShowSegments(bool on);
    int HeightSegment() const { return m_heightSegment; }
    void SetHeightSegment(int rows);  // below 1 becomes 1
    int SpaceSegment() const { return m_spaceSegment; }
    void SetSpaceSegment(int rows);  // below 1 becomes 1
    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor& color);
    QColor PeakColor() const { return m_peakColor; }
    void SetPeakColor(const QColor& color);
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
    void SetShowPeaks(bool on);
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
    void DrawFrame();
    void SetColor(QColor& field, const QColor& color);

    std::vector<TkvSpectrumColumn> m_columns;
    QImage m_backPicture;
    QImage m_frame;
    QImage m_background;
    QImage m_columnPicture;
    bool m_stretchPicture = true;
    int m_columnWidth = 7;
    int m_space = 2;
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
    bool m_framePending = false;  // a frame drawn by UpdateColumns waits for its repaint
    bool m_pressed = false;
};

}  // namespace tb
