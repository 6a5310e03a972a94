#include "playback/ui/StandartEqPreset.h"

#include "i18n/LanguageTable.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tb {

QListWidget* LayOutPresetList(QDialog* dialog, QPushButton* first, QPushButton* second) {
    auto* list = new QListWidget(dialog);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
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

int SelectedRowOf(const QListWidget* list) {
    const auto rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void PlaceBesideMainWindow(QWidget* dialog, int dx, int dxMax, int dy) {
    const QWidget* main = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!main) return;
    const QPoint corner = main->frameGeometry().topLeft();
    dialog->move(corner.x() + (main->isMaximized() ? dxMax : dx), corner.y() + dy);
}

TForm7::TForm7(Equaliser& eq, const LanguageTable& table, QWidget* parent)
    : QDialog(parent), chooser_(eq), table_(table) {
    setObjectName(QStringLiteral("StandartEqPreset"));
    setModal(true);
    OkButton = new QPushButton(this);
    CancelButton = new QPushButton(this);
    List = LayOutPresetList(this, OkButton, CancelButton);
    connect(List, &QListWidget::itemSelectionChanged, this, [this] {
        if (!filling_) chooser_.Select(SelectedRow());
    });
    connect(List, &QListWidget::itemDoubleClicked, this, &TForm7::Ok);
    connect(OkButton, &QPushButton::clicked, this, &TForm7::Ok);
    connect(CancelButton, &QPushButton::clicked, this, &TForm7::Cancel);
}

int TForm7::SelectedRow() const { return SelectedRowOf(List); }

void TForm7::showEvent(QShowEvent* event) {
    setWindowTitle(table_.LookUpText(QStringLiteral("EqLoadStanDlg")));
    OkButton->setText(table_.LookUpText(QStringLiteral("EqLoadStanDlgBtn1")));
    CancelButton->setText(table_.LookUpText(QStringLiteral("EqLoadStanDlgBtn2")));
    chooser_.Open();
    filling_ = true;
    List->clear();
    List->addItems(chooser_.Names());
    List->clearSelection();
    filling_ = false;
    PlaceBesideMainWindow(this, 32, 28, 160);
    QDialog::showEvent(event);
}

void TForm7::Ok() {
    chooser_.Accept(SelectedRow());
    accept();
}

void TForm7::Cancel() { reject(); }

void TForm7::reject() {
    chooser_.Cancel();
    QDialog::reject();
}

}  // namespace tb
