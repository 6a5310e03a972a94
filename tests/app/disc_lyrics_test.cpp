// SPDX-License-Identifier: GPL-3.0-or-later
// tunebrook-disc on synced lyrics: check reports what the LRC reader had to
// repair (lines it could not read, stamps beyond the song's end, a file
// that is not text) and list --json tells where each song's text comes from.
#include "AudioFixtures.h"
#include "DiscCommand.h"
#include "TempDisc.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DiscLyrics : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tbtest::HaveDiscProgram())
            GTEST_SKIP() << "tunebrook-disc is not built (" << qPrintable(tbtest::DiscProgram()) << ")";
        if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
        ASSERT_TRUE(data_.isValid());
        // Eight songs of 3 s, each with another kind of text.
        const QString tone = tbtest::MakeTone("disc-lyrics", "wav", 3.0, 440);
        ASSERT_FALSE(tone.isEmpty());
        const QString d = disc_.Folder();
        disc_.MakeFolder("Sounds/P/A");
        for (const char* song : {"s1.wav", "s2.wav", "s3.wav", "s6.wav", "s7.wav", "s8.wav"})
            ASSERT_TRUE(QFile::copy(tone, d + "Sounds/P/A/" + song));
        for (const auto& [name, lyrics] : {std::pair{"s4.mp3", "[00:01.00]Inside, synced"},
                                           std::pair{"s5.mp3", "Inside, plain"}})
            ASSERT_TRUE(tbtest::RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=d=3",
                                                      "-metadata", QString("lyrics=") + lyrics,
                                                      d + "Sounds/P/A/" + name}));
        // A sound LRC: a metadata tag and one line with two stamps, both within the 3 s song.
        disc_.Write("Texts/P/A/s1.lrc", "[ti:Good]\n[00:00.50]One\n[00:01.00][00:02.50]Two\n");
        disc_.Write("Texts/P/A/s2.lrc",
                    "[00:00.50]One\n[00:01.00]Two\n[0x:01.50]broken\n[00:02.00]Three\nno stamp\n"
                    "[00:02.90]Last\n[00:09.00]Too late\n[01:00.00][00:01.20]Late and fine\n");
        // A valid first line followed by 200 NUL bytes, so the file as a whole is not text.
        disc_.Write("Texts/P/A/s3.lrc", QByteArray("[00:01.00]x\n") + QByteArray(200, '\0'));
        disc_.Write("Texts/P/A/s6.txt", "plain");
        disc_.Write("Texts/P/A/s7.rtf", "{\\rtf1 rich}");
    }
    // LC_ALL=C keeps the messages in the English wording that the expected strings compare
    // against.
    tbtest::DiscOutcome Run(const QStringList& args) { return tbtest::RunDisc(args, data_.path(), {"LC_ALL=C"}); }

    tbtest::TempDisc disc_;
    QTemporaryDir data_;
};

TEST_F(DiscLyrics, CheckReportsWhatTheReaderRepaired) {
    const tbtest::DiscOutcome r = Run({"check", disc_.Folder(), "--json"});
    // Exit code 1 means problems were found.
    EXPECT_EQ(r.code, 1) << qPrintable(r.out + r.err);
    const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QStringList found;
    for (const QJsonValue& v : root.value("problems").toArray()) {
        const QJsonObject p = v.toObject();
        if (p.value("kind").toString() == "text") found << p.value("path").toString() + ": " + p.value("message").toString();
    }
    const QStringList expected{
        "Texts/P/A/s2.lrc: 2 line(s) of the synced lyrics cannot be read (line 3, 5): the player shows them as "
        "plain text after the line before",
        "Texts/P/A/s2.lrc: 2 time stamp(s) of the synced lyrics lie beyond the song's end (00:03): those lines "
        "are never lit",
        "Texts/P/A/s3.lrc: the synced lyrics are not text (UTF-8, UTF-16 or Windows-1251): the player shows none",
    };
    // QStringList equality also compares order, so the problems must come in this file and message
    // order.
    EXPECT_EQ(found, expected) << qPrintable(r.out);
    // The sound .lrc is no problem; songs with lyrics inside have a text.
    EXPECT_FALSE(r.out.contains("s1.lrc"));
    QStringList notes;
    for (const QJsonValue& v : root.value("notes").toArray()) notes << v.toObject().value("path").toString();
    // s8 alone has no text of any kind. s3 has an LRC that cannot be used, which counts as a
    // problem rather than a note.
    EXPECT_EQ(notes, QStringList{"Sounds/P/A/s8.wav"});
    // In text too.
    const tbtest::DiscOutcome text = Run({"check", disc_.Folder()});
    EXPECT_TRUE(text.out.contains("line 3, 5")) << qPrintable(text.out);
}

TEST_F(DiscLyrics, ListTellsWhereEachTextComesFrom) {
    const tbtest::DiscOutcome r = Run({"list", disc_.Folder(), "--json"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.out + r.err);
    QStringList kinds;
    for (const QJsonValue& v : QJsonDocument::fromJson(r.out.toUtf8()).object().value("entries").toArray())
        kinds << v.toObject().value("path").toString().section('/', -1) + "=" + v.toObject().value("lyrics").toString();
    // s3 counts as none because its LRC is not text. The embedded kinds come from the lyrics tag
    // that ffmpeg wrote into s4 and s5.
    EXPECT_EQ(kinds, QStringList({"s1.wav=synced", "s2.wav=synced", "s3.wav=none", "s4.mp3=embedded-synced",
                                  "s5.mp3=embedded", "s6.wav=plain", "s7.wav=rich", "s8.wav=none"}));
}

}  // namespace
