// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toolbar under the player: the performer and album selectors and the row
// of buttons (menu, favourites, browse, help).
#include <QWidget>
#include <optional>

class QComboBox;
class QToolButton;

namespace tb {

class LanguageTable;

class SelectorBar : public QWidget {
    Q_OBJECT
public:
    explicit SelectorBar(QWidget* parent = nullptr);

    void ApplyLanguage(const LanguageTable& t);
    // Config.ini's BrowseBtn / HelpBtn: unset keeps the designed look (both
    // shown); with the help button hidden the browse button takes its place.
    void ShowOptionalButtons(std::optional<bool> browse, std::optional<bool> help);

    // With the song list's check marks hidden the add-checked button goes
    // and the add-album button takes its place.
    void ShowAddChecked(bool shown);

    QComboBox* PerformerBox;
    QComboBox* AlbumBox;
    QToolButton* MenuButton;
    QToolButton* PlayFavouritesButton;
    QToolButton* AddCheckedButton;
    QToolButton* AddAlbumButton;
    QToolButton* BrowseButton;
    QToolButton* HelpButton;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPixmap strip_;
};

}  // namespace tb
