// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TkvButton: a picture button of the player (transport and mode buttons).
//
// Its four looks (normal, hover, pressed, disabled) are cut from one picture
// strip of four equal cells side by side, with an optional caption drawn on
// each look. When the mouse leaves, the hover look fades back to the normal
// look in 13 steps (alpha 20, 40, ... 240, 255), one step per SpeedFade ms.
// The looks are built lazily before the next paint after anything that makes
// them stale; FadeStep() is the body of the fade timer.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>

class QMenu;

namespace tb {

enum class TAlignText { atLeft, atCenter, atRight };

class TkvButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QImage Image READ Image WRITE SetImage)
    Q_PROPERTY(bool Fade READ Fade WRITE SetFade)
    Q_PROPERTY(int SpeedFade READ SpeedFade WRITE SetSpeedFade)
    Q_PROPERTY(bool EnabledState READ EnabledState WRITE SetEnabledState)
    Q_PROPERTY(QFont Fonts READ Fonts WRITE SetFonts)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QColor ColorText READ ColorText WRITE SetColorText)
    Q_PROPERTY(QColor ColorTextOver READ ColorTextOver WRITE SetColorTextOver)
    Q_PROPERTY(QColor ColorTextDown READ ColorTextDown WRITE SetColorTextDown)
    Q_PROPERTY(QColor ColorTextDisable READ ColorTextDisable WRITE SetColorTextDisable)
    Q_PROPERTY(bool WordWrapText READ WordWrapText WRITE SetWordWrapText)

public:
    enum Look { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };
    static constexpr QSize kDefaultSize{25, 23};
    static constexpr int kFadeStep = 20;

    explicit TkvButton(QWidget* parent = nullptr);

    // Marks the looks stale and repaints (after loading another strip into Image).
    void UpdateImages();
    // When enabled and visible: shows PopupMenu (if any) at the bottom-left
    // corner, then emits OnClick. A press and release inside the button calls it.
    void Click();
    // Body of the fade timer: one step of the fade from hover to normal.
    void FadeStep();

    // The look, built if stale (control-size fills when there is no Image).
    const QImage& LookImage(Look look);
    // What the button shows now (a look, or the blended fade frame).
    QImage CurrentImage();
    Look ShownLook() const { return m_shown; }
    bool IsFading() const { return m_fadeTimer.isActive(); }
    int FadeAlpha() const { return m_fadeAlpha; }
    QSize CellSize() const { return m_cellSize; }
    bool IsPressed() const { return m_pressed; }

    // A strip whose width is divisible by 4 gives four cells (width / 4 x
    // height); with AutoSize the button takes the cell size. Any other strip is
    // kept but leaves the looks as they are.
    QImage Image() const { return m_image; }
    void SetImage(const QImage& strip);
    bool Fade() const { return m_fade; }
    void SetFade(bool on);
    int SpeedFade() const { return m_speedFade; }
    void SetSpeedFade(int ms);  // below 1 becomes 1
    bool EnabledState() const { return isEnabled(); }
    void SetEnabledState(bool on);
    QFont Fonts() const { return m_font; }
    void SetFonts(const QFont& font);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    QString Text() const { return m_text; }
    void SetText(const QString& text);
    QColor ColorText() const { return m_textColors[Normal]; }
    void SetColorText(const QColor& color) { SetTextColor(Normal, color); }
    QColor ColorTextOver() const { return m_textColors[Hover]; }
    void SetColorTextOver(const QColor& color) { SetTextColor(Hover, color); }
    QColor ColorTextDown() const { return m_textColors[Pressed]; }
    void SetColorTextDown(const QColor& color) { SetTextColor(Pressed, color); }
    QColor ColorTextDisable() const { return m_textColors[Disabled]; }
    void SetColorTextDisable(const QColor& color) { SetTextColor(Disabled, color); }
    TAlignText AlignText() const { return m_align; }
    void SetAlignText(TAlignText align);
    bool WordWrapText() const { return m_wordWrap; }
    void SetWordWrapText(bool on);
    QMenu* PopupMenu() const;
    void SetPopupMenu(QMenu* menu);

    QSize sizeHint() const override;

signals:
    void OnClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void BuildLooks();
    void DrawCaptions();
    void SetTextColor(Look look, const QColor& color);
    void MarkStale();
    void Show(Look look);
    bool Reacts() const;

    QImage m_image;
    std::array<QImage, 4> m_looks;
    QImage m_fadeFrame;
    QSize m_cellSize{kDefaultSize};
    bool m_looksBuilt = false;
    bool m_pressed = false;
    bool m_fade = true;
    int m_speedFade = 50;
    QFont m_font;
    bool m_autoSize = true;
    QString m_text;
    std::array<QColor, 4> m_textColors;
    TAlignText m_align = TAlignText::atCenter;
    bool m_wordWrap = false;
    QPointer<QMenu> m_popupMenu;
    Look m_shown = Normal;
    int m_fadeAlpha = 0;
    QTimer m_fadeTimer;
};

}  // namespace tb
