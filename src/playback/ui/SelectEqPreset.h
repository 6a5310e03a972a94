#pragma once
// TForm5: the user preset chooser. Selecting a row is heard at once; Load or a
// double click keeps it, cancel (or closing the window) puts back the values
// and the label of when it opened.
#include "playback/EqPresets.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace tb {

class LanguageTable;
class SettingsStore;

class TForm5 : public QDialog {
    Q_OBJECT
public:
    TForm5(Equaliser& eq, SettingsStore& store, const LanguageTable& table, QWidget* parent = nullptr);

    QListWidget* List;
    QPushButton* LoadButton;
    QPushButton* CancelButton;

public slots:
    void Load();
    void Cancel();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int SelectedRow() const;

    UserPresetChooser chooser_;
    const LanguageTable& table_;
    bool filling_ = false;
};

}  // namespace tb
