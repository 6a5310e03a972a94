// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options dialog: a navigation list of seven pages with the check boxes,
// colour swatches and scroll lists of OptionsState. It draws the state and
// hands it the user's changes; OK writes the settings and tells the main
// window to apply them, a swatch changes its colour at once.
#include "external/RemoteTrust.h"
#include "settings/Options.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;

namespace tb {

class LanguageTable;
class SettingsStore;
class TkvShapeBtn;
struct DiscLayout;

class TForm9 : public QDialog {
    Q_OBJECT
public:
    TForm9(UserSettings& settings, SettingsStore& store, const DiscLayout& layout, const LanguageTable& language,
           QWidget* parent = nullptr);

    // The colour dialog: starts at `start`, gives the chosen colour (an
    // invalid colour when cancelled). Tests answer it themselves.
    using ColourChooser = std::function<QColor(const QColor& start, QWidget* parent)>;
    static void SetColourChooser(ColourChooser chooser);

    // The show steps, then the dialog opens (window-modal). The intervals are
    // the title lines' current scroll intervals.
    void ShowOptions(int titleInterval, int videoInterval);

    const OptionsState& State() const { return state_; }

    QListWidget* Navigation;
    QStackedWidget* Pages;
    QTabWidget* PlayerTabs;
    QTabWidget* VideoTabs;
    QList<QCheckBox*> Checks;        // as OptionChecks()
    QList<TkvShapeBtn*> Swatches;    // as OptionColours()
    QComboBox* SpeedBoxes[2];        // player, video
    QComboBox* TypeBoxes[2];
    QPushButton* OkButton;
    QPushButton* CancelButton;
    // The discs whose remote-control library the user allowed (main page),
    // and the button that takes the selected one's permission back at once.
    QGroupBox* RemoteGroup;
    QListWidget* RemoteDiscs;
    QPushButton* RemoteRevoke;
    // Loudness levelling (player page, playing tab): mode (off, track,
    // album, auto), pre-amp in dB, clipping prevention.
    QGroupBox* LoudnessGroup;
    QComboBox* LoudnessMode;
    QDoubleSpinBox* LoudnessPreamp;
    QCheckBox* LoudnessNoClip;
    // Where the allowed discs are kept (the user's data folder).
    RemoteTrust& Remotes() { return remotes_; }

signals:
    // A swatch changed a colour of the settings: the window shows it now.
    void ColoursChanged();
    // OK changed the settings: the window applies them.
    void OptionsApplied();
    // The settings file could not be written.
    void WriteFailed();

public slots:
    void done(int result) override;

private:
    void ApplyLanguage();
    void ShowState();
    void ShowRemoteDiscs();
    void RevokeRemote();
    void ChooseColour(int index);
    void Ok();
    QVBoxLayout* Area(OptionsPage page, int tab);

    UserSettings& settings_;
    SettingsStore& store_;
    const DiscLayout& layout_;
    const LanguageTable& language_;
    OptionsState state_;
    RemoteTrust remotes_;

    QList<QGroupBox*> groups_;
    QList<QLabel*> notes_;           // per check: the note under it, or nullptr
    QList<QLabel*> swatchLabels_;
    QLabel* speedLabels_[2];
    QLabel* typeLabels_[2];
    QLabel* loudnessModeLabel_;
    QLabel* loudnessPreampLabel_;
    QList<QVBoxLayout*> areas_;      // per page, or per tab of the tabbed pages
};

}  // namespace tb
