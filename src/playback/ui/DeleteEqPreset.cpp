// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/ui/DeleteEqPreset.h"

#include "app/ui/DialogFrame.h"
#include "i18n/LanguageTable.h"
#include "playback/ui/StandartEqPreset.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tb {

// The deleter is built from the same equaliser and settings store the panel passes to every preset
// dialog, so it works on the presets the other dialogs read and write.
TForm10::TForm10(Equaliser& eq, SettingsStore& store, const LanguageTable& table, QWidget* parent)
    : QDialog(parent), deleter_(eq, store), table_(table) {
    MakeDialogFrame(this);
    setObjectName(QStringLiteral("DeleteEqPreset"));
    setModal(true);
    DeleteButton = new QPushButton(this);
    CloseButton = new QPushButton(this);
    List = LayOutPresetList(this, DeleteButton, CloseButton);
    connect(DeleteButton, &QPushButton::clicked, this, &TForm10::DeleteSelected);
    connect(CloseButton, &QPushButton::clicked, this, &TForm10::reject);
}

void TForm10::showEvent(QShowEvent* event) {
    setWindowTitle(table_.LookUpText(QStringLiteral("EqDelDlg")));
    DeleteButton->setText(table_.LookUpText(QStringLiteral("EqDelDlgBtn1")));
    CloseButton->setText(table_.LookUpText(QStringLiteral("EqDelDlgBtn2")));
    // Names are re-read after Open on every show, so the list is in the deleter's own order and
    // list rows can be passed to Delete as indices.
    deleter_.Open();
    List->clear();
    List->addItems(deleter_.Names());
    PlaceBesideMainWindow(this, 32, 28, 160);
    QDialog::showEvent(event);
}

void TForm10::DeleteSelected() {
    const int row = SelectedRowOf(List);
    if (row < 0) return;
    // The row leaves the list only when the deleter reports success, so list rows and deleter
    // indices stay aligned for the next delete.
    if (deleter_.Delete(row)) delete List->takeItem(row);
}

void TForm10::done(int result) {
    QDialog::done(result);
    // Both Close (through reject) and Escape end here; the base class closes the dialog first,
    // then the deleter is closed and the list emptied until the next show.
    deleter_.Close();
    List->clear();
}

}  // namespace tb
