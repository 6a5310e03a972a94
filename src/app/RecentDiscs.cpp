// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RecentDiscs.h"

#include "app/DiscLayout.h"
#include "app/UserFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

namespace tb {

namespace {

// The list is a few hundred bytes; anything far larger is not ours.
constexpr qint64 kMaxFileBytes = 256 * 1024;

}  // namespace

// An empty `file` falls back to the user's data folder.
RecentDiscs::RecentDiscs(QString file) : file_(file.isEmpty() ? DefaultPath() : std::move(file)) {}

// UserDataFolder ends in "/", so the file name is appended directly.
QString RecentDiscs::DefaultPath() { return UserDataFolder() + QStringLiteral("recent-discs.json"); }

QList<RecentDisc> RecentDiscs::Entries() const {
    QList<RecentDisc> entries;
    QFile f(file_);
    // A file over kMaxFileBytes reads as an empty list, and a later Add or Remove then works from
    // that empty list.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileBytes) return entries;
    // Text that is not JSON, or lacks a "discs" array, yields an empty array through the default
    // values of object() and toArray().
    const QJsonArray list = QJsonDocument::fromJson(f.read(kMaxFileBytes)).object().value(QStringLiteral("discs")).toArray();
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        const QString path = o.value(QStringLiteral("path")).toString();
        // Empty and relative paths are skipped; the first of two equal paths is kept, and reading
        // stops at kMaxEntries.
        if (path.isEmpty() || !QDir::isAbsolutePath(path)) continue;
        bool seen = false;
        for (const RecentDisc& e : entries) seen = seen || e.path == path;
        if (seen) continue;
        entries.append({path, o.value(QStringLiteral("title")).toString()});
        if (entries.size() == kMaxEntries) break;
    }
    return entries;
}

QString RecentDiscs::Add(const QString& path, const QString& title) {
    // Cleaning the path makes "/media/d/" and "/media/d" one entry.
    const QString clean = CleanFolderPath(path);
    QLockFile lock(file_ + QStringLiteral(".lock"));
    // The lock is released when `lock` goes out of scope at return, so it covers the whole read,
    // change and write; the list is written whether or not the lock was taken within 2 seconds.
    lock.tryLock(2000);  // another copy of the program writes seldom and quickly
    QList<RecentDisc> entries = Entries();
    entries.removeIf([&clean](const RecentDisc& e) { return e.path == clean; });
    entries.prepend({clean, title});
    while (entries.size() > kMaxEntries) entries.removeLast();
    return Write(entries);
}

QString RecentDiscs::Remove(const QString& path) {
    const QString clean = CleanFolderPath(path);
    QLockFile lock(file_ + QStringLiteral(".lock"));
    lock.tryLock(2000);
    QList<RecentDisc> entries = Entries();
    // A path not in the list returns "" without writing the file.
    if (entries.removeIf([&clean](const RecentDisc& e) { return e.path == clean; }) == 0) return {};
    return Write(entries);
}

QString RecentDiscs::Write(const QList<RecentDisc>& entries) const {
    QJsonArray list;
    for (const RecentDisc& e : entries)
        list.append(QJsonObject{{QStringLiteral("path"), e.path}, {QStringLiteral("title"), e.title}});
    // Makes the folder first, since the user's data folder may not exist yet; the result of
    // WriteUserFile is passed back as it is.
    QDir().mkpath(QFileInfo(file_).absolutePath());
    return WriteUserFile(file_, QJsonDocument(QJsonObject{{QStringLiteral("discs"), list}}).toJson());
}

}  // namespace tb
