// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/PerformerTab.h"

#include "collection/SongList.h"
#include "disc/DiscRoot.h"
#include "i18n/LanguageTable.h"
#include "media/SongText.h"
#include "media/ui/TextView.h"
#include "media/ui/WebPane.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QToolButton>
#include <QVBoxLayout>

namespace tb {

namespace {

// The back and forward buttons' arrows: a solid triangle 12 pixels wide and
// 14 high in the buttons' text colour (the style's own arrows are a few
// pixels across).
constexpr QSize kArrowSize(14, 14);

// Draws one arrow at the given device pixel ratio, so it stays sharp on high-density screens. The
// pixmap has kArrowSize times ratio physical pixels but 14 by 14 logical ones, so the polygon's
// coordinates stay logical. For a left arrow the tip is at x 1 and the base at x 13; for a right
// arrow the two swap. The tip is at height 7 and the base runs from 0 to 14.
QIcon ArrowIcon(bool left, const QColor& colour, qreal ratio) {
    QPixmap pixmap(kArrowSize * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined, so it is cleared to transparent and only the triangle
    // shows over the button.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const qreal tip = left ? 1 : 13, base = left ? 13 : 1;
    p.drawPolygon(QPolygonF{QPointF(tip, 7), QPointF(base, 0), QPointF(base, 14)});
    // The painter is ended before the pixmap is copied into the icon, so the icon holds the
    // finished drawing.
    p.end();
    return QIcon(pixmap);
}

}  // namespace

// The tab is one margin-free column, top to bottom: the navigation bar, the message note, the web
// holder, the stopped note and the text view. The last three share the stretch, so whichever is
// visible fills the tab. Only the text view starts visible, and no web view is made here.
PerformerTab::PerformerTab(const QString& discFolder, QWidget* parent)
    : QWidget(parent), discFolder_(discFolder), loader_(new TextLoader(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Bar = new QWidget(this);
    auto* bar = new QHBoxLayout(Bar);
    bar->setContentsMargins(4, 3, 4, 3);
    BackButton = new QToolButton(Bar);
    ForwardButton = new QToolButton(Bar);
    // Both arrow buttons get the same icon size and a fixed 30 by 24 size, so the bar does not
    // shift when an icon is repainted.
    for (QToolButton* b : {BackButton, ForwardButton}) {
        b->setIconSize(kArrowSize);
        b->setFixedSize(30, 24);
    }
    // This must follow the creation of both buttons, because PaintArrows reads BackButton's
    // palette and sets icons on both.
    PaintArrows();
    BrowserButton = new QToolButton(Bar);
    BrowserButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(BackButton);
    bar->addWidget(ForwardButton);
    bar->addStretch(1);
    bar->addWidget(BrowserButton);
    // The bar is only for HTML pages; ShowPage shows and hides it.
    Bar->hide();
    layout->addWidget(Bar);

    MessageNote = new QLabel(this);
    MessageNote->setTextFormat(Qt::PlainText);  // the page's words, never markup
    MessageNote->setWordWrap(true);
    MessageNote->setFrameShape(QFrame::StyledPanel);
    MessageNote->setMargin(4);
    MessageNote->hide();
    layout->addWidget(MessageNote);

    webHolder_ = new QWidget(this);
    auto* holder = new QVBoxLayout(webHolder_);
    holder->setContentsMargins(0, 0, 0, 0);
    webHolder_->hide();
    layout->addWidget(webHolder_, 1);

    StoppedNote = new QLabel(this);
    StoppedNote->setTextFormat(Qt::PlainText);
    StoppedNote->setWordWrap(true);
    StoppedNote->setAlignment(Qt::AlignCenter);
    StoppedNote->hide();
    layout->addWidget(StoppedNote, 1);

    Text = new TextView(this, true);
    layout->addWidget(Text, 1);

    // The text view's menu: the same commands as the song text's menu.
    TextMenu = new QMenu(this);
    // The actions start with empty text; ApplyLanguage supplies their captions, so the menu
    // entries are blank until it has run.
    CopyItem = TextMenu->addAction(QString());
    SelectAllItem = TextMenu->addAction(QString());
    SaveItem = TextMenu->addAction(QString());
    PrintItem = TextMenu->addAction(QString());
    // Copy and select all go straight to the text view's own slots.
    connect(CopyItem, &QAction::triggered, Text, &QTextEdit::copy);
    connect(SelectAllItem, &QAction::triggered, Text, &QTextEdit::selectAll);
    // For a scroll area the requested position is in viewport coordinates, hence the mapping
    // through viewport() rather than through the text view itself.
    connect(Text, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { TextMenu->popup(Text->viewport()->mapToGlobal(at)); });
    // Each finished load replaces the text view's document; the file description that comes with
    // it is not used.
    connect(loader_, &TextLoader::Loaded, this, [this](QTextDocument* doc, const TextFile&) { Text->ShowDocument(doc); });

    connect(BackButton, &QToolButton::clicked, this, &PerformerTab::GoBack);
    connect(ForwardButton, &QToolButton::clicked, this, &PerformerTab::GoForward);
    // The buttons follow the history whenever it changes (here and at each
    // navigation), so no timer needs to look at it.
    UpdateButtons();
}

PerformerTab::~PerformerTab() = default;

// The page is stored first because ShowStopped checks its type. Any text load still running is
// cancelled, so a late result cannot overwrite the new page.
void PerformerTab::ShowPage(const PerformerPage& page) {
    shown_ = page;
    loader_->Cancel();
    switch (page.Type) {
    case PerformerPage::Kind::Html: {
        Text->hide();
        StoppedNote->hide();
        webHolder_->show();
        Bar->show();
        // The history is emptied so that back cannot return to an earlier page of another
        // performer.
        history_.Clear();
        const QUrl url = QUrl::fromLocalFile(page.Path);
        // The web view is made only when the tab is on screen or one already exists. Otherwise the
        // URL waits in pending_ and showEvent navigates to it later.
        if (web_ || isVisible())
            Navigate(url);
        else
            pending_ = url;
        break;
    }
    case PerformerPage::Kind::Text:
    case PerformerPage::Kind::None:
        // A waiting HTML page is dropped, so a later showEvent does not load it over this text.
        pending_.clear();
        webHolder_->hide();
        StoppedNote->hide();
        MessageNote->hide();
        Bar->hide();
        Text->show();
        // The view is emptied first so the previous text does not linger while the loader works; a
        // None page stops here.
        Text->ShowEmpty();
        if (page.Type == PerformerPage::Kind::Text) {
            // The kind is chosen by extension, ignoring case: "bio.RTF" loads as rich text and
            // "bio.txt" as plain text.
            const bool rtf = page.Path.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive);
            loader_->Load({rtf ? TextFile::Kind::Rich : TextFile::Kind::Plain, page.Path});
        }
        break;
    }
    // The buttons are refreshed after the history may have been cleared.
    UpdateButtons();
}

void PerformerTab::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // pending_ is cleared before Navigate, so the page loads once; later show events find it empty
    // and do nothing.
    if (!pending_.isEmpty()) {
        const QUrl url = pending_;
        pending_.clear();
        Navigate(url);
    }
}

void PerformerTab::PaintArrows() {
    // Both arrows take BackButton's active button-text colour and the tab's current pixel ratio.
    const QColor colour = BackButton->palette().color(QPalette::Active, QPalette::ButtonText);
    const qreal ratio = devicePixelRatioF();
    BackButton->setIcon(ArrowIcon(true, colour, ratio));
    ForwardButton->setIcon(ArrowIcon(false, colour, ratio));
}

void PerformerTab::changeEvent(QEvent* e) {
    // The BackButton check on the next line stops repainting before the constructor has made the
    // buttons.
    QWidget::changeEvent(e);
    // A new skin: arrows in its text colour.
    if (e->type() == QEvent::PaletteChange && BackButton) PaintArrows();
}

void PerformerTab::EnsureWeb() {
    // The pane is made at most once. If CreateWebPane returns null, web_ stays empty and the next
    // Navigate tries again.
    if (web_) return;
    WebPaneHooks hooks;
    // Each navigation is recorded in the history and the buttons follow it. The message note is
    // hidden so it only ever holds a message from the current page.
    hooks.Navigating = [this](const QUrl& url) {
        history_.Record(url);
        UpdateButtons();
        MessageNote->hide();
    };
    hooks.OpenOutside = [this](const QUrl& url) { emit OpenOutside(url); };
    hooks.Loaded = [this](bool ok) { emit PageLoaded(ok); };
    // Songs of the disc are the player's, wherever a page links to them.
    hooks.IsSong = [disc = DiscRoot(discFolder_)](const QString& path) {
        return IsSongFile(path) && disc.Contains(path);
    };
    hooks.PlaySong = [this](const QString& path) { emit SongRequested(path); };
    hooks.PageMessage = [this](const QString& text) { ShowMessage(text); };
    hooks.Stopped = [this](PageStop why) { ShowStopped(why); };
    web_ = CreateWebPane(discFolder_, hooks, webHolder_);
    // The pane's widget joins the holder only when a pane was actually made.
    if (web_) webHolder_->layout()->addWidget(web_->Widget());
}

void PerformerTab::Navigate(const QUrl& url) {
    EnsureWeb();
    // Without a web pane nothing changes: the holder stays as ShowPage left it.
    if (!web_) return;
    // A previous stop had hidden the holder and shown the note, so both are reversed before
    // loading.
    StoppedNote->hide();
    webHolder_->show();
    web_->Navigate(url);
}

void PerformerTab::ShowMessage(const QString& text) {
    // A line or two, whatever the page wrote.
    constexpr int kMost = 300;
    // simplified() turns line breaks and runs of spaces into single spaces. A 500-character
    // message becomes its first 300 characters followed by an ellipsis, 301 in all.
    QString line = text.simplified();
    if (line.size() > kMost) line = line.left(kMost) + QChar(0x2026);
    // Until ApplyLanguage has set the template, the bare line is shown; afterwards it replaces %1.
    MessageNote->setText(messageText_.isEmpty() ? line : messageText_.arg(line));
    MessageNote->show();
}

void PerformerTab::ShowStopped(PageStop why) {
    // A stop reported after the tab moved on to a text page is ignored, so the note never appears
    // beside the text view.
    if (shown_.Type != PerformerPage::Kind::Html) return;
    webHolder_->hide();
    MessageNote->hide();
    // ApplyLanguage fills the three slots; before it runs, the note is empty.
    StoppedNote->setText(stoppedTexts_[int(why)]);
    StoppedNote->show();
}

void PerformerTab::GoBack() {
    // This does nothing when the history has nothing before the current page.
    if (history_.CanGoBack()) Navigate(history_.BackTarget());
}

void PerformerTab::GoForward() {
    // This does nothing when the history has nothing after the current page.
    if (history_.CanGoForward()) Navigate(history_.ForwardTarget());
}

void PerformerTab::UpdateButtons() {
    // The buttons are enabled by the history alone, whatever page is currently showing.
    BackButton->setEnabled(history_.CanGoBack());
    ForwardButton->setEnabled(history_.CanGoForward());
}

void PerformerTab::ApplyLanguage(const LanguageTable& t) {
    BackButton->setToolTip(t.LookUpText(QStringLiteral("BackBut")));
    ForwardButton->setToolTip(t.LookUpText(QStringLiteral("ForwBut")));
    BrowserButton->setText(t.LookUpText(QStringLiteral("Browser")));
    BrowserButton->setToolTip(t.LookUpText(QStringLiteral("BrowserHint")));
    CopyItem->setText(t.LookUpText(QStringLiteral("TextsPum1")));
    SelectAllItem->setText(t.LookUpText(QStringLiteral("TextsPum2")));
    SaveItem->setText(t.LookUpText(QStringLiteral("TextsPum3")));
    PrintItem->setText(t.LookUpText(QStringLiteral("TextsPum5")));
    // LookUpTextOr gives English fallbacks for keys the table may lack. The template and the
    // stopped texts only take effect at the next message or stop, so a note already showing keeps
    // its old wording.
    messageText_ = t.LookUpTextOr(QStringLiteral("PageMessage"), QStringLiteral("The page says: %1"));
    stoppedTexts_[int(PageStop::Unresponsive)] =
        t.LookUpTextOr(QStringLiteral("PageStoppedHung"),
                       QStringLiteral("The page was stopped: its script did not respond for 5 seconds."));
    stoppedTexts_[int(PageStop::TooMuchMemory)] = t.LookUpTextOr(
        QStringLiteral("PageStoppedMemory"), QStringLiteral("The page was stopped: it needed too much memory."));
    stoppedTexts_[int(PageStop::Crashed)] =
        t.LookUpTextOr(QStringLiteral("PageStoppedCrash"), QStringLiteral("The page stopped working."));
    // The loader keeps this note for the texts it loads next.
    loader_->SetCutNote(TextCutNote(t));
}

}  // namespace tb
