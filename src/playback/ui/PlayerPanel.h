// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player display at the top of the left column: time, performer, title
// line, spectrum and level meters, format line, position bar, mode and
// transport buttons with the playing and paused lamps, mute and volume.
#include <QSlider>
#include <QWidget>

class QLabel;

namespace tb {

class TkvButton;
class TkvLed;
class TkvLevel;
class TkvRunningString;
class TkvSpectrum;
class LanguageTable;
struct UserSettings;

// A bar of the player: a press anywhere on its groove moves the handle there
// at once and holds it, as if the handle had been grabbed; dragging and the
// release go on as usual (sliderPressed, then sliderReleased).
class PlayerBar : public QSlider {
    Q_OBJECT
public:
    explicit PlayerBar(QWidget* parent = nullptr);
};

// A lamp behind a transport button, seen through the button's lamp window
// and round its edge while lit.
class PlayerLamp : public QWidget {
    Q_OBJECT
public:
    PlayerLamp(const QColor& color, QWidget* parent);
    const QColor& Color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor color_;
};

class PlayerPanel : public QWidget {
    Q_OBJECT
public:
    // The format line's place: from its left edge to the screen's divider.
    static constexpr int kFormatWidth = 67;

    explicit PlayerPanel(QWidget* parent = nullptr);

    // Colours, meter options and scroll settings of the user.
    void ApplySettings(const UserSettings& s);
    // Only the colours and the meters' peak and inactive options.
    void ApplyColours(const UserSettings& s);
    void ApplyLanguage(const LanguageTable& t);
    // Cuts the controls' backgrounds from the display picture (first showing).
    void GiveBackgrounds();
    // The meter mode: 0/1 spectrum (solid or segmented), other values the
    // level meters; `shown` false hides all three (nothing plays).
    void ShowMeterMode(int mode, bool shown);
    // The pictures of the equaliser, endless-play and random buttons.
    void ShowModes(bool eqOn, bool loopOn, bool randomOn);
    // The format line, in a smaller font when the text would not fit its
    // place; the label is always as wide as its text.
    void ShowFormat(const QString& text);
    // The running title line's place and background: narrow 17 pixels above
    // the spectrum, wide (the performer rides in the line) 25 pixels above.
    void PlaceTitleLine(bool wide);

    TkvLed* kvLed1;
    QLabel* ArtistLabel;
    QLabel* VolumeLabel;
    TkvRunningString* kvRunningString1;
    TkvSpectrum* kvSpectrum1;
    TkvLevel* kvLevel1;
    TkvLevel* kvLevel2;
    QLabel* FormatLabel;
    PlayerBar* PositionBar;
    TkvButton* EqButton;
    TkvButton* LoopButton;
    TkvButton* RandomButton;
    TkvButton* PrevButton;
    TkvButton* PlayButton;
    TkvButton* StopButton;
    TkvButton* PauseButton;
    TkvButton* NextButton;
    PlayerLamp* PlayLamp;
    PlayerLamp* PauseLamp;
    QLabel* MuteImage;
    PlayerBar* VolumeBar;

private:
    QLabel* background_;
    bool modesShown_ = false;
    bool eqOn_ = false, loopOn_ = false, randomOn_ = false;
};

}  // namespace tb
