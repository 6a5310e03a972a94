// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/DocumentChecks.h"

#include "app/ProgramModule.h"

#include <mutex>

#ifndef TB_CHECKS_MODULE
#define TB_CHECKS_MODULE ""
#endif

namespace tb {

const DocumentCheckFunctions* OpenDocumentChecks(QString* why) {
    static std::once_flag once;
    static const DocumentCheckFunctions* functions = nullptr;
    static QString problem;
    // call_once resolves the module a single time even when callers race. Afterwards functions and
    // problem are only read, so each later call returns the same pointer and reason.
    std::call_once(once, [] {
        const auto entry = reinterpret_cast<DocumentChecksEntry>(ResolveProgramModule(
            QStringLiteral("tunebrook-checks.so"), QStringLiteral(TB_CHECKS_MODULE), kDocumentChecksEntry, &problem));
        if (entry) functions = entry();
        // An entry point that resolves but returns null counts as a failure, with its own reason.
        if (entry && !functions) problem = QStringLiteral("tunebrook-checks.so gave no checks");
    });
    if (!functions && why) *why = problem;
    return functions;
}

}  // namespace tb
