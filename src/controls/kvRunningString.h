// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TkvRunningString: the scrolling title line of the player and the video tab.
//
// Four texts stand side by side, each in its own font and colour. When they fit
// in the control they stand still (left-aligned or centred); when they do not,
// the line scrolls by one pixel per tick of the scroll timer in one of three
// ways (endless ticker, edge to edge, ping-pong with pauses at both ends) and
// the user can drag it with the mouse. While it scrolls an overlay picture with
// alpha (dark at both ends) is laid over the frame so the text fades in and out
// at the edges.
//
// The positions are kept by TkvScroller, a plain object whose steps can be
// tested on their own; the control draws the texts at the positions a step
// reports. ScrollStep() and PauseStep() are the bodies of the two timers.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>

namespace tb {

enum class TDirection { tdInfinite, tdEdgeToEdge, tdPingPong };

// The scroll kind as the settings store it: 0 edge to edge, 2 ping-pong,
// anything else the endless ticker.
inline TDirection StoredScrollDirection(int stored) {
    return stored == 0 ? TDirection::tdEdgeToEdge : stored == 2 ? TDirection::tdPingPong : TDirection::tdInfinite;
}

// Where one step or drag move draws the line: the first copy always, the
// second copy when HasSecond; Pause asks for the pause at a ping-pong end.
struct TkvScrollDraw {
    int First = 0;
    bool HasSecond = false;
    int Second = 0;
    bool Pause = false;
};

// The positions of a line of Total pixels scrolling through a control Width
// pixels wide (Total > Width). FirstX is the first copy's x; the endless ticker
// uses a second copy at SecondX while SecondInUse.
struct TkvScroller {
    int Width = 0;
    int Total = 0;
    int FirstX = 0;
    int SecondX = 0;
    bool SecondInUse = false;
    bool Leftwards = true;  // ping-pong direction

    // Back to the start: FirstX 0, SecondX at the right edge, no second copy.
    void Reset(int width, int total);
    // One timer step in `direction`.
    TkvScrollDraw Step(TDirection direction);
    // One mouse move of dx pixels while the line is dragged.
    TkvScrollDraw Drag(TDirection direction, int dx);
};

class TkvRunningString : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QImage BackPicture READ BackPicture WRITE SetBackPicture)
    Q_PROPERTY(QImage BackPicOverAlpha READ BackPicOverAlpha WRITE SetBackPicOverAlpha)
    Q_PROPERTY(int SpeedScroll READ SpeedScroll WRITE SetSpeedScroll)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(QString Text1 READ Text1 WRITE SetText1)
    Q_PROPERTY(QString Text2 READ Text2 WRITE SetText2)
    Q_PROPERTY(QString Text3 READ Text3 WRITE SetText3)
    Q_PROPERTY(QString Text4 READ Text4 WRITE SetText4)
    Q_PROPERTY(QFont FontText1 READ FontText1 WRITE SetFontText1)
    Q_PROPERTY(QFont FontText2 READ FontText2 WRITE SetFontText2)
    Q_PROPERTY(QFont FontText3 READ FontText3 WRITE SetFontText3)
    Q_PROPERTY(QFont FontText4 READ FontText4 WRITE SetFontText4)
    Q_PROPERTY(QColor FontColor1 READ FontColor1 WRITE SetFontColor1)
    Q_PROPERTY(QColor FontColor2 READ FontColor2 WRITE SetFontColor2)
    Q_PROPERTY(QColor FontColor3 READ FontColor3 WRITE SetFontColor3)
    Q_PROPERTY(QColor FontColor4 READ FontColor4 WRITE SetFontColor4)
    Q_PROPERTY(bool AlignCenter READ AlignCenter WRITE SetAlignCenter)

public:
    static constexpr QSize kDefaultSize{100, 25};
    static constexpr int kPauseInterval = 500;  // ms per pause tick
    static constexpr int kPauseTicks = 3;       // a pause lasts 3 ticks (1.5 s)

    explicit TkvRunningString(QWidget* parent = nullptr);

    // Stops scrolling and lays the line out again from position 0.
    void Restart();
    // Empties the four texts, then Restart.
    void ClearTexts();
    // True when the texts are wider than the control (the line scrolls).
    bool IsScrolling() const { return m_scrolling; }

    // Body of the scroll timer: one pixel in the current ScrollDirection.
    void ScrollStep();
    // Body of the pause timer: the third tick ends the pause.
    void PauseStep();

    bool IsScrollTimerActive() const { return m_scrollTimer.isActive(); }
    bool IsPaused() const { return m_pauseTimer.isActive(); }
    bool IsDragging() const { return m_dragging; }
    const TkvScroller& Scroller() const { return m_scroller; }
    // Width of the four texts together, and the last drawn frame.
    int TextWidth() const { return m_totalWidth; }
    const QImage& Frame() const { return m_frame; }

    QImage BackPicture() const { return m_backPicture; }
    void SetBackPicture(const QImage& picture);
    QImage BackPicOverAlpha() const { return m_overlay; }
    void SetBackPicOverAlpha(const QImage& picture);
    int SpeedScroll() const { return m_speedScroll; }
    void SetSpeedScroll(int ms);  // at once, without restarting; below 1 becomes 1
    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor& color);
    QString Text1() const { return m_texts[0]; }
    void SetText1(const QString& text) { SetText(0, text); }
    QString Text2() const { return m_texts[1]; }
    void SetText2(const QString& text) { SetText(1, text); }
    QString Text3() const { return m_texts[2]; }
    void SetText3(const QString& text) { SetText(2, text); }
    QString Text4() const { return m_texts[3]; }
    void SetText4(const QString& text) { SetText(3, text); }
    QFont FontText1() const { return m_fonts[0]; }
    void SetFontText1(const QFont& font) { SetFont(0, font); }
    QFont FontText2() const { return m_fonts[1]; }
    void SetFontText2(const QFont& font) { SetFont(1, font); }
    QFont FontText3() const { return m_fonts[2]; }
    void SetFontText3(const QFont& font) { SetFont(2, font); }
    QFont FontText4() const { return m_fonts[3]; }
    void SetFontText4(const QFont& font) { SetFont(3, font); }
    QColor FontColor1() const { return m_colors[0]; }
    void SetFontColor1(const QColor& color) { SetFontColor(0, color); }
    QColor FontColor2() const { return m_colors[1]; }
    void SetFontColor2(const QColor& color) { SetFontColor(1, color); }
    QColor FontColor3() const { return m_colors[2]; }
    void SetFontColor3(const QColor& color) { SetFontColor(2, color); }
    QColor FontColor4() const { return m_colors[3]; }
    void SetFontColor4(const QColor& color) { SetFontColor(3, color); }
    // Indexed forms of the above (index 0..3 for Text1..Text4); each restarts.
    void SetText(int index, const QString& text);
    void SetFont(int index, const QFont& font);
    void SetFontColor(int index, const QColor& color);
    TDirection ScrollDirection() const { return m_direction; }
    // Stores it; tdPingPong also puts the line at 0 moving leftwards.
    void SetScrollDirection(TDirection direction);
    bool AlignCenter() const { return m_alignCenter; }
    void SetAlignCenter(bool on);

    void setVisible(bool visible) override;
    QSize sizeHint() const override { return kDefaultSize; }

signals:
    void OnDblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Layout();
    void DrawTexts(QPainter& painter, int x);
    void DrawLine(const TkvScrollDraw& draw);
    void StartScrollTimer();

    std::array<QString, 4> m_texts;
    std::array<QFont, 4> m_fonts;
    std::array<QColor, 4> m_colors;
    std::array<int, 4> m_widths{};
    std::array<int, 4> m_tops{};     // top of each text
    std::array<int, 4> m_ascents{};  // baseline below the top
    int m_totalWidth = 0;
    QImage m_backPicture;
    QImage m_overlay;
    QImage m_overlayScaled;
    QImage m_frameBackground;
    QImage m_frame;
    QColor m_backColor;
    int m_speedScroll = 30;
    TDirection m_direction = TDirection::tdInfinite;
    bool m_alignCenter = true;
    bool m_scrolling = false;
    bool m_dragging = false;
    int m_lastX = 0;
    int m_pauseCount = 0;
    TkvScroller m_scroller;
    QTimer m_scrollTimer;
    QTimer m_pauseTimer;
};

}  // namespace tb
