// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Video tab: the clip list of the selected performer, the
// mpv player drawing into the tab, and the music paused while a clip plays.
#include "app/ui/tunebrook.h"

#include "disc/DiscFiles.h"
#include "collection/Collection.h"
#include "media/VideoList.h"
#include "media/ui/MpvPlayer.h"
#include "media/ui/VideoTab.h"
#include "playback/PlaybackEngine.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace tb {

QWidget* TForm1::BuildVideo(QWidget* parent) {
    // The player first: the list and the tab hold on to it.
    mpvPlayer_ = new MpvPlayer(this);
    videoList_ = new VideoList(*mpvPlayer_, this);
    // The video window's OpenGL view comes with the first clip: until then a
    // black holder stands in its place, so the window starts without an
    // OpenGL context (and runs where there is none, as on the offscreen
    // platform).
    videoHolder_ = new QWidget;
    videoHolder_->setAutoFillBackground(true);
    QPalette black = videoHolder_->palette();
    black.setColor(QPalette::Window, Qt::black);
    videoHolder_->setPalette(black);
    auto* box = new QVBoxLayout(videoHolder_);
    box->setContentsMargins(0, 0, 0, 0);
    videoTab_ = new VideoTab(*videoList_, videoHolder_, parent);
    return videoTab_;
}

void TForm1::EnsureVideoView() {
    if (videoHolder_->findChild<MpvView*>()) return;
    auto* view = new MpvView(*mpvPlayer_, videoHolder_);
    // Keys and clicks go to the holder, which the tab watches.
    view->setFocusPolicy(Qt::NoFocus);
    videoHolder_->layout()->addWidget(view);
    view->show();
}

void TForm1::ConnectVideo() {
    // The clips follow the performer selector; a clip that plays goes on.
    connect(collection_.get(), &Collection::MediaRefresh, this, [this] {
        const DiscLayout& layout = session_->Layout();
        videoList_->ScanVideos(JoinPath(layout.FullPath(layout.VideoFolder), collection_->Performers().Text()));
    });
    // Two sound tracks at once are never wanted: a clip pauses the music.
    videoList_->SetOnClipStarts([this] {
        EnsureVideoView();
        if (engine_->TickRunning() && !engine_->Paused()) engine_->TogglePause();
    });
    // Leaving the tab stops the clip and frees its decoder (full screen stays).
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (tabs_->widget(index) != videoTab_ && !videoList_->FullScreen()) videoList_->StopVideo();
    });
    videoTab_->ApplySettings(session_->Settings());
}

void TForm1::CloseVideo() {
    session_->Settings().VolumeVideo = videoList_->Volume();
    videoList_->StopVideo();
    videoList_->LeaveFullScreen();
}

}  // namespace tb
