// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fixed facts about the program itself.
#include <QString>

namespace tb {

inline const QString kAppName = QStringLiteral("Tunebrook");
// The program's web site: named in the old language file warning and the about box.
inline const QString kSiteUrl = QStringLiteral("https://tunebrook.org");
inline const QString kContactMail = QStringLiteral("team@tunebrook.org");
inline const QString kLicence = QStringLiteral("GPL-3.0-or-later");

// The lines that follow a program's name and version in its --version.
inline QString LicenceNotice() {
    return QStringLiteral("Copyright (C) 2026 The Tunebrook developers\n"
                          "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n");
}

}  // namespace tb
