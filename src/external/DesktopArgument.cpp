#include "external/DesktopArgument.h"

#include <QDir>
#include <QFileInfo>

namespace tb {

bool HoldsConfigIni(const QString& folder) {
    static const QString kName = QStringLiteral("Config.ini");
    if (QFileInfo(QDir(folder).filePath(kName)).isFile()) return true;
    // Name filters ignore letter case.
    return !QDir(folder).entryList({kName}, QDir::Files | QDir::Hidden).isEmpty();
}

DiscTarget LocateDisc(const QString& argument) {
    DiscTarget target;
    if (argument.isEmpty()) return target;
    const QFileInfo given(argument);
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
        if (!dir.cdUp()) break;
    }
    return target;
}

}  // namespace tb
