// What the desktop hands the program: a disc, a folder or song inside one,
// or a song outside any disc.
#include "external/DesktopArgument.h"

#include "TempDisc.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(DesktopArgument, TheNearestFolderWithConfigIniIsTheDisc) {
    tbtest::TempDisc disc;
    disc.WriteText("Config.ini", "[Title]\nTitleText=Disc\n");
    const QString song = disc.Write("Sounds/Band/Album/01.mp3", "mp3");
    const QString launcher = disc.WriteText("Tunebrook.desktop", "[Desktop Entry]\n");
    disc.Write("Extra/Music/02.mp3", "mp3");
    const QString root = QDir(disc.Folder()).absolutePath();
    const struct {
        QString given, disc;
    } cases[] = {
        {disc.Folder(), root},
        {disc.Folder() + "Sounds/Band", root},
        {song, root},
        {launcher, root},
        {disc.Folder() + "Extra/Music/../Music", root},
    };
    for (const auto& c : cases) EXPECT_EQ(tb::DiscFolderFor(c.given), c.disc) << c.given.toStdString();

    // Outside any disc: the folder itself, or the song's folder.
    tbtest::TempDisc plain;
    const QString alone = plain.Write("Album/03.mp3", "mp3");
    EXPECT_EQ(tb::DiscFolderFor(alone), QDir(plain.Folder() + "Album").absolutePath());
    EXPECT_EQ(tb::DiscFolderFor(plain.Folder() + "Album"), QDir(plain.Folder() + "Album").absolutePath());
    // A path that does not exist is left as given.
    EXPECT_EQ(tb::DiscFolderFor(plain.Folder() + "gone"), plain.Folder() + "gone");
}

}  // namespace
