// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Favourites tab: the heading and count labels, the favourites list
// (owner drawn like the main song list, with its own colours and options),
// the play, delete and clear buttons, and the narrow panel with the two scope
// buttons and its width toggle. Every command goes to the FavouritesList; the
// tab keeps only what the pointer did.
#include "collection/ui/SongListView.h"

#include <QAbstractListModel>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>

class QButtonGroup;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace tb {

class FavouritesList;
class LanguageTable;

class FavouritesModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FavouritesModel(FavouritesList& list, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    FavouritesList& list_;
};

class FavouritesDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    FavouritesDelegate(FavouritesList& list, const SongListLook& look, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    FavouritesList& list_;
    const SongListLook& look_;
    QPixmap on_, off_;
};

class FavouritesView : public SongRowsView {
    Q_OBJECT
public:
    explicit FavouritesView(FavouritesList& list, QWidget* parent = nullptr);
    // Selects `row` and scrolls to it (none when outside the list).
    void SelectRow(int row);

    // A main-list song is dragged over the screen point `global`: the row
    // under it becomes the selected row (none below the last row). False
    // when the point is not over this list.
    bool DragHover(const QPoint& global);
    // The row a drop at `global` goes before (-1: appended), or nothing when
    // the point is not over the list.
    std::optional<int> DropRow(const QPoint& global) const;
    // The whole title of a row whose text is cut; nothing over other rows.
    QString HintAt(const QPoint& pos) const override;

protected:
    void ToggleRow(int row) override;
    void MoveRowTo(int from, int to) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    FavouritesList& list_;
    FavouritesModel* model_;
    FavouritesDelegate* delegate_;
};

class FavouritesTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScopeButtonWidth = 96;
    static constexpr int kScopeButtonHeight = 24;
    static constexpr int kToggleWidth = 9;
    static constexpr int kLabelHeight = 20;
    static constexpr int kButtonHeight = 26;

    FavouritesTab(FavouritesList& list, QWidget* parent = nullptr);

    void ApplyLanguage(const LanguageTable& t);
    // "Checkboxpls", "numerationPls", "PlsTime" and the colours.
    void SetLook(const SongListLook& look) { View->SetLook(look); }
    // The scope panel: wide (scope buttons shown) or narrow (its toggle only).
    void SetPanelWide(bool wide);
    bool PanelWide() const { return panelWide_; }
    void TogglePanel() { SetPanelWide(!panelWide_); }

    QLabel* Heading;
    QLabel* Count;
    FavouritesView* View;
    QPushButton* PlayButton;
    QPushButton* DeleteButton;
    QPushButton* ClearButton;
    QWidget* Panel;
    QToolButton* CommonButton;
    QToolButton* PerformerButton;
    QToolButton* PanelToggle;

    // The list's context menu.
    QMenu* Menu;
    QAction* DeleteItem;
    QAction* ClearItem;
    QAction* PlayItem;
    QAction* RefreshItem;
    QAction* SaveFileItem;
    QAction* TrackInfoItem;

signals:
    // Panel width changed by the user (kept as "PanelPls").
    void PanelToggled(bool wide);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void LayOut();
    void ShowLabels();
    void ShowScope();

    FavouritesList& list_;
    QButtonGroup* scopeGroup_;
    bool panelWide_ = true;
};

}  // namespace tb
