// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/VideoTab.h"

#include "app/ui/Pictures.h"
#include "controls/kvButton.h"
#include "controls/kvColor.h"
#include "controls/kvRunningString.h"
#include "i18n/LanguageTable.h"
#include "media/VideoList.h"
#include "playback/ui/PlayerPanel.h"
#include "settings/UserSettings.h"
#include "i18n/TextRole.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

#include <tuple>

namespace tb {

namespace {

// Settings hold colours as signed 32-bit values; the cast keeps the same bits so ColorFromRgbValue
// reads them as unsigned RGB.
QColor Rgb(qint32 value) { return ColorFromRgbValue(static_cast<quint32>(value)); }

const QColor kPlayingLamp(0x00, 0xff, 0x00);
const QColor kPausedLamp(0x00, 0xff, 0xff);

// The display picture: the title window and the time window.
constexpr QRect kTitlePlace(13, 6, 161, 18);
// The time window sits to the right of the title window: the title covers x 13 to 173, the time x
// 180 to 241, and both fit inside the 248-pixel display picture.
constexpr QRect kTimePlace(180, 6, 62, 18);
constexpr QSize kDisplaySize(248, 31);
constexpr QSize kButtonBackSize(183, 22);
constexpr int kListHeight = 130;
constexpr int kMargin = 4;

// The button is a child of `parent`, which owns and deletes it; its picture is loaded by name.
TkvButton* PictureButton(QWidget* parent, const char* picture) {
    auto* b = new TkvButton(parent);
    b->SetImage(LoadPictureImage(QLatin1String(picture)));
    return b;
}

}  // namespace

// The bare title is set first so that IsScrolling can judge that text. Only a scrolling line is
// rebuilt with the decorations in parts 1 and 4 around the title in part 2.
void ShowVideoTitle(TkvRunningString* line, const QString& title) {
    line->ClearTexts();
    line->SetText2(title);
    if (!line->IsScrolling()) return;
    line->SetText1(QStringLiteral("   .:: "));
    line->SetText2(title);
    line->SetText4(QStringLiteral(" ::.   "));
}

// ---- Model, delegate, view --------------------------------------------------------------

VideoListModel::VideoListModel(VideoList& list, QObject* parent) : QAbstractListModel(parent), list_(list) {
    // A reset of the list's rows becomes a model reset, so views drop every index they hold into
    // the old rows.
    connect(&list_, &VideoList::RowsReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    // Every row is reported changed at once. The guard skips an empty list, where index(rowCount()
    // - 1) would be index(-1).
    connect(&list_, &VideoList::RowsChanged, this, [this] {
        if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
    });
}

// The model is flat: no row has children, so any valid parent has 0 rows.
int VideoListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : list_.RowCount(); }

QVariant VideoListModel::data(const QModelIndex& index, int role) const {
    // EntryAt returns null for a row the list no longer has; such a row gives an empty QVariant
    // for every role.
    const TVPList* e = list_.EntryAt(index.row());
    if (!e) return {};
    if (role == Qt::DisplayRole) return e->Title;
    if (role == Qt::CheckStateRole) return e->Enabled ? Qt::Checked : Qt::Unchecked;
    return {};
}

VideoListDelegate::VideoListDelegate(VideoList& list, const SongListLook& look, QObject* parent)
    : QStyledItemDelegate(parent), list_(list), look_(look), on_(LoadPicture(QStringLiteral("sw_on"))),
      off_(LoadPicture(QStringLiteral("sw_off"))) {}

// Rows take the view's width and a fixed height from the look. look_ is a reference, so a look
// changed later applies from the next layout.
QSize VideoListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), look_.RowHeight);
}

void VideoListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const TVPList* e = list_.EntryAt(index.row());
    if (!e) return;
    // The look is copied so the changes for this row never reach the shared look. Clips show no
    // length: Lengths is off and an empty length text is passed.
    SongListLook look = look_;
    look.Lengths = false;
    // A clip that cannot be played looks unchecked even without check marks.
    if (e->Unplayable && !look.Checkboxes) look.TextColor = look.DisabledColor;
    // With numbers on, entry "3" titled "Intro" is drawn as "3. Intro".
    const QString text = look.Numbers ? e->Number + QStringLiteral(". ") + e->Title : e->Title;
    PaintListRow(p, option, look, e->Enabled, text, QString(), list_.IsPlayingRow(index.row()), on_, off_);
}

// The delegate keeps a reference to the view's look_, so it reads that look at every paint.
VideoListView::VideoListView(VideoList& list, QWidget* parent) : SongRowsView(parent), list_(list) {
    auto* model = new VideoListModel(list, this);
    setModel(model);
    setItemDelegate(new VideoListDelegate(list, look_, this));
    // Selection is kept in step both ways. A user's selection is handed to the list, and a
    // selection made by the list moves the view's current index. A row outside 0..rowCount()-1,
    // such as -1, clears the view's selection.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { list_.SetSelected(SelectedRow()); });
    connect(&list_, &VideoList::SelectionChanged, this, [this, model](int row) {
        if (row < 0 || row >= model->rowCount()) clearSelection();
        else setCurrentIndex(model->index(row));
    });
    SetLook(look_);
}

void VideoListView::ToggleRow(int row) { list_.ToggleEnabled(row); }

void VideoListView::MoveRowTo(int from, int to) { list_.MoveRow(from, to); }

// The base handler is not called. A double click acts only on a row that is already selected, and
// an empty spot does nothing.
void VideoListView::mouseDoubleClickEvent(QMouseEvent* e) {
    lastPos_ = e->position().toPoint();
    const QModelIndex at = indexAt(lastPos_);
    if (at.isValid() && selectionModel()->isSelected(at)) list_.DoubleClick(at.row());
}

// ---- The tab --------------------------------------------------------------------------------

VideoTab::VideoTab(VideoList& list, QWidget* videoWindow, QWidget* parent)
    : QWidget(parent), list_(list), video_(videoWindow) {
    // The tab becomes the video window's parent. The event filter gives the tab the window's keys,
    // clicks, double clicks and context menu (see eventFilter).
    video_->setParent(this);
    video_->setFocusPolicy(Qt::StrongFocus);
    video_->installEventFilter(this);

    SeekBar = new PlayerBar(this);
    // The range stays 0 to 0 until the constructor's own ShowDisplay call sets it from the list.
    SeekBar->setRange(0, 0);

    display_ = new QLabel(this);
    display_->setPixmap(LoadPicture(QStringLiteral("videoDisplay")));
    display_->resize(kDisplaySize);
    kvRunningString2 = new TkvRunningString(display_);
    kvRunningString2->setGeometry(kTitlePlace);
    // The running string's background is the slice of the display picture under the title window,
    // so the scrolling text sits on the same picture as the display around it.
    kvRunningString2->SetBackPicture(LoadPictureImage(QStringLiteral("videoDisplay")).copy(kTitlePlace));
    kvRunningString2->SetBackPicOverAlpha(LoadPictureImage(QStringLiteral("audiofon")));
    QFont titleFont = kvRunningString2->FontText1();
    titleFont.setFamily(QStringLiteral("Sans Serif"));
    titleFont.setPixelSize(12);
    // All four text parts of the line get the same 12-pixel font; only their colours differ
    // (ApplyLook).
    for (int i = 0; i < 4; ++i) kvRunningString2->SetFont(i, titleFont);
    kvRunningString2->hide();
    TimeLabel = new QLabel(VideoTimeText(0), display_);
    TimeLabel->setGeometry(kTimePlace);
    TimeLabel->setAlignment(Qt::AlignCenter);
    MarkAsData(TimeLabel);
    // Bold, 15 pixels, or smaller where the font's digits are too wide for
    // the time window.
    QFont timeFont = TimeLabel->font();
    timeFont.setBold(true);
    // Sizes 15 down to 9 are tried. The first whose zero time text fits in 60 pixels (the window's
    // 62 less 2) is kept. If none fits, the loop ends at 9.
    for (int size = 15; size >= 9; --size) {
        timeFont.setPixelSize(size);
        if (QFontMetrics(timeFont).horizontalAdvance(VideoTimeText(0)) <= kTimePlace.width() - 2) break;
    }
    TimeLabel->setFont(timeFont);
    TimeLabel->hide();

    buttonBack_ = new QLabel(this);
    buttonBack_->setPixmap(LoadPicture(QStringLiteral("videoButFon")));
    buttonBack_->resize(kButtonBackSize);
    PlayLamp = new PlayerLamp(kPlayingLamp, buttonBack_);
    PauseLamp = new PlayerLamp(kPausedLamp, buttonBack_);
    PrevButton = PictureButton(buttonBack_, "prev");
    PlayButton = PictureButton(buttonBack_, "play");
    StopButton = PictureButton(buttonBack_, "stop");
    PauseButton = PictureButton(buttonBack_, "pause");
    NextButton = PictureButton(buttonBack_, "next");
    // Buttons are laid left to right from x 8, each 2 pixels after the previous one's right edge,
    // in the order of the list.
    int x = 8;
    for (TkvButton* b : {PrevButton, PlayButton, StopButton, PauseButton, NextButton}) {
        b->move(x, 1);
        x += b->width() + 2;
    }
    // The lamps lie exactly over the Play and Pause buttons; ShowDisplay shows or hides them.
    PlayLamp->setGeometry(PlayButton->geometry());
    PauseLamp->setGeometry(PauseButton->geometry());

    MuteButton = new QToolButton(this);
    MuteButton->setAutoRaise(true);
    MuteButton->setFocusPolicy(Qt::NoFocus);
    MuteButton->setIconSize(QSize(16, 16));
    MuteButton->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    VolumeBar = new PlayerBar(this);
    // The volume bar runs from 0 to 10000. ShowVolume sets its value from list_.Volume().
    VolumeBar->setRange(0, 10000);

    List = new VideoListView(list_, this);
    List->setFrameShape(QFrame::NoFrame);

    menu_ = new QMenu(this);
    FullScreenItem = menu_->addAction(QString());
    PlayItem = menu_->addAction(QString());
    StopItem = menu_->addAction(QString());
    PauseItem = menu_->addAction(QString());
    NextItem = menu_->addAction(QString());
    PreviousItem = menu_->addAction(QString());

    // Each command of the button row is also in the video window's menu.
    using Command = void (VideoList::*)();
    // Each row ties a button and a menu item to the same VideoList member, so the two ways of
    // giving a command cannot drift apart.
    const std::tuple<TkvButton*, QAction*, Command> commands[] = {
        {PrevButton, PreviousItem, &VideoList::Previous}, {PlayButton, PlayItem, &VideoList::PlayVideo},
        {StopButton, StopItem, &VideoList::StopVideo},    {PauseButton, PauseItem, &VideoList::Pause},
        {NextButton, NextItem, &VideoList::Next},
    };
    for (const auto& [button, item, command] : commands) {
        connect(button, &TkvButton::OnClick, &list_, command);
        connect(item, &QAction::triggered, &list_, command);
    }
    connect(FullScreenItem, &QAction::triggered, &list_, &VideoList::ToggleFullScreen);
    connect(MuteButton, &QToolButton::clicked, &list_, &VideoList::ToggleMute);
    connect(VolumeBar, &QSlider::valueChanged, &list_, &VideoList::SetVolume);
    // While the seek handle is held, seekHeld_ stops ShowDisplay from moving it. The position is
    // sent to the list only once, on release.
    connect(SeekBar, &QSlider::sliderPressed, this, [this] { seekHeld_ = true; });
    connect(SeekBar, &QSlider::sliderReleased, this, [this] {
        seekHeld_ = false;
        list_.SeekTo(SeekBar->value());
    });

    connect(&list_, &VideoList::DisplayChanged, this, &VideoTab::ShowDisplay);
    connect(&list_, &VideoList::VolumeChanged, this, &VideoTab::ShowVolume);
    connect(&list_, &VideoList::FullScreenChanged, this, &VideoTab::ShowFullScreen);
    // The clip list's viewport is also repainted directly whenever the rows change.
    connect(&list_, &VideoList::RowsChanged, List->viewport(), qOverload<>(&QWidget::update));
    // The display and volume are drawn once from the list's current state, before any signal
    // arrives.
    ShowDisplay();
    ShowVolume();
}

// While full screen, the video window is a child of another top-level window. The filter is
// removed so that window no longer calls into this tab, and the video window comes back here to be
// deleted with the tab.
VideoTab::~VideoTab() {
    // The video window goes with the tab, wherever it is.
    if (fullScreen_) {
        fullScreen_->removeEventFilter(this);
        video_->setParent(this);
    }
}

// The volume goes to the list, not the bar. The bar shows it when the list's VolumeChanged reaches
// ShowVolume.
void VideoTab::ApplySettings(const UserSettings& s) {
    ApplyLook(s);
    kvRunningString2->SetSpeedScroll(s.ScrollSpeedVideo);
    kvRunningString2->SetScrollDirection(StoredScrollDirection(s.ScrollDirectVideo));
    list_.SetVolume(s.VolumeVideo);
}

void VideoTab::ApplyLook(const UserSettings& s) {
    // The third flag passed to SongListLook::Of is always false for clips.
    List->SetLook(SongListLook::Of(s.CheckboxVid, s.numerationVid, false, s.FColorVideoList, s.PlayColorVid,
                                   s.DisabledVideoColor));
    // Parts 1 and 4 hold the decorations and take one colour; parts 2 and 3 hold the title and
    // take the title colour.
    kvRunningString2->SetFontColor1(Rgb(s.KovColorVideo));
    kvRunningString2->SetFontColor2(Rgb(s.TittleVideoColor));
    kvRunningString2->SetFontColor3(Rgb(s.TittleVideoColor));
    kvRunningString2->SetFontColor4(Rgb(s.KovColorVideo));
    QPalette pal = TimeLabel->palette();
    pal.setColor(QPalette::WindowText, Rgb(s.TimeVideoColor));
    TimeLabel->setPalette(pal);
}

void VideoTab::ApplyLanguage(const LanguageTable& t) {
    auto text = [&t](const char* key) { return t.LookUpText(QLatin1String(key)); };
    fullScreenText_ = text("VideoPum1");
    normalSizeText_ = text("VideoPum1F");
    failedText_ = text("VideoFail");
    // The item reads "normal size" while full screen and "full screen" otherwise, in the new
    // language.
    FullScreenItem->setText(list_.FullScreen() ? normalSizeText_ : fullScreenText_);
    PlayItem->setText(text("VideoPum2"));
    StopItem->setText(text("VideoPum3"));
    PauseItem->setText(text("VideoPum4"));
    NextItem->setText(text("VideoPum5"));
    PreviousItem->setText(text("VideoPum6"));
    SeekBar->setToolTip(text("VideoSeek"));
    VolumeBar->setToolTip(text("VideoVol"));
    MuteButton->setToolTip(text("VideoVolOff"));
    // Clearing the remembered title forces ShowTitle to redraw, so a failed title shows the new
    // language's failure text.
    if (list_.TitleFailed()) {
        shownTitle_.clear();
        ShowTitle();
    }
}

// The title line is rebuilt only when the title or its failed state changes, since rebuilding
// restarts the scroll. Clearing shownTitle_ while the title is hidden makes the next showing
// redraw.
void VideoTab::ShowTitle() {
    if (!list_.TitleShown()) {
        shownTitle_.clear();
        return;
    }
    if (list_.Title() == shownTitle_ && list_.TitleFailed() == shownFailed_) return;
    shownTitle_ = list_.Title();
    shownFailed_ = list_.TitleFailed();
    // A failed clip shows the failure text, ": " and the title, for example "Failed: Intro".
    ShowVideoTitle(kvRunningString2, shownFailed_ ? failedText_ + QStringLiteral(": ") + shownTitle_ : shownTitle_);
}

void VideoTab::ShowDisplay() {
    PlayLamp->setVisible(list_.PlayLamp());
    PauseLamp->setVisible(list_.PauseLamp());
    kvRunningString2->setVisible(list_.TitleShown());
    ShowTitle();
    TimeLabel->setText(list_.TimeText());
    TimeLabel->setVisible(list_.TimeShown());
    // The blocker silences the seek bar's signals while the list sets it. The range and value are
    // qint64 values clamped to INT_MAX because the slider holds ints.
    if (!seekHeld_) {
        const QSignalBlocker block(SeekBar);
        SeekBar->setRange(0, static_cast<int>(qMin<qint64>(list_.Duration(), INT_MAX)));
        SeekBar->setValue(static_cast<int>(qMin<qint64>(list_.Position(), INT_MAX)));
    }
}

void VideoTab::ShowVolume() {
    // Without the blocker, setting the value would emit valueChanged and send the same volume back
    // to list_.SetVolume.
    const QSignalBlocker block(VolumeBar);
    VolumeBar->setValue(list_.Volume());
    MuteButton->setIcon(LoadPicture(list_.SoundOn() ? QStringLiteral("sound_on") : QStringLiteral("sound_off")));
}

void VideoTab::ShowFullScreen(bool on) {
    FullScreenItem->setText(on ? normalSizeText_ : fullScreenText_);
    if (on && !fullScreen_) {
        // The window the tab is in goes full screen and the video window
        // covers it. The video window stays in the same top-level window:
        // moved into another one it would need a new OpenGL context, and
        // freeing mpv's renderer would drop the picture of the clip that
        // plays, or end a clip that has nothing else.
        QWidget* w = window();
        // When the video window is itself the top-level window, there is nothing to cover, and the
        // tab stays out of full screen.
        if (w == video_) return;
        fullScreen_ = w;
        // The maximised state and geometry are saved so leaving full screen can put the window
        // back as it was.
        restoreMaximised_ = w->isMaximized();
        restoreGeometry_ = w->geometry();
        video_->setParent(w);
        video_->setGeometry(w->rect());
        // The filter on the top-level window keeps the video covering it on each resize and
        // notices when the window leaves full screen.
        w->installEventFilter(this);
        // The screen's size is given too: without a window manager (a kiosk
        // session) nobody else would give it.
        if (QScreen* screen = w->screen()) w->setGeometry(screen->geometry());
        w->showFullScreen();
        video_->show();
        video_->raise();
        video_->setFocus();
    } else if (!on && fullScreen_) {
        // fullScreen_ is cleared before the window leaves full screen. The resulting state change
        // then no longer matches fullScreen_ in eventFilter and does not call LeaveFullScreen a
        // second time.
        QWidget* w = fullScreen_;
        fullScreen_ = nullptr;
        w->removeEventFilter(this);
        video_->setParent(this);
        // Passing nullptr is enough: resizeEvent ignores its event and only lays out the tab,
        // which puts the video window back above the seek bar.
        resizeEvent(nullptr);
        video_->show();
        if (restoreMaximised_) {
            w->showMaximized();
        } else {
            w->showNormal();
            // The saved geometry is set after showNormal, once the window has left full screen.
            w->setGeometry(restoreGeometry_);
        }
        w->activateWindow();
    }
}

bool VideoTab::eventFilter(QObject* watched, QEvent* e) {
    // fullScreen_ is a QPointer, so it is null if the window has been deleted.
    if (watched == fullScreen_) {
        // The window follows the screen; the desktop may also take it out of
        // full screen by itself: then the video goes back to its place.
        if (e->type() == QEvent::Resize) video_->setGeometry(fullScreen_->rect());
        // Leaving full screen without the tab's help is reported to the list, which decides the
        // new state.
        if (e->type() == QEvent::WindowStateChange && !fullScreen_->isFullScreen()) list_.LeaveFullScreen();
        return QWidget::eventFilter(watched, e);
    }
    if (watched != video_) return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    // Accepting the shortcut override makes Qt deliver Space and Escape to the video window as key
    // presses instead of as shortcuts elsewhere.
    case QEvent::ShortcutOverride: {
        // Space and Escape belong to the video window while it has the focus.
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Space || k->key() == Qt::Key_Escape) {
            e->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Space) {
            list_.KeySpace();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            list_.LeaveFullScreen();
            return true;
        }
        break;
    }
    // A click gives the video window the focus so Space and Escape reach it; the click itself
    // still goes on to the window.
    case QEvent::MouseButtonPress: video_->setFocus(); break;
    // A double click toggles full screen and is consumed, so the window sees no double click.
    case QEvent::MouseButtonDblClick: list_.ToggleFullScreen(); return true;
    case QEvent::ContextMenu: menu_->popup(static_cast<QContextMenuEvent*>(e)->globalPos()); return true;
    default: break;
    }
    return QWidget::eventFilter(watched, e);
}

void VideoTab::resizeEvent(QResizeEvent*) {
    const int w = width() - 2 * kMargin;
    // The controls take 56 pixels: a 15-pixel seek bar, a 4-pixel gap, the 31-pixel display and a
    // 6-pixel gap.
    const int controls = 15 + 4 + kDisplaySize.height() + 6;
    // The video gets what the list and controls leave, but at least 40 pixels. At a height of 600
    // it gets 600 - 130 - 56 - 8 = 406.
    const int videoHeight = qMax(40, height() - kListHeight - controls - 2 * kMargin);
    // While full screen, eventFilter sizes the video window to the top-level window instead.
    if (!fullScreen_) video_->setGeometry(kMargin, kMargin, w, videoHeight);
    int y = kMargin + videoHeight + 4;
    SeekBar->setGeometry(kMargin, y, w, 15);
    y += 19;
    display_->move(kMargin, y);
    // The buttons start at x 4 + 248 + 8 = 260, and mute at 260 + 183 + 4 = 447.
    const int buttonsX = kMargin + kDisplaySize.width() + 8;
    buttonBack_->move(buttonsX, y + 4);
    const int muteX = buttonsX + kButtonBackSize.width() + 4;
    MuteButton->setGeometry(muteX, y + 7, 16, 16);
    // The volume bar takes the width left after the mute button, kept between 40 and 120 pixels.
    VolumeBar->setGeometry(muteX + 20, y + 8, qMax(40, qMin(120, width() - kMargin - muteX - 20)), 15);
    y += kDisplaySize.height() + 6;
    // The list takes the rest of the height, never less than 0. That is kListHeight or more while
    // the video is above its 40-pixel minimum.
    List->setGeometry(kMargin, y, w, qMax(0, height() - y - kMargin));
}

}  // namespace tb
