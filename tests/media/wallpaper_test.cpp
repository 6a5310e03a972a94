// SPDX-License-Identifier: GPL-3.0-or-later
// The wallpaper copy in the user data folder, the stored path, the previous
// copy, and the commands each desktop is given.
#include "app/DiscLayout.h"
#include "media/Wallpaper.h"
#include "settings/SettingsStore.h"

#include "TempDisc.h"
#include "picture_fixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// Records every file and style it is asked to apply and answers with `works`, so a test can tell
// from the size of `files` whether the desktop was asked at all, and can make the desktop refuse.
class FakeDesktop : public DesktopWallpaper {
public:
    bool Apply(const QString& file, WallpaperStyle style) override {
        files << file;
        styles << style;
        return works;
    }
    bool works = true;
    QStringList files;
    QList<WallpaperStyle> styles;
};

// `disc` is declared before `store` and `data` because both are initialised from it, and members
// are built in declaration order.
class WallpaperTest : public ::testing::Test {
protected:
    tbtest::TempDisc disc;
    SettingsStore store{disc.SettingsPath()};
    FakeDesktop desktop;
    // The user data folder that copies go into; the tests never create it, so SetWallpaper must
    // cope with it not existing yet.
    QString data = disc.Folder() + "userdata";

    QString Picture(const QString& name, const char* format) {
        return disc.Write(name, tbtest::EncodedPicture({64, 40}, format, Qt::darkCyan));
    }
    // Gives an empty string when no path has been stored, so an unset path compares equal to
    // QString().
    QString Stored() { return store.ReadString(kSettingsRoot, "path").value_or(QString()); }
    // Only files, sorted by name, so the result compares directly with a literal list.
    QStringList Copies() { return QDir(data).entryList(QDir::Files, QDir::Name); }
};

TEST_F(WallpaperTest, CopiesAsPngStoresThePathAndAsksTheDesktop) {
    // A JPEG with an upper-case extension and a BMP under nested folders: both must end as PNG
    // copies named after the source's complete base name, e.g. "01.JPG" becomes "01.png" and
    // "Front.bmp" becomes "Front.png".
    for (const auto& [name, format] : {std::pair{"Pictures/Band/01.JPG", "JPEG"}, {"Covers/a/b/Front.bmp", "BMP"}}) {
        const QString source = Picture(name, format);
        const WallpaperResult r = SetWallpaper(source, WallpaperStyle::Tile, data, store, desktop);
        EXPECT_EQ(r.Error, QString());
        // The copy lands directly in the data folder, whatever folders the source sat in.
        EXPECT_EQ(r.CopyPath, data + "/" + QFileInfo(source).completeBaseName() + ".png");
        EXPECT_EQ(QImageReader(r.CopyPath).format(), QByteArray("png"));
        EXPECT_EQ(QImage(r.CopyPath).size(), QSize(64, 40));
        EXPECT_EQ(Stored(), r.CopyPath);
        EXPECT_EQ(desktop.files.last(), r.CopyPath);
        EXPECT_EQ(desktop.styles.last(), WallpaperStyle::Tile);
    }
    // The second picture's copy replaced the first one's.
    EXPECT_EQ(Copies(), QStringList{"Front.png"});
}

// Both calls produce the same copy path "a.png", so removing the previous copy must not remove the
// copy just written; the desktop is still asked both times.
TEST_F(WallpaperTest, TheSamePictureTwiceKeepsOneCopy) {
    const QString a = Picture("a.png", "PNG");
    SetWallpaper(a, WallpaperStyle::Stretch, data, store, desktop);
    SetWallpaper(a, WallpaperStyle::Centre, data, store, desktop);
    EXPECT_EQ(Copies(), QStringList{"a.png"});
    EXPECT_EQ(desktop.files.size(), 2);
}

// The stored previous path points to a file outside the data folder, so it is left alone even
// though it is the previous wallpaper.
TEST_F(WallpaperTest, APreviousPathOutsideTheDataFolderIsNeverDeleted) {
    const QString precious = disc.Write("precious.png", "keep me");
    SettingsTransaction tx;
    tx.WriteString(kSettingsRoot, "path", precious);
    ASSERT_TRUE(store.Commit(tx));
    SetWallpaper(Picture("b.png", "PNG"), WallpaperStyle::Stretch, data, store, desktop);
    EXPECT_TRUE(QFile::exists(precious));
    EXPECT_EQ(Stored(), data + "/b.png");
}

TEST_F(WallpaperTest, FailuresAreReported) {
    // A refusing desktop still leaves a copy and a stored path; only the result's Problem reports
    // NoService.
    desktop.works = false;
    const WallpaperResult refused = SetWallpaper(Picture("c.png", "PNG"), WallpaperStyle::Stretch, data, store, desktop);
    EXPECT_EQ(refused.Problem, WallpaperProblem::NoService);
    EXPECT_TRUE(QFile::exists(refused.CopyPath));  // kept: the desktop may be set by hand

    desktop.works = true;
    const int asked = desktop.files.size();
    // From here on the desktop works, but none of these pictures may reach it: `asked` is the call
    // count before them.
    const WallpaperResult unreadable =
        SetWallpaper(disc.Write("d.jpg", "not a picture"), WallpaperStyle::Stretch, data, store, desktop);
    EXPECT_EQ(unreadable.Problem, WallpaperProblem::Unreadable);
    // Pictures declaring more than a picture may be are not read either.
    for (const auto& [name, bomb] :
         {std::pair{"wide.png", tbtest::EncodedPicture({40000, 10}, "PNG")},
          {"huge.jpg", tbtest::DeclaredJpeg({20000, 20000}, true)}})
        EXPECT_EQ(SetWallpaper(disc.Write(name, bomb), WallpaperStyle::Stretch, data, store, desktop).Problem,
                  WallpaperProblem::Unreadable)
            << name;
    // Unreadable pictures, including the oversized ones, stop before the desktop is asked.
    EXPECT_EQ(desktop.files.size(), asked);
    // Failed reads also leave the stored path at the last copy that was made.
    EXPECT_EQ(Stored(), refused.CopyPath);
}

// The commands of each desktop, with the programs replaced by a recorder.
TEST(LinuxDesktopWallpaper, EachDesktopGetsItsOwnCommands) {
    const QString file = "/home/u/.local/share/Tunebrook/my pic.png";
    const QString uri = "file:///home/u/.local/share/Tunebrook/my%20pic.png";
    const struct {
        const char* desktop;
        WallpaperStyle style;
        QStringList commands;
    } cases[] = {
        {"ubuntu:GNOME", WallpaperStyle::Stretch,
         {"gsettings set org.gnome.desktop.background picture-uri " + uri,
          "gsettings set org.gnome.desktop.background picture-uri-dark " + uri,
          "gsettings set org.gnome.desktop.background picture-options zoom",
          "gsettings get org.gnome.desktop.background picture-uri"}},
        {"X-Cinnamon", WallpaperStyle::Centre,
         {"gsettings set org.cinnamon.desktop.background picture-uri " + uri,
          "gsettings set org.cinnamon.desktop.background picture-options centered",
          "gsettings get org.cinnamon.desktop.background picture-uri"}},
        {"MATE", WallpaperStyle::Tile,
         {"gsettings set org.mate.background picture-filename " + file,
          "gsettings set org.mate.background picture-options wallpaper",
          "gsettings get org.mate.background picture-filename"}},
        {"KDE", WallpaperStyle::Tile, {"plasma-apply-wallpaperimage " + file}},
        {"XFCE", WallpaperStyle::Tile,
         {"xfconf-query -c xfce4-desktop -l",
          "xfconf-query -c xfce4-desktop -p /backdrop/screen0/monitorHDMI-1/workspace0/last-image -s " + file,
          "xfconf-query -c xfce4-desktop -p /backdrop/screen0/monitorHDMI-1/workspace0/image-style -s 2"}},
    };
    for (const auto& c : cases) {
        QStringList ran;
        LinuxDesktopWallpaper w;
        w.Portal = [](const QString&) { return false; };
        // Upper-cased so the desktop name is matched whatever its case, e.g. "ubuntu:GNOME"
        // arrives as "UBUNTU:GNOME".
        w.CurrentDesktop = QString::fromUtf8(c.desktop).toUpper();
        QMap<QString, QString> settings;  // what gsettings stored, by schema and key
        // Stands in for running programs: gsettings `set` values are kept under "schema key", and
        // `get` echoes them back in single quotes, so the read-back check after setting sees what
        // was set. Any other call that wants output gets an xfconf property list, from which the
        // XFCE paths under monitorHDMI-1/workspace0 are taken.
        w.Run = [&](const QString& program, const QStringList& args, QString* out) {
            ran << (QStringList{program} + args).join(' ');
            if (program == "gsettings" && args.at(0) == "set") settings[args.at(1) + " " + args.at(2)] = args.at(3);
            if (program == "gsettings" && args.at(0) == "get" && out)
                *out = "'" + settings.value(args.at(1) + " " + args.at(2)) + "'\n";
            else if (out)
                *out = "/backdrop/screen0/monitorHDMI-1/workspace0/image-style\n"
                       "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n";
            return true;
        };
        EXPECT_TRUE(w.Apply(file, c.style)) << c.desktop;
        // Both lists are sorted before comparing, so only the set of commands counts, not their
        // order.
        ran.sort();
        QStringList expected = c.commands;
        expected.sort();
        EXPECT_EQ(ran.join('\n').toStdString(), expected.join('\n').toStdString()) << c.desktop;
    }
}

// On a desktop it does not know, the portal is tried first; only when it fails are the tools
// tried, and they stop at the first one that succeeds.
TEST(LinuxDesktopWallpaper, PortalFirstThenEveryToolOnAnUnknownDesktop) {
    QStringList ran;
    LinuxDesktopWallpaper w;
    w.CurrentDesktop = "SOMETHING";
    bool portal = true;
    w.Portal = [&](const QString&) { return portal; };
    w.Run = [&](const QString& program, const QStringList&, QString*) {
        ran << program;
        return program == "plasma-apply-wallpaperimage";
    };
    // The portal succeeds, so no program runs.
    EXPECT_TRUE(w.Apply("/x.png", WallpaperStyle::Stretch));
    EXPECT_TRUE(ran.isEmpty());
    portal = false;
    EXPECT_TRUE(w.Apply("/x.png", WallpaperStyle::Stretch));
    // plasma-apply-wallpaperimage is the only program that reports success here, and nothing is
    // recorded after it, so the run ends there.
    EXPECT_EQ(ran.join(' ').toStdString(), "gsettings gsettings gsettings plasma-apply-wallpaperimage");
    w.Run = [](const QString&, const QStringList&, QString*) { return false; };
    // Every tool failing, with the portal also failing, makes Apply report false.
    EXPECT_FALSE(w.Apply("/x.png", WallpaperStyle::Stretch));
}

// gsettings with no dconf service to store into ends with status 0 and keeps
// nothing: the real program runner, with a stand-in gsettings on PATH that
// remembers or forgets.
TEST(LinuxDesktopWallpaper, APictureGsettingsForgotIsNotSet) {
    tbtest::TempDisc tools;
    // It prints a value as gsettings does: in single quotes, in double
    // quotes when the value holds a single quote.
    const QString script = tools.WriteText("bin/gsettings", R"sh(#!/bin/sh
here=$(dirname "$0")/..
case "$1" in
set) [ "$(cat "$here/mode")" = forget ] || printf '%s' "$4" > "$here/$2.$3" ;;
get) v=$(cat "$here/$2.$3" 2>/dev/null)
     case "$v" in *\'*) echo "\"$v\"" ;; *) echo "'$v'" ;; esac ;;
esac
)sh");
    // Owner read, write and execute, so the shell script can be run as gsettings.
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(tools.Folder() + "bin:") + path);
    const struct {
        const char* desktop;
        const char* mode;
        const char* file;
        bool set;
    } cases[] = {
        {"GNOME", "remember", "/pics/a b.png", true},
        {"GNOME", "forget", "/pics/a b.png", false},
        {"X-CINNAMON", "forget", "/pics/c.png", false},
        {"MATE", "remember", "/pics/it's.png", true},
        {"MATE", "forget", "/pics/it's.png", false},
    };
    for (const auto& c : cases) {
        // Values stored by an earlier case are removed, so that a "forget" case cannot read back a
        // value set by a previous one.
        for (const QString& stored : QDir(tools.Folder()).entryList({"org.*"}, QDir::Files))
            QFile::remove(tools.Folder() + stored);
        // The script reads this file on every `set`: with "forget" it exits with status 0 but
        // stores nothing, as gsettings does without a dconf service.
        tools.WriteText("mode", c.mode);
        LinuxDesktopWallpaper w;
        w.Portal = [](const QString&) { return false; };
        w.CurrentDesktop = c.desktop;
        EXPECT_EQ(w.Apply(c.file, WallpaperStyle::Stretch), c.set) << c.desktop << " " << c.mode << " " << c.file;
    }
    // PATH is restored only when the test reaches this line; a failed ASSERT above returns before
    // PATH has been changed.
    qputenv("PATH", path);
}

}  // namespace
