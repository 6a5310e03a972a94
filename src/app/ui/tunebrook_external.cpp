// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's outside controls: the desktop's media controls over
// MPRIS, the playing song's progress on the launcher, and the remote control
// through the disc's remote-control library. All of them drive the player
// with the operations of its buttons. The disc's library is a program: it is
// loaded only when the player was started from the disc or the user allowed
// it (asked once the window is shown).
#include "app/ui/tunebrook.h"

#include "collection/ui/SongListView.h"
#include "external/LauncherProgress.h"
#include "external/MprisPlayer.h"
#include "external/MprisService.h"
#include "external/RemoteControl.h"
#include "external/RemoteTrust.h"
#include "external/ui/RemoteQuestion.h"
#include "i18n/LanguageTable.h"

#include <QCoreApplication>
#include <QItemSelectionModel>

namespace tb {

void TForm1::BuildExternal() {
    mprisPlayer_ = new MprisPlayer(*engine_, *collection_, this);
    mprisService_ = new MprisService(*mprisPlayer_, this);
    connect(mprisService_, &MprisService::RaiseRequested, this, [this] {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
    });
    connect(mprisService_, &MprisService::QuitRequested, this, &QWidget::close);
    // A song handed over the bus goes the way of a song handed to the program.
    connect(mprisService_, &MprisService::OpenRequested, this, &TForm1::DiscOpenRequested);
    // While stopped the desktop shows the song selected in the list.
    mprisPlayer_->SetSelectedRow([this] { return songList_->SelectedRow(); });
    connect(songList_->selectionModel(), &QItemSelectionModel::selectionChanged, mprisPlayer_, &MprisPlayer::Changed);
    mprisService_->Start();  // without a session bus the player runs without

    launcher_ = new LauncherProgress(*engine_, this);
    launcher_->Start();

    remote_ = new RemoteControl(this);
    connect(remote_, &RemoteControl::Action, this, [this](RemoteAction action) {
        RunRemoteAction(action, *engine_, *collection_, [this] { close(); });
    });
    const DiscLayout& layout = session_->Layout();
    remote_->Start(layout.ProgramFolder + QStringLiteral("bin"), layout.ProgramFolder, RemoteTrust(),
                   QCoreApplication::applicationFilePath());
}

void TForm1::AskAboutRemote() {
    if (!remote_ || remote_->AskedLibrary().isEmpty() || Terminating()) return;
    RemoteTrust trust;
    const bool allow = AskRemoteLibrary(remote_->AskedLibrary(), session_->Language().Table(), this);
    remote_->Answer(allow, trust);
}

void TForm1::CloseExternal() {
    if (remote_) remote_->StopPolling();
}

}  // namespace tb
