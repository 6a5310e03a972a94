// SPDX-License-Identifier: GPL-3.0-or-later
#include "external/RemoteTrust.h"

#include "app/DiscLayout.h"
#include "app/UserFiles.h"
#include "disc/DiscFiles.h"
#include "disc/DiscRoot.h"
#include "disc/RegularFile.h"
#include "external/RemoteControl.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tb {

namespace {

constexpr FileKind kTrustKind{"list of remote-control libraries", 1 << 20};

// Seconds and nanoseconds in one count, so times match only when both parts do: 2 s and 5 ns give
// 2000000005.
long long Nanoseconds(const struct timespec& t) { return (long long)t.tv_sec * 1000000000LL + t.tv_nsec; }

QList<RemoteTrustEntry> ReadEntries(const QString& path) {
    QList<RemoteTrustEntry> entries;
    const FileRead read = ReadDiscFile(path, kTrustKind);
    // A missing or unreadable file gives no entries, so every disc gets Ask.
    if (!read.Ok()) return entries;
    // A file that is not shaped as written here holds no answers: every
    // disc then asks again, which is the safe side.
    const QJsonArray discs = QJsonDocument::fromJson(read.Bytes).object().value(QLatin1String("discs")).toArray();
    for (const QJsonValue& v : discs) {
        const QJsonObject o = v.toObject();
        RemoteTrustEntry e;
        e.Disc = o.value(QLatin1String("disc")).toString();
        e.Library = o.value(QLatin1String("library")).toString();
        e.Sha256 = o.value(QLatin1String("sha256")).toString().toLatin1();
        e.Allowed = o.value(QLatin1String("allowed")).toBool(false);
        // An entry without a disc, or whose hash is not 64 characters (32 bytes in hex), is
        // dropped; a missing "allowed" reads as false.
        if (!e.Disc.isEmpty() && e.Sha256.size() == 64) entries.append(e);
    }
    return entries;
}

QByteArray Serialise(const QList<RemoteTrustEntry>& entries) {
    QJsonArray discs;
    for (const RemoteTrustEntry& e : entries)
        discs.append(QJsonObject{{QLatin1String("disc"), e.Disc},
                                 {QLatin1String("library"), e.Library},
                                 {QLatin1String("sha256"), QString::fromLatin1(e.Sha256)},
                                 {QLatin1String("allowed"), e.Allowed}});
    // The {"discs": [...]} shape that ReadEntries reads back.
    return QJsonDocument(QJsonObject{{QLatin1String("discs"), discs}}).toJson(QJsonDocument::Indented);
}

}  // namespace

// ---- The library file ------------------------------------------------------------

RemoteLibraryFile::RemoteLibraryFile(RemoteLibraryFile&& other) noexcept { *this = std::move(other); }

// The self-move check keeps the own descriptor from being closed and then taken back. Setting
// other.fd_ to -1 makes the source invalid and keeps its destructor from closing the descriptor
// now held here.
RemoteLibraryFile& RemoteLibraryFile::operator=(RemoteLibraryFile&& other) noexcept {
    if (this == &other) return *this;
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
    path_ = std::move(other.path_);
    sha256_ = std::move(other.sha256_);
    dev_ = other.dev_;
    ino_ = other.ino_;
    size_ = other.size_;
    mtimeNs_ = other.mtimeNs_;
    ctimeNs_ = other.ctimeNs_;
    return *this;
}

RemoteLibraryFile::~RemoteLibraryFile() {
    if (fd_ >= 0) ::close(fd_);
}

RemoteLibraryFile RemoteLibraryFile::Open(const QString& binFolder) {
    RemoteLibraryFile lib;
    const QString path = QDir(binFolder).absoluteFilePath(QLatin1String(RemoteControl::kLibraryName));
    // The ownership, mode and folder checks come before the file is opened.
    if (!TrustedLibraryFile(binFolder, path)) return lib;
    const QString real = ResolvedPath(path);
    const int fd = OpenRegularFile(real);
    if (fd < 0) return lib;
    struct stat st {};
    // fstat on the opened descriptor gives the size of the file actually opened; above kMaxSize
    // (16 << 20, 16 MiB) it is refused.
    if (::fstat(fd, &st) != 0 || st.st_size > kMaxSize) {
        ::close(fd);
        return lib;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block(1 << 16, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), size_t(block.size()));
        if (n < 0 && errno == EINTR) continue;
        // The running total is checked while reading too, so a file that grows after fstat is
        // still refused; a read cut short by a signal is tried again.
        if (n < 0 || (total += n) > kMaxSize) {
            ::close(fd);
            return lib;
        }
        if (n == 0) break;
        hash.addData(QByteArrayView(block.constData(), n));
    }
    // The descriptor stays open in the result; Unchanged compares its fstat with the values below.
    lib.fd_ = fd;
    lib.path_ = real;
    // Lower-case hex, 64 characters, the form ReadEntries requires.
    lib.sha256_ = hash.result().toHex();
    lib.dev_ = st.st_dev;
    lib.ino_ = st.st_ino;
    lib.size_ = st.st_size;
    lib.mtimeNs_ = Nanoseconds(st.st_mtim);
    lib.ctimeNs_ = Nanoseconds(st.st_ctim);
    return lib;
}

bool RemoteLibraryFile::Unchanged() const {
    if (fd_ < 0) return false;
    struct stat now {}, named {};
    // fstat on the kept descriptor shows whether the hashed file was written (size, mtime, ctime);
    // stat on the name shows whether the path still leads to it (device, inode). A failure of
    // either call counts as changed.
    if (::fstat(fd_, &now) != 0 || ::stat(QFile::encodeName(path_).constData(), &named) != 0) return false;
    // The name still leads to the hashed file, and the file was not written.
    return named.st_dev == dev_ && named.st_ino == ino_ && now.st_size == size_ &&
           Nanoseconds(now.st_mtim) == mtimeNs_ && Nanoseconds(now.st_ctim) == ctimeNs_;
}

// ---- The answers ---------------------------------------------------------------------

RemoteTrust::RemoteTrust(QString filePath) : path_(std::move(filePath)) {}

QString RemoteTrust::DefaultPath() { return UserDataFolder() + kFileName; }

RemoteVerdict RemoteTrust::Verdict(const QString& discFolder, const RemoteLibraryFile& library,
                                   const QString& programPath) const {
    // An invalid library, or a folder that DiscRoot cannot take, is refused before the file of
    // answers is read.
    if (!library.IsValid()) return RemoteVerdict::Refuse;
    const DiscRoot disc(discFolder);
    if (disc.IsNull()) return RemoteVerdict::Refuse;
    // Started from the disc: loaded without any stored answer. An empty programPath skips this
    // case.
    if (!programPath.isEmpty() && disc.Contains(programPath)) return RemoteVerdict::Load;
    // The first entry for the disc decides, Remember keeps one per disc. A different hash gives
    // Ask, whether the earlier library was allowed or refused.
    for (const RemoteTrustEntry& e : ReadEntries(path_)) {
        if (e.Disc != disc.Folder()) continue;
        if (e.Sha256 != library.Sha256()) return RemoteVerdict::Ask;
        return e.Allowed ? RemoteVerdict::Load : RemoteVerdict::Refuse;
    }
    return RemoteVerdict::Ask;
}

bool RemoteTrust::Remember(const QString& discFolder, const RemoteLibraryFile& library, bool allow) {
    const QString disc = ResolvedPath(discFolder);
    if (disc.isEmpty() || !library.IsValid()) {
        lastError_ = QStringLiteral("no disc or library to remember");
        return false;
    }
    return Change([&](QList<RemoteTrustEntry>& entries) {
        // Removing before appending keeps at most one entry per disc, the newest last.
        entries.removeIf([&](const RemoteTrustEntry& e) { return e.Disc == disc; });
        entries.append(RemoteTrustEntry{disc, library.Path(), library.Sha256(), allow});
    });
}

bool RemoteTrust::Forget(const QString& resolvedDisc) {
    return Change([&](QList<RemoteTrustEntry>& entries) {
        // Compared as given, so `resolvedDisc` must match the stored Disc string exactly.
        entries.removeIf([&](const RemoteTrustEntry& e) { return e.Disc == resolvedDisc; });
    });
}

QList<RemoteTrustEntry> RemoteTrust::Entries() const { return ReadEntries(path_); }

QList<RemoteTrustEntry> RemoteTrust::AllowedDiscs() const {
    QList<RemoteTrustEntry> allowed = Entries();
    // The file is read anew on each call.
    allowed.removeIf([](const RemoteTrustEntry& e) { return !e.Allowed; });
    return allowed;
}

bool RemoteTrust::Change(const std::function<void(QList<RemoteTrustEntry>&)>& change) {
    lastError_.clear();
    // The folder is made first so the lock file can be made in it.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // Under the lock the file is read again: a second running copy's answer
    // for another disc is kept.
    QLockFile lock(path_ + QStringLiteral(".lock"));
    // A lock older than 30 s counts as stale and can be taken over; tryLock waits up to 5 s.
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(5000)) {
        lastError_ = QStringLiteral("%1 is locked by another running copy").arg(path_);
        return false;
    }
    QList<RemoteTrustEntry> entries = ReadEntries(path_);
    change(entries);
    // WriteUserFile's empty text means success; the lock is released when `lock` goes out of scope
    // after the write.
    lastError_ = WriteUserFile(path_, Serialise(entries));
    return lastError_.isEmpty();
}

}  // namespace tb
