// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TForm10: deleting user presets, one after another, until Close. Deleting the
// preset whose name the label shows resets the equaliser once the dialog has
// closed.
#include "playback/EqPresets.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace tb {

class LanguageTable;
class SettingsStore;

class TForm10 : public QDialog {
    Q_OBJECT
public:
    TForm10(Equaliser& eq, SettingsStore& store, const LanguageTable& table, QWidget* parent = nullptr);

    QListWidget* List;
    QPushButton* DeleteButton;
    QPushButton* CloseButton;

public slots:
    void DeleteSelected();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    PresetDeleter deleter_;
    const LanguageTable& table_;
};

}  // namespace tb
