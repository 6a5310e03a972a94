// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/AboutInfo.h"

#include "app/AppInfo.h"

namespace tb {

// The four personal values take one of two fixed spellings chosen by builtinLanguage; the version,
// licence, site and mail are the same either way.
AboutInfo MakeAboutInfo(bool builtinLanguage) {
    AboutInfo info;
    if (builtinLanguage) {
        info.Author = QStringLiteral("Команда Tunebrook");
        info.Country = QStringLiteral("Весь мир");
        info.City = QStringLiteral("Везде, где звучит музыка");
        info.Maker = QStringLiteral("Проект Tunebrook, 2026");
    } else {
        info.Author = QStringLiteral("The Tunebrook team");
        info.Country = QStringLiteral("Worldwide");
        info.City = QStringLiteral("Wherever music plays");
        info.Maker = QStringLiteral("The Tunebrook project, 2026");
    }
    info.Version = QStringLiteral(TB_VERSION);
    info.Licence = kLicence;
    info.Site = kSiteUrl;
    info.Mail = kContactMail;
    return info;
}

// Lowers by 15 but never below zero: 30 gives 15 and then 0, and 10 gives 0 at once rather than
// -5.
int NextFadeOpacity(int opacity) { return opacity > 15 ? opacity - 15 : 0; }

}  // namespace tb
