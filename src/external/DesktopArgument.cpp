// SPDX-License-Identifier: GPL-3.0-or-later
#include "external/DesktopArgument.h"

#include "app/DiscLayout.h"

#include <QDir>
#include <QFileInfo>

namespace tb {

bool HoldsConfigIni(const QString& folder) {
    const QString config = FindConfigIni(folder);
    // A folder named like the file does not count: the path found must be a regular file.
    return !config.isEmpty() && QFileInfo(config).isFile();
}

DiscTarget LocateDisc(const QString& argument) {
    DiscTarget target;
    if (argument.isEmpty()) return target;
    const QFileInfo given(argument);
    // Kind stays Missing when nothing is at the path; once the path exists it is NotADisc until a
    // Config.ini is found.
    if (!given.exists()) return target;
    target.kind = DiscTarget::Kind::NotADisc;
    const QString start = given.isDir() ? given.absoluteFilePath() : given.absolutePath();
    for (QDir dir(QDir::cleanPath(start));;) {
        if (HoldsConfigIni(dir.absolutePath())) {
            target.kind = DiscTarget::Kind::Disc;
            target.disc = dir.absolutePath();
            if (!given.isDir()) target.song = QDir::cleanPath(given.absoluteFilePath());
            return target;
        }
        // cdUp() fails at "/", which ends the walk: "/m/Disc/CD1/01.mp3" checks "/m/Disc/CD1",
        // "/m/Disc", "/m" and "/".
        if (!dir.cdUp()) break;
    }
    return target;
}

}  // namespace tb
