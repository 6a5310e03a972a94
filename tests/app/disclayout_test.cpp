// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DiscLayout.h"
#include "settings/SettingsStore.h"

#include "TempDisc.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using namespace tb;

// Loads the disc's layout into a fresh DiscLayout and returns only that; the IniFile that
// LoadDiscLayout fills is dropped.
DiscLayout Load(const tbtest::TempDisc& disc, const SettingsStore& store) {
    DiscLayout layout;
    IniFile ini;
    LoadDiscLayout(disc.Folder(), store, layout, ini);
    return layout;
}

TEST(DiscLayout, DefaultsWithoutConfigIni) {
    tbtest::TempDisc disc;
    // The disc has no Config.ini, so every value checked below is the built-in default.
    const DiscLayout d = Load(disc, SettingsStore(disc.SettingsPath()));
    EXPECT_EQ(d.ProgramFolder, disc.Folder());
    EXPECT_EQ(d.DiscTitle, "Музыкальная коллекция");
    EXPECT_EQ(d.ApplicationTitle, "Музыкальная коллекция");
    EXPECT_EQ(d.MusicPath(), disc.Folder() + "Sounds");
    EXPECT_EQ(d.LanguagesFolder, "Languages");
    EXPECT_EQ(d.VideoFolder, "video");
    EXPECT_FALSE(d.PlayOnStart);
    EXPECT_EQ(d.PlayMode, 0);
    EXPECT_EQ(d.FullSize, 1);
    EXPECT_EQ(d.LanguageName, "Internal");
    EXPECT_EQ(d.SkinName, "nil");
    // The options key is built from the default title, with backslashes between its parts.
    EXPECT_EQ(d.OptionsKey(), "software\\Tunebrook\\Музыкальная коллекция\\Options");
    EXPECT_TRUE(d.UserDataFolder.endsWith("/Tunebrook/"));
    // The user data folder must exist once the layout has been loaded.
    EXPECT_TRUE(QDir(d.UserDataFolder).exists());
}

TEST(DiscLayout, ReadsEverySectionOfConfigIni) {
    tbtest::TempDisc disc;
    // The file is named CONFIG.INI and its first section [title], yet both are found, so neither
    // the file name nor the section name depends on case.
    disc.WriteText("CONFIG.INI",
                   "[title]\nTitleText=\n"
                   "[Directories]\nmusic=Data\\Sounds\nimage=Photos\nLang=Lng\nvideo=Clips\n"
                   "[Player]\nPlayOnstart=1\nPlayMode=2\nFullSize=0\n"
                   "[TabView]\nVideo=0\nFavList=no\n"
                   "[Skin]\nSkinFile=Dark.skn\n");
    disc.Write("Skins/Dark.skn", "skin");
    const DiscLayout d = Load(disc, SettingsStore(disc.SettingsPath()));
    EXPECT_EQ(d.DiscTitle, "Музыкальная коллекция");
    // An empty TitleText empties the application title, while the disc title keeps its default.
    EXPECT_EQ(d.ApplicationTitle, "");
    // The backslash in Data\Sounds becomes a slash in the resolved path.
    EXPECT_EQ(d.MusicPath(), disc.Folder() + "Data/Sounds");
    EXPECT_EQ(d.PicturesFolder, "Photos");
    EXPECT_EQ(d.LanguagesPath(), disc.Folder() + "Lng");
    EXPECT_EQ(d.VideoFolder, "Clips");
    EXPECT_TRUE(d.PlayOnStart);
    EXPECT_EQ(d.PlayMode, 2);
    EXPECT_EQ(d.FullSize, 0);
    // Only Video=0 turns a tab off, the fourth one; FavList=no is not a number, so its tab stays
    // visible.
    EXPECT_EQ(d.TabVisible, (std::array<bool, kTabCount>{true, true, true, false, true, true}));
    EXPECT_EQ(d.SkinName, "nil");
}

TEST(DiscLayout, StartUpLanguage) {
    tbtest::TempDisc disc;
    disc.WriteText("Config.ini", "[Title]\nTitleText=Lang Disc\n[Language]\nLanguageFile=English.lng\n");
    disc.WriteText("Languages/English.lng", "ver=102\n");
    disc.WriteText("Languages/German.lng", "ver=102\n");
    SettingsStore store(disc.SettingsPath());
    EXPECT_EQ(Load(disc, store).LanguageName, "English");  // never chosen: the disc's file

    // The stored choice is read from the key made from the disc's title and "options".
    const QString key = DiscLayout::SettingsKeyFor("Lang Disc", "options");
    struct Case {
        const char* stored;
        const char* expected;
    } cases[] = {{"German", "German"}, {"Internal", "Internal"}, {"Gone", "Internal"}, {"", "English"}};
    for (const Case& c : cases) {
        SettingsTransaction tx;
        tx.WriteString(key, "Language", c.stored);
        ASSERT_TRUE(store.Commit(tx));
        EXPECT_EQ(Load(disc, store).LanguageName, c.expected) << c.stored;
    }
}

}  // namespace

namespace {

// Folder values that leave the disc count as missing folders; values that
// stay inside it are taken as written.
TEST(DiscLayout, FolderValuesStayInsideTheDisc) {
    const struct {
        const char* value;
        bool leaves;
    } cases[] = {
        {"../../..", true},     {"..", true},          {"/etc", true},       {"Data/../../x", true},
        {"..\\..\\Music", true}, {"Sounds", false},     {"Data\\Sounds", false}, {"Data/../Sounds", false},
        {"./Sounds", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        tbtest::TempDisc disc;
        // The same value is written for music, image and Lang, so all three folders are checked
        // against it.
        disc.WriteText("Config.ini", QStringLiteral("[Directories]\nmusic=%1\nimage=%1\nLang=%1\n").arg(c.value));
        const DiscLayout d = Load(disc, SettingsStore(disc.SettingsPath()));
        EXPECT_EQ(d.LeavesDisc(d.MusicFolder), c.leaves);
        for (const QString& path : {d.MusicPath(), d.LanguagesPath(), d.FullPath(d.PicturesFolder)}) {
            // Whatever the value, each resolved path stays under the disc folder after cleaning.
            // For example, Data/../Sounds cleans to Sounds and is kept, while Data/../../x climbs
            // out of the disc, counts as leaving, and its path does not exist.
            EXPECT_TRUE(QDir::cleanPath(path).startsWith(QDir::cleanPath(disc.Folder()) + "/")) << qPrintable(path);
            if (c.leaves) {
                EXPECT_FALSE(QDir(path).exists());
            }
        }
    }
}

}  // namespace
