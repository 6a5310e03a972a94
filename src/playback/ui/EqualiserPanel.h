// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The equaliser panel that folds out over the song list (260 x 185): the
// preset label with the drag read-out, ten band sliders with their labels,
// the on/off switch with its lamp, reset, the presets button with its menu
// (load standard / user preset, save, delete) and close.
//
// The panel is a view of an Equaliser: sliders and label follow it, and every
// user action goes to it. It owns the four preset dialogs.
#include <QFont>
#include <QWidget>

#include <array>

class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QSlider;
class QTimer;

namespace tb {

class Equaliser;
class LanguageTable;
class SettingsStore;
class TConfirmForm;
class TForm5;
class TForm6;
class TForm7;
class TForm10;

class EqualiserPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{260, 185};

    // `table` and `store` must outlive the panel. `confirm`: the program's
    // confirmation dialog (the save dialog makes its own when null). Dialogs
    // are parented to `dialogParent` (the main window; this panel when null).
    EqualiserPanel(Equaliser& eq, SettingsStore& store, const LanguageTable& table, TConfirmForm* confirm = nullptr,
                   QWidget* parent = nullptr, QWidget* dialogParent = nullptr);

    // Captions and hints of the buttons and the presets menu (the language
    // pass). The on/off button's caption and hint follow the state.
    void ApplyLanguage();
    // Shows or hides the panel (the player's equaliser button).
    void ToggleVisible();

    Equaliser& Eq() { return eq_; }

    QLabel* PresetLabel;
    std::array<QSlider*, 10> Bands{};
    std::array<QLabel*, 10> BandLabels{};
    QPushButton* OnOffButton;
    QPushButton* ResetButton;
    QPushButton* PresetsButton;
    QPushButton* CloseButton;
    QMenu* PresetsMenu;
    QMenu* LoadMenu;
    QAction* StandardAction;
    QAction* UserAction;
    QAction* SaveAction;
    QAction* DeleteAction;
    QTimer* DragTimer;   // 50 ms while a band slider is held

    TForm7* StandardDialog;
    TForm5* UserDialog;
    TForm6* SaveDialog;
    TForm10* DeleteDialog;

public slots:
    // The menu entries: each shows its dialog modally.
    void ShowStandardPresets();
    void ShowUserPresets();
    void ShowSavePreset();
    void ShowDeletePreset();
    void ShowPresetsMenu();

signals:
    // The panel was shown or hidden by its own buttons (EqVisible).
    void VisibilityChanged(bool visible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowSwitchState(bool on);
    // Places the button row for the captions of the current language.
    void LayOutButtons();

    Equaliser& eq_;
    const LanguageTable& table_;
    QFont buttonFont_;
};

}  // namespace tb
