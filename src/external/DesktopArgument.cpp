#include "external/DesktopArgument.h"

#include <QDir>
#include <QFileInfo>

namespace tb {

QString DiscFolderFor(const QString& argument) {
    const QFileInfo given(argument);
    if (!given.exists()) return argument;
    const QString start = given.isDir() ? given.absoluteFilePath() : given.absolutePath();
    for (QDir dir(start);;) {
        if (QFileInfo(dir.filePath(QStringLiteral("Config.ini"))).isFile()) return dir.absolutePath();
        if (!dir.cdUp()) break;
    }
    return start;
}

}  // namespace tb
