#include "i18n/LanguageChoice.h"
#include "language_fixtures.h"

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

TEST_F(LanguageChoiceTest, StartupLanguageName) {
    struct Case {
        QString configFile;
        Stored stored;
        QString expected;
    };
    const Case cases[] = {
        {"", nullopt, "Internal"},
        {"English.lng", nullopt, "English"},
        {"English.lng", QString(), "English"},  // an empty stored value leaves the disc's choice
        {"english.LNG", nullopt, "english"},    // found whatever the letter case
        {"Missing.lng", nullopt, "Internal"},
        {"English", nullopt, "Internal"},  // the disc names the file with its extension
        {"../Outside.lng", nullopt, "Internal"},
        {"English.lng", QString("Internal"), "Internal"},  // the user chose the built-in table
        {"English.lng", QString("Polski"), "Polski"},
        {"", QString("Polski"), "Polski"},
        {"English.lng", QString("Removed"), "Internal"},  // not the disc's LanguageFile
        {"English.lng", QString("English.lng"), "Internal"},
        {"English.lng", QString("../Outside"), "Internal"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tb::StartupLanguageName(Folder(), c.configFile, c.stored), c.expected)
            << c.configFile.toStdString() << " / " << c.stored.value_or("<absent>").toStdString();
    }
    EXPECT_EQ(tb::StartupLanguageName(tmp_.filePath("NoSuchFolder"), "English.lng", QString("English")),
              "Internal");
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
