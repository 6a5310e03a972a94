// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/VisTab.h"

#include "i18n/LanguageTable.h"
#include "media/Visualisation.h"
#include "media/ui/VisPanel.h"
#include "i18n/TextRole.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tb {

namespace {

// kMargin is the gap in pixels around the tab's edge and between the controls; kRowHeight is the
// height of the button row and of the line naming a failed effect, both used only by resizeEvent.
constexpr int kMargin = 4;
constexpr int kRowHeight = 24;

// With auto fill on, Qt paints the Window role of the palette behind the widget, so any area the
// panel does not cover shows black instead of the style's background.
void PaintBlack(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::black);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

}  // namespace

// ---- TForm11 --------------------------------------------------------------------------------

TForm11::TForm11() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    PaintBlack(this);
    auto* layout = new QVBoxLayout(this);
    // Without zero margins the layout's default margins would leave a border between the screen's
    // edge and the panel.
    layout->setContentsMargins(0, 0, 0, 0);
    panel_ = new VisSlot(this);
    layout->addWidget(panel_);
    // Escape works while the window is shown, even where the desktop leaves
    // the keyboard focus on the main window.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::ApplicationShortcut);
    connect(escape, &QShortcut::activated, this, &TForm11::LeaveRequested);
}

void TForm11::ShowOn(QWidget* over) {
    // The screen is that of the top-level window holding `over`, so on several monitors the
    // visualisation covers the one showing the main window; if it has none, the window's screen
    // and geometry stay as they were.
    if (QScreen* screen = over->window()->screen()) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    showFullScreen();
    // Raising and activating after showing puts the window above the main window and gives it the
    // keyboard.
    raise();
    activateWindow();
}

void TForm11::closeEvent(QCloseEvent* e) {
    // Closed by the desktop: back to the tab. The tab hides the window itself.
    e->ignore();
    emit LeaveRequested();
}

// ---- The tab --------------------------------------------------------------------------------

VisTab::VisTab(QWidget* parent) : QWidget(parent) {
    panel_ = new VisSlot(this);
    // The full-screen window has no parent, so it is a top-level window of its own and Qt does not
    // delete it with the tab; the destructor does.
    fullScreen_ = new TForm11();
    // The Visualisation keeps both panels by reference, so they are made first; as a child of the
    // tab it is deleted with the tab's children.
    vis_ = new Visualisation(*panel_, *fullScreen_->Panel(), this);

    StartButton = new QPushButton(this);
    StopButton = new QPushButton(this);
    EffectsBox = new QComboBox(this);
    EffectsBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    MarkAsData(EffectsBox);
    FailedLabel = new QLabel(this);
    FailedLabel->hide();

    menu_ = new QMenu(this);
    // Menu texts start empty; ApplyLanguage fills them.
    NextItem = menu_->addAction(QString());
    PreviousItem = menu_->addAction(QString());
    effectsMenu_ = menu_->addMenu(QString());
    MarkAsData(effectsMenu_);
    // In an exclusive group checking one effect item unchecks the one before; FillEffects adds the
    // items.
    effectsGroup_ = new QActionGroup(this);
    effectsGroup_->setExclusive(true);
    RunItem = menu_->addAction(QString());
    StopItem = menu_->addAction(QString());
    FullScreenItem = menu_->addAction(QString());
    // The full-screen item's text is chosen each time the menu opens, because a double click or
    // Escape can change the state while the menu is closed.
    connect(menu_, &QMenu::aboutToShow, this,
            [this] { FullScreenItem->setText(vis_->FullScreen() ? closeText_ : fullScreenText_); });

    Visualisation& vis = *vis_;
    connect(StartButton, &QPushButton::clicked, &vis, &Visualisation::Start);
    connect(StopButton, &QPushButton::clicked, &vis, &Visualisation::Stop);
    connect(EffectsBox, &QComboBox::activated, &vis, &Visualisation::Select);
    connect(NextItem, &QAction::triggered, &vis, &Visualisation::Next);
    connect(PreviousItem, &QAction::triggered, &vis, &Visualisation::Previous);
    connect(RunItem, &QAction::triggered, &vis, &Visualisation::Start);
    connect(StopItem, &QAction::triggered, &vis, &Visualisation::Stop);
    connect(FullScreenItem, &QAction::triggered, &vis, &Visualisation::ToggleFullScreen);
    // Both panels get the same connections, so double click, context menu and preset failures work
    // in the tab and in full screen alike.
    for (VisSlot* p : {panel_, fullScreen_->Panel()}) {
        connect(p, &VisSlot::DoubleClicked, &vis, &Visualisation::ToggleFullScreen);
        connect(p, &VisSlot::MenuRequested, this, [this](const QPoint& at) { menu_->popup(at); });
        // The panel whose preset failed is passed on; with &vis as context the connection ends
        // when the Visualisation is destroyed.
        connect(p, &VisSlot::PresetFailed, &vis, [&vis, p] { vis.PresetFailed(*p); });
    }
    // The request goes through the Visualisation; the window itself is hidden in ShowFullScreen,
    // on FullScreenChanged.
    connect(fullScreen_, &TForm11::LeaveRequested, &vis, &Visualisation::LeaveFullScreen);

    connect(&vis, &Visualisation::EffectsChanged, this, &VisTab::FillEffects);
    connect(&vis, &Visualisation::SelectionChanged, this, &VisTab::ShowSelection);
    connect(&vis, &Visualisation::StateChanged, this, &VisTab::ShowState);
    connect(&vis, &Visualisation::FullScreenChanged, this, &VisTab::ShowFullScreen);
    // Brings the failure line in step with the Visualisation at start.
    ShowState();
}

VisTab::~VisTab() {
    // Shutdown runs while both panels still exist: the full-screen one is deleted next, and vis_
    // only later with the tab's children.
    vis_->Shutdown();
    delete fullScreen_;
}

void VisTab::SetMusicPlaying(bool on) {
    for (VisSlot* p : {panel_, fullScreen_->Panel()}) p->SetMusicPlaying(on);
}

void VisTab::ApplyLanguage(const LanguageTable& t) {
    auto text = [&t](const char* key) { return t.LookUpText(QLatin1String(key)); };
    StartButton->setText(text("VisStart"));
    StartButton->setToolTip(text("VisStartHint"));
    StopButton->setText(text("VisStop"));
    StopButton->setToolTip(text("VisStopHint"));
    EffectsBox->setToolTip(text("VisList"));
    NextItem->setText(text("VisNextPum1"));
    PreviousItem->setText(text("VisPrevPum2"));
    effectsMenu_->setTitle(text("VisEfPum3"));
    RunItem->setText(text("VisRunPum4"));
    StopItem->setText(text("VisStopPum5"));
    fullScreenText_ = text("VisFsPum6");
    closeText_ = text("VisFsPum6N");
    // Updated here too so a language change while in full screen shows the right text at once.
    FullScreenItem->setText(vis_->FullScreen() ? closeText_ : fullScreenText_);
    failedText_ = text("VisFail");
    ShowState();
    // Button widths follow their texts' size hints, so the layout is redone.
    resizeEvent(nullptr);
}

void VisTab::FillEffects() {
    // Blocks the box's signals while it is emptied and refilled.
    const QSignalBlocker block(EffectsBox);
    EffectsBox->clear();
    effectsMenu_->clear();  // a deleted action leaves its group
    const QList<VisEffect>& effects = vis_->Effects();
    for (int i = 0; i < effects.size(); ++i) {
        EffectsBox->addItem(effects.at(i).Name);
        QAction* a = effectsMenu_->addAction(effects.at(i).Name);
        a->setCheckable(true);
        // Each item holds its effect's index; the group lists its actions in the order added,
        // which ShowSelection relies on.
        a->setData(i);
        effectsGroup_->addAction(a);
        // `i` is captured by value; with vis_ as context the connection ends with the
        // Visualisation.
        connect(a, &QAction::triggered, vis_, [this, i] { vis_->Select(i); });
    }
}

void VisTab::ShowSelection(int index) {
    const QSignalBlocker block(EffectsBox);
    // Index -1 empties the box; an index outside the menu's items leaves the menu's checks as they
    // were, e.g. index 2 of 5 checks the third item.
    EffectsBox->setCurrentIndex(index);
    const QList<QAction*> items = effectsGroup_->actions();
    if (index >= 0 && index < items.size()) items.at(index)->setChecked(true);
}

void VisTab::ShowState() {
    const QString& failed = vis_->FailedEffect();
    // With failedText_ "X" and effect "Y" the label reads "X: Y"; an empty effect name empties it.
    FailedLabel->setText(failed.isEmpty() ? QString() : failedText_ + QStringLiteral(": ") + failed);
    // Returns when visibility already matches (hidden with no failure, or shown with one); only a
    // change of visibility alters the panel's height and needs a new layout.
    if (FailedLabel->isHidden() == failed.isEmpty()) return;
    FailedLabel->setVisible(!failed.isEmpty());
    resizeEvent(nullptr);
}

void VisTab::ShowFullScreen(bool on) {
    if (on) {
        fullScreen_->ShowOn(this);
        return;
    }
    fullScreen_->hide();
    // Gives the keyboard back to the main window once the full-screen window is hidden.
    window()->activateWindow();
}

// Places the controls by hand; the event is not read, so other methods call this with nullptr.
void VisTab::resizeEvent(QResizeEvent*) {
    int x = kMargin;
    for (QPushButton* b : {StartButton, StopButton}) {
        // A button is at least 70 pixels wide, wider when its text needs it.
        const int w = qMax(70, b->sizeHint().width());
        b->setGeometry(x, kMargin, w, kRowHeight);
        x += w + kMargin;
    }
    // With buttons of 70, x is 4 + 74 + 74 = 152; a tab 600 wide gives 600 - 152 - 4 = 444,
    // bounded to 320.
    EffectsBox->setGeometry(x, kMargin, qBound(120, width() - x - kMargin, 320), kRowHeight);
    // The line naming an effect that was passed over lies under the panel.
    const int top = kMargin + kRowHeight + kMargin;
    const int message = FailedLabel->isHidden() ? 0 : kRowHeight;
    // top is 4 + 24 + 4 = 32; a tab 400 high with the line shown gives 400 - 32 - 4 - 24 = 340,
    // never below 8.
    const int panelHeight = qMax(8, height() - top - kMargin - message);
    panel_->setGeometry(kMargin, top, qMax(8, width() - 2 * kMargin), panelHeight);
    // The line sits right under the panel, with zero height while hidden.
    FailedLabel->setGeometry(kMargin, top + panelHeight, qMax(0, width() - 2 * kMargin), message);
}

}  // namespace tb
