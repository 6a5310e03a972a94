// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One running copy per disc and user. The first start of the program on a disc
// answers on a local socket named after the disc folder; a later start on the
// same disc asks that copy to bring its window to the front and ends. Starts
// on other discs, and other users' starts, do not meet.
//
// The socket lives in a folder only the user can enter: $XDG_RUNTIME_DIR,
// else a folder the program makes for the user in the temporary folder
// ("tunebrook-<uid>", mode 0700). Either is used only when it is a real
// folder (no symbolic link) owned by the user with no access for anybody
// else; with neither, the start goes on as its own copy.
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace tb {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& discFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket name for a disc folder and the current user: the user id and
    // a hash of the canonical folder path (the path itself never appears).
    static QString ServerNameFor(const QString& discFolder);

    // The user's private folder for the sockets, made when it is missing;
    // empty when no safe folder can be had.
    static QString SocketFolder();
    // The socket's full path for a disc folder; empty without a folder.
    static QString SocketPathFor(const QString& discFolder);

    // true: this is the disc's first copy; it now answers later starts.
    // false: a copy already runs on this disc and was asked to come to the
    // front; this start should end. A socket left behind by a copy that ended
    // without closing it does not count. When the socket cannot be set up at
    // all, the start goes on as its own copy.
    bool Claim(int timeoutMs = 2000);
    // The same, handing the running copy a song of the disc to play (a
    // second "Open With" on the same disc).
    bool Claim(const QString& song, int timeoutMs = 2000);

    // The socket's full path.
    QString ServerName() const { return name_; }

signals:
    // A later start on this disc asked for the window.
    void RaiseRequested();
    // A later start on this disc asked for this song to be played.
    void PlayRequested(const QString& song);

private:
    class Caller;
    bool AskRunningCopy(int timeoutMs, const QString& song);

    QString name_;
    int listener_ = -1;   // the listening socket once claimed
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tb
