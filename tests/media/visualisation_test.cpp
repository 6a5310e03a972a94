// SPDX-License-Identifier: GPL-3.0-or-later
// The Visualisation tab's rules over two renderers that only record what they
// were asked: the effect list, choosing effects, start and stop, full screen
// and back, and effects that cannot be loaded. At no moment may two drawing
// instances be alive.
#include "media/Visualisation.h"

#include "TempDisc.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <algorithm>

using namespace tb;

namespace {

const char kPreset[] = "[preset00]\nfDecay=0.98\nzoom=1.01\n";

int g_live = 0;
int g_maxLive = 0;

class FakeRenderer : public VisRenderer {
public:
    QString Drawing;     // name of the preset drawn ("" when none)
    QStringList Started;

    void StartPreset(const QString& path) override {
        if (!Drawing.isEmpty()) --g_live;
        Drawing = QFileInfo(path).completeBaseName();
        Started.append(Drawing);
        g_maxLive = std::max(g_maxLive, ++g_live);
    }
    void StopPreset() override {
        if (!Drawing.isEmpty()) --g_live;
        Drawing.clear();
    }
};

// Effects a, b, c, d in the disc's visualisation folder.
struct Vis {
    tbtest::TempDisc disc;
    FakeRenderer tab, full;
    Visualisation vis{tab, full};

    explicit Vis(const QStringList& names = {"a.milk", "b.milk", "c.milk", "d.milk"}) {
        g_live = g_maxLive = 0;
        disc.MakeFolder(QStringLiteral("VisPlugins"));
        for (const QString& n : names) disc.Write(QStringLiteral("VisPlugins/") + n, kPreset);
        vis.ScanVisPlugins(disc.Folder() + QStringLiteral("VisPlugins"));
    }
    ~Vis() { EXPECT_LE(g_maxLive, 1) << "two drawing instances at once"; }
    void Damage(const QString& name, const QByteArray& bytes) {
        disc.Write(QStringLiteral("VisPlugins/") + name, bytes);
    }
};

}  // namespace

TEST(VisScan, TakesPresetsOfAnyCaseInSortedOrder) {
    tbtest::TempDisc disc;
    for (const char* name : {"b.MILK", "A two.milk", "c.Prjm", "notes.txt", "d.svp", "e.dll", "tux.tga"})
        disc.Write(QStringLiteral("VisPlugins/") + QLatin1String(name), kPreset);
    disc.MakeFolder(QStringLiteral("VisPlugins/folder.milk"));
    QStringList names, files;
    for (const VisEffect& e : ScanVisFolder(disc.Folder() + QStringLiteral("VisPlugins"))) {
        names << e.Name;
        files << e.FileName;
    }
    EXPECT_EQ(names, (QStringList{"A two", "b", "c"}));
    EXPECT_EQ(files, (QStringList{"A two.milk", "b.MILK", "c.Prjm"}));
    EXPECT_TRUE(ScanVisFolder(disc.Folder() + QStringLiteral("none")).isEmpty());
}

TEST(VisScan, TellsPresetsFromOtherFiles) {
    tbtest::TempDisc disc;
    const struct {
        const char* name;
        QByteArray bytes;
        bool preset;
    } cases[] = {
        {"plain", kPreset, true},
        {"indented upper case, CRLF", "// by someone\r\n  [PRESET01]\r\nzoom=1\r\n", true},
        {"empty", "", false},
        {"no section", "fDecay=0.98\nzoom=1.01\n", false},
        {"binary", QByteArray("[preset00]\n\x89PNG\0\0\x1a", 17), false},
        {"too big", "[preset00]\n" + QByteArray(1 << 20, 'x'), false},
    };
    for (const auto& c : cases) {
        const QString path = disc.Write(QStringLiteral("p.milk"), c.bytes);
        EXPECT_EQ(IsPresetFile(path), c.preset) << c.name;
    }
    EXPECT_FALSE(IsPresetFile(disc.Folder() + QStringLiteral("missing.milk")));
}

TEST(Visualisation, ChoosesEffectsAndStartsTheChosenOne) {
    Vis v;
    ASSERT_EQ(v.vis.Effects().size(), 4);
    EXPECT_EQ(v.vis.Selected(), 0);
    // Previous on the first and next on the last do nothing.
    v.vis.Previous();
    EXPECT_EQ(v.vis.Selected(), 0);
    v.vis.Select(3);
    v.vis.Next();
    EXPECT_EQ(v.vis.Selected(), 3);
    v.vis.Select(7);
    EXPECT_EQ(v.vis.Selected(), 3);
    // While stopped a choice only changes the selection; start shows it.
    v.vis.Previous();
    EXPECT_TRUE(v.tab.Started.isEmpty());
    v.vis.Start();
    EXPECT_TRUE(v.vis.Running());
    EXPECT_EQ(v.tab.Drawing, "c");
    // While running the drawing switches at once.
    v.vis.Next();
    v.vis.Select(0);
    EXPECT_EQ(v.tab.Started, (QStringList{"c", "d", "a"}));
    // Start while running starts over on the same panel.
    v.vis.Start();
    EXPECT_EQ(v.tab.Drawing, "a");
    EXPECT_EQ(g_live, 1);
    v.vis.Stop();
    EXPECT_FALSE(v.vis.Running());
    EXPECT_EQ(g_live, 0);
    EXPECT_EQ(v.vis.Active(), nullptr);
}

TEST(Visualisation, FullScreenAndBackKeepsOneInstanceRunning) {
    Vis v;
    QList<bool> shown;
    QObject::connect(&v.vis, &Visualisation::FullScreenChanged, [&](bool on) { shown.append(on); });
    // Only while running.
    v.vis.ToggleFullScreen();
    EXPECT_FALSE(v.vis.FullScreen());
    v.vis.Start();
    v.vis.ToggleFullScreen();
    EXPECT_TRUE(v.vis.FullScreen());
    EXPECT_EQ(v.full.Drawing, "a");
    EXPECT_TRUE(v.tab.Drawing.isEmpty());
    // An effect chosen in full screen is drawn there.
    v.vis.Next();
    EXPECT_EQ(v.full.Drawing, "b");
    // Escape: back to the tab, still running, the same effect.
    v.vis.LeaveFullScreen();
    EXPECT_FALSE(v.vis.FullScreen());
    EXPECT_TRUE(v.vis.Running());
    EXPECT_EQ(v.tab.Drawing, "b");
    EXPECT_TRUE(v.full.Drawing.isEmpty());
    EXPECT_EQ(v.vis.Active(), &v.tab);
    // A double click in full screen also returns.
    v.vis.ToggleFullScreen();
    v.vis.ToggleFullScreen();
    EXPECT_EQ(v.tab.Drawing, "b");
    // Stop in full screen returns to the tab stopped: nothing draws anywhere.
    v.vis.ToggleFullScreen();
    v.vis.Stop();
    EXPECT_FALSE(v.vis.FullScreen());
    EXPECT_EQ(g_live, 0);
    EXPECT_EQ(shown, (QList<bool>{true, false, true, false, true, false}));
    v.vis.LeaveFullScreen();
    EXPECT_TRUE(v.tab.Drawing.isEmpty());
    // Closing the window stops everything.
    v.vis.Start();
    v.vis.ToggleFullScreen();
    v.vis.Shutdown();
    EXPECT_FALSE(v.vis.Running());
    EXPECT_FALSE(v.vis.FullScreen());
    EXPECT_EQ(g_live, 0);
}

TEST(Visualisation, PassesOverEffectsThatCannotBeLoaded) {
    Vis v;
    v.Damage(QStringLiteral("b.milk"), QByteArray("\xff\xd8\xff\xe0\0\x10JFIF", 10));
    v.vis.Select(1);
    v.vis.Start();
    // The damaged file never reaches the renderer.
    EXPECT_EQ(v.tab.Started, (QStringList{"c"}));
    EXPECT_EQ(v.vis.Selected(), 2);
    EXPECT_EQ(v.vis.FailedEffect(), "b");
    // The renderer cannot load c either: on to d, and round to a.
    v.vis.PresetFailed(v.tab);
    EXPECT_EQ(v.tab.Drawing, "d");
    v.vis.PresetFailed(v.tab);
    EXPECT_EQ(v.tab.Drawing, "a");
    EXPECT_EQ(v.vis.FailedEffect(), "d");
    // A report from the panel that no longer draws changes nothing.
    v.vis.PresetFailed(v.full);
    EXPECT_EQ(v.tab.Drawing, "a");
    // When every effect has failed nothing is drawn, and nothing loops.
    v.vis.PresetFailed(v.tab);
    EXPECT_TRUE(v.tab.Drawing.isEmpty());
    EXPECT_TRUE(v.vis.Running());
    EXPECT_EQ(v.tab.Started, (QStringList{"c", "d", "a"}));
    // The user's choice tries again and clears the message.
    v.vis.Select(3);
    EXPECT_EQ(v.tab.Drawing, "d");
    EXPECT_TRUE(v.vis.FailedEffect().isEmpty());
}

TEST(Visualisation, AnEmptyFolderDrawsNothing) {
    Vis v{QStringList{}};
    EXPECT_EQ(v.vis.Selected(), -1);
    v.vis.Next();
    v.vis.Start();
    EXPECT_TRUE(v.vis.Running());
    EXPECT_EQ(v.vis.Active(), nullptr);
    v.vis.ToggleFullScreen();
    v.vis.LeaveFullScreen();
    EXPECT_TRUE(v.tab.Started.isEmpty());
    EXPECT_TRUE(v.full.Started.isEmpty());
}
