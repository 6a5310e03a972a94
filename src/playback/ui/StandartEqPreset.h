#pragma once
// TForm7: the standard preset chooser. Selecting a row is heard at once; OK
// or a double click keeps it, cancel (or closing the window) puts back the
// values and the label of when it opened.
#include "playback/EqPresets.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace tb {

class LanguageTable;

class TForm7 : public QDialog {
    Q_OBJECT
public:
    TForm7(Equaliser& eq, const LanguageTable& table, QWidget* parent = nullptr);

    QListWidget* List;
    QPushButton* OkButton;
    QPushButton* CancelButton;

public slots:
    void Ok();
    void Cancel();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int SelectedRow() const;

    StandardPresetChooser chooser_;
    const LanguageTable& table_;
    bool filling_ = false;
};

// Moves `dialog` to the main window's top-left corner plus (dx, dy); `dxMax`
// is used instead of `dx` while the main window is maximised.
void PlaceBesideMainWindow(QWidget* dialog, int dx, int dxMax, int dy);

// The preset dialogs' shared look: a single-selection list over a row of two
// buttons, 200 x 320. Returns the list.
QListWidget* LayOutPresetList(QDialog* dialog, QPushButton* first, QPushButton* second);
// The selected row of `list`, or -1.
int SelectedRowOf(const QListWidget* list);

}  // namespace tb
