// SPDX-License-Identifier: GPL-3.0-or-later
// Presets: the built-in sixteen, the user's store, and the rules of the
// choosers, the save dialog and the delete dialog.
#include "app/DiscLayout.h"
#include "playback/EqPresets.h"
#include "settings/SettingsStore.h"
#include "settings/UserSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// Each test gets a fresh settings.json in its own temporary directory. The equaliser has no
// effects object, so no audio calls are made.
class EqPresets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        store_ = std::make_unique<SettingsStore>(dir_.filePath("settings.json"));
    }
    // Writes one preset, name to bar list, under the presets key and commits it. A failed commit
    // aborts only this helper, not the calling test.
    void Put(const QString& name, const QString& bars) {
        SettingsTransaction tx;
        tx.WriteString(kEqPresetsKey, name, bars);
        ASSERT_TRUE(store_->Commit(tx));
    }
    QTemporaryDir dir_;
    std::unique_ptr<SettingsStore> store_;
    Equaliser eq_{nullptr};
};

TEST_F(EqPresets, StandardPresetsInTheirRowOrder) {
    const std::pair<const char*, const char*> expected[] = {
        {"Classical", "15|15|15|15|15|15|10|10|10|9|"},
        {"Club", "15|15|17|18|18|18|17|15|15|15|"},
        {"Dance", "21|20|16|15|15|12|13|13|15|15|"},
        {"Full Bass", "20|20|20|18|15|12|10|9|9|9|"},
        {"Full Bass & Treble", "19|18|15|10|12|15|20|21|22|22|"},
        {"Full Treble", "9|9|9|12|17|21|24|24|24|24|"},
        {"Large Hall", "22|22|18|18|15|12|12|12|15|15|"},
        {"Live", "12|15|17|18|18|18|17|16|16|16|"},
        {"Party", "19|19|15|15|15|15|15|15|19|19|"},
        {"Pop", "14|18|19|20|18|15|13|13|14|14|"},
        {"Reggae", "15|15|14|11|15|19|19|15|15|15|"},
        {"Rock", "20|18|11|10|13|17|20|22|22|22|"},
        {"Ska", "13|12|12|15|17|18|20|21|22|21|"},
        {"Soft", "18|15|15|13|15|17|20|21|22|23|"},
        {"Soft Rock", "17|17|16|15|12|11|13|15|17|20|"},
        {"Techno", "20|19|15|11|12|15|20|21|21|20|"},
    };
    // Select both previews and loads: each row sets the sliders and the label. The joined
    // EqValueList plus a trailing bar must match FormatEqValues.
    StandardPresetChooser chooser(eq_);
    chooser.Open();
    ASSERT_EQ(chooser.Names().size(), 16);
    for (int row = 0; row < 16; ++row) {
        EXPECT_EQ(chooser.Names()[row], QString::fromLatin1(expected[row].first));
        chooser.Select(row);
        EXPECT_EQ(eq_.FormatEqValues(), QString::fromLatin1(expected[row].second));
        EXPECT_EQ(eq_.PresetLabel(), QString::fromLatin1(expected[row].first));
        EXPECT_EQ(eq_.EqValueList().join('|') + '|', QString::fromLatin1(expected[row].second));
    }
}

// Cancel restores the preset last accepted, Pop, and not the values set by hand at bands 1 and 2
// after it.
TEST_F(EqPresets, CancelRestoresTheLastLoadedPresetNotHandMadeValues) {
    StandardPresetChooser chooser(eq_);
    chooser.Open();
    chooser.Accept(9);   // Pop
    eq_.SetSliderValue(1, 0);   // by hand
    eq_.SetSliderValue(2, 30);
    chooser.Open();
    chooser.Select(11);   // preview Rock
    EXPECT_EQ(eq_.PresetLabel(), QStringLiteral("Rock"));
    chooser.Cancel();
    EXPECT_EQ(eq_.FormatEqValues(), QStringLiteral("14|18|19|20|18|15|13|13|14|14|"));
    EXPECT_EQ(eq_.PresetLabel(), QStringLiteral("Pop"));

    chooser.Open();
    // Accept with row -1 keeps the current state.
    chooser.Accept(-1);   // OK without a row keeps everything
    EXPECT_EQ(eq_.PresetLabel(), QStringLiteral("Pop"));
}

// Broken lists are still listed, but selecting them changes nothing. Cancel goes back to the state
// before Open, which is flat with no label.
TEST_F(EqPresets, UserChooserLoadsPreviewsAndIgnoresBrokenLists) {
    Put("Mine", "1|2|3|4|5|6|7|8|9|10|");
    Put("Short", "1|2|3|");
    Put("Word", "1|2|3|x|5|6|7|8|9|10|");
    UserPresetChooser chooser(eq_, *store_);
    chooser.Open();
    EXPECT_EQ(chooser.Names(), (QStringList{"Mine", "Short", "Word"}));
    chooser.Select(0);
    EXPECT_EQ(eq_.FormatEqValues(), QStringLiteral("1|2|3|4|5|6|7|8|9|10|"));
    EXPECT_EQ(eq_.PresetLabel(), QStringLiteral("Mine"));
    chooser.Select(1);   // ignored: sliders and label stay
    chooser.Select(2);
    EXPECT_EQ(eq_.FormatEqValues(), QStringLiteral("1|2|3|4|5|6|7|8|9|10|"));
    EXPECT_EQ(eq_.PresetLabel(), QStringLiteral("Mine"));
    chooser.Cancel();
    EXPECT_EQ(eq_.FormatEqValues(), kFlatEqVal);
    EXPECT_EQ(eq_.PresetLabel(), QString());

    chooser.Open();
    // Without a row, Accept returns false and the dialog stays open.
    EXPECT_FALSE(chooser.Accept(-1));   // no row: stays open
    chooser.Select(0);
    // The preset vanished behind the dialog's back: it loads flat.
    SettingsTransaction tx;
    tx.DeleteValue(kEqPresetsKey, "Mine");
    ASSERT_TRUE(store_->Commit(tx));
    EXPECT_TRUE(chooser.Accept(0));
    EXPECT_EQ(eq_.FormatEqValues(), kFlatEqVal);
    EXPECT_EQ(eq_.PresetLabel(), QStringLiteral("Mine"));
    EXPECT_TRUE(chooser.Names().isEmpty());

    // No store at all: an empty list, and load does nothing.
    SettingsStore empty(dir_.filePath("none.json"));
    UserPresetChooser none(eq_, empty);
    none.Open();
    EXPECT_TRUE(none.Names().isEmpty());
    EXPECT_FALSE(none.Accept(0));
}

TEST_F(EqPresets, SavingAsksBeforeOverwritingAndSurvivesARestart) {
    PresetSaver saver(eq_, *store_);
    // Empty and all-blank names are both refused.
    EXPECT_EQ(saver.Save(QString()), PresetSaver::Result::EmptyName);
    EXPECT_EQ(saver.Save(QStringLiteral("   ")), PresetSaver::Result::EmptyName);
    eq_.SetSliderValue(1, 20);
    EXPECT_EQ(saver.Save(QStringLiteral("Мой пресет")), PresetSaver::Result::Saved);
    EXPECT_EQ(eq_.PresetLabel(), QStringLiteral("Мой пресет"));
    const QStringList before = eq_.EqValueList();

    eq_.SetSliderValue(1, 5);
    // Names are compared without regard to case, so a second save under the same name waits for
    // confirmation and writes nothing.
    EXPECT_EQ(saver.Save(QStringLiteral("мой ПРЕСЕТ")), PresetSaver::Result::NeedsConfirm);   // names ignore case
    // A second store on the same file shows what is actually on disk. Reload is needed after the
    // confirmed save.
    SettingsStore again(store_->FilePath());
    EXPECT_EQ(again.ReadString(kEqPresetsKey, "Мой пресет"), QStringLiteral("20|15|15|15|15|15|15|15|15|15|"));
    EXPECT_EQ(saver.SaveConfirmed(QStringLiteral("Мой пресет")), PresetSaver::Result::Saved);
    again.Reload();
    EXPECT_EQ(again.ReadString(kEqPresetsKey, "Мой пресет"), QStringLiteral("5|15|15|15|15|15|15|15|15|15|"));
    // Saving writes the current sliders but does not load anything into the equaliser.
    EXPECT_EQ(eq_.EqValueList(), before);   // saving loads nothing
    // Shared by all discs: the key is not below a disc's own key.
    EXPECT_EQ(again.ValueNames(QStringLiteral("software\\Tunebrook\\EqPresets")), QStringList{"Мой пресет"});
}

// Deleting the loaded preset sets the label to "erase" while the dialog is open. The sliders are
// reset to flat with no label only when the dialog closes. An out-of-range row returns false.
TEST_F(EqPresets, DeletingTheLoadedPresetResetsOnceTheDialogCloses) {
    Put("A", "1|1|1|1|1|1|1|1|1|1|");
    Put("B", "2|2|2|2|2|2|2|2|2|2|");
    Put("C", "3|3|3|3|3|3|3|3|3|3|");
    UserPresetChooser chooser(eq_, *store_);
    chooser.Open();
    chooser.Select(1);
    ASSERT_TRUE(chooser.Accept(1));

    PresetDeleter deleter(eq_, *store_);
    deleter.Open();
    EXPECT_TRUE(deleter.Delete(0));   // A: not the loaded one
    EXPECT_EQ(eq_.PresetLabel(), QStringLiteral("B"));
    EXPECT_EQ(deleter.Names(), (QStringList{"B", "C"}));
    EXPECT_TRUE(deleter.Delete(0));   // B: the loaded one
    EXPECT_EQ(eq_.PresetLabel(), QStringLiteral("erase"));
    EXPECT_FALSE(deleter.Delete(5));
    EXPECT_EQ(eq_.FormatEqValues(), QStringLiteral("2|2|2|2|2|2|2|2|2|2|"));   // not yet
    deleter.Close();
    EXPECT_EQ(eq_.PresetLabel(), QString());
    EXPECT_EQ(eq_.FormatEqValues(), kFlatEqVal);
    EXPECT_EQ(UserPresetStore(*store_).Names(), QStringList{"C"});

    // Closing without deleting leaves an ordinary label alone.
    chooser.Open();
    chooser.Select(0);
    chooser.Accept(0);
    deleter.Open();
    deleter.Close();
    EXPECT_EQ(eq_.PresetLabel(), QStringLiteral("C"));
}

}  // namespace
