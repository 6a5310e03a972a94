// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up language of a real disc as the desktop's locale picks it.
// QLocale::system() reads the locale once per process, so ctest runs this
// program once per locale (tests/CMakeLists.txt); each run takes its column
// of the table from the LANGUAGE or LANG it was started with.
#include "app/Session.h"
#include "i18n/LanguageChoice.h"
#include "language_fixtures.h"
#include "TempDisc.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

using tb::DiscLayout;
using tb::Session;

// The environment this run was started with: LANGUAGE when set, else LANG.
QString LocaleOfThisRun() {
    const QString language = qEnvironmentVariable("LANGUAGE");
    return language.isEmpty() ? qEnvironmentVariable("LANG") : language;
}

TEST(DesktopLanguage, TheLocalePicksAmongTheDiscsAndTheInstalledFiles) {
    const QStringList locales{"de_DE.UTF-8", "en_GB.UTF-8", "ru_RU.UTF-8", "C", "C.UTF-8", "ru"};
    const int column = int(locales.indexOf(LocaleOfThisRun()));
    if (column < 0) GTEST_SKIP() << "no column for the locale " << LocaleOfThisRun().toStdString();
    ASSERT_TRUE(qEnvironmentVariable("LC_ALL").isEmpty() && qEnvironmentVariable("LC_MESSAGES").isEmpty());

    // The disc carries a German file known by its name only; the installed
    // program an English one and a German one the disc's stands in front of.
    QTemporaryDir installed;
    tb::test::WriteLanguageFile(installed.path(), "English.lng", {"ver=102", "locale=en", "volume=Volume"});
    tb::test::WriteLanguageFile(installed.path(), "Deutsch.lng", {"ver=102", "locale=de", "volume=installed"});
    qputenv(tb::kLanguagesFolderVariable, installed.path().toUtf8());

    struct Row {
        const char* configFile;
        std::optional<QString> stored;
        const char* expected[6];  // the language, one per locale above
    };
    const Row rows[] = {
        {"", std::nullopt, {"Deutsch", "English", "Internal", "English", "English", "Internal"}},
        {"", QString(), {"Deutsch", "English", "Internal", "English", "English", "Internal"}},
        {"Deutsch.lng", std::nullopt, {"Deutsch", "Deutsch", "Deutsch", "Deutsch", "Deutsch", "Deutsch"}},
        {"Missing.lng", std::nullopt, {"Deutsch", "English", "Internal", "English", "English", "Internal"}},
        {"Deutsch.lng", QString("English"), {"English", "English", "English", "English", "English", "English"}},
        {"", QString("Internal"), {"Internal", "Internal", "Internal", "Internal", "Internal", "Internal"}},
    };
    const QString volume[] = {"Lautstärke", "Volume", "Громкость"};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.configFile) + " / " + row.stored.value_or("<absent>").toStdString());
        tbtest::TempDisc disc;
        disc.WriteText("Config.ini", QStringLiteral("[Title]\nTitleText=Locale Disc\n[Language]\nLanguageFile=") +
                                         row.configFile + "\n");
        tb::test::WriteLanguageFile(disc.Folder() + "Languages", "Deutsch.lng", {"ver=102", "volume=Lautstärke"});
        const QString key = DiscLayout::SettingsKeyFor("Locale Disc", "Options");
        if (row.stored) {
            tb::SettingsStore store(disc.SettingsPath());
            tb::SettingsTransaction tx;
            tx.WriteString(key, "Language", *row.stored);
            ASSERT_TRUE(store.Commit(tx));
        }

        Session session(disc.Folder(), disc.SettingsPath());
        session.Load();
        const tb::AppliedLanguage applied = session.StartLanguage();
        const QString expected = row.expected[column];
        EXPECT_EQ(session.Language().LanguageName(), expected);
        EXPECT_FALSE(applied.fileUnusable);
        EXPECT_EQ(session.Language().LookUpText("volume"),
                  volume[expected == "Deutsch" ? 0 : expected == "English" ? 1 : 2]);

        // What the locale picked is no choice of the user's: nothing is
        // stored for it, and the next start picks afresh.
        ASSERT_TRUE(session.Save(tb::RunState{}));
        const bool picked = row.stored.value_or(QString()).isEmpty() && QString(row.configFile) != "Deutsch.lng" &&
                            expected != "Internal";
        EXPECT_EQ(tb::SettingsStore(disc.SettingsPath()).ReadString(key, "Language"), picked ? "" : expected);
    }
    qunsetenv(tb::kLanguagesFolderVariable);
}

// Whatever the locale, an installed language chosen from the submenu is the
// user's choice: stored, and in use again at the next start.
TEST(DesktopLanguage, AnInstalledLanguageChosenFromTheMenuIsRestored) {
    QTemporaryDir installed;
    tb::test::WriteLanguageFile(installed.path(), "Klingon.lng", {"ver=102", "volume=ghogh"});
    qputenv(tb::kLanguagesFolderVariable, installed.path().toUtf8());
    tbtest::TempDisc disc;
    disc.WriteText("Config.ini", "[Title]\nTitleText=Chosen Disc\n");

    Session first(disc.Folder(), disc.SettingsPath());
    first.Load();
    first.StartLanguage();
    const auto& entries = first.Language().Menu().Entries();
    const auto klingon = std::find_if(entries.begin(), entries.end(),
                                      [](const tb::LanguageMenuEntry& e) { return e.caption == "Klingon"; });
    ASSERT_NE(klingon, entries.end());
    const int index = int(klingon - entries.begin());
    ASSERT_TRUE(first.ChooseLanguage(index));
    EXPECT_EQ(first.Language().LookUpText("volume"), "ghogh");
    ASSERT_TRUE(first.Save(tb::RunState{}));

    Session next(disc.Folder(), disc.SettingsPath());
    next.Load();
    next.StartLanguage();
    EXPECT_EQ(next.Language().LanguageName(), "Klingon");
    EXPECT_EQ(next.Language().LookUpText("volume"), "ghogh");
    EXPECT_EQ(next.Language().Menu().CheckedIndex(), index);
    qunsetenv(tb::kLanguagesFolderVariable);
}

}  // namespace
