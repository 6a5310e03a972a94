// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main song list: one row per order item of the shown buffer, each drawn
// by the list itself: check box, running number, title cut with an ellipsis,
// length at the right; the playing song and unchecked songs in their colours.
// A press near the left edge toggles a song's check mark, a drag moves a row,
// a double click plays it. Everything the rows show and every change goes
// through the Collection; the widget keeps only what the pointer did.
#include <QAbstractListModel>
#include <QListView>
#include <QPixmap>
#include <QStyledItemDelegate>

class QMenu;

namespace tb {

class Collection;
class LanguageTable;

// How the rows look: the "Checkbox", "numeration" and "AllTime" options and
// the colours (0x00BBGGRR values) of the settings.
struct SongListLook {
    bool Checkboxes = true;
    bool Numbers = true;
    bool Lengths = true;
    quint32 TextColor = 0x9D9D9D;       // "FColorAlbumSongs"
    quint32 PlayColor = 0x0000FF;       // "PlayColor"
    quint32 DisabledColor = 0x595959;   // "DisabledSongColor"
    quint32 Background = 0x000000;
    int RowHeight = 20;

    // A look from the settings' values (check boxes 1 = shown; colours
    // 0x00BBGGRR) on the window's list background.
    static SongListLook Of(qint32 checkboxes, bool numbers, bool lengths, qint32 text, qint32 play,
                           qint32 disabled) {
        SongListLook look;
        look.Checkboxes = checkboxes == 1;
        look.Numbers = numbers;
        look.Lengths = lengths;
        look.TextColor = static_cast<quint32>(text);
        look.PlayColor = static_cast<quint32>(play);
        look.DisabledColor = static_cast<quint32>(disabled);
        look.Background = 0x1B1817;
        return look;
    }
};

struct TPList;

// The text of a song row: number, ". " and title, or the title alone.
QString SongRowText(const SongListLook& look, const TPList& e);

// Draws one song row in `option.rect`: check mark (when shown), `text` cut
// with an ellipsis after a whole word, the length at the right; the playing
// row and unchecked songs in their colours. Returns the width the text had.
int PaintSongRow(QPainter* p, const QStyleOptionViewItem& option, const SongListLook& look, const TPList& e,
                 const QString& text, bool playing, const QPixmap& on, const QPixmap& off);

// The same for any list drawn this way: `enabled` picks the check mark (and
// the unchecked colour), `length` stands at the right when lengths are shown.
int PaintListRow(QPainter* p, const QStyleOptionViewItem& option, const SongListLook& look, bool enabled,
                 const QString& text, const QString& length, bool playing, const QPixmap& on, const QPixmap& off);

class SongListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit SongListModel(Collection& collection, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Collection& collection() const { return collection_; }

private:
    Collection& collection_;
};

class SongListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    SongListDelegate(Collection& collection, const SongListLook& look, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The text of row `row`: number, ". " and title, or the title alone.
    QString RowText(int row) const;
    // Cuts `text` to `width` with an ellipsis after the last word that fits
    // (inside the word when not even the first fits).
    static QString WordElided(const QString& text, const QFontMetrics& fm, int width);

private:
    Collection& collection_;
    const SongListLook& look_;
    QPixmap on_, off_;
};

// A list of song rows drawn with PaintSongRow: a press in the check-mark zone
// at the left edge toggles a row's mark, a drag moves a row (the selection
// follows the pointer to show where it would go), and a row whose text is
// cut shows its whole title as hint. A drag that leaves the list is reported
// so that another list can take the song. Subclasses say what the toggle, the
// move and the hint do.
class SongRowsView : public QListView {
    Q_OBJECT
public:
    explicit SongRowsView(QWidget* parent = nullptr);

    void SetLook(const SongListLook& look);
    const SongListLook& Look() const { return look_; }
    // Width of the check-mark zone at the left edge (mark width + 6).
    int CheckZone() const;
    // The selected row, or -1.
    int SelectedRow() const;
    // The row the last press selected, where a drag starts (-1 when none).
    int DragSourceRow() const { return dragSource_; }
    // The hint at the viewport point `pos`.
    virtual QString HintAt(const QPoint& pos) const = 0;

signals:
    // A press in this list: it is now the drag source list (the other list
    // clears its selection).
    void Pressed();
    // A row is dragged over the screen point `global` outside this list.
    void DraggedOutside(const QPoint& global);
    // Row `row` was dropped at the screen point `global` outside this list.
    void DroppedOutside(const QPoint& global, int row);

protected:
    virtual void ToggleRow(int row) = 0;
    virtual void MoveRowTo(int from, int to) = 0;
    // After a press has selected `row` (-1: none).
    virtual void RowPressed(int /*row*/) {}

    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool viewportEvent(QEvent* e) override;

    SongListLook look_;
    QPoint lastPos_;

private:
    QPoint pressPos_;
    bool pressed_ = false;
    bool dragging_ = false;
    int dragSource_ = -1;
};

class SongListView : public SongRowsView {
    Q_OBJECT
public:
    explicit SongListView(Collection& collection, QWidget* parent = nullptr);
    SongListModel* Model() const { return model_; }
    QString HintAt(const QPoint& pos) const override;

signals:
    // Show the song text of `textPath` (a row was selected by a press).
    void SongTextRequested(const QString& textPath);

protected:
    void ToggleRow(int row) override;
    void MoveRowTo(int from, int to) override;
    void RowPressed(int row) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    Collection& collection_;
    SongListModel* model_;
    SongListDelegate* delegate_;
};

// The list's context menu: "Проиграть" with the three play commands,
// "Избранное" with its three items, track information, skins, save file,
// settings, the language submenu, help and about. Play items run the
// Collection's commands; the others are exposed for the window to connect.
class SongListMenu : public QObject {
    Q_OBJECT
public:
    SongListMenu(Collection& collection, QWidget* parent);
    QMenu* Menu() const { return menu_; }
    // Shows the menu on a right click of `list`.
    void Attach(QWidget* list);
    void ApplyLanguage(const LanguageTable& t);
    // With check boxes hidden, adding the checked songs is not offered.
    void SetCheckboxesShown(bool shown);

    QMenu* Play;
    QAction* PlayAlbum;
    QAction* PlayPerformer;
    QAction* PlayDisc;
    QMenu* Favourites;
    QAction* FavouritesPlay;
    QAction* FavouritesAddChecked;
    QAction* FavouritesAddAlbum;
    QAction* TrackInfo;
    QMenu* Skin;
    QAction* SkinLoad;
    QAction* SkinBuiltin;
    QAction* SaveFile;
    QAction* Settings;
    QMenu* Language;
    QAction* Help;
    QAction* About;

private:
    QMenu* menu_;
};

}  // namespace tb
