#pragma once
// What the desktop hands the program (its desktop entry's "%f"): a disc
// folder, a folder inside a disc, or a song file. The disc is the nearest
// folder, from there upwards, that holds a Config.ini; when there is none,
// the folder itself (a song file: the folder it lies in).
#include <QString>

namespace tb {

QString DiscFolderFor(const QString& argument);

}  // namespace tb
