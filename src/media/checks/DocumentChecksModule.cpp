// SPDX-License-Identifier: GPL-3.0-or-later
// tunebrook-checks.so: the picture and rich-text checks for the command line
// (see media/DocumentChecks.h).
#include "media/DocumentChecks.h"

extern "C" Q_DECL_EXPORT const tb::DocumentCheckFunctions* tunebrook_document_checks() {
    static const tb::DocumentCheckFunctions functions{&tb::CheckPicture, &tb::CheckRichText};
    return &functions;
}
