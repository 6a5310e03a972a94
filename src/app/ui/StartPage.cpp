// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/StartPage.h"

#include "i18n/LanguageTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QVBoxLayout>
#include <thread>

namespace tb {

QString DroppedPath(const QList<QUrl>& urls) {
    for (const QUrl& url : urls)
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
    return {};
}

namespace {

// A disc in a list: its title in bold, its folder below in a quieter colour
// (greyed with a note when the disc is not there).
class DiscItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height holds two text lines plus 14 px. paint takes 8 px of that as top and bottom
    // padding. For example, a line spacing of 17 gives 48 px rows and a 40 px text area, so each
    // line gets 20 px.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const QFontMetrics fm(option.widget ? option.widget->font() : option.font);
        return QSize(200, 2 * fm.lineSpacing() + 14);
    }

    // The item text is the title and the folder joined by a newline (see DiscItem), so section 0
    // is the title and everything after the first newline is the detail line.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString title = opt.text.section(QLatin1Char('\n'), 0, 0);
        const QString detail = opt.text.section(QLatin1Char('\n'), 1);
        const bool selected = opt.state & QStyle::State_Selected;
        painter->save();
        // The background is filled with clipping off, and save/restore keeps that setting from
        // reaching the text drawing below.
        painter->setClipping(false);
        if (selected) painter->fillRect(opt.rect, opt.palette.color(QPalette::Highlight));
        else if (opt.state & QStyle::State_MouseOver) painter->fillRect(opt.rect, opt.palette.color(QPalette::AlternateBase));
        painter->restore();

        // Only RefreshRecent sets this role. Volume items lack it, so toBool gives false and they
        // are never greyed.
        const bool missing = index.data(StartPage::kMissingRole).toBool();
        QColor text = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        if (missing) text = opt.palette.color(QPalette::Disabled, QPalette::Text);
        QColor quiet = text;
        // The folder line uses the same colour as the title, made partly transparent: more opaque
        // when selected so it stays readable on the highlight.
        quiet.setAlphaF(selected ? 0.85 : 0.6);

        const QRect r = opt.rect.adjusted(10, 4, -10, -4);
        painter->save();
        painter->setClipRect(opt.rect);
        QFont plain = opt.widget ? opt.widget->font() : opt.font;
        plain.setStyleName(QString());  // a style name would win over the weight
        plain.setBold(false);
        QFont bold = plain;
        bold.setBold(true);
        // The inner rect is split into two equal halves: the title in the top half and the folder
        // in the bottom half.
        const int line = r.height() / 2;
        painter->setFont(bold);
        painter->setPen(text);
        painter->drawText(QRect(r.left(), r.top(), r.width(), line), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                          painter->fontMetrics().elidedText(title, Qt::ElideRight, r.width()));
        painter->setFont(plain);
        painter->setPen(quiet);
        painter->drawText(QRect(r.left(), r.top() + line, r.width(), line),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                          painter->fontMetrics().elidedText(detail, Qt::ElideMiddle, r.width()));
        painter->restore();
    }
};

QLabel* Heading(QWidget* parent) {
    auto* label = new QLabel(parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QListWidget* DiscList(QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(false);
    list->setTextElideMode(Qt::ElideMiddle);
    list->setMinimumHeight(90);
    // The list is the delegate's parent, so each list owns its own delegate.
    list->setItemDelegate(new DiscItemDelegate(list));
    return list;
}

// The note appears only in the shown text, for example "/media/disc (not found)". kPathRole and
// the tooltip keep the bare path, so activating the item emits the folder itself.
QListWidgetItem* DiscItem(const QString& title, const QString& path, const QString& note) {
    auto* item = new QListWidgetItem(note.isEmpty() ? title + QLatin1Char('\n') + path
                                                    : title + QLatin1Char('\n') + path + QStringLiteral(" (") + note + QLatin1Char(')'));
    item->setData(StartPage::kPathRole, path);
    item->setToolTip(path);
    return item;
}

}  // namespace

StartPage::StartPage(RecentDiscs& recent, VolumeSource& volumes, QWidget* parent)
    : QWidget(parent), recent_(recent), volumes_(volumes), alive_(std::make_shared<std::atomic<bool>>(true)) {
    setAcceptDrops(true);
    resize(560, 520);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(8);

    heading_ = new QLabel(QStringLiteral("Tunebrook"), this);
    QFont big = heading_->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    heading_->setFont(big);
    layout->addWidget(heading_);
    intro_ = new QLabel(this);
    intro_->setWordWrap(true);
    layout->addWidget(intro_);

    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->setFrameShape(QFrame::StyledPanel);
    message_->setMargin(8);
    message_->hide();
    layout->addWidget(message_);

    openButton_ = new QPushButton(this);
    openButton_->setDefault(true);
    openButton_->setAutoDefault(true);
    // The empty path tells the program to ask with the folder dialog.
    connect(openButton_, &QPushButton::clicked, this, [this] { emit DiscChosen(QString()); });
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(openButton_);
    buttonRow->addStretch(1);
    layout->addLayout(buttonRow);

    layout->addSpacing(6);
    recentHeading_ = Heading(this);
    layout->addWidget(recentHeading_);
    recentList_ = DiscList(this);
    recentList_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Stretch factors 3 and 2 share any extra height between the recent and volume lists in that
    // ratio.
    layout->addWidget(recentList_, 3);
    recentEmpty_ = new QLabel(this);
    recentEmpty_->setEnabled(false);
    layout->addWidget(recentEmpty_);
    removeButton_ = new QPushButton(this);
    removeButton_->setEnabled(false);
    auto* removeRow = new QHBoxLayout;
    removeRow->addStretch(1);
    removeRow->addWidget(removeButton_);
    layout->addLayout(removeRow);

    layout->addSpacing(6);
    volumeHeading_ = Heading(this);
    layout->addWidget(volumeHeading_);
    volumeList_ = DiscList(this);
    layout->addWidget(volumeList_, 2);
    volumeEmpty_ = new QLabel(this);
    volumeEmpty_->setEnabled(false);
    layout->addWidget(volumeEmpty_);

    dropHint_ = new QLabel(this);
    dropHint_->setEnabled(false);
    dropHint_->setWordWrap(true);
    layout->addWidget(dropHint_);
    layout->addStretch(1);

    connect(recentList_, &QListWidget::itemActivated, this, &StartPage::ItemActivated);
    connect(volumeList_, &QListWidget::itemActivated, this, &StartPage::ItemActivated);
    // Remove is enabled only while the recent list has a current item.
    connect(recentList_, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { removeButton_->setEnabled(item != nullptr); });
    connect(removeButton_, &QPushButton::clicked, this, &StartPage::RemoveSelected);
    // The item under the pointer is made current first, so that RemoveSelected acts on it. A click
    // on empty space shows no menu. exec blocks until the menu closes.
    connect(recentList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QListWidgetItem* item = recentList_->itemAt(at);
        if (!item) return;
        recentList_->setCurrentItem(item);
        QMenu menu(this);
        menu.addAction(removeButton_->text(), this, &StartPage::RemoveSelected);
        menu.exec(recentList_->viewport()->mapToGlobal(at));
    });
    // Each change on the volume source starts a new search; older searches still running are then
    // ignored.
    connect(&volumes_, &VolumeSource::Changed, this, &StartPage::RefreshVolumes);
    // Ctrl+Q closes it, as it closes the main window.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);

    // The texts are first set from a default-constructed LanguageTable; the program can call
    // ApplyLanguage again later with its own table.
    ApplyLanguage(LanguageTable());
    RefreshRecent();
    RefreshVolumes();
}

// Any search thread still running sees this flag and drops its answer instead of touching the
// deleted page.
StartPage::~StartPage() { *alive_ = false; }

void StartPage::ApplyLanguage(const LanguageTable& t) {
    setWindowTitle(QStringLiteral("Tunebrook"));
    intro_->setText(t.LookUpTextOr(QStringLiteral("StartIntro"),
                                   QStringLiteral("Tunebrook plays a music disc: a folder with a Config.ini "
                                                  "beside its music, photos and song texts.")));
    openButton_->setText(t.LookUpTextOr(QStringLiteral("StartOpen"), QStringLiteral("Open a disc…")));
    recentHeading_->setText(t.LookUpTextOr(QStringLiteral("StartRecent"), QStringLiteral("Recent discs")));
    recentEmpty_->setText(t.LookUpTextOr(QStringLiteral("StartNoRecent"), QStringLiteral("No disc was opened yet.")));
    removeButton_->setText(t.LookUpTextOr(QStringLiteral("StartRemove"), QStringLiteral("Remove from list")));
    volumeHeading_->setText(
        t.LookUpTextOr(QStringLiteral("StartVolumes"), QStringLiteral("Discs on mounted drives")));
    volumeEmpty_->setText(
        t.LookUpTextOr(QStringLiteral("StartNoVolumes"), QStringLiteral("No disc was found on the mounted drives.")));
    dropHint_->setText(t.LookUpTextOr(QStringLiteral("StartDrop"),
                                      QStringLiteral("You can also drop a disc folder onto this window.")));
    // RefreshRecent reads missingText_ for its notes, so it runs again here after the text is set.
    missingText_ = t.LookUpTextOr(QStringLiteral("StartMissing"), QStringLiteral("not found"));
    RefreshRecent();
}

void StartPage::SetMessage(const QString& text) {
    message_->setText(text);
    message_->setVisible(!text.isEmpty());
}

QString StartPage::Message() const { return message_->text(); }

void StartPage::RefreshRecent() {
    recentList_->clear();
    for (const RecentDisc& disc : recent_.Entries()) {
        // Whether a folder is missing is checked anew on each refresh, so a disc that was plugged
        // back in loses its note.
        const bool missing = !QFileInfo(disc.path).isDir();
        QListWidgetItem* item = DiscItem(disc.title, disc.path, missing ? missingText_ : QString());
        item->setData(kMissingRole, missing);
        if (missing) item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        recentList_->addItem(item);
    }
    // This keeps the Remove button matched to whatever item is current after the rebuild.
    removeButton_->setEnabled(recentList_->currentItem() != nullptr);
    UpdateEmptyNotes();
}

void StartPage::RefreshVolumes() {
    // A drive may be slow to answer (spinning up, a scratched disc): the
    // search runs on a thread of its own, and only the newest answer counts.
    const quint64 search = ++volumeSearch_;
    // The roots are read here on the window's thread, and the worker gets its own copy of the
    // list.
    const QStringList roots = volumes_.Roots();
    // The worker gets copies of everything plus a raw page pointer. That pointer is only used in
    // the queued call, after the alive and search-number checks.
    std::thread([roots, search, alive = alive_, page = this] {
        const QList<FoundDisc> found = FindDiscsOnVolumes(roots);
        // qApp as the context object together with QueuedConnection runs the lambda in the main
        // thread's event loop.
        QMetaObject::invokeMethod(
            qApp,
            [found, search, alive, page] {
                // Runs on the window's thread, where the page is deleted: no race.
                if (!*alive || search != page->volumeSearch_) return;
                page->ShowVolumes(found);
            },
            Qt::QueuedConnection);
    }).detach();
}

// The volume list is replaced wholesale. VolumesListed is emitted even when nothing was found.
void StartPage::ShowVolumes(const QList<FoundDisc>& discs) {
    volumeList_->clear();
    for (const FoundDisc& disc : discs) volumeList_->addItem(DiscItem(disc.title, disc.path, QString()));
    UpdateEmptyNotes();
    emit VolumesListed();
}

// Each list and its "none" note are never shown together. The Remove button is hidden along with
// an empty recent list.
void StartPage::UpdateEmptyNotes() {
    recentEmpty_->setVisible(recentList_->count() == 0);
    recentList_->setVisible(recentList_->count() > 0);
    removeButton_->setVisible(recentList_->count() > 0);
    volumeEmpty_->setVisible(volumeList_->count() == 0);
    volumeList_->setVisible(volumeList_->count() > 0);
}

void StartPage::ItemActivated(QListWidgetItem* item) {
    if (!item) return;
    // The path comes from kPathRole, so any note shown in the text is never emitted.
    emit DiscChosen(item->data(kPathRole).toString());
}

void StartPage::RemoveSelected() {
    QListWidgetItem* item = recentList_->currentItem();
    if (!item) return;
    // The entry is removed from the store by path, and the list is then rebuilt from the store.
    recent_.Remove(item->data(kPathRole).toString());
    RefreshRecent();
}

void StartPage::keyPressEvent(QKeyEvent* e) {
    // Delete removes only while the recent list has focus; anywhere else the key goes to the
    // default handling.
    if (e->key() == Qt::Key_Delete && recentList_->hasFocus()) {
        RemoveSelected();
        return;
    }
    QWidget::keyPressEvent(e);
}

void StartPage::dragEnterEvent(QDragEnterEvent* e) {
    // The drag is accepted only when a local path is present, so a dragged web link is refused.
    if (e->mimeData()->hasUrls() && !DroppedPath(e->mimeData()->urls()).isEmpty()) e->acceptProposedAction();
}

void StartPage::dropEvent(QDropEvent* e) {
    // The path is worked out again from the dropped data itself; an empty result leaves the drop
    // unaccepted.
    const QString path = DroppedPath(e->mimeData()->urls());
    if (path.isEmpty()) return;
    e->acceptProposedAction();
    emit DiscChosen(path);
}

void StartPage::closeEvent(QCloseEvent* e) {
    // Closing is never refused. The Closed signal lets the program act once the page goes.
    e->accept();
    emit Closed();
}

}  // namespace tb
