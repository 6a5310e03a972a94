/*
 * Lists a folder's entry names, dropping hidden ones and, for files only, extensions outside a
 * given list. The names are sorted with DiscNameLess, which compares without regard to case and
 * breaks ties by exact comparison, so that "README" sorts before "Readme" ('E' comes before 'e').
 * JoinPath turns such a name back into a path.
 */
#include "app/DiscFiles.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace tb {

bool DiscNameLess(const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    if (c != 0) return c < 0;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

QStringList ListFolder(const QString& folder, ListKind kind, const QStringList& suffixes) {
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return {};
    QDir::Filters filters = QDir::NoDotAndDotDot;
    switch (kind) {
    case ListKind::Folders: filters |= QDir::Dirs; break;
    case ListKind::Files: filters |= QDir::Files; break;
    case ListKind::Both: filters |= QDir::Dirs | QDir::Files; break;
    }
    const QFileInfoList entries = dir.entryInfoList(filters, QDir::Unsorted);
    QStringList names;
    names.reserve(entries.size());
    for (const QFileInfo& fi : entries) {
        const QString name = fi.fileName();
        if (name.startsWith(QLatin1Char('.'))) continue;
        // Folders are always kept, even when suffixes are given. suffix() is the text after the
        // last dot, so "a.tar.MP3" matches "mp3".
        if (fi.isFile() && !suffixes.isEmpty() &&
            !suffixes.contains(fi.suffix().toLower()))
            continue;
        names.append(name);
    }
    std::sort(names.begin(), names.end(), DiscNameLess);
    return names;
}

QString JoinPath(const QString& folder, const QString& name) {
    // An empty folder returns the name unchanged, leaving it relative.
    if (folder.isEmpty()) return name;
    if (folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

}  // namespace tb
