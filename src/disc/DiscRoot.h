// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The disc folder as the boundary of what a disc may reach.
//
// A disc is a folder somebody else made. Where one of its files may lead the
// program somewhere else (a page's links and sub-resources, a clip, a
// library), the target is resolved through every symbolic link first and
// only then compared with the disc folder, itself resolved once: a link
// "About/P/.r -> /" makes ".r/etc/passwd" a path outside the disc, however
// its name reads.
#include <QString>
#include <QUrl>

namespace tb {

// `path` with every symbolic link, "." and ".." resolved; empty when it does
// not exist (a dangling link does not exist).
QString ResolvedPath(const QString& path);

class DiscRoot {
public:
    DiscRoot() = default;
    // `folder` is resolved at once; a folder that does not exist gives a
    // root that contains nothing.
    explicit DiscRoot(const QString& folder);

    // The resolved folder (no trailing "/", except for "/" itself).
    const QString& Folder() const { return folder_; }
    bool IsNull() const { return folder_.isEmpty(); }

    // Whether `path` exists and, resolved, is the folder or lies below it.
    bool Contains(const QString& path) const;
    // The same for a local-file address; any other scheme is not contained.
    bool ContainsUrl(const QUrl& url) const;

private:
    QString folder_;
};

}  // namespace tb
