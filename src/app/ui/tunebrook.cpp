// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/tunebrook.h"
#include "playback/LoudnessLibrary.h"

#include "app/RecentDiscs.h"
#include "app/StartupTrace.h"
#include "app/ui/StartPage.h"
#include "app/WindowGeometry.h"
#include "app/ui/Pictures.h"
#include "app/ui/TabCaptions.h"
#include "controls/kvButton.h"
#include "collection/Collection.h"
#include "collection/ui/SelectorBar.h"
#include "collection/ui/SelectorSync.h"
#include "collection/ui/SongListView.h"
#include "collection/ui/TotalTimeLabel.h"
#include "favourites/FavouritesList.h"
#include "favourites/ui/FavouritesTab.h"
#include "media/PhotoAlbum.h"
#include "media/Wallpaper.h"
#include "media/ui/PhotosTab.h"
#include "media/ui/VideoTab.h"
#include "media/ui/VisTab.h"
#include "media/ui/FullScreenViewer.h"
#include "media/ui/HelpWindow.h"
#include "media/ui/PerformerTab.h"
#include "media/ui/TextsTab.h"
#include "playback/AudioSystem.h"
#include "playback/Equaliser.h"
#include "playback/PlaybackEngine.h"
#include "playback/ui/EqualiserPanel.h"
#include "playback/TrackInfo.h"
#include "playback/ui/PlayerBinding.h"
#include "playback/ui/PlayerPanel.h"
#include "playback/ui/TagInfo.h"
#include "settings/ui/AboutForm.h"
#include "settings/ui/ConfirmForm.h"
#include "settings/ui/Skin.h"
#include "i18n/TextRole.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QToolButton>

namespace tb {

namespace {

TForm1::MessageHook& Hook() {
    static TForm1::MessageHook hook;
    return hook;
}

constexpr int kLeftWidth = 260;
constexpr int kPlayerHeight = 139;
constexpr int kToolbarHeight = 79;
constexpr int kStatusHeight = 18;

bool g_terminating = false;
// The OK button of the program's messages, in the current language.
QString g_okText;

}  // namespace

void TForm1::SetMessageHook(MessageHook hook) { Hook() = std::move(hook); }

void TForm1::RequestTermination() { g_terminating = true; }

bool TForm1::Terminating() { return g_terminating; }

void TForm1::ShowMessage(const QString& text, bool error) {
    if (g_terminating) return;
    if (Hook()) {
        Hook()(text);
        return;
    }
    QApplication::beep();
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information, QString(), text,
                    QMessageBox::Ok);
    if (!g_okText.isEmpty()) box.button(QMessageBox::Ok)->setText(g_okText);
    box.exec();
}

TForm1::TForm1(std::unique_ptr<Session> session, QWidget* parent)
    : QWidget(parent), session_(std::move(session)) {
    FormCreate();
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::FormCreate() {
    // The sound output: default device, 44.1 kHz, one second of buffer. The
    // sound card and the audio libraries open after the first paint (or with
    // the first song, if that comes first).
    AudioSystem::OpenOutput();
    StartupMark("audio started");

    // Config.ini, then colours, fonts and options, then the other settings.
    session_->Load();
    collection_ = std::make_unique<Collection>(*session_);
    const DiscLayout& layout = session_->Layout();
    // The disc's title names the application (a present but empty TitleText
    // leaves it unnamed) and captions the window.
    QGuiApplication::setApplicationDisplayName(layout.ApplicationTitle);
    setWindowTitle(layout.DiscTitle);
    StartupMark("settings read");

    BuildLayout();
    StartupMark("layout");
    BuildMainMenu();
    BuildDiscMenu();
    ApplySettingsToControls();
    StartupMark("menus, controls");

    // The player: the engine plays the collection's lists; the binding draws
    // its state on the display and hands it the user's clicks.
    engine_ = new PlaybackEngine(*collection_, eq_, this);
    // Loudness levelling: what the tags, CUE sheets and the cache know comes
    // at once; what they do not is measured in the background, the song
    // that plays first, then the rest of its album, and the song glides to
    // its gain when its figures arrive.
    loudness_ = new LoudnessLibrary({}, this);
    engine_->SetLoudnessLookup([this](const LoudnessKey& key) {
        const QList<LoudnessKey> album = engine_->AlbumKeysOf(key);
        const LoudnessFigures figures = loudness_->Known(key, album);
        if (engine_->Levelling().mode != LevellingMode::Off && (!figures.trackGainDb || !figures.albumGainDb))
            loudness_->Want(key, album);
        return figures;
    });
    connect(loudness_, &LoudnessLibrary::Measured, engine_,
            [this](const LoudnessKey& key, const LoudnessFigures&) { engine_->LoudnessChanged(key); });
    collection_->SetPlayback(engine_);
    binding_ = new PlayerBinding(*player_, *engine_, *collection_);
    connect(binding_, &PlayerBinding::TrackInfoRequested, this, &TForm1::ShowPlayingTrackInfo);
    BuildPlayerKeys();
    StartupMark("player");
    connect(engine_, &PlaybackEngine::ListsRepaint, songList_->viewport(), qOverload<>(&QWidget::update));
    connect(engine_, &PlaybackEngine::SongStarted, songList_->viewport(), qOverload<>(&QWidget::update));
    connect(engine_, &PlaybackEngine::ScrollToRow, this, [this](int row) {
        if (!session_->ShowBrowse) songList_->scrollTo(songList_->model()->index(row, 0));
    });
    BuildFavourites();
    StartupMark("favourites");
    BuildPhotos();
    StartupMark("photos");
    ConnectVideo();
    ConnectVis();
    StartupMark("video");
    BuildTexts();
    StartupMark("texts");
    BuildOptions();
    StartupMark("options");

    // The language submenu, then the language: the table is loaded (with the
    // old-version warning when due) and the window captioned from it.
    const AppliedLanguage applied = session_->StartLanguage();
    BuildLanguageMenu();
    if (applied.warnOldVersion) ShowMessage(applied.warningText, false);
    if (applied.warnNoKnownKey) ShowMessage(applied.noKnownKeyText, false);
    ApplyLanguage();
    StartupMark("language");

    // Performers and albums; this also builds the first song list, shuffled
    // when random order was on in the last run.
    collection_->Lists().RandomOn = session_->Settings().RndPlayOn == 1;
    collection_->ScanPerformers();
    StartupMark("performers");
    BuildExternal();
    StartupMark("external");
    ScanVisPlugins();
    StartupMark("visualisations");

    // Every run starts with the built-in skin.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) ApplyBuiltinSkin(*app);
    StartupMark("skin");

    CheckDiscLayout();
    StartupMark("disc layout checked");
}

void TForm1::BuildLayout() {
    setMinimumHeight(kDesignedHeight);
    leftColumn_ = new QWidget(this);
    leftColumn_->setGeometry(0, 0, kLeftWidth, kDesignedHeight);

    player_ = new PlayerPanel(leftColumn_);
    player_->move(0, 0);
    selectors_ = new SelectorBar(leftColumn_);
    selectors_->move(0, kPlayerHeight);

    favourites_ = std::make_unique<FavouritesList>(*session_);
    songList_ = new SongListView(*collection_, leftColumn_);
    songList_->setGeometry(1, 219, 258, 299);
    songList_->setFrameShape(QFrame::NoFrame);

    connect(collection_.get(), &Collection::SelectorsChanged, this,
            [this] { MirrorSelectors(selectors_->PerformerBox, selectors_->AlbumBox, *collection_); });
    connect(collection_.get(), &Collection::MarksChanged, this,
            [this] { ApplySelectorMarkers(selectors_->PerformerBox, selectors_->AlbumBox, *collection_); });
    connect(selectors_->PerformerBox, &QComboBox::activated, collection_.get(), &Collection::PerformerPicked);
    connect(selectors_->AlbumBox, &QComboBox::activated, collection_.get(), &Collection::AlbumPicked);
    connect(collection_.get(), &Collection::TotalTimeChanged, this, &TForm1::UpdateStatusLine);
    connect(collection_.get(), &Collection::BusyChanged, this, [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    connect(collection_.get(), &Collection::RandomChanged, this, [this](bool on) {
        UserSettings& s = session_->Settings();
        s.RndPlayOn = on ? 1 : 0;
        player_->ShowModes(s.EqOn, s.PlayLoopOn, on);
    });

    // The equaliser panel takes the top of the song list's place while it
    // is shown; the list keeps the rest (FitSongList).
    eq_ = new Equaliser(nullptr, this);
    confirm_ = new TConfirmForm(session_->Language().Table(), this);
    connect(player_->EqButton, &TkvButton::OnClick, this, [this] { EqPanel()->ToggleVisible(); });
    connect(eq_, &Equaliser::Switched, this, [this](bool on) {
        UserSettings& s = session_->Settings();
        s.EqOn = on;
        player_->ShowModes(on, s.PlayLoopOn, s.RndPlayOn == 1);
    });

    // A click on the status line switches between the clock and the total time.
    statusLine_ = new TotalTimeLabel(leftColumn_);
    statusLine_->setGeometry(1, 518, 259, kStatusHeight);
    connect(statusLine_, &TotalTimeLabel::Clicked, this, [this] {
        collection_->ToggleTimeMode();
        UpdateStatusLine();
    });

    compactToggle_ = new QToolButton(this);
    compactToggle_->setGeometry(kLeftWidth, kPlayerHeight + 44, 9, 32);
    compactToggle_->setAutoRaise(true);
    compactToggle_->setFocusPolicy(Qt::NoFocus);
    compactToggle_->setIconSize(QSize(7, 17));
    compactToggle_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    connect(compactToggle_, &QToolButton::clicked, this, &TForm1::ToggleCompactWidth);

    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(true);
    for (int i = 0; i < kTabCount; ++i) {
        QWidget* page = i == kTabFavourites ? favouritesTab_ = new FavouritesTab(*favourites_, tabs_)
                        : i == kTabPhotos   ? MakePhotosTab(tabs_)
                        : i == kTabTexts    ? textsTab_ = new TextsTab(tabs_)
                        : i == kTabAbout    ? performerTab_ = new PerformerTab(session_->Layout().ProgramFolder, tabs_)
                        : i == kTabVideo    ? BuildVideo(tabs_)
                        : i == kTabVisual   ? BuildVis(tabs_)
                                            : new QWidget(tabs_);
        page->setAutoFillBackground(true);
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, QColor(0x17, 0x18, 0x1b));
        page->setPalette(pal);
        tabPages_.append(page);
        tabs_->addTab(page, QString());
    }

    // The clock's text changes once a second: its timer wakes just after
    // each second begins (see UpdateStatusLine).
    clockTimer_ = new QTimer(this);
    clockTimer_->setSingleShot(true);
    clockTimer_->setTimerType(Qt::PreciseTimer);
    connect(clockTimer_, &QTimer::timeout, this, &TForm1::UpdateStatusLine);

    resize(kFullWidth, kDesignedHeight);
}

QMenu* TForm1::MainMenu() const { return mainMenu_->Menu(); }

EqualiserPanel* TForm1::EqPanel() {
    // Made when first shown (the button, or shown when the last run closed).
    if (!equaliserPanel_) {
        equaliserPanel_ = new EqualiserPanel(*eq_, session_->Store(), session_->Language().Table(), confirm_,
                                             leftColumn_, this);
        equaliserPanel_->setGeometry(1, 217, 260, 185);
        equaliserPanel_->hide();
        equaliserPanel_->ApplyLanguage();
        connect(equaliserPanel_, &EqualiserPanel::VisibilityChanged, this, [this](bool shown) {
            session_->Settings().EqVisible = shown;
            if (shown) equaliserPanel_->raise();
            FitSongList();
        });
    }
    return equaliserPanel_;
}

TForm2* TForm1::About() {
    if (!about_) about_ = new TForm2(session_->Language(), this);
    return about_;
}

TForm3* TForm1::TrackInfoDialog() {
    if (!trackInfo_) trackInfo_ = new TForm3(session_->Language().Table(), this);
    return trackInfo_;
}

void TForm1::BuildMainMenu() {
    // One menu serves the menu button and the song list's right click.
    mainMenu_ = new SongListMenu(*collection_, this);
    mainMenu_->Attach(songList_);
    languageMenu_ = mainMenu_->Language;
    // Language names, but for the built-in entry.
    MarkAsData(languageMenu_);
    // The built-in skin is the only one; choosing it re-applies it and
    // remembers that no skin file is in use.
    connect(mainMenu_->SkinBuiltin, &QAction::triggered, this, [this] {
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) ApplyBuiltinSkin(*app);
        session_->Settings().SkinFile.clear();
    });
    // The track information and about dialogs are made when first opened.
    mainMenu_->TrackInfo->setEnabled(true);
    connect(mainMenu_->TrackInfo, &QAction::triggered, this, &TForm1::ShowTrackInfo);
    mainMenu_->About->setEnabled(true);
    connect(mainMenu_->About, &QAction::triggered, this, [this] { About()->open(); });
    // Help opens the disc's own help page with the desktop's handler, when the
    // disc has one; the browse button opens the disc folder in the file manager.
    // A desktop with no program for the help page gets it in a window of our
    // own (the web view of the performer pages); one with no file manager,
    // or with no web view either, is told so.
    auto sayNoProgram = [this](const QString& path) {
        ShowMessage(Text("OpenFail") + QLatin1Char('\n') + QDir::toNativeSeparators(path), false);
    };
    auto open = [sayNoProgram](const QString& path) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) sayNoProgram(path);
    };
    auto openHelp = [this, sayNoProgram] {
        const QString help = session_->Layout().ProgramFolder + QStringLiteral("bin/help.htm");
        if (!QFileInfo::exists(help) || QDesktopServices::openUrl(QUrl::fromLocalFile(help))) return;
        auto* window = findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
        if (!window) {
            window = new HelpWindow(session_->Layout().ProgramFolder, this);
            connect(window, &HelpWindow::OpenOutside, this, &TForm1::OpenWithDesktop);
        }
        if (!window->ShowPage(help, Text("HelpPum"))) sayNoProgram(help);
    };
    mainMenu_->Help->setEnabled(true);
    connect(mainMenu_->Help, &QAction::triggered, this, openHelp);
    connect(selectors_->HelpButton, &QToolButton::clicked, this, openHelp);
    connect(selectors_->BrowseButton, &QToolButton::clicked, this,
            [this, open] { open(session_->Layout().ProgramFolder); });
    connect(selectors_->MenuButton, &QToolButton::clicked, this, [this] {
        QToolButton* b = selectors_->MenuButton;
        MainMenu()->popup(b->mapToGlobal(QPoint(0, b->height())));
    });
}

void TForm1::BuildDiscMenu() {
    // Changing discs comes first in the main menu.
    QMenu* menu = MainMenu();
    QAction* first = menu->actions().value(0);
    openDiscAction_ = new QAction(menu);
    connect(openDiscAction_, &QAction::triggered, this, [this] { emit DiscOpenRequested(QString()); });
    recentMenu_ = new QMenu(menu);
    MarkAsData(recentMenu_);
    // The list changes while the window is open (another copy opened a disc).
    connect(menu, &QMenu::aboutToShow, this, &TForm1::FillRecentMenu);
    menu->insertAction(first, openDiscAction_);
    menu->insertMenu(first, recentMenu_);
    menu->insertSeparator(first);
    setAcceptDrops(true);
}

void TForm1::SetRecentDiscs(RecentSource source) {
    recentSource_ = std::move(source);
    FillRecentMenu();
}

void TForm1::FillRecentMenu() {
    recentMenu_->clear();
    const QList<RecentDisc> discs = recentSource_ ? recentSource_() : QList<RecentDisc>();
    const QString here = QDir::cleanPath(session_->Layout().ProgramFolder);
    for (const RecentDisc& disc : discs) {
        if (disc.path == here) continue;
        QAction* a = recentMenu_->addAction(disc.title + QStringLiteral("  —  ") + disc.path);
        a->setEnabled(QFileInfo(disc.path).isDir());
        connect(a, &QAction::triggered, this, [this, path = disc.path] { emit DiscOpenRequested(path); });
    }
    recentMenu_->menuAction()->setEnabled(!recentMenu_->isEmpty());
}

void TForm1::SetStartSong(const QString& path) { startSong_ = path; }

void TForm1::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls() && !DroppedPath(e->mimeData()->urls()).isEmpty()) e->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* e) {
    const QString path = DroppedPath(e->mimeData()->urls());
    if (path.isEmpty()) return;
    e->acceptProposedAction();
    emit DiscOpenRequested(path);
}

void TForm1::BuildLanguageMenu() {
    languageMenu_->clear();
    delete languageGroup_;
    languageGroup_ = new QActionGroup(this);
    languageGroup_->setExclusive(true);
    const auto& entries = session_->Language().Menu().Entries();
    for (int i = 0; i < entries.size(); ++i) {
        QAction* a = languageMenu_->addAction(entries.at(i).caption);
        a->setCheckable(true);
        a->setChecked(entries.at(i).checked);
        a->setData(i);
        languageGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { ChooseLanguage(i); });
    }
}

void TForm1::ChooseLanguage(int index) {
    const auto applied = session_->ChooseLanguage(index);
    if (!applied) return;
    if (applied->warnOldVersion) ShowMessage(applied->warningText, false);
    if (applied->warnNoKnownKey) ShowMessage(applied->noKnownKeyText, false);
    ApplyLanguage();
}

void TForm1::ApplyLanguage() {
    const LanguageTable& t = session_->Language().Table();
    player_->ApplyLanguage(t);
    binding_->Refresh();  // the volume read-out with the new volume word
    selectors_->ApplyLanguage(t);
    favouritesTab_->ApplyLanguage(t);
    photosTab_->ApplyLanguage(t);
    videoTab_->ApplyLanguage(t);
    visTab_->ApplyLanguage(t);
    textsTab_->ApplyLanguage(t);
    performerTab_->ApplyLanguage(t);
    if (equaliserPanel_) equaliserPanel_->ApplyLanguage();

    mainMenu_->ApplyLanguage(t);
    openDiscAction_->setText(t.LookUpTextOr(QStringLiteral("OpenDiscPum"), QStringLiteral("Open disc…")));
    recentMenu_->setTitle(t.LookUpTextOr(QStringLiteral("RecentDiscsPum"), QStringLiteral("Recent discs")));

    // The language submenu: the built-in entry's caption and the checks.
    const auto& entries = session_->Language().Menu().Entries();
    const QList<QAction*> actions = languageGroup_->actions();
    for (int i = 0; i < actions.size() && i < entries.size(); ++i) {
        actions.at(i)->setText(entries.at(i).caption);
        actions.at(i)->setChecked(entries.at(i).checked);
    }

    // The last items of the selectors follow the language at once.
    collection_->ApplyLanguage();

    static const char* const tabKeys[kTabCount] = {"PhotoPage", "TextsPage", "AboutArtPage",
                                                    "VideoPage", "VisPage", "FavorPage"};
    for (int i = 0; i < kTabCount; ++i) tabs_->setTabText(i, Text(tabKeys[i]));
    FitTabCaptions(tabs_);
    UpdateStatusLine();
    g_okText = Text("MsgOk");

    // Windows and dialogs that are open take the new texts at once; the
    // others read them when they are next shown.
    if (fullScreen_->IsOpen()) fullScreen_->ApplyLanguage();
    if (about_ && about_->isVisible()) about_->ShowTexts();
    if (trackInfo_ && trackInfo_->isVisible()) trackInfo_->ApplyLanguage();
}

QString TForm1::Text(const char* key) const {
    return session_->Language().Table().LookUpText(QLatin1String(key));
}

void TForm1::ApplySettingsToControls() {
    const UserSettings& s = session_->Settings();
    player_->ApplySettings(s);
    eq_->LoadSettings(s);
    if (s.EqVisible.value_or(false)) {
        EqPanel()->show();
        equaliserPanel_->raise();
    }
    FitSongList();
    selectors_->ShowOptionalButtons(s.BrowseBtn, s.HelpBtn);
    ApplyTabVisibility();
    ApplySongListLook();
    ApplyFavouritesLook();
    ApplySongTextLook();
    favouritesTab_->SetPanelWide(s.PanelPls != 0);
    if (s.Page >= 0 && s.Page < kTabCount && tabs_->isTabVisible(s.Page)) tabs_->setCurrentIndex(s.Page);

    compact_ = false;
    compactToggle_->setIcon(LoadPicture(QStringLiteral("widthoff")));
    if (s.FormSize && s.width > 0 && s.height > 0) {
        // The stored values may be anything: the window is kept on the screens.
        QList<QRect> screens;
        if (QScreen* primary = QGuiApplication::primaryScreen()) screens.append(primary->availableGeometry());
        for (QScreen* screen : QGuiApplication::screens())
            if (screen != QGuiApplication::primaryScreen()) screens.append(screen->availableGeometry());
        const QRect g = RestoredGeometry(s.left, s.top, s.width, s.height, screens, QSize(1, kDesignedHeight));
        fullWidth_ = qMax(kFullWidth, g.width());
        setGeometry(g);
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        move(avail.center() - QPoint(kFullWidth / 2, kDesignedHeight / 2));
    }
    if (s.CompactWidth) ToggleCompactWidth();
}

void TForm1::ApplyTabVisibility() {
    const UserSettings& s = session_->Settings();
    for (int i = 0; i < kTabCount; ++i) tabs_->setTabVisible(i, s.Tabs[i]);
    FitTabCaptions(tabs_);
}

void TForm1::ToggleCompactWidth() {
    compact_ = !compact_;
    session_->Settings().CompactWidth = compact_;
    tabs_->setVisible(!compact_);
    compactToggle_->setIcon(LoadPicture(compact_ ? QStringLiteral("widthon") : QStringLiteral("widthoff")));
    if (compact_) {
        fullWidth_ = qMax(kFullWidth, width());
        setMinimumWidth(kCompactWidth);
        setMaximumWidth(kCompactWidth);
        resize(kCompactWidth, height());
    } else {
        setMaximumWidth(QWIDGETSIZE_MAX);
        setMinimumWidth(kFullWidth);
        resize(fullWidth_, height());
    }
}

void TForm1::UpdateStatusLine() {
    const QTime now = QTime::currentTime();
    statusLine_->setText(collection_->StatusText(QLocale().toString(now, QLocale::LongFormat)));
    // The clock shows whole seconds: the next change is due when the next
    // second begins (a few milliseconds later, so that it has begun).
    constexpr int kPastTheSecondMs = 10;
    if (collection_->ClockMode())
        clockTimer_->start(1000 - now.msec() + kPastTheSecondMs);
    else
        clockTimer_->stop();
}

void TForm1::ApplySongListLook() {
    const UserSettings& s = session_->Settings();
    const SongListLook look = SongListLook::Of(s.Checkbox, s.numeration, s.AllTime, s.FColorAlbumSongs, s.PlayColor,
                                               s.DisabledSongColor);
    songList_->SetLook(look);
    statusLine_->SetTextColor(look.TextColor);
    mainMenu_->SetCheckboxesShown(look.Checkboxes);
    selectors_->ShowAddChecked(look.Checkboxes);
}

void TForm1::ShowTrackInfo() {
    // The song selected in the main list; the playing one reads from its own stream.
    const int row = songList_->SelectedRow();
    const TPList* entry = collection_->Lists().EntryAt(row);
    if (!entry) return;
    const SongLists& lists = collection_->Lists();
    const bool playing = !session_->ShowBrowse && row < lists.SongOrder.size() &&
                         lists.SongOrder.at(row).Index == lists.PlayingIndex;
    ShowTrackInfoFor(*entry, playing);
}

void TForm1::ShowTrackInfoFor(const TPList& entry, bool playing) {
    const auto stream = playing ? engine_->CurrentStream() : 0;
    auto values = CollectTrackInfo(entry, stream, session_->Layout().MusicPath());
    if (!values) return;  // a file that cannot be opened shows nothing
    if (stream) values->gain = engine_->GainInfoText();
    TrackInfoDialog()->SetValues(*values);
    trackInfo_->open();
}

void TForm1::CheckDiscLayout() {
    // The album selector with only its all-albums item: no album folders under
    // the selected performer, or no performer at all.
    if (collection_->Albums().Items.size() != 1) return;
    layoutWarningShown_ = true;
    ShowMessage(session_->LayoutWarningText(), false);
}

void TForm1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!shown_) {
        shown_ = true;
        StartFadeIn();
        FormShow();
    }
}

void TForm1::FormShow() {
    player_->GiveBackgrounds();
    // Once the window is on screen (never while it is being made).
    QTimer::singleShot(0, this, &TForm1::AskAboutRemote);
    // A song given at start is played instead of the disc's own start and
    // the previous run's song.
    if (!startSong_.isEmpty()) {
        playOnStartDone_ = true;
        session_->Restored = true;
        collection_->AfterBuild([this, song = std::exchange(startSong_, QString())] {
            collection_->PlaySongFile(song);
        });
    }
    // Play on start happens once, with the play command the disc chose.
    if (session_->Layout().PlayOnStart && !playOnStartDone_) {
        playOnStartDone_ = true;
        switch (session_->Layout().PlayMode) {
        case 1: collection_->PlayPerformerCommand(); break;
        case 2: collection_->PlayDiscCommand(); break;
        default: collection_->PlayAlbumCommand(); break;
        }
    }
}

bool TForm1::event(QEvent* e) {
    if (e->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        StartupMark("first paint");
        // Once the window is on screen, the audio libraries open on a worker
        // thread, ready for the first song.
        QTimer::singleShot(0, this, [this] {
            AudioSystem::WarmUp();
            emit FirstPainted();
        });
    }
    if (e->type() == QEvent::WindowActivate && !activated_) {
        activated_ = true;
        FormActivate();
    }
    return QWidget::event(e);
}

void TForm1::FormActivate() {
    // Only the first activation restores the previous run: later activations
    // (after a dialog, switching windows) must not jump back to the saved song.
    switch (session_->RestorePlayback()) {
    case Session::RestoreTarget::SongList:
        collection_->AfterBuild([this] { engine_->PlayCurrent(); });
        break;
    case Session::RestoreTarget::Favourites: engine_->PlayFavourites(); break;
    case Session::RestoreTarget::None: break;
    }
}

void TForm1::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int h = qMax(height(), kDesignedHeight);
    leftColumn_->setGeometry(0, 0, kLeftWidth, h);
    statusLine_->setGeometry(1, h - kStatusHeight, 259, kStatusHeight);
    tabs_->setGeometry(kCompactWidth, 0, qMax(0, width() - kCompactWidth), height());
    FitTabCaptions(tabs_);
    FitSongList();
}

void TForm1::FitSongList() {
    // Below the equaliser panel while it is shown, so that no row hides
    // under it, and the playing row scrolled into sight.
    const int bottom = qMax(height(), kDesignedHeight) - kStatusHeight;
    const int top = !equaliserPanel_ || equaliserPanel_->isHidden() ? 219 : equaliserPanel_->geometry().bottom() + 1;
    songList_->setGeometry(1, top, 258, qMax(0, bottom - top));
    if (collection_->PlayingHighlight() && session_->PlayRow >= 0 && session_->PlayRow < songList_->model()->rowCount())
        songList_->scrollTo(songList_->model()->index(session_->PlayRow, 0));
    songList_->viewport()->update();
}

void TForm1::closeEvent(QCloseEvent* e) {
    FormClose();
    e->accept();
    emit Closed();
}

RunState TForm1::CurrentRunState() const {
    RunState run;
    run.FavouritesPlaying = engine_->FavouritesPlayMode() && engine_->HasPlayingEntry();
    collection_->FillRunState(run);
    if (run.FavouritesPlaying) run.PlayingIndex = session_->FavouritePosition;
    run.PlayingPositionSeconds = engine_->Position();
    const QRect g = geometry();
    run.WindowTop = g.top();
    run.WindowLeft = g.left();
    run.WindowWidth = compact_ ? fullWidth_ : g.width();
    run.WindowHeight = g.height();
    return run;
}

void TForm1::FormClose() {
    if (closed_) return;
    closed_ = true;
    UserSettings& s = session_->Settings();
    s.Page = tabs_->currentIndex();
    s.VolumeLevel = engine_->Volume();
    eq_->StoreSettings(s);
    s.EqVisible = equaliserPanel_ && !equaliserPanel_->isHidden();
    for (int i = 0; i < kTabCount; ++i) s.Tabs[i] = tabs_->isTabVisible(i);
    StorePhotoSettings(s);
    CloseVideo();
    CloseVis();
    CloseExternal();
    favourites_->FlushWrites();
    if (!session_->Save(CurrentRunState())) ReportSettingsWriteFailure();
    clockTimer_->stop();
}

void TForm1::FormDestroy() {
    if (engine_) engine_->FreeStream();
    // The measuring worker stops before the audio layer it decodes with.
    delete loudness_;
    loudness_ = nullptr;
    AudioSystem::CloseOutput();
}

}  // namespace tb
