#include "playback/ui/SelectEqPreset.h"

#include "i18n/LanguageTable.h"
#include "playback/ui/StandartEqPreset.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tb {

TForm5::TForm5(Equaliser& eq, SettingsStore& store, const LanguageTable& table, QWidget* parent)
    : QDialog(parent), chooser_(eq, store), table_(table) {
    setObjectName(QStringLiteral("SelectEqPreset"));
    setModal(true);
    LoadButton = new QPushButton(this);
    CancelButton = new QPushButton(this);
    List = LayOutPresetList(this, LoadButton, CancelButton);
    connect(List, &QListWidget::itemSelectionChanged, this, [this] {
        if (!filling_) chooser_.Select(SelectedRow());
    });
    connect(List, &QListWidget::itemDoubleClicked, this, &TForm5::Load);
    connect(LoadButton, &QPushButton::clicked, this, &TForm5::Load);
    connect(CancelButton, &QPushButton::clicked, this, &TForm5::Cancel);
}

int TForm5::SelectedRow() const { return SelectedRowOf(List); }

void TForm5::showEvent(QShowEvent* event) {
    setWindowTitle(table_.LookUpText(QStringLiteral("EqLoadDlg")));
    LoadButton->setText(table_.LookUpText(QStringLiteral("EqLoadDlgBtn1")));
    CancelButton->setText(table_.LookUpText(QStringLiteral("EqLoadDlgBtn2")));
    chooser_.Open();
    filling_ = true;
    List->clear();
    List->addItems(chooser_.Names());
    List->clearSelection();
    filling_ = false;
    PlaceBesideMainWindow(this, 32, 28, 160);
    QDialog::showEvent(event);
}

void TForm5::Load() {
    if (!chooser_.Accept(SelectedRow())) return;
    filling_ = true;
    List->clear();
    filling_ = false;
    accept();
}

void TForm5::Cancel() { reject(); }

void TForm5::reject() {
    chooser_.Cancel();
    filling_ = true;
    List->clear();
    filling_ = false;
    QDialog::reject();
}

}  // namespace tb
