// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace tb {

QFunctionPointer ResolveProgramModule(const QString& fileName, const QString& built, const char* symbol,
                                      QString* why) {
    const QString bin = QCoreApplication::applicationDirPath();
    // In order: beside the executable, in TB_MODULE_DIR under the executable folder's parent, then
    // the build's path.
    const QStringList places = {bin + QLatin1Char('/') + fileName,
                                bin + QStringLiteral("/../" TB_MODULE_DIR "/") + fileName, built};
    QString problem = QStringLiteral("%1 is not installed").arg(fileName);
    for (const QString& path : places) {
        // A place that holds no file is passed over without changing the reason, so when none
        // holds one the result stays "not installed".
        if (!QFileInfo::exists(path)) continue;
        QLibrary lib(path);  // stays loaded for the rest of the run
        if (QFunctionPointer f = lib.resolve(symbol)) return f;
        // A file that exists but fails to load or lacks the symbol records the loader's error and
        // the search moves on; the last such error is the one reported.
        problem = lib.errorString();
        if (!why) qWarning("%s", qPrintable(problem));
    }
    if (why) *why = problem;
    return nullptr;
}

}  // namespace tb
