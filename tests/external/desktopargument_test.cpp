// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop hands the program: a disc, a folder or song inside one,
// or something outside any disc.
#include "external/DesktopArgument.h"

#include "TempDisc.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using tb::DiscTarget;

TEST(DesktopArgument, TheNearestFolderWithConfigIniIsTheDisc) {
    tbtest::TempDisc disc;
    // CONFIG.INI at the top of the temporary folder makes it a disc, so every case below must
    // resolve to that folder.
    disc.WriteText("CONFIG.INI", "[Title]\nTitleText=Disc\n");
    const QString song = disc.Write("Sounds/Band/Album/01.mp3", "mp3");
    const QString launcher = disc.WriteText("Tunebrook.desktop", "[Desktop Entry]\n");
    disc.Write("Extra/Music/02.mp3", "mp3");
    // The expected disc is QDir's absolute form of the folder, not the string Folder() returns,
    // which the cases extend with plain appends.
    const QString root = QDir(disc.Folder()).absolutePath();
    const struct {
        // song is empty when a folder is given, and is the given file when a file is given, even a
        // non-audio one such as the launcher.
        QString given, disc, song;
    } cases[] = {
        {disc.Folder(), root, {}},
        {disc.Folder() + "Sounds/Band", root, {}},
        {song, root, song},
        {disc.Folder() + "Sounds/Band/../Band/Album/01.mp3", root, song},
        {launcher, root, launcher},
        {disc.Folder() + "Extra/Music/../Music", root, {}},
    };
    // Paths with ".." must resolve to the same disc and song as their clean forms:
    // "Band/../Band/Album/01.mp3" gives the plain song path.
    for (const auto& c : cases) {
        const DiscTarget t = tb::LocateDisc(c.given);
        EXPECT_EQ(t.kind, DiscTarget::Kind::Disc) << c.given.toStdString();
        EXPECT_EQ(t.disc, c.disc) << c.given.toStdString();
        EXPECT_EQ(t.song, c.song) << c.given.toStdString();
    }

    // Outside any disc, and nothing at all.
    tbtest::TempDisc plain;
    // A second temporary folder without CONFIG.INI holds a song that lies under no disc.
    const QString alone = plain.Write("Album/03.mp3", "mp3");
    EXPECT_EQ(tb::LocateDisc(alone).kind, DiscTarget::Kind::NotADisc);
    EXPECT_EQ(tb::LocateDisc(plain.Folder() + "Album").kind, DiscTarget::Kind::NotADisc);
    // A path that does not exist, or an empty one, is Missing rather than NotADisc.
    EXPECT_EQ(tb::LocateDisc(plain.Folder() + "gone").kind, DiscTarget::Kind::Missing);
    EXPECT_EQ(tb::LocateDisc(QString()).kind, DiscTarget::Kind::Missing);
}

}  // namespace
