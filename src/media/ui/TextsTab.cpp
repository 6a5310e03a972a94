// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/TextsTab.h"

#include "i18n/LanguageTable.h"
#include "media/ui/TextView.h"

#include <QFileInfo>
#include <QMenu>
#include <QVBoxLayout>

namespace tb {

TextsTab::TextsTab(QWidget* parent) : QWidget(parent), loader_(new TextLoader(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    View = new TextView(this);
    layout->addWidget(View);

    Menu = new QMenu(this);
    CopyItem = Menu->addAction(QString());
    SelectAllItem = Menu->addAction(QString());
    SaveItem = Menu->addAction(QString());
    LookMenu = Menu->addMenu(QString());
    BackgroundItem = LookMenu->addAction(QString());
    FontColourItem = LookMenu->addAction(QString());
    FontItem = LookMenu->addAction(QString());
    PrintItem = Menu->addAction(QString());
    connect(CopyItem, &QAction::triggered, View, &QTextEdit::copy);
    connect(SelectAllItem, &QAction::triggered, View, &QTextEdit::selectAll);
    connect(View, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Menu->popup(View->viewport()->mapToGlobal(at)); });

    connect(loader_, &TextLoader::Loaded, this, [this](QTextDocument* doc, const TextFile& file) {
        View->ShowDocument(doc);
        shown_ = file;
        proposedName_ = QFileInfo(file.Path).fileName();
        emit TextShown();
    });
}

void TextsTab::LoadSongText(const QString& textPath) {
    if (textPath.isEmpty()) return;
    loader_->Cancel();
    View->ShowEmpty();
    shown_ = {};
    const TextFile file = FindSongText(textPath);
    if (file.Type == TextFile::Kind::None) return;
    loader_->Load(file);
}

void TextsTab::ReloadShown() {
    const TextFile file = shown_;
    loader_->Cancel();
    View->ShowEmpty();
    if (file.Type != TextFile::Kind::None) loader_->Load(file);
}

bool TextsTab::Loading() const { return loader_->Busy() || View->Filling(); }

void TextsTab::ApplyLanguage(const LanguageTable& t) {
    auto text = [&t](const char* key) { return t.LookUpText(QLatin1String(key)); };
    CopyItem->setText(text("TextsPum1"));
    SelectAllItem->setText(text("TextsPum2"));
    SaveItem->setText(text("TextsPum3"));
    LookMenu->setTitle(text("TextsPum4"));
    BackgroundItem->setText(text("TextsSubPum41"));
    FontColourItem->setText(text("TextsSubPum42"));
    FontItem->setText(text("TextsSubPum43"));
    PrintItem->setText(text("TextsPum5"));
    loader_->SetCutNote(TextCutNote(t));
}

}  // namespace tb
