// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the desktop or the command line hands the program: a disc folder, a
// folder inside a disc, a song file inside a disc, or something that is no
// disc at all. The disc is the nearest folder, from there upwards, that holds
// a Config.ini (the name matched without regard to letter case, as the discs
// are written on file systems that ignore it).
#include <QString>

namespace tb {

struct DiscTarget {
    enum class Kind {
        Disc,      // `disc` is the disc; `song` the file given inside it, if any
        NotADisc,  // the path exists, but no folder on the way up holds a Config.ini
        Missing,   // nothing is at the path
    };
    Kind kind = Kind::Missing;
    QString disc;  // absolute disc folder without a trailing "/"
    QString song;  // absolute path of the file given inside the disc; empty for a folder
};

DiscTarget LocateDisc(const QString& argument);

// Whether `folder` holds a Config.ini.
bool HoldsConfigIni(const QString& folder);

}  // namespace tb
