// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/FullScreenViewer.h"

#include "i18n/LanguageTable.h"
#include "media/PhotoAlbum.h"
#include "media/ui/PhotosTab.h"
#include "media/ui/PictureView.h"
#include "media/ui/ThumbnailStrip.h"
#include "i18n/TextRole.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace tb {

// A top-level frameless window; Open makes it full screen on the chosen screen.
TForm4::TForm4(PhotoAlbum& album, PhotosTab& tab, const LanguageTable& table, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), album_(album), tab_(tab), table_(table) {
    // While it is open, the program's other windows take no input.
    setWindowModality(Qt::ApplicationModal);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // Mouse tracking on the window, the view, the strip panel and the strip lets moves with no
    // button pressed reach PointerAt, which shows or hides the strip.
    setMouseTracking(true);
    // The keys are the window's own: nothing inside takes the focus.
    setFocusPolicy(Qt::StrongFocus);

    View = new PictureView(this);
    View->setMouseTracking(true);
    // The view covers the whole window, so its mouse moves reach PointerAt through eventFilter.
    View->installEventFilter(this);
    View->setContextMenuPolicy(Qt::CustomContextMenu);

    Caption = new QLabel(this);
    Caption->setStyleSheet(QStringLiteral("background: black; color: lime; font-weight: bold; font-size: 16px;"
                                          "padding-left: 8px;"));
    MarkAsData(Caption);
    Caption->hide();

    StripPanel = new QWidget(this);
    StripPanel->setAutoFillBackground(true);
    StripPanel->setPalette(pal);
    StripPanel->setMouseTracking(true);
    auto* row = new QHBoxLayout(StripPanel);
    row->setContentsMargins(6, 6, 6, 6);
    // The strip uses the Photos tab's thumbnail item width.
    Strip = new ThumbnailStrip(PhotosTab::kThumbItemWidth, StripPanel);
    Strip->setMouseTracking(true);
    Strip->setFocusPolicy(Qt::NoFocus);
    ThumbsNote = new QLabel(StripPanel);
    ThumbsNote->setWordWrap(true);
    ThumbsNote->setStyleSheet(QStringLiteral("color: #c8c2bc;"));
    LoadThumbsButton = new QPushButton(StripPanel);
    LoadThumbsButton->setFocusPolicy(Qt::NoFocus);
    row->addWidget(Strip, 1);
    row->addWidget(ThumbsNote, 1);
    row->addWidget(LoadThumbsButton);
    StripPanel->hide();

    // The timer ticks every kCaptionTickMs (2000 ms); ShowCaption sets the countdown that the
    // ticks use up.
    captionTimer_.setInterval(kCaptionTickMs);
    connect(&captionTimer_, &QTimer::timeout, this, &TForm4::CaptionTick);

    // The context menu.
    Menu = new QMenu(this);
    NextItem = Menu->addAction(QString(), &album_, &PhotoAlbum::Next);
    PrevItem = Menu->addAction(QString(), &album_, &PhotoAlbum::Previous);
    // Starts the slide show, or stops it if running, with the album's picture count.
    SlideShowItem = Menu->addAction(QString(), this, [this] { album_.Show().StartOrStop(album_.Count()); });
    intervalMenu_ = Menu->addMenu(QString());
    intervalGroup_ = new QActionGroup(this);
    // Ten checkable items in one exclusive group; item n sets the tab's interval to n.
    for (int n = 1; n <= 10; ++n) {
        QAction* a = intervalMenu_->addAction(QString());
        a->setCheckable(true);
        intervalGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, n] { tab_.SetInterval(n); });
        IntervalItems.append(a);
    }
    orderMenu_ = Menu->addMenu(QString());
    auto* order = new QActionGroup(this);
    SequentialItem = orderMenu_->addAction(QString(), this, [this] { album_.SetRandomOrder(false); });
    RandomItem = orderMenu_->addAction(QString(), this, [this] { album_.SetRandomOrder(true); });
    // Sequential and random exclude each other; OrderChanged below checks the one that matches the
    // album.
    for (QAction* a : {SequentialItem, RandomItem}) {
        a->setCheckable(true);
        order->addAction(a);
    }
    SaveItem = Menu->addAction(QString());
    ColourItem = Menu->addAction(QString());
    OptionsItem = Menu->addAction(QString());
    wallpaperMenu_ = Menu->addMenu(QString());
    for (QAction*& a : WallpaperItems) a = wallpaperMenu_->addAction(QString());
    PrintItem = Menu->addAction(QString());
    // Closing goes through closeEvent, which resets the state and emits Closed.
    CloseItem = Menu->addAction(QString(), this, &QWidget::close);
    connect(View, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Menu->popup(View->mapToGlobal(at)); });

    connect(View, &PictureView::DoubleClicked, this, &QWidget::close);
    // Picking a thumbnail selects it in the album, and the album's CurrentChanged moves the
    // strip's highlight, so both stay in step.
    connect(Strip, &ThumbnailStrip::Picked, &album_, &PhotoAlbum::Select);
    connect(&album_, &PhotoAlbum::CurrentChanged, Strip, &ThumbnailStrip::SelectIndex);
    connect(&album_, &PhotoAlbum::ThumbnailReady, this, [this](int index, const QImage& image) {
        // Thumbnails that arrive while the strip shows the note are dropped; the strip is filled
        // again at Open or on ThumbnailsReset.
        if (stripFilled_) Strip->SetThumbnail(index, image);
    });
    connect(&album_, &PhotoAlbum::ThumbnailsReset, this, [this] {
        // Ignored while closed, because Open reads the album's state itself.
        if (!open_) return;
        stripFilled_ = album_.ThumbnailsOn();
        Strip->Fill(album_.Thumbnails());
    });
    // The slide show item's text depends on Running, so each state change sets all texts again.
    connect(&album_.Show(), &SlideShow::StateChanged, this, [this] { ApplyLanguage(); });
    connect(&album_, &PhotoAlbum::OrderChanged, this,
            [this](bool random) { (random ? RandomItem : SequentialItem)->setChecked(true); });
    // Only shows the strip; stripFilled_ stays false until ThumbnailsReset sets it from
    // ThumbnailsOn and fills the strip.
    connect(LoadThumbsButton, &QPushButton::clicked, this, [this] {
        ThumbsNote->hide();
        LoadThumbsButton->hide();
        Strip->show();
        album_.LoadThumbnailsNow();
    });
}

void TForm4::ApplyLanguage() {
    auto text = [this](const char* key) { return table_.LookUpText(QLatin1String(key)); };
    NextItem->setText(text("FsPhotoPum1"));
    PrevItem->setText(text("FsPhotoPum2"));
    SlideShowItem->setText(text(album_.Show().Running() ? "FsPhotoPum31" : "FsPhotoPum3"));
    intervalMenu_->setTitle(text("FsPhotoPum4"));
    // Item n reads, for example, "3 " + the FsPhotoPum41 text + ".".
    for (int n = 1; n <= IntervalItems.size(); ++n)
        IntervalItems.at(n - 1)->setText(QString::number(n) + QLatin1Char(' ') + text("FsPhotoPum41") +
                                         QLatin1Char('.'));
    orderMenu_->setTitle(text("FsPhotoPum5"));
    SequentialItem->setText(text("FsPhotoSubPum51"));
    RandomItem->setText(text("FsPhotoSubPum52"));
    SaveItem->setText(text("FsPhotoPum6"));
    ColourItem->setText(text("FsPhotoPum7"));
    OptionsItem->setText(text("FsPhotoPum9"));
    wallpaperMenu_->setTitle(text("FsPhotoPum10"));
    WallpaperItems[0]->setText(text("FsPhotoSubPum101"));
    WallpaperItems[1]->setText(text("FsPhotoSubPum102"));
    WallpaperItems[2]->setText(text("FsPhotoSubPum103"));
    PrintItem->setText(text("FsPhotoPum11"));
    CloseItem->setText(text("FsPhotoPum12"));
    ThumbsNote->setText(text("PhotoInfoLabel"));
    LoadThumbsButton->setText(text("PhotoLoadThumbs"));
}

void TForm4::Open(QWidget* mainWindow) {
    // Does nothing with an empty album or when already open.
    if (album_.Count() == 0 || open_) return;
    ApplyLanguage();
    // The interval item of the tab's interval (none above 10 seconds).
    intervalGroup_->setExclusive(false);
    for (int n = 1; n <= IntervalItems.size(); ++n) IntervalItems.at(n - 1)->setChecked(n == tab_.Interval());
    intervalGroup_->setExclusive(true);
    (album_.RandomOrder() ? RandomItem : SequentialItem)->setChecked(true);
    // The view takes its background, stretch and transitions from the tab's view at each opening.
    View->SetBackground(tab_.View->Background());
    View->SetStretch(tab_.View->Stretch());
    View->Transitions = tab_.View->Transitions;

    // The strip as the tab has it: its thumbnails, or its note and button.
    stripFilled_ = album_.ThumbnailsOn();
    Strip->Fill(stripFilled_ ? album_.Thumbnails() : QList<QImage>());
    Strip->setVisible(stripFilled_);
    ThumbsNote->setVisible(!stripFilled_);
    LoadThumbsButton->setVisible(!stripFilled_);

    // The main window's screen, else the primary screen; with neither, the geometry is left as it
    // is.
    QScreen* screen = mainWindow && mainWindow->screen() ? mainWindow->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // create() makes the native window so that windowHandle() is not null before setScreen.
        if (!windowHandle()) create();
        windowHandle()->setScreen(screen);
        setGeometry(screen->geometry());
    }
    open_ = true;
    showFullScreen();
    raise();
    activateWindow();
    setFocus();
    // A picture still being decoded comes through ShowPictureFullScreen.
    if (album_.CurrentReady()) View->ShowImage(album_.CurrentImage(), false, album_.CurrentFitted());
    Strip->SelectIndex(album_.Current());
}

void TForm4::ShowPictureFullScreen(bool animate) {
    View->ShowImage(album_.CurrentImage(), animate, album_.CurrentFitted());
    Strip->SelectIndex(album_.Current());
}

void TForm4::ShowCaption(const QString& text) {
    Caption->setText(text);
    Caption->show();
    Caption->raise();
    // Each new caption starts the countdown over at 3 and restarts the timer, cutting off an
    // earlier caption's remaining ticks.
    countdown_ = 3;
    captionTimer_.start();
}

void TForm4::CaptionTick() {
    // Starting from 3, the ticks leave 2 and then 1, and the third hides the caption, about 6
    // seconds after ShowCaption. A tick at 0 hides it at once and keeps the count at 0.
    const int before = countdown_--;
    if (before > 1) return;
    captionTimer_.stop();
    countdown_ = 0;
    Caption->hide();
    Caption->clear();
}

// The view fills the window; the caption (top 25 px) and the strip panel (bottom 90 px) lie over
// it.
void TForm4::Layout() {
    View->setGeometry(rect());
    Caption->setGeometry(0, 0, width(), kCaptionHeight);
    StripPanel->setGeometry(0, height() - kStripPanelHeight, width(), kStripPanelHeight);
}

void TForm4::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Layout();
}

void TForm4::PointerAt(int y) {
    // Acts only when the pointer crosses into or out of the lowest kStripPanelHeight pixels; raise
    // keeps the panel above the view.
    const bool inStrip = y >= height() - kStripPanelHeight;
    if (inStrip == StripPanel->isVisible()) return;
    StripPanel->setVisible(inStrip);
    if (inStrip) StripPanel->raise();
}

void TForm4::mouseMoveEvent(QMouseEvent* e) {
    PointerAt(e->position().toPoint().y());
    QWidget::mouseMoveEvent(e);
}

bool TForm4::eventFilter(QObject* watched, QEvent* e) {
    if (watched == View && e->type() == QEvent::MouseMove)
        PointerAt(View->mapTo(this, static_cast<QMouseEvent*>(e)->position().toPoint()).y());
    // The filter never consumes the event, so the view still handles its own moves.
    return QWidget::eventFilter(watched, e);
}

void TForm4::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
    case Qt::Key_Space: album_.Next(); return;
    case Qt::Key_Left:
    case Qt::Key_PageUp: album_.Previous(); return;
    default: QWidget::keyPressEvent(e);
    }
}

// The clean-up runs once per opening; a second close, with open_ already false, emits nothing.
void TForm4::closeEvent(QCloseEvent* e) {
    if (open_) {
        open_ = false;
        stripFilled_ = false;
        Strip->clear();
        StripPanel->hide();
        View->FinishTransition();
        emit Closed();
    }
    QWidget::closeEvent(e);
}

}  // namespace tb
