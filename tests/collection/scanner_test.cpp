// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DiscLayout.h"
#include "collection/Scanner.h"
#include "settings/SettingsStore.h"

#include "TempDisc.h"

#include <gtest/gtest.h>

namespace {

using namespace tb;

TEST(CollectionScanner, PerformersAlbumsAndTheWholeDiscOrder) {
    tbtest::TempDisc disc;
    // The backslash in "Data\Sounds" must resolve to the Data/Sounds folder.
    disc.WriteText("Config.ini", "[Directories]\nmusic=Data\\Sounds\n");
    for (const char* folder : {"Data/Sounds/beta/2001 B", "Data/Sounds/beta/1999 A",
                               "Data/Sounds/Alpha/Live", "Data/Sounds/Alpha/.hidden",
                               "Data/Sounds/.trash/x", "Data/Sounds/Alpha/Live/Bonus"})
        disc.MakeFolder(folder);
    disc.Write("Data/Sounds/loose.mp3", "x");
    disc.Write("Data/Sounds/Alpha/loose.mp3", "x");
    DiscLayout layout;
    IniFile ini;
    LoadDiscLayout(disc.Folder(), SettingsStore(disc.SettingsPath()), layout, ini);

    CollectionScanner scanner(layout);
    // Folders starting with a dot and loose files are passed over, and performers sort without
    // regard to letter case.
    EXPECT_EQ(scanner.ScanPerformers(), (QStringList{"Alpha", "beta"}));
    EXPECT_EQ(scanner.ScanAlbums("beta"), (QStringList{"1999 A", "2001 B"}));
    // The whole-disc label has no albums.
    EXPECT_EQ(scanner.ScanAlbums("Весь диск"), QStringList{});
    const QString music = disc.Folder() + "Data/Sounds/";
    // Album folders end with a slash; the nested Bonus and the hidden folders are not listed.
    EXPECT_EQ(scanner.AllAlbumFolders(),
              (QStringList{music + "Alpha/Live/", music + "beta/1999 A/", music + "beta/2001 B/"}));
    scanner.ScanPerformers();  // gathered once only
    // The second scan does not add the folders again, so there are still three.
    EXPECT_EQ(scanner.AllAlbumFolders().size(), 3);

    // RestoredRow matches names regardless of case and falls back to row 0 for a name that is
    // gone.
    EXPECT_EQ(CollectionScanner::RestoredRow({"Alpha", "beta"}, "BETA"), 1);
    EXPECT_EQ(CollectionScanner::RestoredRow({"Alpha", "beta"}, "gone"), 0);
}

}  // namespace
