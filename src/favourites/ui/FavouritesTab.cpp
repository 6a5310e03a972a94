// SPDX-License-Identifier: GPL-3.0-or-later
#include "favourites/ui/FavouritesTab.h"

#include "app/ui/Pictures.h"
#include "controls/kvColor.h"
#include "favourites/FavouritesList.h"
#include "i18n/LanguageTable.h"

#include <QButtonGroup>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace tb {

// ---- Model ------------------------------------------------------------------------------

FavouritesModel::FavouritesModel(FavouritesList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list) {
    // The list has already changed when RowsReset arrives, so begin and end are called back to
    // back. The view then drops every index and asks rowCount and data again.
    connect(&list_, &FavouritesList::RowsReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    // Repaints only the one row, as with a flipped check mark, instead of resetting the whole
    // model.
    connect(&list_, &FavouritesList::RowChanged, this,
            [this](int row) { emit dataChanged(index(row), index(row)); });
}

// A flat list: a valid parent would ask for child rows, and there are none.
int FavouritesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : list_.RowCount();
}

QVariant FavouritesModel::data(const QModelIndex& index, int role) const {
    // EntryAtRow gives null for a row outside the list; the view then gets an empty value for
    // every role.
    const TPList* e = list_.EntryAtRow(index.row());
    if (!e) return {};
    switch (role) {
    case Qt::DisplayRole: return e->Title;
    case Qt::CheckStateRole: return e->Enabled ? Qt::Checked : Qt::Unchecked;
    default: return {};
    }
}

// ---- Delegate ---------------------------------------------------------------------------

FavouritesDelegate::FavouritesDelegate(FavouritesList& list, const SongListLook& look, QObject* parent)
    : QStyledItemDelegate(parent), list_(list), look_(look), on_(LoadPicture(QStringLiteral("sw_on"))),
      off_(LoadPicture(QStringLiteral("sw_off"))) {}

// Every row has the look's fixed height. The width is whatever the view offers.
QSize FavouritesDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), look_.RowHeight);
}

void FavouritesDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    TPList* e = list_.EntryAtRow(row);
    if (!e) return;
    // Painting also records whether the title was cut: the width PaintSongRow returns is compared
    // with the full title's width in the option's font. HintAt reads the flag later, so a row that
    // has never been painted keeps its old value.
    const int width = PaintSongRow(p, option, look_, *e, SongRowText(look_, *e), list_.IsPlayingRow(row), on_, off_);
    e->TitleClipped = width < option.fontMetrics.horizontalAdvance(e->Title);
}

// ---- View -------------------------------------------------------------------------------

FavouritesView::FavouritesView(FavouritesList& list, QWidget* parent) : SongRowsView(parent), list_(list) {
    // Model and delegate are children of the view and are deleted with it. The delegate keeps a
    // reference to the view's look_, so a later SetLook reaches it without a new delegate.
    model_ = new FavouritesModel(list_, this);
    delegate_ = new FavouritesDelegate(list_, look_, this);
    setModel(model_);
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    connect(&list_, &FavouritesList::SelectRow, this, &FavouritesView::SelectRow);
    SetLook(look_);
}

void FavouritesView::SelectRow(int row) {
    // A row of -1, or any row outside the list, clears the selection instead of selecting.
    if (row >= 0 && row < model_->rowCount()) {
        setCurrentIndex(model_->index(row));
        scrollTo(model_->index(row));
    } else {
        clearSelection();
    }
}

bool FavouritesView::DragHover(const QPoint& global) {
    // A point below the last row gives -1, and SelectRow(-1) clears the selection. A point outside
    // the list gives nothing, and the selection stays.
    const std::optional<int> row = DropRow(global);
    if (!row) return false;
    SelectRow(*row);
    return true;
}

std::optional<int> FavouritesView::DropRow(const QPoint& global) const {
    const QPoint at = viewport()->mapFromGlobal(global);
    // A hidden view takes no drop, even if the point lies within its old rectangle.
    if (!isVisible() || !viewport()->rect().contains(at)) return std::nullopt;
    const QModelIndex index = indexAt(at);
    // Over the viewport but below the last row, indexAt is invalid and the drop appends.
    return index.isValid() ? index.row() : -1;
}

QString FavouritesView::HintAt(const QPoint& pos) const {
    // Outside the rows, indexAt gives row -1, EntryAtRow returns null, and the hint is empty.
    const TPList* entry = list_.EntryAtRow(indexAt(pos).row());
    return entry && entry->TitleClipped ? entry->Title : QString();
}

void FavouritesView::ToggleRow(int row) { list_.ToggleEnabled(row); }

void FavouritesView::MoveRowTo(int from, int to) { list_.MoveRow(from, to); }

void FavouritesView::mouseDoubleClickEvent(QMouseEvent* e) {
    // The position is stored for every double click. Playing happens only for the left button over
    // a row. The base handler is not called.
    lastPos_ = e->position().toPoint();
    const QModelIndex at = indexAt(lastPos_);
    if (e->button() != Qt::LeftButton || !at.isValid()) return;
    setCurrentIndex(at);
    list_.PlayRow(at.row());
}

// ---- Tab ----------------------------------------------------------------------------------

namespace {

// A checkable button without focus, so clicking a scope does not take keyboard focus from the
// list.
QToolButton* ScopeButton(QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

}  // namespace

FavouritesTab::FavouritesTab(FavouritesList& list, QWidget* parent) : QWidget(parent), list_(list) {
    Heading = new QLabel(this);
    Heading->setObjectName(QStringLiteral("favouritesHeading"));
    QFont bold = Heading->font();
    bold.setBold(true);
    Heading->setFont(bold);
    Count = new QLabel(this);
    Count->setObjectName(QStringLiteral("favouritesCount"));
    View = new FavouritesView(list_, this);

    PlayButton = new QPushButton(this);
    DeleteButton = new QPushButton(this);
    ClearButton = new QPushButton(this);
    // Clicking these buttons leaves keyboard focus where it was.
    for (QPushButton* b : {PlayButton, DeleteButton, ClearButton}) b->setFocusPolicy(Qt::NoFocus);

    Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("favouritesPanel"));
    PanelToggle = new QToolButton(Panel);
    PanelToggle->setGeometry(0, 0, kToggleWidth, 32);
    PanelToggle->setAutoRaise(true);
    PanelToggle->setFocusPolicy(Qt::NoFocus);
    PanelToggle->setIconSize(QSize(7, 17));
    PanelToggle->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    CommonButton = ScopeButton(Panel);
    PerformerButton = ScopeButton(Panel);
    // Both scope buttons start at x = 9 + 4 = 13 and are 92 wide; the second sits 24 + 4 = 28
    // below the first. LayOut later widens them to fit their captions.
    CommonButton->setGeometry(kToggleWidth + kToggleWidth / 2, 0, kScopeButtonWidth - 4, kScopeButtonHeight);
    PerformerButton->setGeometry(kToggleWidth + kToggleWidth / 2, kScopeButtonHeight + 4, kScopeButtonWidth - 4,
                                 kScopeButtonHeight);
    // The exclusive group keeps only one scope checked when the user clicks. ShowScope still sets
    // both buttons from the list's scope.
    scopeGroup_ = new QButtonGroup(this);
    scopeGroup_->setExclusive(true);
    scopeGroup_->addButton(CommonButton);
    scopeGroup_->addButton(PerformerButton);

    Menu = new QMenu(this);
    DeleteItem = Menu->addAction(QString());
    ClearItem = Menu->addAction(QString());
    PlayItem = Menu->addAction(QString());
    RefreshItem = Menu->addAction(QString());
    Menu->addSeparator();
    SaveFileItem = Menu->addAction(QString());
    TrackInfoItem = Menu->addAction(QString());
    View->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area, the request position is in viewport coordinates, hence the viewport's
    // mapToGlobal.
    connect(View, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { Menu->popup(View->viewport()->mapToGlobal(pos)); });

    auto remove = [this] { list_.DeleteRow(View->SelectedRow()); };
    auto clear = [this] { list_.Clear(); };
    auto play = [this] { list_.PlayAll(); };
    connect(PlayButton, &QPushButton::clicked, this, play);
    connect(PlayItem, &QAction::triggered, this, play);
    connect(DeleteButton, &QPushButton::clicked, this, remove);
    connect(DeleteItem, &QAction::triggered, this, remove);
    connect(ClearButton, &QPushButton::clicked, this, clear);
    connect(ClearItem, &QAction::triggered, this, clear);
    // Refresh rereads the current section of the favourites file.
    connect(RefreshItem, &QAction::triggered, &list_, &FavouritesList::Load);
    // After SwitchScope, the buttons are set again from the list's scope. A click on the scope
    // already shown changes nothing in the list.
    connect(CommonButton, &QToolButton::clicked, this, [this] {
        list_.SwitchScope(FavouritesScope::Common);
        ShowScope();
    });
    connect(PerformerButton, &QToolButton::clicked, this, [this] {
        list_.SwitchScope(FavouritesScope::Performer);
        ShowScope();
    });
    // Only a click by the user emits PanelToggled; SetPanelWide called from code stays silent.
    connect(PanelToggle, &QToolButton::clicked, this, [this] {
        TogglePanel();
        emit PanelToggled(panelWide_);
    });
    connect(&list_, &FavouritesList::LabelsChanged, this, &FavouritesTab::ShowLabels);

    // The starting state: buttons checked by the list's scope, panel wide (which also lays out),
    // labels from the list.
    ShowScope();
    SetPanelWide(true);
    ShowLabels();
}

void FavouritesTab::ApplyLanguage(const LanguageTable& t) {
    auto text = [&t](const char* key) { return t.LookUpText(QString::fromLatin1(key)); };
    PlayButton->setText(text("FavorPlay"));
    PlayButton->setToolTip(text("FavorPlayHint"));
    DeleteButton->setText(text("FavorDelOne"));
    DeleteButton->setToolTip(text("FavorDelOneHint"));
    ClearButton->setText(text("FavorClear"));
    ClearButton->setToolTip(text("FavorClearHint"));
    CommonButton->setText(text("FavorComBtn"));
    PerformerButton->setText(text("FavorCurBtn"));
    DeleteItem->setText(text("FavorPum1"));
    ClearItem->setText(text("FavorPum2"));
    PlayItem->setText(text("FavorPum3"));
    RefreshItem->setText(text("FavorPum4"));
    SaveFileItem->setText(text("FavorPum5"));
    TrackInfoItem->setText(text("FavorPum6"));
    // New captions change the heading and count labels too, so they are rebuilt with the new
    // language.
    ShowLabels();
    // The buttons take the widths of their new captions.
    LayOut();
}

void FavouritesTab::ShowLabels() {
    Heading->setText(list_.HeadingText());
    Count->setText(list_.CountText());
}

void FavouritesTab::ShowScope() {
    const bool common = list_.Scope() == FavouritesScope::Common;
    CommonButton->setChecked(common);
    PerformerButton->setChecked(!common);
}

void FavouritesTab::SetPanelWide(bool wide) {
    panelWide_ = wide;
    // In the narrow state only the toggle remains visible in the panel.
    PanelToggle->setIcon(LoadPicture(wide ? QStringLiteral("widthon") : QStringLiteral("widthoff")));
    CommonButton->setVisible(wide);
    PerformerButton->setVisible(wide);
    LayOut();
}

void FavouritesTab::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    LayOut();
}

// Worked example, width 600 with the panel wide and captions needing under 92: panelLeft = 600 −
// 92 − 4 − 18 = 486 and panelWidth = 92 + 4 + 13 = 109. Narrow: panelLeft = 600 − 18 + 2 = 584 and
// panelWidth = 10. The list and labels take what is left of panelLeft.
void FavouritesTab::LayOut() {
    const int w = width();
    const int h = height();
    // Room for the heading and count labels, each 20 high, plus 4: the list starts at y = 44.
    const int top = 2 * kLabelHeight + 4;
    // The button row keeps 26 + 6 at the bottom; the buttons go 3 below the list.
    const int bottom = h - kButtonHeight - 6;
    int panelLeft, panelWidth;
    if (panelWide_) {
        // The scope buttons are as wide as the longer caption needs, at least
        // their designed width.
        const int buttons = qMax(kScopeButtonWidth - 4,
                                 qMax(CommonButton->sizeHint().width(), PerformerButton->sizeHint().width()));
        for (QToolButton* b : {CommonButton, PerformerButton}) b->resize(buttons, kScopeButtonHeight);
        panelLeft = w - buttons - 4 - 2 * kToggleWidth;
        panelWidth = buttons + 4 + kToggleWidth * 3 / 2;
    } else {
        panelLeft = w - 2 * kToggleWidth + 2;
        panelWidth = kToggleWidth + 1;
    }
    // qMax(0, …) keeps sizes at zero instead of negative when the tab is very small.
    Panel->setGeometry(panelLeft, top, panelWidth, qMax(0, bottom - top));
    Heading->setGeometry(6, 2, qMax(0, panelLeft - 12), kLabelHeight);
    Count->setGeometry(6, 2 + kLabelHeight, qMax(0, panelLeft - 12), kLabelHeight);
    View->setGeometry(0, top, qMax(0, panelLeft), qMax(0, bottom - top));
    int x = 6;
    for (QPushButton* b : {PlayButton, DeleteButton, ClearButton}) {
        // Each button is at least 90 wide or as wide as its caption. The buttons are placed left
        // to right with 6 between them.
        const int bw = qMax(90, b->sizeHint().width());
        b->setGeometry(x, bottom + 3, bw, kButtonHeight);
        x += bw + 6;
    }
}

}  // namespace tb
