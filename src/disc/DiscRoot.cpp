#include "disc/DiscRoot.h"

#include <QFileInfo>

namespace tb {

QString ResolvedPath(const QString& path) {
    if (path.isEmpty()) return {};
    return QFileInfo(path).canonicalFilePath();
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
