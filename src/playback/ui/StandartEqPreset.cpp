// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/ui/StandartEqPreset.h"

#include "app/ui/DialogFrame.h"
#include "i18n/LanguageTable.h"
#include "i18n/TextRole.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tb {

// The leading stretch pushes both buttons to the right. The layout is installed on the dialog
// itself.
QListWidget* LayOutPresetList(QDialog* dialog, QPushButton* first, QPushButton* second) {
    auto* list = new QListWidget(dialog);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    MarkAsData(list);  // preset names
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(first);
    buttons->addWidget(second);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(list);
    layout->addLayout(buttons);
    dialog->resize(200, 320);
    return list;
}

// With single selection there is at most one selected row. With none the result is -1, and Keep
// passes that on to AcceptInChooser.
int SelectedRowOf(const QListWidget* list) {
    const auto rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// A dialog with no parent is left where it is. Example: a main window frame at (100, 50), not
// maximised, with dx 32 and dy 160, puts the dialog at (132, 210).
void PlaceBesideMainWindow(QWidget* dialog, int dx, int dxMax, int dy) {
    const QWidget* main = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!main) return;
    const QPoint corner = main->frameGeometry().topLeft();
    dialog->move(corner.x() + (main->isMaximized() ? dxMax : dx), corner.y() + dy);
}

PresetPreviewDialog::PresetPreviewDialog(const LanguageTable& table, Texts texts, const char* objectName,
                                         QWidget* parent)
    : QDialog(parent), table_(table), texts_(texts) {
    MakeDialogFrame(this);
    setObjectName(QString::fromLatin1(objectName));
    setModal(true);
    KeepButton = new QPushButton(this);
    CancelButton = new QPushButton(this);
    List = LayOutPresetList(this, KeepButton, CancelButton);
    // filling_ silences this handler while the code fills or clears the list, so only the user's
    // own selections reach the chooser and are heard.
    connect(List, &QListWidget::itemSelectionChanged, this, [this] {
        if (!filling_) SelectInChooser(SelectedRow());
    });
    connect(List, &QListWidget::itemDoubleClicked, this, &PresetPreviewDialog::Keep);
    connect(KeepButton, &QPushButton::clicked, this, &PresetPreviewDialog::Keep);
    connect(CancelButton, &QPushButton::clicked, this, &PresetPreviewDialog::Cancel);
}

int PresetPreviewDialog::SelectedRow() const { return SelectedRowOf(List); }

void PresetPreviewDialog::EmptyList() {
    filling_ = true;
    List->clear();
    filling_ = false;
}

// The chooser is opened before its names are read. The selection is then cleared, so no row is
// previewed until the user picks one.
void PresetPreviewDialog::showEvent(QShowEvent* event) {
    setWindowTitle(table_.LookUpText(QString::fromLatin1(texts_.caption)));
    KeepButton->setText(table_.LookUpText(QString::fromLatin1(texts_.keep)));
    CancelButton->setText(table_.LookUpText(QString::fromLatin1(texts_.cancel)));
    OpenChooser();
    filling_ = true;
    List->clear();
    List->addItems(ChooserNames());
    List->clearSelection();
    filling_ = false;
    PlaceBesideMainWindow(this, 32, 28, 160);
    QDialog::showEvent(event);
}

void PresetPreviewDialog::Keep() {
    // When the chooser refuses, the list and the dialog stay as they are. Otherwise the list is
    // emptied without a selection reaching the chooser, and the dialog is accepted.
    if (!AcceptInChooser(SelectedRow())) return;
    EmptyList();
    accept();
}

void PresetPreviewDialog::Cancel() { reject(); }

// The cancel button, Esc and closing the window all end here, so the chooser puts its values back
// before the list is emptied.
void PresetPreviewDialog::reject() {
    CancelChooser();
    EmptyList();
    QDialog::reject();
}

// This dialog's AcceptInChooser always answers true, so Keep always closes it, even when no row is
// selected.
TForm7::TForm7(Equaliser& eq, const LanguageTable& table, QWidget* parent)
    : PresetPreviewDialog(table, {"EqLoadStanDlg", "EqLoadStanDlgBtn1", "EqLoadStanDlgBtn2"}, "StandartEqPreset",
                          parent),
      OkButton(KeepButton), chooser_(eq) {}

}  // namespace tb
