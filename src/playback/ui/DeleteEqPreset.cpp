#include "playback/ui/DeleteEqPreset.h"

#include "i18n/LanguageTable.h"
#include "playback/ui/StandartEqPreset.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tb {

TForm10::TForm10(Equaliser& eq, SettingsStore& store, const LanguageTable& table, QWidget* parent)
    : QDialog(parent), deleter_(eq, store), table_(table) {
    setObjectName(QStringLiteral("DeleteEqPreset"));
    setModal(true);
    List = new QListWidget(this);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    DeleteButton = new QPushButton(this);
    CloseButton = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(DeleteButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(List);
    layout->addLayout(buttons);
    resize(200, 320);
    connect(DeleteButton, &QPushButton::clicked, this, &TForm10::DeleteSelected);
    connect(CloseButton, &QPushButton::clicked, this, &TForm10::reject);
}

void TForm10::showEvent(QShowEvent* event) {
    setWindowTitle(table_.LookUpText(QStringLiteral("EqDelDlg")));
    DeleteButton->setText(table_.LookUpText(QStringLiteral("EqDelDlgBtn1")));
    CloseButton->setText(table_.LookUpText(QStringLiteral("EqDelDlgBtn2")));
    deleter_.Open();
    List->clear();
    List->addItems(deleter_.Names());
    PlaceBesideMainWindow(this, 32, 28, 160);
    QDialog::showEvent(event);
}

void TForm10::DeleteSelected() {
    const auto rows = List->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    const int row = rows.first().row();
    if (deleter_.Delete(row)) delete List->takeItem(row);
}

void TForm10::done(int result) {
    QDialog::done(result);
    deleter_.Close();
    List->clear();
}

}  // namespace tb
