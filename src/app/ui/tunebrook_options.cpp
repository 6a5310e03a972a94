// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's options: the options dialog and what its choices change,
// the tabs' close buttons, the window's snapping to the screen edges and its
// fade-in, and the one message about settings that could not be written.
#include "app/ui/tunebrook.h"

#include "app/ui/TabCaptions.h"
#include "controls/kvColor.h"

#include "collection/ui/SongListView.h"
#include "controls/kvRunningString.h"
#include "favourites/FavouritesList.h"
#include "favourites/ui/FavouritesTab.h"
#include "media/PhotoAlbum.h"
#include "media/VideoList.h"
#include "media/ui/FullScreenViewer.h"
#include "media/ui/LyricsView.h"
#include "media/ui/PhotosTab.h"
#include "media/ui/PictureView.h"
#include "media/ui/TextsTab.h"
#include "media/ui/VideoTab.h"
#include "playback/PlaybackEngine.h"
#include "playback/ui/PlayerPanel.h"
#include "settings/Options.h"
#include "settings/SettingsStore.h"
#include "settings/WindowSnap.h"
#include "settings/ui/Options.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTabWidget>

namespace tb {

namespace {

// Where the compositor alone places windows (Wayland), a program cannot snap
// its window to the screen edges.
bool PlatformPlacesWindows() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// The platforms whose windows have an opacity (on the others, Wayland and the
// offscreen and framebuffer ones, setting it does nothing).
bool PlatformHasOpacity() {
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("xcb") || name == QLatin1String("windows") || name == QLatin1String("cocoa");
}

constexpr int kFadeInMs = 250;

}  // namespace

void TForm1::BuildOptions() {
    // The dialog itself is made when it is first opened.
    mainMenu_->Settings->setEnabled(true);
    connect(mainMenu_->Settings, &QAction::triggered, this, [this] { OpenOptions(); });

    // Closing a tab hides it as its check box in the options would.
    connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int index) {
        if (index < 0 || index >= kTabCount) return;
        session_->Settings().Tabs[index] = false;
        ApplyTabVisibility();
    });
    ApplyTabButtons();
}

TForm9* TForm1::OptionsDialog() {
    if (!options_) {
        options_ = new TForm9(session_->Settings(), session_->Store(), session_->Layout(),
                              session_->Language().Table(), this);
        connect(options_, &TForm9::ColoursChanged, this, &TForm1::ApplyColours);
        connect(options_, &TForm9::OptionsApplied, this, &TForm1::ApplyOptions);
        connect(options_, &TForm9::WriteFailed, this, &TForm1::ReportSettingsWriteFailure);
        connect(options_, &QDialog::finished, this, &TForm1::OptionsClosed);
    }
    return options_;
}

void TForm1::OpenOptions(int page) {
    if (page >= 0) {
        SettingsTransaction tx;
        tx.WriteInteger(session_->Layout().OptionsKey(), QStringLiteral("Options"), page);
        CommitSettings(tx);
    }
    UserSettings& s = session_->Settings();
    for (int i = 0; i < kTabCount; ++i) s.Tabs[i] = tabs_->isTabVisible(i);
    s.TabsBut = tabs_->tabsClosable() ? 1 : 0;
    optionsBefore_ = s;
    // Over the full-screen viewer when it is open, else over this window.
    QWidget* parent = fullScreen_->IsOpen() ? static_cast<QWidget*>(fullScreen_) : static_cast<QWidget*>(this);
    TForm9* options = OptionsDialog();
    if (options->parentWidget() != parent) options->setParent(parent, options->windowFlags());
    options->ShowOptions(player_->kvRunningString1->SpeedScroll(), videoTab_->kvRunningString2->SpeedScroll());
}

void TForm1::ApplyColours() {
    const UserSettings& s = session_->Settings();
    player_->ApplyColours(s);
    ApplySongListLook();
    ApplyFavouritesLook();
    videoTab_->ApplyLook(s);
}

void TForm1::ApplyOptions() {
    const UserSettings& s = session_->Settings();
    ApplyColours();  // the lists' looks and the meters' options
    textsTab_->Lyrics->SetPlayingColour(ColorFromRgbValue(quint32(s.PlayColor)));
    textsTab_->SetClickSeeks(s.LyricsClickSeek);
    if (s.numerationPls) {
        favourites_->renumber();
        favouritesTab_->View->viewport()->update();
    }
    ApplyTabVisibility();
    ApplyTabButtons();

    PhotoAlbum& album = *photoAlbum_;
    album.Settings.AutoLoadCovers = s.AutoLoadCovers != 0;
    photosTab_->View->Transitions = s.TransOn;
    photosTab_->View->SetStretch(s.StretchImage);
    fullScreen_->View->SetStretch(s.StretchImage);
    const bool thumbnails = s.LoadThumb != 0;
    if (thumbnails != album.Settings.LoadThumbnails) {
        album.Settings.LoadThumbnails = thumbnails;
        if (thumbnails)
            album.LoadThumbnailsNow();
        else
            album.DropThumbnails();
    }

    player_->kvRunningString1->SetSpeedScroll(s.ScrollSpeed);
    videoTab_->kvRunningString2->SetSpeedScroll(s.ScrollSpeedVideo);
    if (s.Magnetic && isVisible()) move(pos());  // snaps at once when near an edge
    engine_->LevellingChanged();   // the song playing glides to its new gain
}

void TForm1::OptionsClosed() {
    const UserSettings& s = session_->Settings();
    const UserSettings& before = optionsBefore_;
    TkvRunningString* title = player_->kvRunningString1;
    const TitleLineUpdate line =
        CompareTitleLine(before.TittleColor, s.TittleColor, before.ScrollDirect, s.ScrollDirect, title->IsScrolling());
    if (line.Restart) title->Restart();
    if (line.SetDirection) title->SetScrollDirection(StoredScrollDirection(s.ScrollDirect));

    TkvRunningString* video = videoTab_->kvRunningString2;
    const TitleLineUpdate videoLine = CompareTitleLine(before.TittleVideoColor, s.TittleVideoColor,
                                                       before.ScrollDirectVideo, s.ScrollDirectVideo,
                                                       video->IsScrolling());
    if (videoLine.Restart && videoList_->RowCount() > 0) video->Restart();
    if (videoLine.SetDirection) video->SetScrollDirection(StoredScrollDirection(s.ScrollDirectVideo));
}

void TForm1::ApplyTabButtons() {
    tabs_->setTabsClosable(session_->Settings().TabsBut != 0);
    FitTabCaptions(tabs_);  // the buttons take room from the captions
}

bool TForm1::CommitSettings(const SettingsTransaction& tx) {
    if (session_->Store().Commit(tx)) return true;
    ReportSettingsWriteFailure();
    return false;
}

void TForm1::ReportSettingsWriteFailure() {
    // Once a run: the settings stay as set until the program ends.
    if (settingsFailureShown_) return;
    settingsFailureShown_ = true;
    // The store says why when it knows (a settings file that is not a
    // regular file is refused, never replaced).
    const QString& why = session_->Store().LastError();
    ShowMessage(session_->Language().Table().LookUpText(QStringLiteral("SettWriteFail")) + QLatin1Char('\n') +
                    (why.isEmpty() ? QString() : why + QLatin1Char('\n')) +
                    QDir::toNativeSeparators(session_->Store().FilePath()),
                true);
}

void TForm1::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    if (!session_->Settings().Magnetic || !isVisible() || PlatformPlacesWindows()) return;
    const QScreen* screen = this->screen();
    if (!screen) return;
    const QRect frame = frameGeometry();
    const QPoint to = SnapToEdges(frame, screen->availableGeometry());
    if (to != frame.topLeft()) move(to);
}

void TForm1::StartFadeIn() {
    if (session_->Settings().AnimOnStart != 1 || !PlatformHasOpacity()) return;
    setWindowOpacity(0.0);
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(kFadeInMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace tb
