// SPDX-License-Identifier: GPL-3.0-or-later
#include "external/RemoteControl.h"

#include "collection/Collection.h"
#include "playback/PlaybackEngine.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tb {

namespace {

// One row per key code: the action on each of the three remote models, indexed by the model number
// (0, 1 or 2) that GetRemoteType gives.
struct CodeRow {
    int code;
    RemoteAction byType[3];
};

using A = RemoteAction;
// The three models' keys that act; every other key does nothing.
constexpr CodeRow kCodes[] = {
    {11, {A::None, A::PlayNext, A::PlayNext}},
    {12, {A::None, A::VolumeUp, A::VolumeUp}},
    {14, {A::None, A::StopPlay, A::None}},
    {15, {A::None, A::PlayPrevious, A::TogglePause}},
    {17, {A::None, A::None, A::ToggleMute}},
    {18, {A::Close, A::Close, A::Close}},
    {19, {A::ToggleMute, A::ToggleMute, A::PlayPrevious}},
    {21, {A::None, A::PlayPrevious, A::PlayPrevious}},
    {24, {A::None, A::VolumeDown, A::VolumeDown}},
    {25, {A::None, A::None, A::PlayNext}},
    {26, {A::PlayNext, A::PlayNext, A::StopPlay}},
    {27, {A::VolumeUp, A::None, A::PlayAlbum}},
    {30, {A::PlayPrevious, A::TogglePause, A::None}},
    {31, {A::VolumeDown, A::None, A::None}},
};

// The step of VolumeUp and VolumeDown; RunRemoteAction clamps it, so 95 goes up to 100, not 105.
constexpr int kVolumeStep = 10;

// Owned by the user or by root, and not writable by other users.
bool SafeOwnerAndMode(const QString& path) {
    // stat follows links; TrustedLibraryFile passes resolved paths, so the file or folder itself
    // is looked at.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    // Owner 0 is root; any owner other than root or the running user fails.
    if (st.st_uid != 0 && st.st_uid != ::getuid()) return false;
    // Only the others' write bit refuses; a group-writable file or folder still passes.
    return (st.st_mode & S_IWOTH) == 0;
}

}  // namespace

// Models outside 0..2 return None before byType is indexed, so it is never read out of range.
// Example: model 2, code 15 gives TogglePause; model 0, code 15 gives None; code 13 has no row and
// gives None on every model.
RemoteAction RemoteActionFor(int remoteType, int code) {
    if (remoteType < 0 || remoteType > 2) return A::None;
    for (const CodeRow& row : kCodes)
        if (row.code == code) return row.byType[remoteType];
    return A::None;
}

void RunRemoteAction(RemoteAction action, PlaybackEngine& engine, Collection& collection,
                     const std::function<void()>& close) {
    // Read once; both volume cases compare and step from this value.
    const int volume = engine.Volume();
    switch (action) {
    case A::None: break;
    case A::Close:
        // An empty `close` makes Close do nothing.
        if (close) close();
        break;
    case A::VolumeUp:
        // At 95 this sets min(100, 105) = 100; at 100 no call is made at all.
        if (volume != 100) engine.SetVolume(std::min(100, volume + kVolumeStep));
        break;
    case A::VolumeDown:
        // At 5 this sets max(0, -5) = 0; at 0 no call is made.
        if (volume != 0) engine.SetVolume(std::max(0, volume - kVolumeStep));
        break;
    case A::PlayNext: engine.PlayNext(); break;
    case A::PlayPrevious: engine.PlayPrevious(); break;
    case A::StopPlay: engine.StopPlay(); break;
    case A::TogglePause: engine.TogglePause(); break;
    case A::ToggleMute: engine.ToggleMute(); break;
    case A::PlayAlbum: collection.PlayAlbumCommand(); break;
    }
}

// isFile follows links, so a link to a regular file passes here and is then judged by where it
// leads.
bool TrustedLibraryFile(const QString& binFolder, const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile()) return false;
    const QString folder = QFileInfo(binFolder).canonicalFilePath();
    const QString real = file.canonicalFilePath();
    // An empty canonical path means binFolder does not exist. The added "/" keeps
    // "/disc/bin2/remote.so" from matching the folder "/disc/bin", and a file at the folder's own
    // path from matching.
    if (folder.isEmpty() || !real.startsWith(folder + QLatin1Char('/'))) return false;
    return SafeOwnerAndMode(real) && SafeOwnerAndMode(folder);
}

RemoteControl::RemoteControl(QObject* parent) : QObject(parent) {
    // Registers RemoteAction so Action can be delivered over queued connections.
    qRegisterMetaType<tb::RemoteAction>();
    timer_.setInterval(kPollMs);
    connect(&timer_, &QTimer::timeout, this, &RemoteControl::Tick);
}

RemoteControl::~RemoteControl() {
    timer_.stop();
    // handle_ is set only after all five functions were found, so unInit_ is never null here.
    if (!handle_) return;
    unInit_();
    ::dlclose(handle_);
}

RemoteControl::StartResult RemoteControl::Start(const QString& binFolder, const QString& discFolder,
                                                const RemoteTrust& trust, const QString& programPath) {
    // started_ is set before any check, so a start that found nothing is not tried again, and a
    // second call returns NoLibrary even after a load.
    if (started_) return StartResult::NoLibrary;
    started_ = true;
    RemoteLibraryFile library = RemoteLibraryFile::Open(binFolder);
    if (!library.IsValid()) return StartResult::NoLibrary;
    // The verdict comes before dlopen, so nothing of the library has run yet. On Ask the opened
    // file is kept in asked_ (its descriptor stays open) with the disc folder, for Answer.
    switch (trust.Verdict(discFolder, library, programPath)) {
    case RemoteVerdict::Refuse: return StartResult::Refused;
    case RemoteVerdict::Ask:
        discFolder_ = discFolder;
        asked_ = std::move(library);
        return StartResult::Ask;
    case RemoteVerdict::Load: break;
    }
    // Loaded is returned even when Load gives up; LibraryLoaded and On tell what happened.
    Load(library);
    return StartResult::Loaded;
}

bool RemoteControl::Answer(bool allow, RemoteTrust& trust) {
    if (!asked_.IsValid()) return false;
    // asked_ is emptied first, so a second Answer returns false.
    const RemoteLibraryFile library = std::move(asked_);
    asked_ = RemoteLibraryFile();
    // The answer is about the file that was hashed; a file that changed in
    // the meantime is a program the user was not asked about.
    if (!library.Unchanged()) return false;
    trust.Remember(discFolder_, library, allow);
    if (!allow) return false;
    Load(library);
    // True once dlopen and all five functions succeeded, whether or not a receiver opened.
    return handle_ != nullptr;
}

void RemoteControl::Load(const RemoteLibraryFile& library) {
    // A full path: the library search path is never consulted. The name is
    // checked to lead to the file that was hashed right before loading it.
    if (!library.Unchanged()) return;
    // RTLD_NOW binds every symbol now, so a missing dependency fails here, not at a later call;
    // RTLD_LOCAL keeps the library's symbols out of other libraries' lookups.
    void* h = ::dlopen(QFile::encodeName(library.Path()).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!h) return;
    auto resolve = [h](const char* name) { return ::dlsym(h, name); };
    getCardCount_ = reinterpret_cast<NoArg>(resolve("GetCardCount"));
    openCard_ = reinterpret_cast<OneArg>(resolve("OpenCard"));
    getRemoteType_ = reinterpret_cast<NoArg>(resolve("GetRemoteType"));
    getRemoteCode_ = reinterpret_cast<NoArg>(resolve("GetRemoteCode"));
    unInit_ = reinterpret_cast<NoArg>(resolve("UnInit"));
    // Any one missing unloads the library and leaves handle_ null, so the destructor calls nothing
    // in it.
    if (!getCardCount_ || !openCard_ || !getRemoteType_ || !getRemoteCode_ || !unInit_) {
        ::dlclose(h);
        return;
    }
    // From here the destructor calls UnInit, even when no receiver opens below.
    handle_ = h;
    // No receiver, or a zero from OpenCard, leaves cardOpen_ at 0: no timer, and Tick returns at
    // once.
    if (getCardCount_() == 0) return;
    cardOpen_ = openCard_(0);
    if (cardOpen_ == 0) return;
    remoteType_ = getRemoteType_();
    // With timerDriven_ false the remote is on but only direct Tick calls poll.
    if (timerDriven_) timer_.start();
}

void RemoteControl::Tick() {
    if (!handle_ || cardOpen_ == 0) return;
    // One code per tick; codes mapped to None emit nothing.
    const RemoteAction action = RemoteActionFor(remoteType_, getRemoteCode_());
    if (action != A::None) emit Action(action);
}

// Only the timer stops; the library stays loaded and a direct Tick still polls.
void RemoteControl::StopPolling() { timer_.stop(); }

}  // namespace tb

// Meta-object code beside the class (see src/CMakeLists.txt).
#include "moc_RemoteControl.cpp"
