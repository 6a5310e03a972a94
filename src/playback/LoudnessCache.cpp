// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/LoudnessCache.h"

#include "app/UserFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

namespace tb {

namespace {

// LoadLocked ignores a file whose "version" differs from this. A change to the form of the entries
// therefore needs a new value: the cache then starts empty and is written anew on the next save.
constexpr int kVersion = 1;
// A cache file larger than this (256 × 1024 × 1024 = 268435456 bytes) is not read at all. The
// tables then start empty, and the next Save replaces the file.
constexpr qint64 kMaxCacheBytes = 256 * 1024 * 1024;

// This is the key in the "songs" object: path, start and end joined by '|'. A whole file
// "/m/a.flac" gives "/m/a.flac|0|-1"; a CUE track from 2500 ms to 250000 ms gives
// "/m/a.flac|2500|250000".
QString SongId(const LoudnessKey& k) {
    return QStringLiteral("%1|%2|%3").arg(k.path).arg(k.startMs).arg(k.endMs);
}

// Each song's id goes on its own line in album order, so the same songs in another order make a
// different album entry.
QString AlbumId(const QList<LoudnessKey>& songs) {
    QStringList ids;
    for (const LoudnessKey& k : songs) ids << SongId(k);
    return ids.join(QLatin1Char('\n'));
}

// nullopt is written as JSON null. On reading, anything that is not a number (null or absent)
// comes back as nullopt, which for integrated loudness means a silent song.
QJsonValue Optional(const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(); }
std::optional<double> Optional(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    return std::nullopt;
}
// The mtime goes out as a decimal string. A JSON number is a double and is exact only up to 2^53,
// and 2^53 nanoseconds is only about 104 days.
QJsonArray StampJson(const FileStamp& s) { return {double(s.size), QString::number(s.mtimeNs)}; }
// Anything other than a two-element array [number, numeric string] gives nullopt, and the caller
// then drops the whole entry.
std::optional<FileStamp> StampFrom(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    if (a.size() != 2 || !a.at(0).isDouble() || !a.at(1).isString()) return std::nullopt;
    bool ok = false;
    FileStamp s{qint64(a.at(0).toDouble()), a.at(1).toString().toLongLong(&ok)};
    if (!ok) return std::nullopt;
    return s;
}

}  // namespace

// This uses stat directly to get the nanosecond mtime as tv_sec × 1e9 + tv_nsec (1 s and 500 ns
// give 1000000500). A missing path or anything that is not a regular file gives nullopt, so no
// lookup or store happens for it.
std::optional<FileStamp> StampOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileStamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// XDG_CACHE_HOME is used only when it is set and absolute, as the XDG base directory rules
// require; otherwise the base is ~/.cache.
QString LoudnessCache::DefaultFile() {
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/Tunebrook/loudness/figures.json");
}

LoudnessCache::LoudnessCache(const QString& file) : file_(file.isEmpty() ? DefaultFile() : file) {}

// The caller must hold mutex_. This runs once per object: loaded_ is set before reading, so a
// missing, oversized or damaged file is not retried and the tables simply stay empty.
void LoudnessCache::LoadLocked() const {
    if (loaded_) return;
    loaded_ = true;
    QFile f(file_);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxCacheBytes) return;
    // Text that is not JSON gives a null document whose object() is empty, so "version" reads as 0
    // and the check below rejects it.
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    if (root.value(QStringLiteral("version")).toInt() != kVersion) return;   // damaged or another form: rebuilt
    const QJsonObject songs = root.value(QStringLiteral("songs")).toObject();
    for (auto it = songs.begin(); it != songs.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        const auto stamp = StampFrom(o.value(QStringLiteral("file")));
        if (!stamp || !o.value(QStringLiteral("truePeak")).isDouble()) continue;
        SongEntry e{*stamp, SongFigures{Optional(o.value(QStringLiteral("integrated"))),
                                        o.value(QStringLiteral("truePeak")).toDouble(),
                                        o.value(QStringLiteral("range")).toDouble()}};
        songs_.insert(it.key(), e);
    }
    const QJsonObject albums = root.value(QStringLiteral("albums")).toObject();
    for (auto it = albums.begin(); it != albums.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        AlbumEntry e;
        // An album is kept only if truePeak is a number and every stamp in "files" reads. One bad
        // stamp drops the whole album, because Album compares the full list.
        bool ok = o.value(QStringLiteral("truePeak")).isDouble();
        for (const QJsonValue& v : o.value(QStringLiteral("files")).toArray()) {
            const auto s = StampFrom(v);
            ok = ok && s.has_value();
            if (s) e.stamps << *s;
        }
        if (!ok) continue;
        e.figures = AlbumFigures{Optional(o.value(QStringLiteral("integrated"))),
                                 o.value(QStringLiteral("truePeak")).toDouble()};
        albums_.insert(it.key(), e);
    }
}

// The file is stat-ed before the lock is taken, so the mutex is not held during disk access. A
// file whose size or mtime changed gives nullopt, and it is measured again; the stale entry stays
// until PutSong overwrites it.
std::optional<SongFigures> LoudnessCache::Song(const LoudnessKey& key) const {
    const auto stamp = StampOf(key.path);
    if (!stamp) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    LoadLocked();
    const auto it = songs_.constFind(SongId(key));
    if (it == songs_.constEnd() || !(it->stamp == *stamp)) return std::nullopt;
    return it->figures;
}

// The stamp is taken at the time of the put. If the file is gone by then, nothing is stored and
// dirty_ stays as it was.
void LoudnessCache::PutSong(const LoudnessKey& key, const SongFigures& figures) {
    const auto stamp = StampOf(key.path);
    if (!stamp) return;
    std::lock_guard<std::mutex> lock(mutex_);
    LoadLocked();
    songs_.insert(SongId(key), SongEntry{*stamp, figures});
    dirty_ = true;
}

// Every song's file must still exist. The stamps are compared element by element in album order;
// the tracks of one CUE image repeat the same stamp.
std::optional<AlbumFigures> LoudnessCache::Album(const QList<LoudnessKey>& songs) const {
    QList<FileStamp> stamps;
    for (const LoudnessKey& k : songs) {
        const auto s = StampOf(k.path);
        if (!s) return std::nullopt;
        stamps << *s;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    LoadLocked();
    const auto it = albums_.constFind(AlbumId(songs));
    if (it == albums_.constEnd() || it->stamps != stamps) return std::nullopt;
    return it->figures;
}

// If any song's file is gone, the album is not stored at all.
void LoudnessCache::PutAlbum(const QList<LoudnessKey>& songs, const AlbumFigures& figures) {
    AlbumEntry e{{}, figures};
    for (const LoudnessKey& k : songs) {
        const auto s = StampOf(k.path);
        if (!s) return;
        e.stamps << *s;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    LoadLocked();
    albums_.insert(AlbumId(songs), e);
    dirty_ = true;
}

// The JSON is built under the lock and written outside it, so Song and Put calls from other
// threads do not wait on the disk. Returns "" without writing when nothing changed.
QString LoudnessCache::Save() {
    QByteArray bytes;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!dirty_) return {};
        QJsonObject songs, albums;
        for (auto it = songs_.cbegin(); it != songs_.cend(); ++it)
            songs.insert(it.key(), QJsonObject{{"file", StampJson(it->stamp)},
                                               {"integrated", Optional(it->figures.integratedLufs)},
                                               {"truePeak", it->figures.truePeak},
                                               {"range", it->figures.rangeLu}});
        for (auto it = albums_.cbegin(); it != albums_.cend(); ++it) {
            QJsonArray files;
            for (const FileStamp& s : it->stamps) files.append(StampJson(s));
            albums.insert(it.key(), QJsonObject{{"files", files},
                                                {"integrated", Optional(it->figures.integratedLufs)},
                                                {"truePeak", it->figures.truePeak}});
        }
        bytes = QJsonDocument(QJsonObject{{"version", kVersion}, {"songs", songs}, {"albums", albums}})
                    .toJson(QJsonDocument::Compact);
        // dirty_ is cleared before the write and set again below if the write fails, so the next
        // Save tries again.
        dirty_ = false;
    }
    // Creates the folder chain (for the default place, .../Tunebrook/loudness) before writing; its
    // result is not checked here.
    QDir().mkpath(QFileInfo(file_).absolutePath());
    const QString why = WriteUserFile(file_, bytes);
    if (!why.isEmpty()) {
        std::lock_guard<std::mutex> lock(mutex_);
        dirty_ = true;
    }
    return why;
}

}  // namespace tb
