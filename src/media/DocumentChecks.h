// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checks of a disc's pictures and rich texts decode and lay them out as
// the window does, with QtGui. The command line does not link QtGui, which
// would bring the display, font and graphics libraries into every command:
// `check` opens these checks from the module tunebrook-checks.so when it
// meets the first picture or rich text.
#include "media/MediaCheck.h"
#include "media/PictureDecoding.h"

namespace tb {

struct DocumentCheckFunctions {
    PictureCheck (*Picture)(const QString& path);
    RichTextChecker RichText;
};

// The module's one entry point: extern "C" const DocumentCheckFunctions* tunebrook_document_checks();
inline constexpr char kDocumentChecksEntry[] = "tunebrook_document_checks";
using DocumentChecksEntry = const DocumentCheckFunctions* (*)();

// Opens the module on the first call; later calls give the same answer.
// Null when it cannot be opened, with `why` (when given) telling why.
const DocumentCheckFunctions* OpenDocumentChecks(QString* why = nullptr);

}  // namespace tb
