// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An infra-red remote control through a remote-control library on the disc:
// the shared library "remote.so" in the disc's "bin" folder, loaded once by
// its full path (never from the library search path), and only when
// RemoteTrust says so: the program was started from the disc, or the user
// allowed this library for this disc. It exports five C functions (see
// docs/remote.md):
//
//   int32_t GetCardCount(void);      0: no receiver, the remote stays off
//   int32_t OpenCard(int32_t index); non-zero: receiver `index` is open
//   int32_t GetRemoteType(void);     the remote's model: 0, 1 or 2
//   int32_t GetRemoteCode(void);     the key code to act on now
//   int32_t UnInit(void);            called once at program end
//
// A missing library, a missing function or a receiver that does not open
// leaves the remote off without a word. While it is on, the library is
// asked for a code every 300 ms and the code acts once through the model's
// table.
#include "external/RemoteTrust.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

namespace tb {

class Collection;
class PlaybackEngine;

enum class RemoteAction {
    None,
    Close,        // close the main window (ends the program)
    VolumeUp,     // volume bar + 10, at most 100
    VolumeDown,   // volume bar - 10, at least 0
    PlayNext,
    PlayPrevious,
    StopPlay,
    TogglePause,
    ToggleMute,
    PlayAlbum,    // the play button: the shown album from its first row
};

// What `code` does on a remote of model `remoteType` (None for codes outside
// the model's table and for models without a table).
RemoteAction RemoteActionFor(int remoteType, int code);

// Runs `action` with the player's own operations; `close` closes the window.
void RunRemoteAction(RemoteAction action, PlaybackEngine& engine, Collection& collection,
                     const std::function<void()>& close);

class RemoteControl : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 300;
    static constexpr const char* kLibraryName = "remote.so";

    explicit RemoteControl(QObject* parent = nullptr);
    // Calls UnInit (when the library was loaded) and unloads it.
    ~RemoteControl() override;

    enum class StartResult {
        NoLibrary,  // none, or one that may not be loaded at all
        Loaded,     // loaded (the remote is on when a receiver opened)
        Refused,    // the user did not allow this library
        Ask,        // the user must be asked first (AskedLibrary, Answer)
    };
    // Looks at `binFolder`/remote.so of the disc in `discFolder`, the program
    // running from `programPath`. When `trust` allows it, loads it, opens the
    // first receiver and starts the poll. Nothing of the library runs before
    // that decision. Once per run.
    StartResult Start(const QString& binFolder, const QString& discFolder, const RemoteTrust& trust,
                      const QString& programPath);
    // After StartResult::Ask: the library's full path, for the question.
    QString AskedLibrary() const { return asked_.Path(); }
    // The user's answer to the question: kept in `trust` either way; "allow"
    // then loads the library, unless the file changed since it was looked
    // at (it is asked about at the next start). True when it was loaded.
    bool Answer(bool allow, RemoteTrust& trust);
    // The poll (every 300 ms while on): one code, one action.
    void Tick();
    // The window closes: no more polling (the library stays until the end).
    void StopPolling();
    // Run Tick() from the 300 ms timer (default on); tests call it themselves.
    void SetTimerDriven(bool on) { timerDriven_ = on; }

    bool LibraryLoaded() const { return handle_ != nullptr; }
    // A receiver was opened: the remote is on.
    bool On() const { return cardOpen_ != 0; }
    int RemoteType() const { return remoteType_; }
    bool Polling() const { return timer_.isActive(); }

signals:
    void Action(tb::RemoteAction action);

private:
    void Load(const RemoteLibraryFile& library);

    using NoArg = std::int32_t (*)();
    using OneArg = std::int32_t (*)(std::int32_t);

    void* handle_ = nullptr;
    NoArg getCardCount_ = nullptr;
    OneArg openCard_ = nullptr;
    NoArg getRemoteType_ = nullptr;
    NoArg getRemoteCode_ = nullptr;
    NoArg unInit_ = nullptr;
    std::int32_t cardOpen_ = 0;
    int remoteType_ = -1;
    bool started_ = false;
    QString discFolder_;
    RemoteLibraryFile asked_;   // the library the question is about
    bool timerDriven_ = true;
    QTimer timer_;
};

// The library may be loaded from `path`: a regular file inside `binFolder`
// (after following links), owned by the user or by root, and neither it
// nor the folder writable by other users.
bool TrustedLibraryFile(const QString& binFolder, const QString& path);

}  // namespace tb

Q_DECLARE_METATYPE(tb::RemoteAction)
