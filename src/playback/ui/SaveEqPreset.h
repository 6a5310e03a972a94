// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TForm6: saving the equaliser's values as a user preset. A name that is
// already stored is overwritten only after "yes" in the confirmation dialog;
// "no" keeps the dialog open with the name in the field.
#include "playback/EqPresets.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tb {

class LanguageTable;
class SettingsStore;
class TConfirmForm;

class TForm6 : public QDialog {
    Q_OBJECT
public:
    // `confirm`: the program's confirmation dialog (one is made when null).
    TForm6(Equaliser& eq, SettingsStore& store, const LanguageTable& table, TConfirmForm* confirm = nullptr,
           QWidget* parent = nullptr);

    QLabel* Prompt;
    QLineEdit* NameEdit;
    QPushButton* OkButton;
    QPushButton* CancelButton;

    // The overwrite question; by default the confirmation dialog in its
    // preset-exists mode. Gives the answer.
    std::function<bool(const QString& name)> ConfirmOverwrite;
    TConfirmForm* Confirm() const { return confirm_; }

public slots:
    void Ok();

protected:
    void showEvent(QShowEvent* event) override;

private:
    PresetSaver saver_;
    const LanguageTable& table_;
    TConfirmForm* confirm_;
};

}  // namespace tb
