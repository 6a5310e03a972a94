// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Texts tab: the song text in a read-only view and the view's menu
// (copy, select all, save, colours and font, print). The window decides
// which text to show and runs the menu's dialogs.
#include "media/SongText.h"

#include <QWidget>

class QAction;
class QMenu;

namespace tb {

class LanguageTable;
class TextView;

class TextsTab : public QWidget {
    Q_OBJECT
public:
    explicit TextsTab(QWidget* parent = nullptr);

    // Shows the text of the song whose text path is `textPath`: its ".txt",
    // else its ".rtf", else nothing. An empty path changes nothing.
    void LoadSongText(const QString& textPath);
    // Shows the text file shown now once more (after a font change).
    void ReloadShown();
    // File name (with extension) of the text last loaded: the name proposed
    // for saving.
    const QString& ProposedName() const { return proposedName_; }
    // The text file shown (Kind::None when none).
    const TextFile& Shown() const { return shown_; }
    // True while a big text is still being read or put into the view.
    bool Loading() const;

    void ApplyLanguage(const LanguageTable& t);

    TextView* View = nullptr;
    QMenu* Menu = nullptr;
    QAction* CopyItem = nullptr;
    QAction* SelectAllItem = nullptr;
    QAction* SaveItem = nullptr;
    QMenu* LookMenu = nullptr;
    QAction* BackgroundItem = nullptr;
    QAction* FontColourItem = nullptr;
    QAction* FontItem = nullptr;
    QAction* PrintItem = nullptr;

signals:
    // A text has been put into the view.
    void TextShown();

private:
    TextLoader* loader_;
    TextFile shown_;
    QString proposedName_;
};

}  // namespace tb
