// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Visualisation tab: the effects of the disc's visualisation
// folder, listed once at start, drawn while the player plays music, and the
// drawing stopped when the window closes.
#include "app/ui/tunebrook.h"

#include "media/Visualisation.h"
#include "media/ui/VisTab.h"
#include "playback/PlaybackEngine.h"

namespace tb {

QWidget* TForm1::BuildVis(QWidget* parent) {
    visTab_ = new VisTab(parent);
    return visTab_;
}

void TForm1::ConnectVis() {
    // Stopped, paused or the list played out: the panels stop drawing.
    connect(engine_, &PlaybackEngine::MusicChanged, visTab_, &VisTab::SetMusicPlaying);
    visTab_->SetMusicPlaying(engine_->MusicHeard());
}

void TForm1::ScanVisPlugins() {
    const DiscLayout& layout = session_->Layout();
    visTab_->Vis().ScanVisPlugins(layout.FullPath(layout.VisPluginsFolder));
}

void TForm1::CloseVis() { visTab_->Vis().Shutdown(); }

}  // namespace tb
