// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/ui/SaveEqPreset.h"

#include "app/ui/DialogFrame.h"
#include "i18n/LanguageTable.h"
#include "playback/ui/StandartEqPreset.h"
#include "settings/ui/ConfirmForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tb {

// With no confirmation dialog given, one is made as a child of this dialog and is deleted with it.
// A dialog that is passed in is used but never deleted here.
TForm6::TForm6(Equaliser& eq, SettingsStore& store, const LanguageTable& table, TConfirmForm* confirm,
               QWidget* parent)
    : QDialog(parent), saver_(eq, store), table_(table),
      confirm_(confirm ? confirm : new TConfirmForm(table, this)) {
    MakeDialogFrame(this);
    setObjectName(QStringLiteral("SaveEqPreset"));
    setModal(true);
    Prompt = new QLabel(this);
    NameEdit = new QLineEdit(this);
    OkButton = new QPushButton(this);
    CancelButton = new QPushButton(this);
    OkButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Prompt);
    layout->addWidget(NameEdit);
    layout->addLayout(buttons);
    resize(240, 110);
    // The default question ignores the name. Assigning another ConfirmOverwrite changes the
    // question without any change to Ok.
    ConfirmOverwrite = [this](const QString&) { return confirm_->Ask(TConfirmForm::Mode::PresetExists); };
    connect(OkButton, &QPushButton::clicked, this, &TForm6::Ok);
    connect(CancelButton, &QPushButton::clicked, this, &TForm6::reject);
}

// The texts are looked up on every showing, so a language change shows the next time the dialog
// opens. The name field is emptied each time.
void TForm6::showEvent(QShowEvent* event) {
    setWindowTitle(table_.LookUpText(QStringLiteral("EqSaveDlg")));
    OkButton->setText(table_.LookUpText(QStringLiteral("EqSaveDlgBtn1")));
    CancelButton->setText(table_.LookUpText(QStringLiteral("EqSaveDlgBtn2")));
    Prompt->setText(table_.LookUpText(QStringLiteral("Eqlbl")));
    NameEdit->clear();
    NameEdit->setFocus();
    PlaceBesideMainWindow(this, 20, 15, 200);
    QDialog::showEvent(event);
}

// Saving is tried first, and only NeedsConfirm asks the question. A "no", or an empty
// ConfirmOverwrite, returns with the dialog open and the name kept. Any result other than Saved,
// including one after confirming, also keeps the dialog open.
void TForm6::Ok() {
    const QString name = NameEdit->text();
    auto result = saver_.Save(name);
    if (result == PresetSaver::Result::NeedsConfirm) {
        if (!ConfirmOverwrite || !ConfirmOverwrite(name)) return;
        result = saver_.SaveConfirmed(name);
    }
    if (result == PresetSaver::Result::Saved) accept();
}

}  // namespace tb
