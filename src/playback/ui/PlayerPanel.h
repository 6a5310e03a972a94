#pragma once
// The player display at the top of the left column: time, performer, title
// line, spectrum and level meters, format line, position bar, mode and
// transport buttons, mute and volume.
#include <QWidget>

class QLabel;
class QSlider;
class QToolButton;

namespace tb {

class TkvLed;
class TkvLevel;
class TkvRunningString;
class TkvSpectrum;
class LanguageTable;
struct UserSettings;

class PlayerPanel : public QWidget {
    Q_OBJECT
public:
    explicit PlayerPanel(QWidget* parent = nullptr);

    // Colours, meter options and scroll settings of the user.
    void ApplySettings(const UserSettings& s);
    void ApplyLanguage(const LanguageTable& t);
    // Cuts the controls' backgrounds from the display picture (first showing).
    void GiveBackgrounds();
    // The meter mode: 0/1 spectrum (solid or segmented), 2 the level meters.
    void ShowMeterMode(int mode);
    // The pictures of the equaliser, endless-play and random buttons.
    void ShowModes(bool eqOn, bool loopOn, bool randomOn);

    TkvLed* kvLed1;
    QLabel* ArtistLabel;
    QLabel* VolumeLabel;
    TkvRunningString* kvRunningString1;
    TkvSpectrum* kvSpectrum1;
    TkvLevel* kvLevel1;
    TkvLevel* kvLevel2;
    QLabel* FormatLabel;
    QSlider* PositionBar;
    QToolButton* EqButton;
    QToolButton* LoopButton;
    QToolButton* RandomButton;
    QToolButton* PrevButton;
    QToolButton* PlayButton;
    QToolButton* StopButton;
    QToolButton* PauseButton;
    QToolButton* NextButton;
    QLabel* PlayLamp;
    QLabel* PauseLamp;
    QLabel* MuteImage;
    QSlider* VolumeBar;

private:
    QLabel* background_;
};

}  // namespace tb
