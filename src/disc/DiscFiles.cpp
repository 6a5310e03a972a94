// SPDX-License-Identifier: GPL-3.0-or-later
#include "disc/DiscFiles.h"

#include "disc/TextDecoding.h"
#include "disc/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace tb {

// The case-blind comparison decides first; only names equal without regard to case fall through to
// the exact comparison, which compares UTF-16 code units: "b" and "A" give "A" first, and "a" and
// "A" give "A" (0x41) before "a" (0x61).
bool DiscNameLess(const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    if (c != 0) return c < 0;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

QStringList ListFolder(const QString& folder, ListKind kind, const QStringList& suffixes) {
    QDir dir(folder);
    // An empty folder returns at once, as QDir("") would refer to the current directory.
    if (folder.isEmpty() || !dir.exists()) return {};
    QDir::Filters filters = QDir::NoDotAndDotDot;
    switch (kind) {
    case ListKind::Folders: filters |= QDir::Dirs; break;
    case ListKind::Files: filters |= QDir::Files; break;
    case ListKind::Both: filters |= QDir::Dirs | QDir::Files; break;
    }
    // Unsorted, because the names are sorted below with DiscNameLess and any order Qt gave would
    // be thrown away.
    const QFileInfoList entries = dir.entryInfoList(filters, QDir::Unsorted);
    QStringList names;
    names.reserve(entries.size());
    for (const QFileInfo& fi : entries) {
        const QString name = fi.fileName();
        if (name.startsWith(QLatin1Char('.'))) continue;
        // The suffix filter applies only to files, so folders pass whatever their names; suffix()
        // is the text after the last dot, lowered, so "Song.MP3" matches "mp3" and "a.tar.gz" is
        // tested as "gz".
        if (fi.isFile() && !suffixes.isEmpty() &&
            !suffixes.contains(fi.suffix().toLower()))
            continue;
        names.append(name);
    }
    std::sort(names.begin(), names.end(), DiscNameLess);
    return names;
}

QStringList UndecodableNames(const QString& folder) {
    QStringList names;
    // The raw readdir() bytes are read here, because the names sought are exactly those that do
    // not decode.
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray raw(e->d_name);
        // Dot names are skipped as in ListFolder; names that are valid UTF-8 are left to
        // ListFolder.
        if (raw.startsWith('.') || IsValidUtf8(raw)) continue;
        QString escaped;
        for (const char c : raw) {
            const auto u = static_cast<unsigned char>(c);
            // Only printable ASCII other than the backslash is kept as it is; byte 0xE9 becomes
            // "\xe9" and a backslash itself becomes "\x5c", so no escape can be read as literal
            // text.
            if (u >= 0x20 && u < 0x7f && u != '\\') escaped += QLatin1Char(c);
            else escaped += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        }
        names.append(escaped);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), DiscNameLess);
    return names;
}

QString JoinPath(const QString& folder, const QString& name) {
    // An empty folder gives the bare name; a folder already ending in "/" gets none added, so
    // "/a/" and "b" give "/a/b".
    if (folder.isEmpty()) return name;
    if (folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

namespace {

// Each OpenFailure maps to the ReadProblem of the same name; Unreadable and any other value give
// Unreadable.
ReadProblem ProblemOf(OpenFailure f) {
    switch (f) {
    case OpenFailure::None: return ReadProblem::None;
    case OpenFailure::Missing: return ReadProblem::Missing;
    case OpenFailure::NotRegular: return ReadProblem::NotRegular;
    case OpenFailure::Unreadable: break;
    }
    return ReadProblem::Unreadable;
}

// Whole multiples only: 1048576 gives "1 MB", 4096 gives "4 KB", and 1536 (not a whole KB) gives
// "1536 bytes".
QString SizeText(qint64 bytes) {
    if (bytes >= (1 << 20) && bytes % (1 << 20) == 0) return QStringLiteral("%1 MB").arg(bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0) return QStringLiteral("%1 KB").arg(bytes >> 10);
    return QStringLiteral("%1 bytes").arg(bytes);
}

}  // namespace

QString ReadProblemText(ReadProblem problem, int error, const FileKind& kind) {
    switch (problem) {
    case ReadProblem::None: return {};
    case ReadProblem::Missing: return QStringLiteral("is missing");
    case ReadProblem::NotRegular:
        return QStringLiteral("is not a regular file (a FIFO, device, socket or folder)");
    case ReadProblem::TooLarge:
        return QStringLiteral("is larger than %1, more than any %2")
            .arg(SizeText(kind.Cap), QLatin1String(kind.Name));
    case ReadProblem::Unreadable: break;
    }
    // With no error number the reason in brackets is left out.
    return error ? QStringLiteral("cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(error)))
                 : QStringLiteral("cannot be read");
}

QString FileRead::Why() const { return ReadProblemText(Problem, Error, Kind); }

FileRead ReadDiscFile(const QString& path, const FileKind& kind) {
    FileRead r;
    r.Kind = kind;
    OpenFailure failure{};
    const int fd = OpenRegularFile(path, &failure, &r.Error);
    r.Problem = ProblemOf(failure);
    if (fd < 0) return r;
    // The size a file claims is not trusted: read up to one byte past the cap.
    const qint64 limit = kind.Cap + 1;
    QByteArray bytes;
    qint64 done = 0;
    for (;;) {
        // Chunks of at most 64 KiB, the buffer growing chunk by chunk, so a small file never
        // allocates the whole cap.
        const qint64 want = std::min<qint64>(limit - done, 1 << 16);
        if (want <= 0) break;
        if (bytes.size() < done + want) bytes.resize(done + want);
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(want));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.Error = errno;
            r.Problem = ReadProblem::Unreadable;
            break;
        }
        if (n == 0) break;
        done += n;
    }
    ::close(fd);
    // A read error returns with Bytes left empty, whatever was read before it.
    if (r.Problem != ReadProblem::None) return r;
    if (done > kind.Cap) {
        r.Problem = ReadProblem::TooLarge;
        return r;
    }
    // The last chunk may be only partly filled, so the buffer is cut to the bytes actually read.
    bytes.truncate(done);
    r.Bytes = std::move(bytes);
    return r;
}

ReadProblem ProbeDiscFile(const QString& path, int* error) {
    OpenFailure failure{};
    const int fd = OpenRegularFile(path, &failure, error);
    if (fd >= 0) ::close(fd);
    return ProblemOf(failure);
}

bool OpenDiscFile(QFile& file, const QString& path, ReadProblem* problem, int* error) {
    OpenFailure failure{};
    int err = 0;
    const int fd = OpenRegularFile(path, &failure, &err);
    ReadProblem p = ProblemOf(failure);
    // With AutoCloseHandle the QFile closes the descriptor once it owns it; when its open fails it
    // does not own it, so it is closed here. The error number stays the one from OpenRegularFile.
    if (fd >= 0 && !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        p = ReadProblem::Unreadable;
    }
    if (problem) *problem = p;
    if (error) *error = err;
    return p == ReadProblem::None;
}

}  // namespace tb
