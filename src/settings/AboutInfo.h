// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the about box says about the program and its makers. The personal
// values are written in Latin script while a language file is in use and in
// Cyrillic with the built-in (Russian) table.
#include <QString>

namespace tb {

struct AboutInfo {
    QString Author;
    QString Country;
    QString City;
    QString Maker;
    QString Version;
    QString Licence;
    QString Site;
    QString Mail;
};

AboutInfo MakeAboutInfo(bool builtinLanguage);

// The about box's fade after OK: the opacity (0..255) after each 30 ms tick,
// lowered by 15 from full, ending at 0 (17 ticks).
int NextFadeOpacity(int opacity);

}  // namespace tb
