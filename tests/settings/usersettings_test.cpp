// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DiscLayout.h"
#include "app/IniFile.h"
#include "settings/SettingsStore.h"
#include "settings/UserSettings.h"

#include "TempDisc.h"

#include <gtest/gtest.h>

namespace {

using namespace tb;

// Start gathers the three results of a start-up read, so later runs can be compared field by
// field.
struct Start {
    DiscLayout layout;
    IniFile ini;
    UserSettings settings;
};

// What the main window's creation reads, in its order.
Start ReadStart(const tbtest::TempDisc& disc, const SettingsStore& store) {
    Start s;
    LoadDiscLayout(disc.Folder(), store, s.layout, s.ini);
    ReadDiscDefaults(store, s.ini, s.layout, s.settings);
    // LoadSettings runs last, so stored values override the Config.ini defaults read just before
    // it.
    LoadSettings(store, s.layout, s.settings);
    return s;
}

TEST(UserSettings, StoreThenConfigIniThenBuiltIn) {
    tbtest::TempDisc disc;
    // Each line covers a case: hexadecimal and decimal colours, a colour word, a font name, option
    // words, and tab and player flags.
    disc.WriteText("Config.ini",
                   "[Title]\nTitleText=Disc A\n"
                   "[Color]\nPlayColor=0x00FF00\nTimeColor=255\nBitColor=aqua\n"
                   "[Font]\nFNameTextSongs=DejaVu Sans\n"
                   "[Options]\nPeaks=yes\nShowThumbPanel=x\nnumeration=0\nHelpBtn=0\n"
                   "[TabView]\nVideo=0\n[Player]\nFullSize=0\n");
    SettingsStore store(disc.SettingsPath());
    Start a = ReadStart(disc, store);
    EXPECT_EQ(a.settings.PlayColor, 0x00FF00);             // Config.ini, hexadecimal
    EXPECT_EQ(a.settings.TimeColor, 255);
    EXPECT_EQ(a.settings.BitColor, 0xFFFF00);               // not a number: built-in
    EXPECT_EQ(a.settings.spectrumPeakColor, 0xC0C0C0);      // built-in
    EXPECT_EQ(a.settings.FNameTextSongs, "DejaVu Sans");
    EXPECT_FALSE(a.settings.Peaks);                         // a word in Config.ini: off
    // ShowThumbPanel=x turns the panel off, as Peaks=yes turns Peaks off; with the key absent both
    // are on, as the bare disc below shows.
    EXPECT_EQ(a.settings.ShowThumbPanel, 0);
    EXPECT_FALSE(a.settings.numeration);
    // A HelpBtn read from Config.ini holds false, while the absent BrowseBtn stays empty, so
    // absent and off stay distinct.
    EXPECT_EQ(a.settings.HelpBtn, std::optional<bool>(false));
    EXPECT_FALSE(a.settings.BrowseBtn.has_value());
    EXPECT_FALSE(a.settings.Tabs[kTabVideo]);
    EXPECT_TRUE(a.settings.Tabs[kTabTexts]);
    EXPECT_TRUE(a.settings.CompactWidth);                   // no HalfSize, FullSize 0

    // The user's own values win on the next start.
    SettingsTransaction tx;
    // Written as "timecolor", it still overrides TimeColor because value names ignore case.
    tx.WriteInteger(a.layout.ColorKey(), "timecolor", 0x123456);
    tx.WriteInteger(a.layout.OptionsKey(), "HalfSize", 0);
    // Only five tab fields are stored; the sixth keeps its default of on, as the check below
    // shows.
    tx.WriteString(a.layout.OptionsKey(), "Tabs", "1|0|1|1|0|");
    ASSERT_TRUE(store.Commit(tx));
    // A new store rereads the file, as on the next start of the program.
    Start b = ReadStart(disc, SettingsStore(disc.SettingsPath()));
    EXPECT_EQ(b.settings.TimeColor, 0x123456);
    // A stored HalfSize of 0 turns CompactWidth off, although Config.ini's FullSize=0 alone had
    // turned it on.
    EXPECT_FALSE(b.settings.CompactWidth);
    EXPECT_EQ(b.settings.Tabs, (std::array<bool, kTabCount>{true, false, true, true, false, true}));

    // Without the keys anywhere, Peaks and ShowThumbPanel are on.
    tbtest::TempDisc bare;
    // The bare disc has no Config.ini and starts with an empty settings file.
    Start c = ReadStart(bare, SettingsStore(bare.SettingsPath()));
    EXPECT_TRUE(c.settings.Peaks);
    EXPECT_EQ(c.settings.ShowThumbPanel, 1);
    EXPECT_FALSE(c.settings.CompactWidth);
}

// A size far out of range draws empty boxes or nothing: whatever the disc or
// the settings say, the text font stays within 4..200 points.
TEST(UserSettings, TextFontSizeIsClamped) {
    struct Case {
        const char* ini;     // [Font] FSizeTextSongs in Config.ini
        const char* stored;  // the settings store's value, if any
        int expected;
    } cases[] = {
        {"12", nullptr, 12},         {"100000", nullptr, 200}, {"2147483647", nullptr, 200},
        {"2", nullptr, 4},           {"-3", nullptr, 8},       {"12", "99999", 200},
        {"12", "3", 4},              {"12", "200", 200},       {"12", "4", 4},
    };
    for (const Case& c : cases) {
        tbtest::TempDisc disc;
        disc.WriteText("Config.ini", QString("[Title]\nTitleText=Fonts\n[Font]\nFSizeTextSongs=%1\n").arg(c.ini));
        SettingsStore store(disc.SettingsPath());
        // A first read finds the disc's font key, so the stored size lands under the same key the
        // second read uses.
        if (c.stored) {
            Start first = ReadStart(disc, store);
            SettingsTransaction tx;
            tx.WriteInteger(first.layout.FontKey(), "FSizeTextSongs", QByteArray(c.stored).toInt());
            ASSERT_TRUE(store.Commit(tx));
        }
        // This read uses a fresh store, so the size comes from the file as written.
        const Start s = ReadStart(disc, SettingsStore(disc.SettingsPath()));
        EXPECT_EQ(s.settings.FSizeTextSongs, c.expected) << c.ini << " / " << (c.stored ? c.stored : "-");
    }
}

TEST(UserSettings, RoundTripAcrossTwoRuns) {
    tbtest::TempDisc disc;
    disc.WriteText("Config.ini", "[Title]\nTitleText=Round Trip\n");
    Start first = ReadStart(disc, SettingsStore(disc.SettingsPath()));
    UserSettings& s = first.settings;
    s.VolumeLevel = 35;
    s.CompactWidth = true;
    s.Page = 4;
    s.Tabs[kTabAbout] = false;
    s.StatusEQ = true;
    s.EqVal = "20|15|15|15|15|15|15|15|15|10|";
    s.EqOn = true;
    s.LastPreset = "Rock";
    s.EqVisible = true;
    s.FormSize = true;
    s.RestorePlay = 1;
    // 0x103 keeps only its low byte and reads back as 3.
    s.FStyleTextSongs = 0x103;                              // only the low byte is kept
    // RunState carries what the running program knows at exit, such as language, playing position
    // and window geometry.
    RunState run;
    run.LanguageName = "English";
    run.PlayingIndex = 3;
    run.PlayingPositionSeconds = 61;
    run.SelectedPerformer = "Band";
    run.PlayingPerformerFolder = "Band";
    run.PlayingAlbumFolder = "Album 2";
    run.WindowLeft = 40;
    run.WindowWidth = 900;
    SettingsStore store(disc.SettingsPath());
    // The user-visible parts of the store not touched at exit stay as written.
    SettingsTransaction pre;
    pre.WriteInteger(first.layout.OptionsKey(), "RestorePlay", 1);
    pre.WriteBool(first.layout.OptionsKey(), "StatusEQ", true);
    pre.WriteBool(first.layout.OptionsKey(), "FormSize", true);
    pre.WriteInteger(kEqPresetsKey, "Mine", 1);
    ASSERT_TRUE(store.Commit(pre));
    // SaveSettings writes both the user settings and the run state in one call.
    ASSERT_TRUE(SaveSettings(store, first.layout, s, run));

    SettingsStore reread(disc.SettingsPath());
    Start second = ReadStart(disc, reread);
    const UserSettings& t = second.settings;
    EXPECT_EQ(t.VolumeLevel, 35);
    EXPECT_TRUE(t.CompactWidth);
    EXPECT_EQ(t.Page, 4);
    EXPECT_FALSE(t.Tabs[kTabAbout]);
    EXPECT_EQ(t.EqVal, "20|15|15|15|15|15|15|15|15|10|");
    EXPECT_TRUE(t.EqOn);
    EXPECT_EQ(t.LastPreset, "Rock");
    EXPECT_EQ(t.EqVisible, std::optional<bool>(true));
    // WindowLeft and WindowWidth read back as left and width.
    EXPECT_EQ(t.left, 40);
    EXPECT_EQ(t.width, 900);
    EXPECT_EQ(t.FStyleTextSongs, 3);
    const QString o = second.layout.OptionsKey();
    // RestorePls reads 0, while RestorePlayNum and RestorePlayPos hold the playing index 3 and
    // position 61 seconds.
    EXPECT_EQ(reread.ReadInteger(o, "RestorePls"), 0);
    EXPECT_EQ(reread.ReadInteger(o, "RestorePlayNum"), 3);
    EXPECT_EQ(reread.ReadInteger(o, "RestorePlayPos"), 61);
    EXPECT_EQ(reread.ReadString(o, "ArtPos"), "Band");
    EXPECT_EQ(reread.ReadString(o, "AlbPos"), "Album 2");
    EXPECT_EQ(reread.ReadString(o, "Language"), "English");
    // The preset committed before SaveSettings is still there.
    EXPECT_EQ(reread.ReadInteger(kEqPresetsKey, "Mine"), 1);

    // Without StatusEQ the equaliser is written flat, off and hidden.
    UserSettings u = t;
    u.StatusEQ = false;
    ASSERT_TRUE(SaveSettings(reread, second.layout, u, run));
    Start third = ReadStart(disc, SettingsStore(disc.SettingsPath()));
    // The equaliser comes back as kFlatEqVal, off, with no preset and hidden.
    EXPECT_EQ(third.settings.EqVal, kFlatEqVal);
    EXPECT_FALSE(third.settings.EqOn);
    EXPECT_EQ(third.settings.LastPreset, "");
    EXPECT_EQ(third.settings.EqVisible, std::optional<bool>(false));
}

TEST(UserSettings, TabsFlagsAndDiscsKeepSeparateSettings) {
    // In these cases only a field of "0" turns a tab off: missing fields and text such as "x", "2"
    // or a space leave it on, and a seventh field is ignored.
    EXPECT_EQ(ParseTabsValue("1|0|"), (std::array<bool, kTabCount>{true, false, true, true, true, true}));
    EXPECT_EQ(ParseTabsValue("0|0|0|0|0|0|0|"), (std::array<bool, kTabCount>{}));
    EXPECT_EQ(ParseTabsValue("x|2| |"), (std::array<bool, kTabCount>{true, true, true, true, true, true}));
    // Each field is followed by a '|', including the last one.
    EXPECT_EQ(FormatTabsValue({true, false, true, true, false, true}), "1|0|1|1|0|1|");

    tbtest::TempDisc a, b;
    a.WriteText("Config.ini", "[Title]\nTitleText=Disc A\n");
    b.WriteText("Config.ini", "[Title]\nTitleText=Disc B\n");
    // Both discs read the same settings file, but under keys for their own titles, so disc B sees
    // the default volume of 100 rather than 12.
    SettingsStore store(a.SettingsPath());
    Start sa = ReadStart(a, store);
    sa.settings.VolumeLevel = 12;
    ASSERT_TRUE(SaveSettings(store, sa.layout, sa.settings, RunState{}));
    Start sb = ReadStart(b, SettingsStore(a.SettingsPath()));
    EXPECT_EQ(sb.settings.VolumeLevel, 100);
    EXPECT_EQ(ReadStart(a, SettingsStore(a.SettingsPath())).settings.VolumeLevel, 12);
}

}  // namespace
