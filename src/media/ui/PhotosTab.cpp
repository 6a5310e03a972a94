// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/PhotosTab.h"

#include "app/ui/Pictures.h"
#include "i18n/LanguageTable.h"
#include "media/PhotoAlbum.h"
#include "media/ui/PictureView.h"
#include "media/ui/ThumbnailStrip.h"

#include <QActionGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace tb {

namespace {

// This is the strip panel's least height; FitStripPanel can make the panel taller.
constexpr int kStripHeight = 70;

// Small fixed 26 by 22 buttons that never take keyboard focus.
QToolButton* SmallButton(const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setFixedSize(26, 22);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The slide show's lamps: round, big enough to be seen at a glance.
constexpr int kLampSize = 12;

// A border radius of half the side turns the square label into a circle: 12 pixels wide with a
// 6-pixel radius. Each lamp starts hidden, and ShowLamps lights it.
QLabel* Lamp(const QColor& colour, QWidget* parent) {
    auto* lamp = new QLabel(parent);
    lamp->setFixedSize(kLampSize, kLampSize);
    lamp->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;").arg(colour.name()).arg(kLampSize / 2));
    lamp->hide();
    return lamp;
}

}  // namespace

// Only the text is drawn, without QLabel's own painting. It is drawn first two pixels down and
// right in nearly opaque black, then at its place in the palette's window-text colour.
void ShadowLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = contentsRect();
    p.setPen(QColor(0, 0, 0, 200));
    p.drawText(r.translated(2, 2), static_cast<int>(alignment()), text());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, static_cast<int>(alignment()), text());
}

PhotosTab::PhotosTab(PhotoAlbum& album, QWidget* parent) : QWidget(parent), album_(album) {
    View = new PictureView(this);
    View->setContextMenuPolicy(Qt::CustomContextMenu);

    // The strip panel: the strip, and over it the note and button shown while
    // thumbnails are not loaded.
    StripPanel = new QWidget(this);
    StripPanel->setFixedHeight(kStripHeight);
    auto* stripGrid = new QGridLayout(StripPanel);
    stripGrid->setContentsMargins(0, 0, 0, 0);
    // The strip and the note widget are put in the same grid cell, so the note covers the strip.
    // ShowThumbnailState shows or hides the note.
    Strip = new ThumbnailStrip(kThumbItemWidth, StripPanel);
    Strip->setContextMenuPolicy(Qt::CustomContextMenu);
    stripGrid->addWidget(Strip, 0, 0);
    auto* note = new QWidget(StripPanel);
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(8, 4, 8, 4);
    ThumbsNote = new QLabel(note);
    ThumbsNote->setWordWrap(true);
    // Colour and size come from the style sheet, which FitStripPanel measures after polishing.
    ThumbsNote->setStyleSheet(QStringLiteral("color: #c8c2bc; font-size: 11px;"));
    LoadThumbsButton = new QPushButton(note);
    LoadThumbsButton->setFocusPolicy(Qt::NoFocus);
    noteRow->addWidget(ThumbsNote, 1);
    noteRow->addWidget(LoadThumbsButton);
    stripGrid->addWidget(note, 0, 0);

    // The control strip.
    auto* controls = controls_ = new QWidget(this);
    controls->setFixedHeight(46);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(6);
    // Each call builds a box with a shadowed caption above a row of widgets. Each caption is
    // appended to labels_ in call order, and ApplyLanguage gives the captions their texts in that
    // same order.
    auto group = [&](QList<QWidget*> widgets) {
        auto* box = new QWidget(controls);
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(2);
        auto* caption = new ShadowLabel(box);
        caption->setStyleSheet(QStringLiteral("color: #e8ecf2; font-weight: bold;"));
        labels_.append(caption);
        col->addWidget(caption);
        auto* line = new QHBoxLayout;
        line->setSpacing(3);
        for (QWidget* w : widgets) {
            w->setParent(box);
            line->addWidget(w);
        }
        line->addStretch();
        col->addLayout(line);
        row->addWidget(box);
    };
    PrevButton = SmallButton(QStringLiteral("◀"), controls);
    NextButton = SmallButton(QStringLiteral("▶"), controls);
    ViewTypeBox = new QComboBox(controls);
    // Entry 0 stands for photos and entry 1 for covers, as both the activated handler and Reloaded
    // read them.
    ViewTypeBox->addItems({QString(), QString()});
    ViewTypeBox->setFocusPolicy(Qt::NoFocus);
    // As wide as its longer entry in the current language.
    ViewTypeBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    StartButton = SmallButton(QStringLiteral("▶"), controls);
    PauseButton = SmallButton(QStringLiteral("❚❚"), controls);
    RunningLamp = Lamp(QColor(0x00, 0xff, 0x00), controls);
    PausedLamp = Lamp(QColor(0x00, 0xff, 0xff), controls);
    // Side by side, each in its own place (the running lamp nearer the start
    // button), so the one lit does not move when the other goes out.
    auto* lamps = new QWidget(controls);
    // The holder is 2 × 12 + 3 = 27 pixels wide and 22 high. Both lamps are centred vertically at
    // y 5, the running lamp at x 0 and the paused lamp at x 15.
    lamps->setFixedSize(2 * kLampSize + 3, 22);
    RunningLamp->setParent(lamps);
    PausedLamp->setParent(lamps);
    RunningLamp->move(0, (22 - kLampSize) / 2);
    PausedLamp->move(kLampSize + 3, (22 - kLampSize) / 2);
    IntervalField = new QSpinBox(controls);
    // The range comes from SlideShow's limits; QSpinBox clamps any value outside it.
    IntervalField->setRange(SlideShow::kMinSeconds, SlideShow::kMaxSeconds);
    IntervalField->setSingleStep(1);
    IntervalField->setFixedWidth(56);
    ColourButton = SmallButton(QString(), controls);
    // These five calls fix the caption order: slide, view type, slide show, delay, background
    // colour.
    group({PrevButton, NextButton});
    group({ViewTypeBox});
    group({StartButton, PauseButton, lamps});
    group({IntervalField});
    group({ColourButton});
    row->addStretch();
    StripToggle = new QToolButton(controls);
    StripToggle->setAutoRaise(true);
    StripToggle->setFocusPolicy(Qt::NoFocus);
    StripToggle->setIconSize(QSize(17, 7));
    StripToggle->setFixedSize(21, 11);
    StripToggle->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    // The toggle sits at the bottom edge of the control strip.
    row->addWidget(StripToggle, 0, Qt::AlignBottom);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // The picture view takes all spare height; the strip panel and the controls keep their fixed
    // heights.
    page->addWidget(View, 1);
    page->addWidget(StripPanel);
    page->addWidget(controls);

    // The context menu of the view and the strip.
    Menu = new QMenu(this);
    FullScreenItem = Menu->addAction(QString());
    orderMenu_ = Menu->addMenu(QString());
    // A QActionGroup is exclusive by default, so checking one order item unchecks the other.
    auto* order = new QActionGroup(this);
    SequentialItem = orderMenu_->addAction(QString());
    RandomItem = orderMenu_->addAction(QString());
    for (QAction* a : {SequentialItem, RandomItem}) {
        a->setCheckable(true);
        order->addAction(a);
    }
    SequentialItem->setChecked(true);
    wallpaperMenu_ = Menu->addMenu(QString());
    // Taken by reference, so the array itself is filled with the new actions.
    for (QAction*& a : WallpaperItems) a = wallpaperMenu_->addAction(QString());
    SaveItem = Menu->addAction(QString());
    ColourItem = Menu->addAction(QString());
    OptionsItem = Menu->addAction(QString());
    PrintItem = Menu->addAction(QString());
    // Builds one handler per widget, so each click position is mapped from the widget that
    // reported it.
    auto popup = [this](QWidget* w) {
        return [this, w](const QPoint& at) { Menu->popup(w->mapToGlobal(at)); };
    };
    connect(View, &QWidget::customContextMenuRequested, this, popup(View));
    connect(Strip, &QWidget::customContextMenuRequested, this, popup(Strip));

    // The user's clicks go to the album.
    connect(PrevButton, &QToolButton::clicked, &album_, &PhotoAlbum::Previous);
    connect(NextButton, &QToolButton::clicked, &album_, &PhotoAlbum::Next);
    // The slide show is started with the album's picture count.
    connect(StartButton, &QToolButton::clicked, this, [this] { album_.Show().Start(album_.Count()); });
    connect(PauseButton, &QToolButton::clicked, &album_.Show(), &SlideShow::Pause);
    // Every value change goes to the slide show at once, including those made through SetInterval.
    connect(IntervalField, &QSpinBox::valueChanged, &album_.Show(), &SlideShow::SetIntervalSeconds);
    connect(ViewTypeBox, &QComboBox::activated, this,
            [this](int index) { album_.ChooseSource(index == 1 ? PictureSource::Covers : PictureSource::Photos); });
    connect(Strip, &ThumbnailStrip::Picked, &album_, &PhotoAlbum::Select);
    connect(LoadThumbsButton, &QPushButton::clicked, &album_, &PhotoAlbum::LoadThumbnailsNow);
    connect(SequentialItem, &QAction::triggered, this, [this] { album_.SetRandomOrder(false); });
    connect(RandomItem, &QAction::triggered, this, [this] { album_.SetRandomOrder(true); });
    // The new state is emitted only here. SetStripPanelShown itself emits nothing, so calls from
    // code are not reported back.
    connect(StripToggle, &QToolButton::clicked, this, [this] {
        SetStripPanelShown(!StripPanelShown());
        emit StripPanelToggled(StripPanelShown());
    });

    // The album's state drawn here.
    connect(&album_, &PhotoAlbum::Loaded, this, &PhotosTab::Reloaded);
    connect(&album_, &PhotoAlbum::CurrentChanged, Strip, &ThumbnailStrip::SelectIndex);
    connect(&album_, &PhotoAlbum::ThumbnailsReset, this, &PhotosTab::ShowThumbnailState);
    connect(&album_, &PhotoAlbum::ThumbnailReady, Strip, &ThumbnailStrip::SetThumbnail);
    connect(&album_.Show(), &SlideShow::StateChanged, this, &PhotosTab::ShowLamps);
    connect(&album_, &PhotoAlbum::OrderChanged, this, [this](bool random) {
        (random ? RandomItem : SequentialItem)->setChecked(true);
    });

    // The field's valueChanged is already connected, so this also hands the value back to the
    // slide show.
    SetInterval(album_.Show().IntervalSeconds());
    SetStripPanelShown(true);
    // The tab draws the album's state once before any reload arrives.
    Reloaded();
}

void PhotosTab::ApplyLanguage(const LanguageTable& t) {
    auto text = [&](const char* key) { return t.LookUpText(QLatin1String(key)); };
    // There is one key for each group() call, in the order the constructor made them.
    static const char* const captions[] = {"SlideLbl", "ViewType", "SlsLbl", "DelayLbl", "BackColLbl"};
    for (int i = 0; i < labels_.size(); ++i) labels_.at(i)->setText(text(captions[i]));
    ViewTypeBox->setItemText(0, text("ViewType1"));
    ViewTypeBox->setItemText(1, text("ViewType2"));
    PrevButton->setToolTip(text("PrevButHint"));
    NextButton->setToolTip(text("NextButHint"));
    StartButton->setToolTip(text("StartSlsBtnHint"));
    PauseButton->setToolTip(text("PauseSlsBtnHint"));
    RunningLamp->setToolTip(t.LookUpTextOr(QStringLiteral("SlsRunningHint"), QStringLiteral("The slide show is running")));
    PausedLamp->setToolTip(t.LookUpTextOr(QStringLiteral("SlsPausedHint"), QStringLiteral("The slide show is paused")));
    ColourButton->setToolTip(text("BackColHint"));
    ThumbsNote->setText(text("PhotoInfoLabel"));
    LoadThumbsButton->setText(text("PhotoLoadThumbs"));
    // The control strip is laid out again for the new captions at once, even
    // while the tab is not shown (its layouts would keep the old widths).
    for (ShadowLabel* caption : labels_) {
        // Each caption's box is laid out again at once. Invalidating alone would wait until the
        // tab is next shown.
        caption->parentWidget()->layout()->invalidate();
        caption->parentWidget()->layout()->activate();
    }
    controls_->layout()->invalidate();
    controls_->layout()->activate();
    // The note's text changed, and with it the number of lines it may need.
    FitStripPanel();
    FullScreenItem->setText(text("PhotoPum1"));
    SaveItem->setText(text("PhotoPum2"));
    ColourItem->setText(text("PhotoPum3"));
    OptionsItem->setText(text("PhotoPum4"));
    wallpaperMenu_->setTitle(text("PhotoPum5"));
    WallpaperItems[0]->setText(text("PhotoSubPum51"));
    WallpaperItems[1]->setText(text("PhotoSubPum52"));
    WallpaperItems[2]->setText(text("PhotoSubPum53"));
    PrintItem->setText(text("PhotoPum6"));
    orderMenu_->setTitle(text("PhotoPum7"));
    SequentialItem->setText(text("PhotoSubPum71"));
    RandomItem->setText(text("PhotoSubPum72"));
}

void PhotosTab::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FitStripPanel();
}

void PhotosTab::FitStripPanel() {
    // The note wraps into as many lines as its language needs; the panel is
    // the thumbnails' height, or taller while the note needs more.
    QWidget* note = ThumbsNote->parentWidget();
    const QMargins m = note->layout()->contentsMargins();
    // Polishing applies the style sheets first, so the 11-pixel font and the button's true width
    // are what get measured.
    ThumbsNote->ensurePolished();
    LoadThumbsButton->ensurePolished();
    const int textWidth = width() - m.left() - m.right() - note->layout()->spacing() - LoadThumbsButton->sizeHint().width();
    // qMax(1, …) keeps the width positive when the tab is narrower than the button and margins.
    const int needed = ThumbsNote->heightForWidth(qMax(1, textWidth)) + m.top() + m.bottom();
    StripPanel->setFixedHeight(qMax(kStripHeight, needed));
}

void PhotosTab::SetStripPanelShown(bool shown) {
    StripPanel->setVisible(shown);
    // The icon shows the action the next click will take: previewOff while the panel is shown.
    StripToggle->setIcon(LoadPicture(shown ? QStringLiteral("previewOff") : QStringLiteral("previewOn")));
}

// Uses isHidden rather than isVisible, so the panel's own setting is reported even while the tab
// is off screen.
bool PhotosTab::StripPanelShown() const { return !StripPanel->isHidden(); }

void PhotosTab::SetBackground(const QColor& colour) {
    ColourButton->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #9d9d9d; }")
                                    .arg(colour.name()));
    // The button always shows the colour. The view only takes it while there are pictures; the
    // placeholder is composed on black.
    if (album_.Count() > 0) View->SetBackground(colour);
}

int PhotosTab::Interval() const { return IntervalField->value(); }

void PhotosTab::SetInterval(int seconds) { IntervalField->setValue(seconds); }

void PhotosTab::ShowPicture(bool animate) {
    // The strip's selection follows the picture that is now shown.
    View->ShowImage(album_.CurrentImage(), animate, album_.CurrentFitted());
    Strip->SelectIndex(album_.Current());
}

void PhotosTab::Reloaded() {
    const bool any = album_.Count() > 0;
    {
        // The box's signals are blocked while it is set to the album's source, so the change is
        // not reported as if the user had picked it.
        const QSignalBlocker block(ViewTypeBox);
        ViewTypeBox->setCurrentIndex(album_.Source() == PictureSource::Covers ? 1 : 0);
    }
    // An empty album disables the view and every control that acts on a picture, and the view
    // shows the placeholder.
    for (QWidget* w : {static_cast<QWidget*>(View), static_cast<QWidget*>(PrevButton),
                       static_cast<QWidget*>(NextButton), static_cast<QWidget*>(StartButton),
                       static_cast<QWidget*>(PauseButton), static_cast<QWidget*>(IntervalField),
                       static_cast<QWidget*>(ColourButton)})
        w->setEnabled(any);
    if (!any) View->ShowPlaceholder();
}

void PhotosTab::ShowThumbnailState() {
    const bool on = album_.ThumbnailsOn();
    // The strip is refilled first, then enabled only while thumbnails are on.
    Strip->Fill(album_.Thumbnails());
    Strip->setEnabled(on);
    // The note stays hidden on an empty list: there is nothing to load.
    ThumbsNote->parentWidget()->setVisible(!on && album_.Count() > 0);
    // The current picture is selected again after the refill.
    if (on) Strip->SelectIndex(album_.Current());
}

void PhotosTab::ShowLamps(SlideShow::State state) {
    // Any other state, such as stopped, leaves both lamps hidden.
    RunningLamp->setVisible(state == SlideShow::State::Running);
    PausedLamp->setVisible(state == SlideShow::State::Paused);
}

}  // namespace tb
