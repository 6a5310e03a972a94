// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ui/ConfirmForm.h"

#include "app/ui/DialogFrame.h"
#include "i18n/LanguageTable.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tb {

TConfirmForm::TConfirmForm(const LanguageTable& table, QWidget* parent) : QDialog(parent), table_(table) {
    setObjectName(QStringLiteral("ConfirmForm"));
    setModal(true);
    MakeDialogFrame(this);
    Question = new QLabel(this);
    Question->setWordWrap(true);
    Question->setMinimumWidth(300);
    YesButton = new QPushButton(this);
    NoButton = new QPushButton(this);
    YesButton->setObjectName(QStringLiteral("CnfBtn1"));
    NoButton->setObjectName(QStringLiteral("CnfBtn2"));
    // No is the default button, so pressing Enter without choosing a button answers no.
    NoButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(YesButton);
    buttons->addWidget(NoButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Question);
    layout->addLayout(buttons);
    connect(YesButton, &QPushButton::clicked, this, &TConfirmForm::Yes);
    connect(NoButton, &QPushButton::clicked, this, &TConfirmForm::No);
}

// Each mode maps to its question key. None breaks out of the switch and returns an empty key,
// which showEvent then looks up like any other key.
QString TConfirmForm::QuestionKey(Mode mode) {
    switch (mode) {
    case Mode::PresetExists: return QStringLiteral("CnfMsg");
    case Mode::ListPlaying: return QStringLiteral("CnfMsg2");
    case Mode::EntryPlaying: return QStringLiteral("CnfMsg3");
    case Mode::None: break;
    }
    return {};
}

// exec() blocks until Yes, No or closing ends the dialog. done() then resets mode_ to None, so the
// answer is picked by the `mode` argument, not by mode_. PresetExists reads presetAnswer_; both
// favourites modes read favouritesAnswer_.
bool TConfirmForm::Ask(Mode mode) {
    SetMode(mode);
    exec();
    return mode == Mode::PresetExists ? presetAnswer_ : favouritesAnswer_;
}

// Both answers are cleared at every showing, so an earlier answer never carries over. Closing the
// dialog without a button leaves both false.
void TConfirmForm::showEvent(QShowEvent* event) {
    presetAnswer_ = false;
    favouritesAnswer_ = false;
    QApplication::beep();
    setWindowTitle(table_.LookUpText(QStringLiteral("CnfCap")));
    YesButton->setText(table_.LookUpText(QStringLiteral("CnfBtn1")));
    NoButton->setText(table_.LookUpText(QStringLiteral("CnfBtn2")));
    Question->setText(table_.LookUpText(QuestionKey(mode_)));
    // The size is fitted to the new texts before centring, so frameGeometry below measures the
    // dialog as it will be shown.
    adjustSize();
    // Centred on the desktop.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    QDialog::showEvent(event);
}

// In mode None, Yes records no answer but still accepts.
void TConfirmForm::Yes() {
    if (mode_ == Mode::PresetExists) presetAnswer_ = true;
    else if (mode_ == Mode::ListPlaying || mode_ == Mode::EntryPlaying) favouritesAnswer_ = true;
    accept();
}

// No clears the preset answer in PresetExists; in any other mode, None included, it clears the
// favourites answer.
void TConfirmForm::No() {
    if (mode_ == Mode::PresetExists) presetAnswer_ = false;
    else favouritesAnswer_ = false;
    reject();
}

// mode_ goes back to None after the base class closes the dialog. A later showing without SetMode
// therefore asks the empty question.
void TConfirmForm::done(int result) {
    QDialog::done(result);
    mode_ = Mode::None;
}

}  // namespace tb
