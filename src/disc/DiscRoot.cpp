// SPDX-License-Identifier: GPL-3.0-or-later
#include "disc/DiscRoot.h"

#include <QFile>

#include <stdlib.h>

namespace tb {

QString ResolvedPath(const QString& path) {
    // A name cannot hold a NUL: cut there, it would name another file.
    if (path.isEmpty() || path.contains(QChar(0))) return {};
    // realpath() itself: QFileInfo::canonicalFilePath() hands the path back
    // unresolved when resolving fails for another reason than a missing
    // file (a loop of links, a folder that may not be searched), and an
    // unresolved path can read as one inside the disc.
    char* real = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!real) return {};
    const QString resolved = QFile::decodeName(real);
    ::free(real);
    return resolved;
}

DiscRoot::DiscRoot(const QString& folder) : folder_(ResolvedPath(folder)) {}

bool DiscRoot::Contains(const QString& path) const {
    if (folder_.isEmpty()) return false;
    const QString real = ResolvedPath(path);
    if (real.isEmpty()) return false;
    if (real == folder_) return true;
    if (folder_ == QLatin1String("/")) return real.startsWith(QLatin1Char('/'));
    return real.size() > folder_.size() && real.startsWith(folder_) && real.at(folder_.size()) == QLatin1Char('/');
}

bool DiscRoot::ContainsUrl(const QUrl& url) const {
    if (!url.isValid() || !url.isLocalFile()) return false;
    // A file address with a host ("file://server/share") is not on this disc.
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost")) return false;
    return Contains(url.toLocalFile());
}

}  // namespace tb
