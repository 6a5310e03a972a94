// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppInfo.h"
#include "i18n/BuiltinLanguage.h"
#include "i18n/LanguageMenu.h"
#include "language_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tb::LanguageMenu;
using tb::LanguageMenuEntry;

// The caption of the built-in entry whenever no applied file supplies LangSubPum1. Several tests
// compare it with menu captions and apply names, so it must match the built-in table's text
// exactly.
const QString kBuiltin = QStringLiteral("Русский (встроенный)");

// Each test gets a fresh temporary directory. Folder() only names the Languages subfolder, which
// does not exist until a file is written or mkpath is called, so a test can also cover the
// missing-folder case.
class LanguageMenuTest : public ::testing::Test {
protected:
    // Stops the test before any file is written if the temporary directory could not be made.
    void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
    QString Folder() const { return tmp_.filePath("Languages"); }
    // Writing through WriteLanguageFile gives every file a UTF-8 BOM and CR LF line ends, and
    // creates the folder on demand.
    void AddFile(const QString& name, const QStringList& lines) {
        tb::test::WriteLanguageFile(Folder(), name, lines);
    }
    // A usable language file of the current version.
    void AddLanguage(const QString& name, const QString& prefix) {
        // The prefix marks which file a text came from. For example, AddLanguage("English", "E")
        // yields "E volume", "E built-in" and "E play". Once the file is applied, the LangSubPum1
        // text becomes the caption of the built-in entry.
        AddFile(name + ".lng", {"//" + name, "ver=102", "volume=" + prefix + " volume",
                                "LangSubPum1=" + prefix + " built-in", "PlayPum=" + prefix + " play"});
    }

    QTemporaryDir tmp_;
};

TEST_F(LanguageMenuTest, WithoutLanguageFilesOnlyTheBuiltinEntryIsThereChecked) {
    // Each entry is {caption, index, checked}. With no language files, the lone built-in entry is
    // checked even for a name such as "English" that matches nothing.
    const QList<LanguageMenuEntry> expected = {{kBuiltin, 0, true}};
    // This call runs before the folder exists; the next call runs with the folder present but
    // holding only a .txt file.
    EXPECT_EQ(tb::BuildLanguageMenu(Folder(), "English").Entries(), expected);  // no folder
    QDir().mkpath(Folder());
    tb::test::WriteBytes(Folder() + "/readme.txt", "not a language");
    EXPECT_EQ(tb::BuildLanguageMenu(Folder(), "Internal").Entries(), expected);
}

TEST_F(LanguageMenuTest, ListsLanguageFilesInDiscOrderAndChecksTheCurrentOne) {
    // The expected order puts "b" before "Deutsch", so the listing order ignores letter case.
    AddLanguage("b", "B");
    AddLanguage("My.Lang", "M");
    // Deutsch.LNG counts despite its upper-case extension. The hidden .hidden.lng, notes.txt and
    // the directory folder.lng are all left out.
    AddFile("Deutsch.LNG", {"ver=102"});
    AddFile(".hidden.lng", {"ver=102"});
    AddFile("notes.txt", {"ver=102"});
    QDir().mkpath(Folder() + "/folder.lng");

    // The lower-case "deutsch" still checks the Deutsch entry. The caption keeps the file's own
    // spelling, with only the last extension dropped, as "My.Lang" shows.
    const LanguageMenu menu = tb::BuildLanguageMenu(Folder(), "deutsch");
    const QList<LanguageMenuEntry> expected = {
        {kBuiltin, 0, false}, {"b", 1, false}, {"Deutsch", 2, true}, {"My.Lang", 3, false}};
    EXPECT_EQ(menu.Entries(), expected);
    // Index 0 is the built-in entry, so the first file is at index 1.
    EXPECT_EQ(menu.CheckedIndex(), 2);

    // Files, but none matching: nothing is checked until the language is applied.
    EXPECT_EQ(tb::BuildLanguageMenu(Folder(), "Internal").CheckedIndex(), -1);
    EXPECT_EQ(tb::BuildLanguageMenu(Folder(), "Français").CheckedIndex(), -1);
}

TEST_F(LanguageMenuTest, ChoosingAnEntryChecksItAloneAndNamesTheLanguage) {
    AddLanguage("English", "E");
    AddLanguage("Polski", "P");
    LanguageMenu menu = tb::BuildLanguageMenu(Folder(), "English");

    // Index 2 is Polski, because 0 is built-in and 1 is English.
    auto choice = menu.Choose(2);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->languageName, "Polski");
    EXPECT_EQ(choice->applyName, "Polski");
    EXPECT_EQ(menu.CheckedIndex(), 2);
    // Choosing is exclusive: English, which was checked when the menu was built, is unchecked now.
    EXPECT_FALSE(menu.Entries().at(1).checked);

    choice = menu.Choose(0);
    ASSERT_TRUE(choice);
    // The built-in entry is stored as "Internal" but applied under its caption, so the two names
    // differ here.
    EXPECT_EQ(choice->languageName, "Internal");
    EXPECT_EQ(choice->applyName, kBuiltin);
    EXPECT_TRUE(menu.IsBuiltinChecked());
    EXPECT_EQ(menu.CheckedIndex(), 0);

    // Index 3 lies past the last entry (0..2) and -1 lies before the first. Both give an empty
    // result and leave the checked entry as it was.
    EXPECT_FALSE(menu.Choose(3));
    EXPECT_FALSE(menu.Choose(-1));
    EXPECT_EQ(menu.CheckedIndex(), 0);
}

// The Russian half comes first, then the English half. Sentences are separated by a lone CR, not
// CR LF. The language name is followed by ".lng", and kSiteUrl ends each half. The whole string is
// compared, so any change of wording or separator fails.
TEST(OldLanguageVersionWarning, IsJoinedExactly) {
    const QString site = tb::kSiteUrl;
    EXPECT_EQ(tb::OldLanguageVersionWarning("English"),
              "Вы используете старую версию файла локализации English.lng, из-за которого "
              "программа будет работать с ошибками.\r"
              "Пожалуйста, обновите файл локализации и запустите программу снова! Обновить можно "
              "на сайте " + site + "\r"
              "You use the old version of a file of localisation English.lng, because of which "
              "the program will work with errors.\r"
              "Please, update a file of localisation and start the program again! It is possible "
              "to update on a site " + site);
}

TEST_F(LanguageMenuTest, ApplyingACurrentFileUsesItsTexts) {
    AddLanguage("English", "E");
    tb::LanguageState state;
    state.Start(Folder(), "English");
    // Apply is given the name that Start recorded.
    const tb::AppliedLanguage applied = state.Apply(state.LanguageName());
    EXPECT_FALSE(applied.builtin);
    EXPECT_FALSE(applied.warnOldVersion);
    EXPECT_FALSE(applied.fileUnusable);
    EXPECT_EQ(applied.version, 102);
    EXPECT_EQ(state.LookUpText("volume"), "E volume");
    // A key the file lacks yields the built-in table's text rather than an empty string.
    EXPECT_EQ(state.LookUpText("AllDisk"), "Весь диск");  // missing key: the built-in text
    EXPECT_FALSE(applied.warnNoKnownKey);
    // The built-in entry's caption now comes from the file's LangSubPum1 line.
    EXPECT_EQ(state.Menu().Entries().at(0).caption, "E built-in");
    EXPECT_EQ(state.Menu().CheckedIndex(), 1);
    EXPECT_FALSE(state.IsInternal());
    EXPECT_FALSE(state.BuiltinInUse());
}

TEST_F(LanguageMenuTest, OldOrUnversionedFilesWarnAndStayInUse) {
    // These cases cover a missing ver line, an older version, a value containing a letter O, and
    // an empty value. Each still loads its texts.
    AddFile("NoVer.lng", {"//x", "VOLUME=upper-case key", "WarnDlg4=ends in a blank "});
    AddFile("Old.lng", {"ver=101", "volume=old"});
    AddFile("Garbled.lng", {"ver=1O2", "volume=garbled"});
    AddFile("Empty.lng", {"ver=", "volume=empty ver"});
    struct Case {
        QString name;
        int version;
        QString volume;
    };
    // An unreadable or absent version reads as 0. Only Old keeps its number, 101.
    const Case cases[] = {{"NoVer", 0, "upper-case key"},
                          {"Old", 101, "old"},
                          {"Garbled", 0, "garbled"},
                          {"Empty", 0, "empty ver"}};
    for (const Case& c : cases) {
        tb::LanguageState state;
        state.Start(Folder(), c.name);
        const tb::AppliedLanguage applied = state.Apply(c.name);
        EXPECT_TRUE(applied.warnOldVersion) << c.name.toStdString();
        EXPECT_EQ(applied.warningText, tb::OldLanguageVersionWarning(c.name));
        EXPECT_EQ(applied.version, c.version);
        EXPECT_FALSE(applied.builtin);
        // NoVer stores the key as VOLUME, yet the lower-case lookup finds it.
        EXPECT_EQ(state.LookUpText("volume"), c.volume);
    }
    tb::LanguageState state;
    state.Start(Folder(), "NoVer");
    state.Apply("NoVer");
    // The trailing blank in the value is kept.
    EXPECT_EQ(state.LookUpText("WarnDlg4"), "ends in a blank ");
    // The file lacks LangSubPum1: the built-in table gives it.
    EXPECT_EQ(state.Menu().Entries().at(0).caption, "Русский (встроенный)");
}

TEST_F(LanguageMenuTest, InternalWithFilesPresentChecksTheBuiltinEntry) {
    AddLanguage("English", "E");
    tb::LanguageState state;
    state.Start(Folder(), "Internal");
    EXPECT_EQ(state.Menu().CheckedIndex(), -1);
    // Start left nothing checked; Apply with "Internal" checks entry 0 and loads the built-in
    // lines unchanged.
    const tb::AppliedLanguage applied = state.Apply("Internal");
    EXPECT_TRUE(applied.builtin);
    EXPECT_FALSE(applied.warnOldVersion);
    EXPECT_EQ(state.Menu().CheckedIndex(), 0);
    EXPECT_EQ(state.Table().Lines(), tb::BuiltinLanguageTable().Lines());
    EXPECT_EQ(state.Menu().Entries().at(0).caption, kBuiltin);
}

TEST_F(LanguageMenuTest, SwitchingBetweenFileAndBuiltinThroughTheMenu) {
    AddLanguage("English", "E");
    AddLanguage("Polski", "P");
    tb::LanguageState state;
    state.Start(Folder(), "English");
    state.Apply("English");

    // Choose on the state applies the language as well as checking its entry.
    auto applied = state.Choose(2);
    ASSERT_TRUE(applied);
    EXPECT_EQ(state.LanguageName(), "Polski");
    EXPECT_EQ(state.LookUpText("PlayPum"), "P play");
    // The built-in entry's caption follows whichever file is applied.
    EXPECT_EQ(state.Menu().Entries().at(0).caption, "P built-in");

    applied = state.Choose(0);  // the built-in entry, now captioned "P built-in"
    ASSERT_TRUE(applied);
    EXPECT_TRUE(applied->builtin);
    EXPECT_EQ(state.LanguageName(), "Internal");
    EXPECT_TRUE(state.IsInternal());
    // After switching to built-in, texts come from the built-in table, and the caption returns to
    // kBuiltin.
    EXPECT_EQ(state.LookUpText("PlayPum"), "Проиграть");
    EXPECT_EQ(state.Menu().Entries().at(0).caption, kBuiltin);
    EXPECT_EQ(state.Menu().CheckedIndex(), 0);

    applied = state.Choose(1);
    ASSERT_TRUE(applied);
    EXPECT_FALSE(applied->builtin);
    EXPECT_EQ(state.LanguageName(), "English");
    EXPECT_EQ(state.LookUpText("volume"), "E volume");
    EXPECT_EQ(state.Menu().CheckedIndex(), 1);
}

TEST_F(LanguageMenuTest, UnreadableOrEmptyFilesFallBackToTheBuiltinTable) {
    // The three cases are a file that disappears, a file holding only a BOM and one empty line,
    // and raw bytes.
    AddLanguage("Gone", "G");
    AddFile("Empty.lng", {});
    // The explicit length of 6 keeps the bytes after the first NUL, which the plain literal
    // constructor would stop at.
    tb::test::WriteBytes(Folder() + "/Binary.lng", QByteArray("\x00\x01\x02\x03\xFF\x00", 6));

    for (const QString name : {"Gone", "Empty", "Binary"}) {
        tb::LanguageState state;
        state.Start(Folder(), name);
        // Removing the file after Start means the menu lists it, but Apply cannot read it.
        if (name == "Gone") {
            ASSERT_TRUE(QFile::remove(Folder() + "/Gone.lng"));
        }
        const tb::AppliedLanguage applied = state.Apply(name);
        EXPECT_TRUE(applied.fileUnusable) << name.toStdString();
        EXPECT_TRUE(applied.builtin);
        EXPECT_TRUE(applied.warnOldVersion);  // the file is not of the current version either
        EXPECT_EQ(applied.warningText, tb::OldLanguageVersionWarning(name));
        EXPECT_EQ(state.LookUpText("PlayPum"), "Проиграть");
        EXPECT_TRUE(state.Menu().IsBuiltinChecked());
        EXPECT_EQ(state.LanguageName(), name);  // the user's choice is kept
        // The built-in table is in use even though LanguageName still names the file.
        EXPECT_TRUE(state.BuiltinInUse());
    }
}

TEST_F(LanguageMenuTest, FileNamesDifferingInCaseAreFound) {
    AddFile("English.LNG", {"ver=102", "volume=E volume"});
    tb::LanguageState state;
    state.Start(Folder(), "english");
    // "english" matches English.LNG, so entry 1 is checked and Apply reads the file.
    EXPECT_EQ(state.Menu().CheckedIndex(), 1);
    const tb::AppliedLanguage applied = state.Apply("english");
    EXPECT_FALSE(applied.fileUnusable);
    EXPECT_EQ(state.LookUpText("volume"), "E volume");
}

}  // namespace

namespace {

// Keys a file lacks come from the built-in table; a file without any known
// key warns.
TEST_F(LanguageMenuTest, MissingKeysComeFromTheBuiltinTable) {
    // Short has one known key; Alien has none at all.
    AddFile("Short.lng", {"ver=102", "PlayPum=Play"});
    AddFile("Alien.lng", {"ver=102", "nothing=we know"});
    const struct {
        const char* name;
        const char* playPum;
        bool warns;
    } cases[] = {{"Short", "Play", false}, {"Alien", "Проиграть", true}};
    for (const auto& c : cases) {
        // Labels any failure with the case's name.
        SCOPED_TRACE(c.name);
        tb::LanguageState state;
        state.Start(Folder(), c.name);
        const tb::AppliedLanguage applied = state.Apply(c.name);
        EXPECT_FALSE(applied.builtin);
        EXPECT_EQ(state.LookUpText("PlayPum"), c.playPum);
        // A key that neither file has comes from the built-in table.
        EXPECT_EQ(state.LookUpText("TotalTime"), "Общее время звучания");
        // The ver line is also an ordinary entry, returned as the text "102".
        EXPECT_EQ(state.LookUpText("ver"), "102");
        // Only the file with no known key warns. The warning text names the file's language.
        EXPECT_EQ(applied.warnNoKnownKey, c.warns);
        if (c.warns) {
            EXPECT_EQ(applied.noKnownKeyText, tb::NoKnownKeyWarning(c.name));
        }
    }
}

}  // namespace

namespace {

// The installed program's language files join the disc's: listed after them,
// a disc's file of the same name standing in front of the installed one.
TEST_F(LanguageMenuTest, InstalledFilesFollowTheDiscsAndTheDiscsOwnNameWins) {
    AddLanguage("English", "Disc E");
    const QString installed = tmp_.filePath("installed");
    // This file differs from the disc's English.lng only in letter case, so the two count as the
    // same name.
    tb::test::WriteLanguageFile(installed, "ENGLISH.lng", {"ver=102", "volume=Installed E volume"});
    tb::test::WriteLanguageFile(installed, "German.lng", {"ver=102", "volume=Lautstärke"});
    const QStringList folders{Folder(), installed};

    // English appears once, from the disc. German, from the installed folder, follows the disc's
    // files and is checked by the lower-case "german".
    const QList<LanguageMenuEntry> expected = {{kBuiltin, 0, false}, {"English", 1, false}, {"German", 2, true}};
    EXPECT_EQ(tb::BuildLanguageMenu(folders, "german").Entries(), expected);
    // Only installed files: they alone are listed.
    EXPECT_EQ(tb::BuildLanguageMenu(QStringList{tmp_.filePath("none"), installed}, "Internal").Count(), 3);

    tb::LanguageState state;
    state.Start(folders, "English");
    EXPECT_FALSE(state.Apply("English").builtin);
    // The disc's English text wins over the installed copy.
    EXPECT_EQ(state.LookUpText("volume"), "Disc E volume");
    // Index 2 is German, read from the installed folder.
    const auto applied = state.Choose(2);
    ASSERT_TRUE(applied);
    EXPECT_FALSE(applied->builtin);
    EXPECT_EQ(state.LanguageName(), "German");  // stored like a disc's language
    EXPECT_EQ(state.LookUpText("volume"), "Lautstärke");
    EXPECT_EQ(state.Menu().CheckedIndex(), 2);
}

}  // namespace
