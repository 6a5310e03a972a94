// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/LanguageChoice.h"
#include "language_fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

using std::nullopt;
using Stored = std::optional<QString>;

class LanguageChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        tb::test::WriteLanguageFile(Folder(), "English.lng",
                                    {"//English", "ver=102", "SplashDlg=Loading..."});
        tb::test::WriteLanguageFile(Folder(), "Polski.lng", {"ver=102", "splashdlg=Ładowanie"});
        tb::test::WriteLanguageFile(Folder(), "NoSplash.lng", {"ver=102", "volume=Volume"});
        // Outside the languages folder, to be sure names do not escape it.
        tb::test::WriteLanguageFile(tmp_.path(), "Outside.lng", {"ver=102", "SplashDlg=outside"});
    }
    QString Folder() const { return tmp_.filePath("Languages"); }

    QTemporaryDir tmp_;
};

TEST_F(LanguageChoiceTest, StartupLanguage) {
    using tb::LanguageOrigin;
    // The installed program's folder: a file the disc lacks, and one the
    // disc's file of the same name stands in front of.
    const QString installed = tmp_.filePath("installed");
    tb::test::WriteLanguageFile(installed, "Deutsch.lng", {"ver=102", "locale=de"});
    tb::test::WriteLanguageFile(installed, "english.lng", {"ver=102", "locale=fr"});
    const QStringList folders{Folder(), installed};
    const QStringList noLanguage;
    struct Case {
        QString configFile;
        Stored stored;
        QStringList desktop;
        tb::StartupLanguage expected;
    };
    const Case cases[] = {
        {"", nullopt, noLanguage, {"Internal", LanguageOrigin::Builtin}},
        {"English.lng", nullopt, {"de"}, {"English", LanguageOrigin::Disc}},
        {"English.lng", QString(), {"de"}, {"English", LanguageOrigin::Disc}},  // an empty stored value is no choice
        {"english.LNG", nullopt, noLanguage, {"english", LanguageOrigin::Disc}},  // found whatever the letter case
        {"Deutsch.lng", nullopt, noLanguage, {"Deutsch", LanguageOrigin::Disc}},  // in the installed folder
        {"Missing.lng", nullopt, noLanguage, {"Internal", LanguageOrigin::Builtin}},
        {"English", nullopt, noLanguage, {"Internal", LanguageOrigin::Builtin}},  // named with its extension
        {"../Outside.lng", nullopt, noLanguage, {"Internal", LanguageOrigin::Builtin}},
        {"English.lng", QString("Internal"), {"de"}, {"Internal", LanguageOrigin::Stored}},
        {"English.lng", QString("Polski"), {"de"}, {"Polski", LanguageOrigin::Stored}},
        {"", QString("Deutsch"), {"en"}, {"Deutsch", LanguageOrigin::Stored}},
        {"English.lng", QString("Removed"), {"en"}, {"Internal", LanguageOrigin::Stored}},  // not the disc's file
        {"English.lng", QString("English.lng"), noLanguage, {"Internal", LanguageOrigin::Stored}},
        {"English.lng", QString("../Outside"), noLanguage, {"Internal", LanguageOrigin::Stored}},
        // Neither the user nor the disc chose: the desktop's languages in
        // their order, each in the disc's folder, then in the installed one.
        {"", nullopt, {"pl"}, {"Polski", LanguageOrigin::Locale}},  // by the file's name
        {"Missing.lng", nullopt, {"de", "pl"}, {"Deutsch", LanguageOrigin::Locale}},
        {"", nullopt, {"en"}, {"English", LanguageOrigin::Locale}},
        {"", nullopt, {"fr"}, {"Internal", LanguageOrigin::Builtin}},  // the disc's English.lng hides the installed one
        {"", nullopt, {"ja", "pl"}, {"Polski", LanguageOrigin::Locale}},
        {"", nullopt, {"ja"}, {"Internal", LanguageOrigin::Builtin}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tb::ChooseStartupLanguage(folders, c.configFile, c.stored, c.desktop), c.expected)
            << c.configFile.toStdString() << " / " << c.stored.value_or("<absent>").toStdString() << " / "
            << c.desktop.join(',').toStdString();
    }
    EXPECT_EQ(tb::ChooseStartupLanguage({tmp_.filePath("NoSuchFolder")}, "English.lng", QString("English"), {"en"}).name,
              "Internal");
}

TEST_F(LanguageChoiceTest, TheLanguageAFileServes) {
    struct Case {
        QString fileName;
        QStringList lines;
        QString expected;
    };
    const Case cases[] = {
        {"Mine.lng", {"ver=102", "locale=de"}, "de"},
        {"Mine.lng", {"ver=102", "LOCALE=pt_BR.UTF-8"}, "pt"},
        {"Mine.lng", {"ver=102", "locale= uk-UA"}, "uk"},
        {"German.lng", {"ver=102"}, "de"},  // no key: its name tells
        {"Русский.lng", {"ver=102"}, "ru"},
        {"ENGLISH.lng", {"ver=102"}, "en"},
        {"Swedish.lng", {"ver=102"}, "sv"},  // any English language name
        {"Mine.lng", {"ver=102"}, ""},
        {"German.lng", {"ver=102", "locale=x1"}, "de"},  // a key that names no language
        {"English.lng", {"ver=102", "locale=fr"}, "fr"},  // the key wins over the name
        {"German.lng", {"no entry at all"}, ""},
    };
    const QString folder = tmp_.filePath("locales");
    for (const Case& c : cases) {
        tb::test::WriteLanguageFile(folder, c.fileName, c.lines);
        EXPECT_EQ(tb::LanguageFileLocale(folder + "/" + c.fileName), c.expected)
            << c.fileName.toStdString() << " " << c.lines.join('|').toStdString();
        QFile::remove(folder + "/" + c.fileName);
    }
    EXPECT_EQ(tb::LanguageFileLocale(folder + "/Gone.lng"), "");
    EXPECT_EQ(tb::LanguageCodeOfName("Deutsch"), "de");
    EXPECT_EQ(tb::LanguageCodeOfName(""), "");
}

TEST_F(LanguageChoiceTest, SplashCaption) {
    struct Case {
        Stored stored;
        QString configFile;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {nullopt, "", nullopt},
        {nullopt, "English.lng", QString("Loading...")},
        {QString(), "English.lng", QString("Loading...")},
        {QString("Polski"), "English.lng", QString("Ładowanie")},
        {QString("English"), "", QString("Loading...")},
        {QString("NoSplash"), "English.lng", QString("")},  // the file lacks SplashDlg: empty caption
        {QString("INTERNAL"), "English.lng", nullopt},
        {nullopt, "INTERNAL", nullopt},
        {QString("Internal"), "English.lng", nullopt},  // "Internal.lng" is not there
        {QString("Removed"), "English.lng", nullopt},   // no fallback to the disc's file
        {nullopt, "Missing.lng", nullopt},
        {nullopt, "../Outside.lng", nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QString> caption = tb::SplashCaption(Folder(), c.stored, c.configFile);
        EXPECT_EQ(caption, c.expected)
            << c.stored.value_or("<absent>").toStdString() << " / " << c.configFile.toStdString();
    }
}

TEST_F(LanguageChoiceTest, SplashCaptionFollowsTheDesktopWhenNothingIsChosen) {
    const QString installed = tmp_.filePath("installed");
    tb::test::WriteLanguageFile(installed, "Deutsch.lng", {"ver=102", "SplashDlg=Laden"});
    const QStringList folders{Folder(), installed};
    EXPECT_EQ(tb::SplashCaption(folders, nullopt, "", {"pl"}), QString("Ładowanie"));
    EXPECT_EQ(tb::SplashCaption(folders, QString(), "Missing.lng", {"de"}), QString("Laden"));
    EXPECT_EQ(tb::SplashCaption(folders, QString("Deutsch"), "", {}), QString("Laden"));
    EXPECT_EQ(tb::SplashCaption(folders, nullopt, "English.lng", {"de"}), QString("Loading..."));
    EXPECT_EQ(tb::SplashCaption(folders, QString("Removed"), "", {"de"}), nullopt);  // the user's choice stands
    EXPECT_EQ(tb::SplashCaption(folders, nullopt, "", {"ja"}), nullopt);
}

TEST_F(LanguageChoiceTest, SplashComparesInternalWithCase) {
    // Only the exact "INTERNAL" means the built-in table to the splash; any
    // other spelling is a file name like every other.
    tb::test::WriteLanguageFile(Folder(), "Internal.lng", {"SplashDlg=from a file"});
    EXPECT_EQ(tb::SplashCaption(Folder(), QString("Internal"), ""), QString("from a file"));
    EXPECT_EQ(tb::SplashCaption(Folder(), QString("INTERNAL"), ""), nullopt);
}

TEST_F(LanguageChoiceTest, FindLanguageFile) {
    EXPECT_EQ(tb::FindLanguageFile(Folder(), "English.lng"), Folder() + "/English.lng");
    EXPECT_EQ(tb::FindLanguageFile(Folder(), "ENGLISH.lng"), Folder() + "/English.lng");
    EXPECT_EQ(tb::FindLanguageFile(Folder(), ""), "");
    EXPECT_EQ(tb::FindLanguageFile(Folder(), "..\\Outside.lng"), "");
    EXPECT_EQ(tb::FindLanguageFile("", "English.lng"), "");
    EXPECT_EQ(tb::LanguageNameOfFile("My.Lang.lng"), "My.Lang");
    EXPECT_EQ(tb::LanguageNameOfFile("NoExtension"), "NoExtension");
}

}  // namespace
