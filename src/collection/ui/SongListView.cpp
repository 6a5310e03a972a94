// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/ui/SongListView.h"

#include "app/ui/Pictures.h"
#include "collection/Collection.h"
#include "controls/kvColor.h"
#include "i18n/LanguageTable.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace tb {

// ---- Model -----------------------------------------------------------------------

SongListModel::SongListModel(Collection& collection, QObject* parent)
    : QAbstractListModel(parent), collection_(collection) {
    // The Collection has already changed its lists when it reports; the
    // model only tells the view.
    connect(&collection_, &Collection::RowsReset, this, [this] {
        // A reset makes the view read every row again, as for a new build or a buffer switch.
        beginResetModel();
        endResetModel();
    });
    connect(&collection_, &Collection::RowsAppended, this, [this](int first, int count) {
        // The rows first through first + count - 1: a 400-entry batch appended at row 800
        // announces rows 800 to 1199.
        beginInsertRows({}, first, first + count - 1);
        endInsertRows();
    });
    connect(&collection_, &Collection::RowChanged, this, [this](int row) {
        // One row's title, check mark or tooltip changed.
        emit dataChanged(index(row), index(row));
    });
    connect(&collection_, &Collection::RowMoved, this, [this](int, int) {
        // A move changes only which entry each row shows, so a layout change repaints the rows
        // without a full reset.
        emit layoutAboutToBeChanged();
        emit layoutChanged();
    });
}

int SongListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : collection_.Lists().RowCount();
}

QVariant SongListModel::data(const QModelIndex& index, int role) const {
    // EntryAt gives nullptr outside the list, so a stale index yields empty data.
    const TPList* e = collection_.Lists().EntryAt(index.row());
    if (!e) return {};
    switch (role) {
    case Qt::DisplayRole: return e->Title;
    // The tooltip appears only after the delegate has found the title clipped.
    case Qt::ToolTipRole: return e->TitleClipped ? e->Title : QString();
    case Qt::CheckStateRole: return e->Enabled ? Qt::Checked : Qt::Unchecked;
    default: return {};
    }
}

// ---- Delegate ----------------------------------------------------------------------

SongListDelegate::SongListDelegate(Collection& collection, const SongListLook& look, QObject* parent)
    : QStyledItemDelegate(parent), collection_(collection), look_(look),
      on_(LoadPicture(QStringLiteral("sw_on"))), off_(LoadPicture(QStringLiteral("sw_off"))) {}

QSize SongListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Every row has the look's height; with uniform item sizes the view asks this once.
    return QSize(option.rect.width(), look_.RowHeight);
}

QString SongListDelegate::RowText(int row) const {
    const TPList* e = collection_.Lists().EntryAt(row);
    return e ? SongRowText(look_, *e) : QString();
}

QString SongRowText(const SongListLook& look, const TPList& e) {
    // With numbers shown, entry 3 "Intro" reads "3. Intro".
    return look.Numbers ? e.Number + QStringLiteral(". ") + e.Title : e.Title;
}

QString SongListDelegate::WordElided(const QString& text, const QFontMetrics& fm, int width) {
    // Text that fits comes back unchanged.
    if (fm.horizontalAdvance(text) <= width) return text;
    const QString dots = QStringLiteral("...");
    // Longest run of whole words that fits with the ellipsis.
    qsizetype cut = text.size();
    // Tries space positions from the right, so the longest fitting word prefix wins: "One Two
    // Three" too wide tries "One Two..." and then "One...". A space at position 0 ends the search.
    while ((cut = text.lastIndexOf(QLatin1Char(' '), cut - 1)) > 0) {
        // trimmed drops the extra spaces before the dots where words were separated by several.
        const QString candidate = text.left(cut).trimmed() + dots;
        if (fm.horizontalAdvance(candidate) <= width) return candidate;
    }
    // When no whole-word cut fits, Qt's character elision is used; qMax keeps a negative width at
    // 0.
    return fm.elidedText(text, Qt::ElideRight, qMax(0, width));
}

int PaintSongRow(QPainter* p, const QStyleOptionViewItem& option, const SongListLook& look, const TPList& e,
                 const QString& text, bool playing, const QPixmap& on, const QPixmap& off) {
    return PaintListRow(p, option, look, e.Enabled, text, e.Duration, playing, on, off);
}

// Returns the text area's width, so the caller can tell whether the text was cut.
int PaintListRow(QPainter* p, const QStyleOptionViewItem& option, const SongListLook& look, bool enabled,
                 const QString& text, const QString& length, bool playing, const QPixmap& on, const QPixmap& off) {
    const QRect r = option.rect;
    p->save();
    const QColor background = ColorFromRgbValue(look.Background);
    if (option.state & QStyle::State_Selected) {
        // A dark bar tinted with the highlight and outlined in it: the row's
        // text keeps its colour and stays readable, the playing colour too.
        const QColor accent = option.palette.highlight().color();
        // Moves a fifth of the way from background to accent: background 0 and accent 200 give 40.
        auto mix = [](int a, int b) { return a + (b - a) / 5; };
        p->fillRect(r, QColor(mix(background.red(), accent.red()), mix(background.green(), accent.green()),
                              mix(background.blue(), accent.blue())));
        p->setPen(accent);
        // Shrinking by one pixel keeps the outline inside the row.
        p->drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        p->fillRect(r, background);
    }

    QColor color = ColorFromRgbValue(playing ? look.PlayColor : look.TextColor);
    const QFontMetrics fm = option.fontMetrics;
    // The length column is sized by the sample " 00:00" plus 5 pixels and is reserved only when
    // lengths are shown.
    const int w = look.Lengths ? fm.horizontalAdvance(QStringLiteral(" 00:00")) + 5 : 0;
    int textLeft = r.left() + 4;
    if (look.Checkboxes) {
        p->drawPixmap(r.left() + 2, r.top() + 2, enabled ? on : off);
        if (!enabled) color = ColorFromRgbValue(look.DisabledColor);
        // Text starts past the check picture, or past 9 pixels when the picture is missing; an
        // unchecked entry uses the disabled colour.
        textLeft = r.left() + (on.isNull() ? 9 : on.width()) + 13;
    }
    // qMax keeps the text area from going negative in a very narrow row.
    const QRect area(textLeft, r.top(), qMax(0, r.right() + 1 - w - textLeft), r.height());
    p->setPen(color);
    p->setFont(option.font);
    p->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                SongListDelegate::WordElided(text, fm, area.width()));
    if (look.Lengths)
        p->drawText(QRect(r.right() + 1 - w, r.top(), w, r.height()), Qt::AlignLeft | Qt::AlignVCenter, length);
    p->restore();
    return area.width();
}

void SongListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    TPList* e = collection_.Lists().EntryAt(row);
    if (!e) return;
    // The Collection answers whether this row is the playing one; the row is then drawn in the
    // playing colour.
    const bool playing = collection_.NotePlayingRow(row);
    const QString text = RowText(row);
    const int width = PaintSongRow(p, option, look_, *e, text, playing, on_, off_);
    // Compares against the full row text, number included. The flag is only ever set here, and the
    // model's tooltip and HintAt read it, so a title shows its tooltip only after its row was
    // painted clipped.
    if (width < option.fontMetrics.horizontalAdvance(text)) e->TitleClipped = true;
}

// ---- Views ---------------------------------------------------------------------------

SongRowsView::SongRowsView(QWidget* parent) : QListView(parent) {
    // One row at a time; rows all have one height, and moves are tracked without a pressed button.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);   // rows are moved by the list itself (see the mouse handlers)
}

void SongRowsView::SetLook(const SongListLook& look) {
    look_ = look;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ColorFromRgbValue(look_.Background));
    pal.setColor(QPalette::Text, ColorFromRgbValue(look_.TextColor));
    setPalette(pal);
    viewport()->update();
}

int SongRowsView::CheckZone() const {
    // Loads the check picture on each call; the zone is its width plus 6 pixels, or 15 when it is
    // missing.
    const QPixmap on = LoadPicture(QStringLiteral("sw_on"));
    return (on.isNull() ? 9 : on.width()) + 6;
}

int SongRowsView::SelectedRow() const {
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    // -1 when nothing is selected.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void SongRowsView::mousePressEvent(QMouseEvent* e) {
    lastPos_ = e->position().toPoint();
    // Order: the Pressed signal, a toggle when the press is in the check zone, the base handler
    // (which makes the row current), then drag state and RowPressed.
    emit Pressed();
    // The zone works whether or not the marks are shown.
    if (lastPos_.x() <= CheckZone()) {
        const QModelIndex at = indexAt(lastPos_);
        if (at.isValid()) ToggleRow(at.row());
    }
    QListView::mousePressEvent(e);
    pressed_ = true;
    dragging_ = false;
    pressPos_ = lastPos_;
    // -1 when the press hit empty space, which rules out dragging.
    dragSource_ = currentIndex().isValid() ? currentIndex().row() : -1;
    RowPressed(dragSource_);
}

void SongRowsView::mouseMoveEvent(QMouseEvent* e) {
    lastPos_ = e->position().toPoint();
    if (!pressed_) {
        QListView::mouseMoveEvent(e);
        return;
    }
    // Dragging starts only after the pointer has moved Qt's start-drag distance, and only from a
    // real row.
    if (!dragging_ && (lastPos_ - pressPos_).manhattanLength() >= QApplication::startDragDistance())
        dragging_ = dragSource_ >= 0;
    // Until then, moves with the button held do nothing at all, not even base selection handling.
    if (!dragging_) return;
    if (!viewport()->rect().contains(lastPos_)) {
        // Over another list: it shows where the song would go.
        emit DraggedOutside(viewport()->mapToGlobal(lastPos_));
        return;
    }
    const QModelIndex at = indexAt(lastPos_);
    // The current row follows the pointer as the drop marker; over empty space the selection is
    // cleared.
    if (at.isValid()) setCurrentIndex(at);
    else clearSelection();
}

void SongRowsView::mouseReleaseEvent(QMouseEvent* e) {
    lastPos_ = e->position().toPoint();
    const bool wasDragging = dragging_;
    pressed_ = false;
    dragging_ = false;
    if (!wasDragging) {
        QListView::mouseReleaseEvent(e);
        return;
    }
    const int rows = model()->rowCount();
    const bool inside = viewport()->rect().contains(lastPos_);
    const QModelIndex target = indexAt(lastPos_);
    // A drop counts only on the selected row, the one mouseMoveEvent last marked.
    if (inside && rows > 0 && target.isValid() && selectionModel()->isSelected(target)) {
        MoveRowTo(dragSource_, target.row());
        return;
    }
    // Dropped below the last row or elsewhere: nothing moves here.
    if (dragSource_ >= 0 && dragSource_ < rows) {
        // Otherwise the source row is selected again. DroppedOutside is sent only when the release
        // was outside the viewport.
        setCurrentIndex(model()->index(dragSource_, 0));
        if (!inside) emit DroppedOutside(viewport()->mapToGlobal(lastPos_), dragSource_);
    }
}

bool SongRowsView::viewportEvent(QEvent* e) {
    // Intercepts tooltips so only clipped titles get one; an empty hint hides any tooltip, and
    // returning true keeps the base view from showing another.
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString hint = HintAt(help->pos());
        if (!hint.isEmpty()) QToolTip::showText(help->globalPos(), hint, viewport());
        else QToolTip::hideText();
        return true;
    }
    return QListView::viewportEvent(e);
}

SongListView::SongListView(Collection& collection, QWidget* parent)
    : SongRowsView(parent), collection_(collection) {
    model_ = new SongListModel(collection, this);
    delegate_ = new SongListDelegate(collection, look_, this);
    setModel(model_);
    setItemDelegate(delegate_);
    // Rows the Collection asks to select are ignored when outside the list.
    connect(&collection_, &Collection::SelectRow, this, [this](int row) {
        if (row >= 0 && row < model_->rowCount()) setCurrentIndex(model_->index(row));
    });
    // Applies the look's colours to the palette.
    SetLook(look_);
}

QString SongListView::HintAt(const QPoint& pos) const {
    // Empty space gives an invalid index, row -1, and so no entry and no hint.
    const TPList* entry = collection_.Lists().EntryAt(indexAt(pos).row());
    return entry && entry->TitleClipped ? entry->Title : QString();
}

void SongListView::ToggleRow(int row) { collection_.ToggleEnabled(row); }

void SongListView::MoveRowTo(int from, int to) { collection_.MoveRow(from, to); }

void SongListView::RowPressed(int row) {
    // A press on empty space (row -1) requests no text.
    if (const TPList* entry = collection_.Lists().EntryAt(row)) emit SongTextRequested(entry->TextPath);
}

void SongListView::mouseDoubleClickEvent(QMouseEvent* e) {
    lastPos_ = e->position().toPoint();
    const QModelIndex at = indexAt(lastPos_);
    // Acts only on a selected row, and the base handler is not called.
    if (!at.isValid() || !selectionModel()->isSelected(at)) return;
    collection_.RowDoubleClicked(at.row());
}

// ---- Context menu -----------------------------------------------------------------------

SongListMenu::SongListMenu(Collection& collection, QWidget* parent) : QObject(parent) {
    menu_ = new QMenu(parent);
    // All texts start empty and are filled by ApplyLanguage.
    Play = menu_->addMenu(QString());
    PlayAlbum = Play->addAction(QString());
    PlayPerformer = Play->addAction(QString());
    PlayDisc = Play->addAction(QString());
    Favourites = menu_->addMenu(QString());
    FavouritesPlay = Favourites->addAction(QString());
    FavouritesAddChecked = Favourites->addAction(QString());
    FavouritesAddAlbum = Favourites->addAction(QString());
    TrackInfo = menu_->addAction(QString());
    menu_->addSeparator();
    Skin = menu_->addMenu(QString());
    SkinLoad = Skin->addAction(QString());
    // Loading a skin is shown but cannot be chosen.
    SkinLoad->setEnabled(false);
    SkinBuiltin = Skin->addAction(QString());
    menu_->addSeparator();
    SaveFile = menu_->addAction(QString());
    Settings = menu_->addAction(QString());
    Language = menu_->addMenu(QString());
    menu_->addSeparator();
    Help = menu_->addAction(QString());
    About = menu_->addAction(QString());
    // Commands whose parts are not built yet are shown but cannot be chosen.
    for (QAction* a : {TrackInfo, Help, About}) a->setEnabled(false);
    // Only the three play commands are connected here; the other actions are public for the owner
    // to connect.
    connect(PlayAlbum, &QAction::triggered, &collection, &Collection::PlayAlbumCommand);
    connect(PlayPerformer, &QAction::triggered, &collection, &Collection::PlayPerformerCommand);
    connect(PlayDisc, &QAction::triggered, &collection, &Collection::PlayDiscCommand);
}

void SongListMenu::Attach(QWidget* list) {
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& pos) {
        QWidget* from = list;
        // For a scroll area the reported position is in viewport coordinates, so it is mapped from
        // the viewport.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(list)) from = area->viewport();
        menu_->popup(from->mapToGlobal(pos));
    });
}

void SongListMenu::ApplyLanguage(const LanguageTable& t) {
    // Menu keys are Latin-1 literals looked up in the language table.
    auto text = [&t](const char* key) { return t.LookUpText(QString::fromLatin1(key)); };
    Play->setTitle(text("PlayPum"));
    PlayAlbum->setText(text("PlaySubPum1"));
    PlayPerformer->setText(text("PlaySubPum2"));
    PlayDisc->setText(text("PlaySubPum3"));
    Favourites->setTitle(text("FavorPum"));
    FavouritesPlay->setText(text("FavorSubPum1"));
    FavouritesAddChecked->setText(text("FavorSubPum2"));
    FavouritesAddAlbum->setText(text("FavorSubPum3"));
    TrackInfo->setText(text("TrackInfo"));
    Skin->setTitle(text("SkinPum"));
    SkinLoad->setText(text("SkinSubPum1"));
    SkinBuiltin->setText(text("SkinSubPum2"));
    SaveFile->setText(text("SaveTrackPum"));
    Settings->setText(text("SettingsPum"));
    Language->setTitle(text("LangPum"));
    Help->setText(text("HelpPum"));
    About->setText(text("AboutPum"));
}

// Called whenever the list's check marks are shown or hidden.
void SongListMenu::SetCheckboxesShown(bool shown) {
    // Without check marks there is nothing to choose "checked" songs by.
    FavouritesAddChecked->setEnabled(shown);
}

}  // namespace tb
