// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ui/Options.h"

#include "app/ui/DialogFrame.h"
#include "app/DiscLayout.h"
#include "controls/kvColor.h"
#include "controls/kvShapeBtn.h"
#include "i18n/LanguageTable.h"
#include "i18n/TextRole.h"
#include "settings/SettingsStore.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>

namespace tb {

namespace {

// This function-local static holds the chooser set by SetColourChooser. It is empty until then,
// and ChooseColour falls back to QColorDialog while it is empty.
TForm9::ColourChooser& Chooser() {
    static TForm9::ColourChooser chooser;
    return chooser;
}

// Both tables are indexed by page number in the order of OptionsPage, with one key per page.
const char* const kNavKeys[kOptionsPageCount] = {"SettDlgNav1", "SettDlgNav2", "SettDlgNav3", "SettDlgNav4",
                                                 "SettDlgNav5", "SettDlgNav6", "SettDlgNav7"};
const char* const kGroupKeys[kOptionsPageCount] = {"SettDlgMain1", "SettDlgPls1", "SettDlgPlay1", "SettDlgPhoto1",
                                                   "SettDlgVideo", "SettDlgTabs1", "SettDlgFavorPls1"};
// Each table has one key per tab, so its length must equal kPlayerTabCount (3) or kVideoTabCount
// (2). ApplyLanguage loops over those counts.
const char* const kPlayerTabKeys[] = {"SettDlgPlayDisp1", "SettDlgPlay2", "SettDlgPlaySpect1"};
const char* const kVideoTabKeys[] = {"SettDlgVideoDisp", "SettDlgVideoPls"};
// Per title line: speed label, type label, and the three type items
// (edge to edge, endless, ping-pong).
const char* const kSpeedKeys[2] = {"SettDlgPlayDisp8", "SettDlgVideoDisp3"};
// Index 0 of these tables is the player's title line and index 1 the video one, as in SpeedBoxes
// and TypeBoxes.
const char* const kTypeKeys[2] = {"SettDlgPlayDisp9", "SettDlgVideoDisp4"};
const char* const kTypeItemKeys[2][3] = {{"SettDlgPlayDisp11", "SettDlgPlayDisp10", "SettDlgPlayDisp12"},
                                         {"SettDlgVideoDisp6", "SettDlgVideoDisp5", "SettDlgVideoDisp7"}};

constexpr int kPlayerTabCount = 3;
constexpr int kVideoTabCount = 2;

// The index in areas_ of a page or of one tab of a tabbed page.
int AreaIndex(OptionsPage page, int tab) {
    // The loop counts the layouts owned by every page before `page`: 3 for Player, 2 for Video and
    // 1 for any other page. This mirrors the order in which the constructor appends to areas_. For
    // example, if Player were page 2, page 3 would start at 1 + 1 + 3 = 5.
    const int p = int(page);
    int index = 0;
    for (int i = 0; i < p; ++i)
        index += OptionsPage(i) == OptionsPage::Player ? kPlayerTabCount
                 : OptionsPage(i) == OptionsPage::Video ? kVideoTabCount
                                                        : 1;
    // A tab of -1, used for untabbed pages, is clamped to 0, giving the page's only area.
    return index + qMax(0, tab);
}

}  // namespace

// Passing an empty function brings back the standard colour dialog.
void TForm9::SetColourChooser(ColourChooser chooser) { Chooser() = std::move(chooser); }

TForm9::TForm9(UserSettings& settings, SettingsStore& store, const DiscLayout& layout,
               const LanguageTable& language, QWidget* parent)
    : QDialog(parent), settings_(settings), store_(store), layout_(layout), language_(language) {
    MakeDialogFrame(this);
    // Window-modal blocks only the parent window, not the whole application.
    setWindowModality(Qt::WindowModal);
    // The designed size; a language whose captions are longer widens it (the
    // layout's minimum size holds).
    resize(600, 430);

    Navigation = new QListWidget(this);
    Navigation->setFixedWidth(140);
    Navigation->setSpacing(2);
    // The items start empty; ApplyLanguage gives them their texts at every showing.
    for (int i = 0; i < kOptionsPageCount; ++i) Navigation->addItem(QString());
    Pages = new QStackedWidget(this);
    // The page loop below fills these in; they stay null if no tabbed page exists.
    PlayerTabs = nullptr;
    VideoTabs = nullptr;

    // One group per page; the Player and Video groups hold tabs.
    for (int p = 0; p < kOptionsPageCount; ++p) {
        // On tabbed pages, the group's own layout holds only the tab widget, and each tab's layout
        // becomes an area. On other pages, the group's layout is the area. Areas are appended in
        // page order, which AreaIndex relies on.
        auto* group = new QGroupBox(Pages);
        auto* box = new QVBoxLayout(group);
        groups_.append(group);
        Pages->addWidget(group);
        const OptionsPage page = OptionsPage(p);
        if (page == OptionsPage::Player || page == OptionsPage::Video) {
            auto* tabs = new QTabWidget(group);
            box->addWidget(tabs);
            (page == OptionsPage::Player ? PlayerTabs : VideoTabs) = tabs;
            const int count = page == OptionsPage::Player ? kPlayerTabCount : kVideoTabCount;
            for (int t = 0; t < count; ++t) {
                auto* tab = new QWidget(tabs);
                areas_.append(new QVBoxLayout(tab));
                tabs->addTab(tab, QString());
            }
        } else {
            areas_.append(box);
        }
    }

    // One check box is made per OptionChecks() entry, in order. Checks[i], notes_[i] and
    // state_.Checks[i] therefore share an index.
    for (const OptionCheck& c : OptionChecks()) {
        QVBoxLayout* area = Area(c.page, c.tab);
        auto* check = new QCheckBox(area->parentWidget());
        area->addWidget(check);
        Checks.append(check);
        // Checks without a note push nullptr, so notes_ stays aligned with Checks.
        QLabel* note = nullptr;
        if (c.note) {
            note = new QLabel(area->parentWidget());
            note->setWordWrap(true);
            // The 22-pixel left margin puts the note under the check box's text. Disabling the
            // label greys it.
            note->setContentsMargins(22, 0, 0, 4);
            note->setEnabled(false);
            area->addWidget(note);
        }
        notes_.append(note);
    }

    // The swatches in a grid of two columns under the check boxes.
    QHash<QVBoxLayout*, QGridLayout*> grids;
    const auto& colours = OptionColours();
    for (int i = 0; i < int(colours.size()); ++i) {
        QVBoxLayout* area = Area(colours[i].page, colours[i].tab);
        // This binds a reference into the hash: the first swatch of an area creates its grid and
        // stores it there, and later swatches reuse it.
        QGridLayout*& grid = grids[area];
        if (!grid) {
            grid = new QGridLayout;
            grid->setHorizontalSpacing(8);
            grid->setColumnStretch(1, 1);
            grid->setColumnStretch(3, 1);
            area->addLayout(grid);
        }
        // Each swatch adds two widgets, so count/2 is the number of swatches already in this grid.
        // Swatch n goes to row n/2, in column pair (n%2)*2. For example, n = 3 lands in row 1,
        // columns 2 and 3. Columns 1 and 3 stretch, so the labels take the spare width.
        const int n = grid->count() / 2;
        auto* swatch = new TkvShapeBtn(area->parentWidget());
        swatch->setFixedSize(25, 17);
        swatch->setCursor(Qt::PointingHandCursor);
        auto* label = new QLabel(area->parentWidget());
        grid->addWidget(swatch, n / 2, (n % 2) * 2);
        grid->addWidget(label, n / 2, (n % 2) * 2 + 1);
        Swatches.append(swatch);
        swatchLabels_.append(label);
        // The lambda captures i, so a click knows which colour of OptionColours() to change.
        connect(swatch, &TkvShapeBtn::OnClick, this, [this, i] { ChooseColour(i); });
    }

    // Speed and type of each title line, on its display tab.
    for (int line = 0; line < 2; ++line) {
        QVBoxLayout* area = Area(line == 0 ? OptionsPage::Player : OptionsPage::Video,
                                 line == 0 ? kPlayerDisplay : kVideoDisplay);
        auto* grid = new QGridLayout;
        speedLabels_[line] = new QLabel(area->parentWidget());
        typeLabels_[line] = new QLabel(area->parentWidget());
        SpeedBoxes[line] = new QComboBox(area->parentWidget());
        TypeBoxes[line] = new QComboBox(area->parentWidget());
        // The items read "1" to N, where N is the number of entries in kSpeeds. The index stays -1
        // until ShowState selects one.
        for (int i = 1; i <= int(OptionsState::kSpeeds.size()); ++i) SpeedBoxes[line]->addItem(QString::number(i));
        SpeedBoxes[line]->setCurrentIndex(-1);
        for (int i = 0; i < 3; ++i) TypeBoxes[line]->addItem(QString());
        grid->addWidget(speedLabels_[line], 0, 0);
        grid->addWidget(SpeedBoxes[line], 0, 1);
        grid->addWidget(typeLabels_[line], 1, 0);
        grid->addWidget(TypeBoxes[line], 1, 1);
        grid->setColumnStretch(2, 1);
        area->addSpacing(8);
        area->addLayout(grid);
    }
    // The discs whose remote-control library may run, on the main page.
    {
        // Tab -1 resolves to the main page's own area.
        QVBoxLayout* area = Area(OptionsPage::Main, -1);
        RemoteGroup = new QGroupBox(area->parentWidget());
        auto* box = new QHBoxLayout(RemoteGroup);
        RemoteDiscs = new QListWidget(RemoteGroup);
        RemoteDiscs->setMaximumHeight(72);
        MarkAsData(RemoteDiscs);   // folder paths
        RemoteRevoke = new QPushButton(RemoteGroup);
        box->addWidget(RemoteDiscs, 1);
        box->addWidget(RemoteRevoke, 0, Qt::AlignTop);
        area->addSpacing(8);
        area->addWidget(RemoteGroup);
        connect(RemoteRevoke, &QPushButton::clicked, this, &TForm9::RevokeRemote);
        // Remove is enabled only while a row is selected.
        connect(RemoteDiscs, &QListWidget::currentRowChanged, this,
                [this](int row) { RemoteRevoke->setEnabled(row >= 0); });
    }
    // Loudness levelling, on the player's playing tab.
    {
        QVBoxLayout* area = Area(OptionsPage::Player, kPlayerPlayback);
        LoudnessGroup = new QGroupBox(area->parentWidget());
        auto* grid = new QGridLayout(LoudnessGroup);
        loudnessModeLabel_ = new QLabel(LoudnessGroup);
        LoudnessMode = new QComboBox(LoudnessGroup);
        // The four items get their texts from ApplyLanguage in the order off, track, album, auto.
        // ShowState and Ok convert between the item index and LevellingMode with plain casts.
        for (int i = 0; i < 4; ++i) LoudnessMode->addItem(QString());
        loudnessPreampLabel_ = new QLabel(LoudnessGroup);
        LoudnessPreamp = new QDoubleSpinBox(LoudnessGroup);
        // The pre-amp range is -12 to +12 dB, in 0.5 dB steps with one decimal.
        LoudnessPreamp->setRange(-12.0, 12.0);
        LoudnessPreamp->setDecimals(1);
        LoudnessPreamp->setSingleStep(0.5);
        LoudnessPreamp->setSuffix(QStringLiteral(" dB"));
        LoudnessNoClip = new QCheckBox(LoudnessGroup);
        grid->addWidget(loudnessModeLabel_, 0, 0);
        grid->addWidget(LoudnessMode, 0, 1);
        grid->addWidget(loudnessPreampLabel_, 1, 0);
        grid->addWidget(LoudnessPreamp, 1, 1);
        grid->addWidget(LoudnessNoClip, 2, 0, 1, 2);
        grid->setColumnStretch(2, 1);
        area->addSpacing(8);
        area->addWidget(LoudnessGroup);
    }
    // The stretch is added after every widget, so each area's contents stay packed at the top.
    for (QVBoxLayout* area : areas_) area->addStretch(1);

    OkButton = new QPushButton(this);
    CancelButton = new QPushButton(this);
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &TForm9::Ok);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Row -1 (no current row) is ignored. Otherwise the choice is kept in state_.Page, which
    // ShowState restores at the next showing.
    connect(Navigation, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0) return;
        Pages->setCurrentIndex(row);
        state_.Page = row;
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* right = new QVBoxLayout;
    right->addWidget(Pages, 1);
    right->addLayout(buttons);
    auto* main = new QHBoxLayout(this);
    main->addWidget(Navigation);
    main->addLayout(right, 1);
}

QVBoxLayout* TForm9::Area(OptionsPage page, int tab) { return areas_.at(AreaIndex(page, tab)); }

// The order matters. Texts are set first. The current speed indices are then saved for the
// kept-selection case. Next, state_.Show loads the stored options, ShowState draws them and the
// disc list is rebuilt. Finally, open() returns at once, and the results arrive later through Ok,
// done and the signals.
void TForm9::ShowOptions(int titleInterval, int videoInterval) {
    ApplyLanguage();
    // A speed list keeps what it showed when the interval is not one of its own.
    for (int line = 0; line < 2; ++line) state_.SpeedItems[line] = SpeedBoxes[line]->currentIndex();
    state_.Show(store_, layout_.OptionsKey(), settings_, titleInterval, videoInterval);
    ShowState();
    ShowRemoteDiscs();
    open();
}

void TForm9::ApplyLanguage() {
    // Checks that carry an English text use it when the table lacks the key. The other checks, and
    // the fixed keys, use a plain lookup.
    const LanguageTable& t = language_;
    auto text = [&t](const char* key) { return t.LookUpText(QLatin1String(key)); };
    setWindowTitle(text("SettDlg"));
    for (int i = 0; i < kOptionsPageCount; ++i) {
        Navigation->item(i)->setText(text(kNavKeys[i]));
        groups_.at(i)->setTitle(text(kGroupKeys[i]));
    }
    for (int i = 0; i < kPlayerTabCount; ++i) PlayerTabs->setTabText(i, text(kPlayerTabKeys[i]));
    for (int i = 0; i < kVideoTabCount; ++i) VideoTabs->setTabText(i, text(kVideoTabKeys[i]));
    const auto& checks = OptionChecks();
    for (int i = 0; i < Checks.size(); ++i) {
        Checks.at(i)->setText(checks[i].english ? t.LookUpTextOr(QLatin1String(checks[i].caption),
                                                                 QString::fromUtf8(checks[i].english))
                                                : text(checks[i].caption));
        if (notes_.at(i)) notes_.at(i)->setText(text(checks[i].note));
    }
    const auto& colours = OptionColours();
    for (int i = 0; i < swatchLabels_.size(); ++i) swatchLabels_.at(i)->setText(text(colours[i].label));
    for (int line = 0; line < 2; ++line) {
        speedLabels_[line]->setText(text(kSpeedKeys[line]));
        typeLabels_[line]->setText(text(kTypeKeys[line]));
        for (int i = 0; i < 3; ++i) TypeBoxes[line]->setItemText(i, text(kTypeItemKeys[line][i]));
    }
    // The remote and loudness texts each have an English fallback given here.
    RemoteGroup->setTitle(
        t.LookUpTextOr(QStringLiteral("RemoteAllowedList"), QStringLiteral("Discs whose remote-control library may run")));
    RemoteRevoke->setText(t.LookUpTextOr(QStringLiteral("RemoteRevoke"), QStringLiteral("Remove")));
    LoudnessGroup->setTitle(t.LookUpTextOr(QStringLiteral("LevellingGroup"), QStringLiteral("Loudness")));
    loudnessModeLabel_->setText(t.LookUpTextOr(QStringLiteral("LevellingMode"), QStringLiteral("Levelling:")));
    // These keys and texts must stay in LoudnessMode's item order.
    const char* const modeKeys[4] = {"LevellingOff", "LevellingTrack", "LevellingAlbum", "LevellingAuto"};
    const char* const modeTexts[4] = {"Off", "Track gain", "Album gain", "Auto (album or track)"};
    for (int i = 0; i < 4; ++i)
        LoudnessMode->setItemText(i, t.LookUpTextOr(QLatin1String(modeKeys[i]), QLatin1String(modeTexts[i])));
    loudnessPreampLabel_->setText(t.LookUpTextOr(QStringLiteral("LevellingPreamp"), QStringLiteral("Pre-amp:")));
    LoudnessNoClip->setText(
        t.LookUpTextOr(QStringLiteral("LevellingNoClip"), QStringLiteral("Prevent clipping (lower the gain by the peak)")));
    OkButton->setText(text("SettDlgOk"));
    CancelButton->setText(text("SettDlgCan"));
}

void TForm9::ShowState() {
    {
        // The blocker stops currentRowChanged from firing, so the navigation lambda does not run.
        // The page is then set directly.
        const QSignalBlocker block(Navigation);
        Navigation->setCurrentRow(state_.Page);
    }
    Pages->setCurrentIndex(state_.Page);
    for (int line = 0; line < 2; ++line) {
        // A speed index of -1 leaves the speed list with no selection.
        SpeedBoxes[line]->setCurrentIndex(state_.SpeedItems[line]);
        TypeBoxes[line]->setCurrentIndex(state_.TypeItems[line]);
    }
    // state_.Checks needs at least one entry per check box, since at() is indexed by the check's
    // position.
    for (int i = 0; i < Checks.size(); ++i) Checks.at(i)->setChecked(state_.Checks.at(i));
    LoudnessMode->setCurrentIndex(int(state_.Levelling.mode));
    LoudnessPreamp->setValue(state_.Levelling.preampDb);
    LoudnessNoClip->setChecked(state_.Levelling.preventClipping);
    for (int i = 0; i < Swatches.size(); ++i)
        Swatches.at(i)->SetBrush(QBrush(ColorFromRgbValue(quint32(state_.Colours.at(i)))));
}

void TForm9::ShowRemoteDiscs() {
    // The list is rebuilt from remotes_. After clear() no row is current, so Remove ends up
    // disabled.
    RemoteDiscs->clear();
    for (const RemoteTrustEntry& e : remotes_.AllowedDiscs()) {
        // The visible text uses native separators; the path as stored stays in UserRole for
        // Forget.
        auto* item = new QListWidgetItem(QDir::toNativeSeparators(e.Disc), RemoteDiscs);
        item->setData(Qt::UserRole, e.Disc);
        item->setToolTip(QDir::toNativeSeparators(e.Library));
    }
    RemoteRevoke->setEnabled(RemoteDiscs->currentRow() >= 0);
}

void TForm9::RevokeRemote() {
    const QListWidgetItem* item = RemoteDiscs->currentItem();
    // Without a selected row there is nothing to take back.
    if (!item) return;
    // At once, as the answer to the question was: the disc asks again at its
    // next start.
    if (!remotes_.Forget(item->data(Qt::UserRole).toString())) emit WriteFailed();
    // The list is redrawn whether or not Forget succeeded.
    ShowRemoteDiscs();
}

void TForm9::ChooseColour(int index) {
    // The flag is set before the dialog opens, so even a cancelled choice marks the colours as
    // touched.
    state_.ColoursTouched = true;
    const QColor start = ColorFromRgbValue(quint32(state_.Colours.at(index)));
    // A chooser set through SetColourChooser answers if present; otherwise the standard dialog
    // does.
    const QColor chosen = Chooser() ? Chooser()(start, this) : QColorDialog::getColor(start, this);
    if (!chosen.isValid()) return;  // cancelled: the colour stays
    // The new value goes into the state along with settings_. The swatch and the window update
    // now, before OK.
    state_.ChooseColour(index, qint32(RgbValueFromColor(chosen)), settings_);
    Swatches.at(index)->SetBrush(QBrush(chosen));
    emit ColoursChanged();
}

void TForm9::Ok() {
    // OK copies every widget back into state_, the reverse of ShowState.
    for (int i = 0; i < Checks.size(); ++i) state_.Checks.at(i) = Checks.at(i)->isChecked();
    for (int line = 0; line < 2; ++line) {
        state_.SpeedItems[line] = SpeedBoxes[line]->currentIndex();
        // A type box without a selection counts as item 0.
        state_.TypeItems[line] = qMax(0, TypeBoxes[line]->currentIndex());
    }
    // The mode is clamped to 0..3, so no selection (-1) becomes mode 0.
    state_.Levelling.mode = LevellingMode(qBound(0, LoudnessMode->currentIndex(), 3));
    state_.Levelling.preampDb = LoudnessPreamp->value();
    state_.Levelling.preventClipping = LoudnessNoClip->isChecked();
    // The settings change whether or not they could be written.
    if (!state_.Ok(settings_, store_, layout_)) emit WriteFailed();
    // This is emitted even when writing failed, because the settings themselves already changed.
    emit OptionsApplied();
    accept();
}

void TForm9::done(int result) {
    // OK (through accept) and Cancel (through reject) both end here. state_.Close runs only while
    // the dialog is visible, so a done() on a hidden dialog writes nothing.
    if (isVisible() && !state_.Close(store_, layout_.OptionsKey())) emit WriteFailed();
    QDialog::done(result);
}

}  // namespace tb
