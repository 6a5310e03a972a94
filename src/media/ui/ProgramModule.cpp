// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/ProgramModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace tb {

// Looks for `fileName` in the application's directory, then under TB_MODULE_DIR beside that
// directory's parent, then at `built`. The first existing file that exports `symbol` wins; a file
// that fails is warned about and the next is tried.
QFunctionPointer ResolveProgramModule(const QString& fileName, const QString& built, const char* symbol) {
    const QString bin = QCoreApplication::applicationDirPath();
    const QStringList places = {bin + QLatin1Char('/') + fileName,
                                bin + QStringLiteral("/../" TB_MODULE_DIR "/") + fileName, built};
    for (const QString& path : places) {
        if (!QFileInfo::exists(path)) continue;
        QLibrary lib(path);  // stays loaded for the rest of the run
        if (QFunctionPointer f = lib.resolve(symbol)) return f;
        qWarning("%s", qPrintable(lib.errorString()));
    }
    // No place had the file with the symbol.
    return nullptr;
}

}  // namespace tb
