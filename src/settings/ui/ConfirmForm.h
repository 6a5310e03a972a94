// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TConfirmForm: the yes/no question shared by the preset and favourites
// commands. The asker sets the mode just before showing it and reads its own
// answer afterwards; the texts come from the language table at every showing.
#include <QDialog>

class QLabel;
class QPushButton;

namespace tb {

class LanguageTable;

class TConfirmForm : public QDialog {
    Q_OBJECT
public:
    enum class Mode {
        None,
        PresetExists,   // the save-preset dialog: the typed name is a stored preset
        ListPlaying,    // clearing the favourites list while it plays
        EntryPlaying    // removing the favourites entry that plays
    };

    explicit TConfirmForm(const LanguageTable& table, QWidget* parent = nullptr);

    // Set by the asker just before showing.
    void SetMode(Mode mode) { mode_ = mode; }
    Mode CurrentMode() const { return mode_; }
    // The askers' answers: the save-preset dialog's and the main window's
    // (favourites). Both are "no" from each showing until "yes" is pressed.
    bool PresetAnswer() const { return presetAnswer_; }
    bool FavouritesAnswer() const { return favouritesAnswer_; }

    // Shows the dialog modally in `mode` and gives the asker's answer.
    bool Ask(Mode mode);

    // The question key of a mode ("CnfMsg", "CnfMsg2", "CnfMsg3"; "" for None).
    static QString QuestionKey(Mode mode);

    QLabel* Question;
    QPushButton* YesButton;
    QPushButton* NoButton;

public slots:
    void Yes();
    void No();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    const LanguageTable& table_;
    Mode mode_ = Mode::None;
    bool presetAnswer_ = false;
    bool favouritesAnswer_ = false;
};

}  // namespace tb
