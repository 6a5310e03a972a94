// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own modules (the web view, the visualisation engine, the
// command line's picture and document checks), each opened on first use.
#include <QFunctionPointer>
#include <QString>

namespace tb {

// Looks for the module `fileName` beside the program, where an installation
// puts it, then at `built` (where the build put it), and resolves `symbol`
// in the first one that loads. The module stays loaded for the rest of the
// run. Null when none does: with `why` set to the loader's reason when `why`
// is given, with a warning otherwise.
QFunctionPointer ResolveProgramModule(const QString& fileName, const QString& built, const char* symbol,
                                      QString* why = nullptr);

}  // namespace tb
