// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Making a picture the desktop wallpaper: the program keeps its own copy of
// the picture in the user data folder (the desktop may outlive the disc),
// remembers the copy's path as "path" under "software\Tunebrook", removes the
// previous copy, and asks the desktop to show the new one.
#include <QString>
#include <QStringList>

#include <functional>

namespace tb {

class SettingsStore;

// stretch = zoom (fill the screen, aspect kept), centre, tile.
enum class WallpaperStyle { Stretch, Centre, Tile };

// The desktop's wallpaper service. Returns true when the desktop took it.
class DesktopWallpaper {
public:
    virtual ~DesktopWallpaper() = default;
    virtual bool Apply(const QString& file, WallpaperStyle style) = 0;
};

// Runs one external program with an argument list (never a shell); true when
// it ran and ended with status 0. `output` gets its standard output.
using RunProgram = std::function<bool(const QString& program, const QStringList& args, QString* output)>;

// The Linux desktops: the XDG desktop portal's Wallpaper interface over D-Bus
// when the session has it, else the desktop's own tool by XDG_CURRENT_DESKTOP
// (GNOME, Cinnamon and MATE through gsettings, KDE Plasma through
// plasma-apply-wallpaperimage, XFCE through xfconf-query); an unknown desktop
// tries each tool that is installed. A picture given to gsettings counts as
// set only when gsettings gives it back.
class LinuxDesktopWallpaper : public DesktopWallpaper {
public:
    LinuxDesktopWallpaper();
    bool Apply(const QString& file, WallpaperStyle style) override;

    // Test seams: the portal call and the program runner.
    std::function<bool(const QString& file)> Portal;
    RunProgram Run;
    QString CurrentDesktop;  // XDG_CURRENT_DESKTOP, upper case

    // The commands for one desktop family ("GNOME", "CINNAMON", "MATE",
    // "KDE", "XFCE"), for the tests.
    bool ApplyWith(const QString& family, const QString& file, WallpaperStyle style);
};

// What went wrong, for the message in the user's language.
enum class WallpaperProblem {
    None,
    Unreadable,  // the picture cannot be decoded
    CopyFailed,  // the copy could not be written (Error holds the system's words)
    NoService,   // no desktop service took the wallpaper
    NotStored,   // the copy's path could not be written to the settings
};

struct WallpaperResult {
    QString CopyPath;   // the copy in the user data folder
    QString Error;      // empty on success
    WallpaperProblem Problem = WallpaperProblem::None;
};

// The copy's name: the picture's base name with ".png" (every Linux desktop
// reads PNG).
QString WallpaperCopyName(const QString& picture);

// Copies `picture` into `userDataFolder`, applies it through `desktop`,
// deletes the previous copy (when its name differs and it lies in the user
// data folder) and stores the new copy's path in `store`.
WallpaperResult SetWallpaper(const QString& picture, WallpaperStyle style, const QString& userDataFolder,
                             SettingsStore& store, DesktopWallpaper& desktop);

}  // namespace tb
