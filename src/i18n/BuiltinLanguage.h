// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language table compiled into the program: Russian, 321 entries in 19
// groups, each group's comment line followed by its entries, one empty line
// between groups. It has no "ver" entry.
#include "i18n/LanguageTable.h"

namespace tb {

// Caption of the built-in entry of the language menu before any language is
// applied (the built-in table's "LangSubPum1").
inline const QString kBuiltinLanguageCaption = QStringLiteral("Русский (встроенный)");

const LanguageTable& BuiltinLanguageTable();

}  // namespace tb
