// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the remote-control library of a disc may run.
//
// The library is a program: loading it runs its code with the user's rights
// (its constructors run inside dlopen, before any of its functions is
// called). A disc is somebody else's folder, so its library is loaded only
//
//   - when the program itself was started from that disc (its executable,
//     links resolved, lies inside the disc folder: the disc carries its own
//     program, and the library is part of it), or
//   - when the user allowed it for that disc. The answer ("Allow" or "Don't
//     allow") is kept per disc, by the disc folder's resolved path and the
//     library's SHA-256: a changed library is a new program and is asked
//     about again.
//
// The answers are kept in remote-libraries.json in the user's data folder,
// written in one step (temporary file, flush, rename) under a lock file.
// An answer can be taken back (Forget); the disc then asks again.
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <sys/types.h>

namespace tb {

// The library file of a disc's bin folder, opened and hashed but not loaded.
class RemoteLibraryFile {
public:
    // Libraries larger than this are not used (hashing is done on the
    // window's thread).
    static constexpr qint64 kMaxSize = 16 << 20;

    RemoteLibraryFile() = default;
    RemoteLibraryFile(RemoteLibraryFile&& other) noexcept;
    RemoteLibraryFile& operator=(RemoteLibraryFile&& other) noexcept;
    RemoteLibraryFile(const RemoteLibraryFile&) = delete;
    RemoteLibraryFile& operator=(const RemoteLibraryFile&) = delete;
    ~RemoteLibraryFile();

    // `binFolder`/remote.so when it may be loaded at all (TrustedLibraryFile:
    // a regular file inside `binFolder`, owned by the user or root, not
    // writable by others, at most kMaxSize); an invalid file otherwise.
    static RemoteLibraryFile Open(const QString& binFolder);

    bool IsValid() const { return fd_ >= 0; }
    // The library's full path, links resolved.
    const QString& Path() const { return path_; }
    // SHA-256 of its content, in hex.
    const QByteArray& Sha256() const { return sha256_; }
    // The file at Path() is still the one that was hashed (same file, same
    // size and times).
    bool Unchanged() const;

private:
    int fd_ = -1;
    QString path_;
    QByteArray sha256_;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    off_t size_ = 0;
    long long mtimeNs_ = 0;
    long long ctimeNs_ = 0;
};

enum class RemoteVerdict {
    Load,     // started from the disc, or allowed for this library
    Ask,      // no answer for this disc and library yet
    Refuse,   // the user did not allow this library
};

struct RemoteTrustEntry {
    QString Disc;      // the disc folder, links resolved
    QString Library;   // the library's path when the answer was given
    QByteArray Sha256; // hex
    bool Allowed = false;
};

class RemoteTrust {
public:
    static inline const QString kFileName = QStringLiteral("remote-libraries.json");

    // The answers kept in `filePath` (need not exist).
    explicit RemoteTrust(QString filePath = DefaultPath());
    // UserDataFolder() + remote-libraries.json.
    static QString DefaultPath();
    const QString& FilePath() const { return path_; }

    // What to do with `library` of the disc in `discFolder`, the program
    // running from `programPath`.
    RemoteVerdict Verdict(const QString& discFolder, const RemoteLibraryFile& library,
                          const QString& programPath) const;

    // Keeps the user's answer for `library` of `discFolder` (replacing an
    // earlier one for that disc). False when the file could not be written.
    bool Remember(const QString& discFolder, const RemoteLibraryFile& library, bool allow);
    // Takes back the answer for the disc `resolvedDisc` (as Entries gives
    // it). False when the file could not be written.
    bool Forget(const QString& resolvedDisc);

    // Every answer kept, as the file holds them now.
    QList<RemoteTrustEntry> Entries() const;
    // The discs whose library is allowed.
    QList<RemoteTrustEntry> AllowedDiscs() const;

    // Why the last write failed; empty after one that succeeded.
    const QString& LastError() const { return lastError_; }

private:
    bool Change(const std::function<void(QList<RemoteTrustEntry>&)>& change);

    QString path_;
    QString lastError_;
};

}  // namespace tb
