// SPDX-License-Identifier: GPL-3.0-or-later
// tunebrook-disc's messages in the language of the disc or of the desktop,
// run as a process per locale; its listings and JSON stay as they are.
#include "AudioFixtures.h"
#include "DiscCommand.h"
#include "TempDisc.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The language files the program ships, as installed.
void CopyShippedFile(const QString& name, const QString& folder) {
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(QStringLiteral(TB_SOURCE_DIR "/scripts/demo-disc/") + name, folder + "/" + name));
}

QStringList LocaleEnvironment(const QString& lang, const QString& installed) {
    return {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=" + lang, "TUNEBROOK_LANGUAGES=" + installed};
}

class DiscLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tbtest::HaveDiscProgram()) GTEST_SKIP() << "tunebrook-disc is not built";
        if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
        ASSERT_TRUE(installed_.isValid());
        CopyShippedFile("English.lng", installed_.path());
        CopyShippedFile("German.lng", installed_.path());
        QFile tone(tbtest::MakeTone("disc_language", "wav", 1.0, 440));
        ASSERT_TRUE(tone.open(QIODevice::ReadOnly));
        song_ = tone.readAll();
    }
    // A disc of one song; `languageFile` is named by its Config.ini and
    // copied into its languages folder.
    void MakeDisc(tbtest::TempDisc& disc, const QString& languageFile) {
        disc.WriteText("Config.ini", "[Title]\nTitleText=Language Disc\n[Language]\nLanguageFile=" + languageFile + "\n");
        disc.Write("Sounds/Alpha/2001 - One/01 - First.wav", song_);
        if (!languageFile.isEmpty()) CopyShippedFile(languageFile, disc.Folder() + "Languages");
    }

    QTemporaryDir installed_;
    QByteArray song_;
};

TEST_F(DiscLanguage, MessagesFollowTheDiscThenTheDesktop) {
    struct Case {
        const char* lang;
        const char* discFile;   // Config.ini LanguageFile, shipped into the disc
        bool installed;         // the program's own language files are there
        const char* message;    // the start of the message for a missing performer
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "", true, "kein Interpret „Nobody“"},
        {"de_AT.UTF-8", "", true, "kein Interpret „Nobody“"},
        {"en_GB.UTF-8", "", true, "no performer \"Nobody\""},
        {"ru_RU.UTF-8", "", true, "нет исполнителя «Nobody»"},  // the built-in table
        {"C", "", true, "no performer \"Nobody\""},
        {"fr_FR.UTF-8", "", true, "no performer \"Nobody\""},   // no French file: English
        {"de_DE.UTF-8", "", false, "no performer \"Nobody\""},  // nothing installed, nothing on the disc
        {"de_DE.UTF-8", "English.lng", true, "no performer \"Nobody\""},  // the disc's file first
        {"ru_RU.UTF-8", "German.lng", false, "kein Interpret „Nobody“"},
    };
    QTemporaryDir nothing;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " / " + c.discFile + (c.installed ? " / installed" : ""));
        tbtest::TempDisc disc;
        MakeDisc(disc, c.discFile);
        const tbtest::DiscOutcome r = tbtest::RunDisc(
            {"list", disc.Folder(), "--performer", "Nobody"}, {},
            LocaleEnvironment(c.lang, c.installed ? installed_.path() : nothing.path()));
        EXPECT_EQ(r.code, 4);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("tunebrook-disc: ") + QString::fromUtf8(c.message)))
            << r.err.toStdString();
    }

    // Before any disc is read: the desktop's language among the installed files.
    const tbtest::DiscOutcome gone = tbtest::RunDisc({"list", nothing.filePath("gone")}, {},
                                                     LocaleEnvironment("de_DE.UTF-8", installed_.path()));
    EXPECT_EQ(gone.code, 3);
    EXPECT_EQ(gone.err, "tunebrook-disc: " + nothing.filePath("gone") + ": Ordner nicht gefunden\n");
}

TEST_F(DiscLanguage, ListingsAndJsonDoNotChangeWithTheDesktop) {
    tbtest::TempDisc disc;
    MakeDisc(disc, "");
    QString first;
    for (const char* lang : {"ru_RU.UTF-8", "de_DE.UTF-8", "en_GB.UTF-8"}) {
        SCOPED_TRACE(lang);
        const tbtest::DiscOutcome r = tbtest::RunDisc({"list", disc.Folder(), "--whole-disc", "--json"}, {},
                                                      LocaleEnvironment(lang, installed_.path()));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        if (first.isEmpty()) first = r.out;
        EXPECT_EQ(r.out, first);
        EXPECT_TRUE(r.out.contains(QStringLiteral("Весь диск")));  // the disc's language: the built-in table
    }
}

}  // namespace
