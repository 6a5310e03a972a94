// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fixed facts about the program itself.
#include <QString>

namespace tb {

inline const QString kAppName = QStringLiteral("Tunebrook");
// The program's web site: named in the old language file warning and the about box.
inline const QString kSiteUrl = QStringLiteral("https://tunebrook.org");
inline const QString kContactMail = QStringLiteral("team@tunebrook.org");

}  // namespace tb
