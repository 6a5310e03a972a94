// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/DiscWindows.h"
#include "app/StartupTrace.h"

#include "app/DiscLayout.h"
#include "app/SingleInstance.h"
#include "app/ui/AppIcon.h"
#include "app/ui/StartPage.h"
#include "app/ui/tunebrook.h"
#include "collection/Collection.h"
#include "external/DesktopArgument.h"
#include "i18n/BuiltinLanguage.h"
#include "i18n/LanguageChoice.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

namespace tb {

namespace {

// Function-local static shared by every DiscWindows and set through SetFolderDialog; while it
// holds no function, AskAndOpen uses QFileDialog.
DiscWindows::FolderDialog& Dialog() {
    static DiscWindows::FolderDialog dialog;
    return dialog;
}

// Likewise shared and set through SetMessageHook; while empty, Tell shows a QMessageBox.
DiscWindows::MessageHook& Hook() {
    static DiscWindows::MessageHook hook;
    return hook;
}

// The song `target` names, as a path below `folder` (the disc folder in the
// form the disc's window uses, which may reach the disc by another way).
QString SongBelow(const QString& folder, const DiscTarget& target) {
    // The song's path relative to the disc is rejoined under `folder`. For example, disc
    // "/media/d", song "/media/d/Music/a.mp3" and folder "/mnt/d" give "/mnt/d/Music/a.mp3".
    return QDir(folder).filePath(QDir(target.disc).relativeFilePath(target.song));
}

}  // namespace

// The name is chosen among the installed languages from the desktop's preferences; an empty name
// or a file that fails to load falls back to the built-in table.
LanguageTable DesktopLanguageTable() {
    const QString folder = InstalledLanguagesFolder();
    const QString name = LanguageForLocale({folder}, DesktopLanguages());
    LanguageTable table;
    if (!name.isEmpty() && table.LoadFromFile(FindLanguageFile(folder, name + QStringLiteral(".lng"))))
        return table;
    return BuiltinLanguageTable();
}

QString DiscGuidePath() {
    // Installed layout: the executable in bin/, the guide under ../share/doc beside it.
    const QString installed =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/tunebrook/disc-authoring.md"));
    if (QFileInfo::exists(installed)) return installed;
    // A relative path, so it only resolves from the working directory.
    return QStringLiteral("docs/disc-authoring.md");
}

void DiscWindows::SetFolderDialog(FolderDialog dialog) { Dialog() = std::move(dialog); }
void DiscWindows::SetMessageHook(MessageHook hook) { Hook() = std::move(hook); }

DiscWindows::DiscWindows(RecentDiscs& recent, VolumeSource& volumes, QObject* parent)
    : QObject(parent), recent_(recent), volumes_(volumes) {
    // Plain window without splash; RunProgram replaces this factory.
    factory_ = [](const QString& folder) { return std::make_unique<TForm1>(std::make_unique<Session>(folder)); };
}

DiscWindows::~DiscWindows() = default;

void DiscWindows::SetStartLanguage(const LanguageTable& table) {
    language_ = table;
    if (page_) page_->ApplyLanguage(language_);
}

QString DiscWindows::NotADiscText(const QString& path) const {
    // The language table may supply its own wording; %1 and %2 are then substituted in that text.
    return language_
        .LookUpTextOr(QStringLiteral("NotADisc"),
                      QStringLiteral("“%1” is not a Tunebrook disc. A disc is a folder with a Config.ini file "
                                     "beside its music, pictures and texts; %2 tells how to make one."))
        .replace(QStringLiteral("%1"), path)
        .replace(QStringLiteral("%2"), DiscGuidePath());
}

QString DiscWindows::MissingText(const QString& path) const {
    return language_
        .LookUpTextOr(QStringLiteral("DiscMissing"),
                      QStringLiteral("“%1” is not there. If the disc is on a drive, is the drive connected?"))
        .replace(QStringLiteral("%1"), path);
}

void DiscWindows::Tell(const QString& text) {
    // A set hook takes every message instead of the box.
    if (Hook()) {
        Hook()(text);
        return;
    }
    // Modal over the disc's window, or with no parent when none is open.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Tunebrook"), text, QMessageBox::Ok,
                    window_.get());
    box.exec();
}

bool DiscWindows::ShowsDisc(const QString& disc) const {
    // Canonical paths let a disc reached through a symlink or another mount route count as the
    // same folder.
    return window_ && QFileInfo(window_->Core().Layout().ProgramFolder).canonicalFilePath() ==
                          QFileInfo(disc).canonicalFilePath();
}

void DiscWindows::PlayOnOpenDisc(const DiscTarget& target) {
    // Expects window_ to be set; an empty song leaves playback alone.
    if (!target.song.isEmpty())
        window_->Songs().PlaySongFile(SongBelow(window_->Core().Layout().ProgramFolder, target));
}

void DiscWindows::OpenChosen(const QString& path) {
    if (path.isEmpty()) AskAndOpen();
    else Open(path);
}

void DiscWindows::Raise(QWidget* w) {
    // Clearing only the minimised bit restores the window without dropping maximised or
    // full-screen state.
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
}

DiscWindows::Outcome DiscWindows::Open(const QString& path) {
    // Missing paths and non-discs never touch the open window; the reason goes over it, or onto
    // the start page.
    const DiscTarget target = LocateDisc(path);
    if (target.kind != DiscTarget::Kind::Disc) {
        const QString why = target.kind == DiscTarget::Kind::Missing ? MissingText(path) : NotADiscText(path);
        if (window_) Tell(why);
        else ShowStartPage(why);
        return Outcome::StartPage;
    }
    // Reopening the shown disc just raises it and plays any song given.
    if (ShowsDisc(target.disc)) {
        Raise(window_.get());
        PlayOnOpenDisc(target);
        return Outcome::Opened;
    }
    const QString folder = NormaliseProgramFolder(target.disc);

    // A second copy on the same disc brings the running window to the front.
    auto instance = std::make_unique<SingleInstance>(folder);
    // The claim comes before anything is closed, so a disc held by another copy leaves the current
    // window as it is.
    if (!instance->Claim(target.song)) return Outcome::OtherCopy;
    StartupMark("instance claimed");

    if (window_) {
        // As the user's close: settings saved, video and sound released.
        disconnect(window_.get(), nullptr, this, nullptr);
        window_->close();
        window_.reset();
    }
    // The old instance's claim is released only after its window closed.
    instance_ = std::move(instance);
    connect(instance_.get(), &SingleInstance::RaiseRequested, this, [this] {
        if (window_) Raise(window_.get());
        else if (page_) Raise(page_.get());
    });
    connect(instance_.get(), &SingleInstance::PlayRequested, this, [this](const QString& song) {
        // Only a song of the open disc.
        const DiscTarget asked = LocateDisc(song);
        if (asked.kind == DiscTarget::Kind::Disc && ShowsDisc(asked.disc)) PlayOnOpenDisc(asked);
    });

    // Relies on a factory being set, which the constructor provides.
    window_ = factory_(folder);
    TForm1* w = window_.get();
    w->SetRecentDiscs([this] { return recent_.Entries(); });
    if (!target.song.isEmpty()) w->SetStartSong(SongBelow(folder, target));
    // Queued, because Open may destroy the window that emitted the request.
    connect(w, &TForm1::DiscOpenRequested, this, &DiscWindows::OpenChosen, Qt::QueuedConnection);
    connect(w, &TForm1::Closed, this, &DiscWindows::AllClosed);
    // Recorded with the title the new window read from the disc.
    recent_.Add(folder, w->Core().Layout().DiscTitle);
    StartupMark("recent discs");
    if (page_) {
        page_->hide();
        // deleteLater because the page may still be inside a signal; release stops unique_ptr
        // deleting it a second time.
        page_->deleteLater();
        page_.release();
    }
    w->show();
    return Outcome::Opened;
}

void DiscWindows::ShowStartPage(const QString& message) {
    // Made once; later calls only update the message and recent list.
    if (!page_) {
        ApplyWindowIconOnce();
        page_ = std::make_unique<StartPage>(recent_, volumes_);
        page_->ApplyLanguage(language_);
        if (QScreen* screen = QGuiApplication::primaryScreen())
            page_->move(screen->availableGeometry().center() - page_->rect().center());
        connect(page_.get(), &StartPage::DiscChosen, this, &DiscWindows::OpenChosen, Qt::QueuedConnection);
        connect(page_.get(), &StartPage::Closed, this, [this] {
            // Closing the page ends the program only when no disc window replaced it.
            if (!window_) emit AllClosed();
        });
    }
    page_->SetMessage(message);
    page_->RefreshRecent();
    Raise(page_.get());
}

void DiscWindows::AskAndOpen() {
    QWidget* parent = window_ ? static_cast<QWidget*>(window_.get()) : page_.get();
    const QString title = language_.LookUpTextOr(QStringLiteral("StartOpen"), QStringLiteral("Open a disc…"));
    // The dialog starts beside the disc opened last.
    const QList<RecentDisc> recent = recent_.Entries();
    // The dialog opens in the folder holding the last disc, or home when there is none or it is
    // gone.
    QString start = recent.isEmpty() ? QDir::homePath() : QFileInfo(recent.first().path).absolutePath();
    if (!QFileInfo(start).isDir()) start = QDir::homePath();
    const QString chosen = Dialog() ? Dialog()(parent, title, start)
                                    : QFileDialog::getExistingDirectory(parent, title, start);
    if (chosen.isEmpty()) return;
    Open(chosen);
}

void DiscWindows::CloseAll() {
    // The window's Closed signal is connected to AllClosed and the page's Closed handler emits it,
    // so each path ends in AllClosed.
    if (window_) window_->close();
    else if (page_) page_->close();
    else emit AllClosed();
}

}  // namespace tb
