// SPDX-License-Identifier: GPL-3.0-or-later
// tunebrook-disc's manners as a command-line program: its options, its exit
// codes, what it leaves behind, names it cannot decode and its signals.
#include "AudioFixtures.h"
#include "DiscCommand.h"
#include "TempDisc.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Outcome = tbtest::DiscOutcome;

// Each test runs the program against its own user data folder, held in data_, so a test can check
// afterwards whether the program wrote anything there.
class DiscProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // A missing program or missing ffmpeg skips the test instead of failing it, and gtest then
        // does not run the test body.
        if (!tbtest::HaveDiscProgram())
            GTEST_SKIP() << "tunebrook-disc is not built (" << qPrintable(tbtest::DiscProgram()) << ")";
        if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
        // data_ is an optional so that the folder is created only after both skip checks have
        // passed.
        data_.emplace();   // a fresh user data folder for each test
    }
    // LC_ALL=C fixes the locale, so the program's messages do not depend on the locale of the
    // machine running the tests.
    Outcome Run(const QStringList& args) { return tbtest::RunDisc(args, data_->path(), {"LC_ALL=C"}); }
    // A disc with one real song in Sounds/Alpha/One, another in Sounds/beta/Three.
    void PutSongs(tbtest::TempDisc& disc, double seconds = 1.0) {
        // An empty path means the tone could not be made; an ASSERT inside this helper returns
        // only from the helper, not from the calling test.
        const QString tone = tbtest::MakeTone(QStringLiteral("disc-program-%1s").arg(seconds), "wav", seconds, 440);
        ASSERT_FALSE(tone.isEmpty());
        // The two folders give the option cases below a performer and album to pick by name, in
        // two letter cases: Alpha/One and beta/Three.
        disc.MakeFolder("Sounds/Alpha/One");
        disc.MakeFolder("Sounds/beta/Three");
        ASSERT_TRUE(QFile::copy(tone, disc.Folder() + "Sounds/Alpha/One/01 - Song.wav"));
        ASSERT_TRUE(QFile::copy(tone, disc.Folder() + "Sounds/beta/Three/y.wav"));
    }
    // Stays empty until SetUp passes both skip checks.
    std::optional<QTemporaryDir> data_;
};

// Every documented exit code, and the reason on standard error with each
// failure; options with their value after "=" or as the next argument; "--".
TEST_F(DiscProgram, ExitCodesAndOptionsAsDocumented) {
    tbtest::TempDisc disc;
    PutSongs(disc);
    // The cue sheet names an image file that is never created, which is what makes check exit with
    // 1 below.
    disc.WriteText("Sounds/Alpha/One/gone.cue", "FILE \"Gone.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    const QString d = disc.Folder();
    // A disc folder whose name begins with "-", given after "--".
    const QString dashed = d + "-x";
    // d ends with a slash, so this makes a folder named -x inside the disc folder, holding one
    // song under Sounds/Q/B. Once the current folder is d, the bare argument -x after "--" reaches
    // it.
    QDir().mkpath(dashed + "/Sounds/Q/B");
    ASSERT_TRUE(QFile::copy(d + "Sounds/beta/Three/y.wav", dashed + "/Sounds/Q/B/z.wav"));
    // A favourites file that cannot be read (a folder in its place).
    QTemporaryDir brokenData;
    // A folder at the place of the favourites file makes reading that file fail, so favourites
    // exits with 1 when brokenData is the data folder.
    QDir().mkpath(brokenData.path() + "/Tunebrook/tunebrookPls.ini");

    struct Case {
        QStringList args;
        // The exit codes the cases expect: 0 success, 1 a problem found on the disc or in its
        // data, 2 a usage error, 3 a disc path that is missing or not a folder, 4 a performer or
        // album not on the disc, 5 an --out that cannot be written.
        int code;
        QString says;   // in the output (0, 1) or on standard error
        // Empty means the fixture's own data folder; only the favourites case sets its own.
        QString data = {};
    } cases[] = {
        {{"--version"}, 0, QStringLiteral("tunebrook-disc " TB_VERSION "\nCopyright (C) 2026 The Tunebrook developers\nLicense GPL-3.0-or-later")},
        {{"list", d, "--performer=beta", "--album=Three"}, 0, "1. y  [00:01]  Sounds/beta/Three/y.wav"},
        {{"list", "--performer", "beta", "--album", "Three", d}, 0, "Sounds/beta/Three/y.wav"},
        {{"list", "--json", "--", "-x"}, 0, "Sounds/Q/B/z.wav"},
        {{"check", d}, 1, "gone.cue: the image file \"Gone.wav\" is missing"},
        {{"favourites", d}, 1, "tunebrookPls.ini", brokenData.path()},
        {{}, 2, "Usage: tunebrook-disc"},
        {{"record", d}, 2, "unknown command record"},
        {{"--bogus"}, 2, "unknown option --bogus"},
        {{"help", "record"}, 2, "unknown command record"},
        {{"list", d, "--bogus=1"}, 2, "unknown option --bogus"},
        {{"list", d, "--json=yes"}, 2, "--json takes no value"},
        {{"list", d, "--performer"}, 2, "--performer needs a value"},
        {{"list", d, "-x"}, 2, "unknown option -x"},
        {{"list", d, d}, 2, "one disc only"},
        {{"play", d, "--eq", "1|2|", "--out", d + "eq.wav"}, 2, "--eq needs ten numbers"},
        {{"play", d, "--loudness", "loud", "--out", d + "l.wav"}, 2, "--loudness needs off, track, album or auto"},
        {{"play", d, "--performer=beta", "--album=Three", "--loudness=album", "--out", d + "l.wav"}, 0,
         "Sounds/beta/Three/y.wav"},
        {{"list", d + "nowhere"}, 3, "no such folder"},
        {{"list", "--", d + "Sounds/beta/Three/y.wav"}, 3, "not a folder"},
        {{"list", d, "--performer=Gamma"}, 4, "no performer \"Gamma\""},
        {{"favourites", d, "--performer", "Gamma"}, 4, "no performer \"Gamma\""},
        {{"list", d, "--album", "Nine"}, 4, "no album \"Nine\""},
        {{"play", d, "--out", "/proc/tunebrook-disc-test.wav"}, 5, "cannot write --out: /proc/tunebrook-disc-test.wav"},
        {{"play", d, "--out=" + d + "Sounds"}, 5, "is a folder"},
    };
    // The previous current folder is put back after the loop, so later tests start from the same
    // place.
    const QString before = QDir::currentPath();
    QDir::setCurrent(d);   // "-x" is a folder of the current one
    for (const Case& c : cases) {
        const Outcome r = c.data.isEmpty() ? Run(c.args) : tbtest::RunDisc(c.args, c.data, {"LC_ALL=C"});
        // Every expectation prints the arguments and both streams, so a failing case shows what
        // the program actually said.
        const QString what = c.args.join(' ') + "\nout: " + r.out + "\nerr: " + r.err;
        EXPECT_EQ(r.code, c.code) << qPrintable(what);
        // Every failure says why on standard error, and nothing else.
        EXPECT_TRUE((c.code >= 2 ? r.err : r.out + r.err).contains(c.says)) << qPrintable(what);
        if (c.code >= 2) {
            // The prefix is required on every error except the call with no arguments, whose error
            // text is the usage text itself.
            EXPECT_TRUE(r.err.startsWith("tunebrook-disc: ") || c.args.isEmpty()) << qPrintable(what);
            // A usage or lookup failure (code 2 or higher) must print nothing at all on standard
            // output.
            EXPECT_TRUE(r.out.isEmpty()) << qPrintable(what);
        }
    }
    QDir::setCurrent(before);
}

// "help COMMAND" is the command's own help; the main help names every
// command.
TEST_F(DiscProgram, HelpOfACommand) {
    const Outcome main = Run({"--help"});
    ASSERT_EQ(main.code, 0);
    // help with no command must print exactly what --help prints.
    EXPECT_EQ(Run({"help"}).out, main.out);
    for (const char* command : {"list", "check", "favourites", "play"}) {
        const Outcome help = Run({"help", command});
        const Outcome own = Run({command, "--help"});
        EXPECT_EQ(help.code, 0) << command;
        EXPECT_FALSE(help.out.isEmpty()) << command;
        // A command's help must be the same text whichever of the two ways asks for it.
        EXPECT_EQ(help.out, own.out) << command;
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: tunebrook-disc %1").arg(command))) << command;
        // The main help must list each command on its own indented line: a newline, two spaces,
        // the name and a space, e.g. "\n  play ".
        EXPECT_TRUE(main.out.contains(QStringLiteral("\n  %1 ").arg(command))) << command;
    }
}

// Reading a disc writes nothing into the user's data folder.
TEST_F(DiscProgram, ListAndCheckCreateNoUserFolder) {
    tbtest::TempDisc disc;
    PutSongs(disc);
    for (const QStringList& args : {QStringList{"list", disc.Folder(), "--whole-disc"}, QStringList{"check", disc.Folder()},
                                    QStringList{"list", disc.Folder(), "--json"}}) {
        const Outcome r = Run(args);
        // Exit code 1 is allowed, since check may report problems on the disc.
        EXPECT_LE(r.code, 1) << qPrintable(args.join(' ') + "\n" + r.err);
        // After each run the data folder must still hold no entries at all, hidden ones included.
        EXPECT_EQ(QDir(data_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{})
            << qPrintable(args.join(' '));
    }
}

// A name that is not valid UTF-8 is never dropped without a word: list says
// it with its bytes escaped, and its JSON carries it in the escaped form.
TEST_F(DiscProgram, NamesThatAreNotUtf8AreReported) {
    tbtest::TempDisc disc;
    PutSongs(disc);
    // encodeName gives the bytes the file system sees, so raw bytes can be appended to them.
    const QByteArray album = QFile::encodeName(disc.Folder() + "Sounds/Alpha/One/");
    const QByteArray song = album + "Caf\xe9 \\ ok.wav";
    ASSERT_TRUE(QFile::copy(disc.Folder() + "Sounds/beta/Three/y.wav", disc.Folder() + "copy.wav"));
    // The file is copied under a plain name and then renamed with POSIX rename, because the name
    // that is not valid UTF-8 can only be given as raw bytes.
    ASSERT_EQ(::rename(QFile::encodeName(disc.Folder() + "copy.wav").constData(), song.constData()), 0);
    // A second invalid name, this time a folder, placed beside One rather than inside it.
    ASSERT_EQ(::mkdir(QFile::encodeName(disc.Folder() + "Sounds/Alpha/").append("Tw\xffo").constData(), 0755), 0);

    Outcome r = Run({"list", disc.Folder()});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains("Sounds/Alpha/One/01 - Song.wav")) << qPrintable(r.out);
    // In the report the invalid byte shows as \xe9 and the backslash in the name as \x5c, so a
    // real backslash cannot be mistaken for the start of an escape.
    EXPECT_TRUE(r.err.contains("passed over Sounds/Alpha/One/Caf\\xe9 \\x5c ok.wav (the name is not valid UTF-8"))
        << qPrintable(r.err);
    // The plain list does not report the folder Tw\xffo; the run with --all-albums below does.
    EXPECT_FALSE(r.err.contains("Tw\\xffo")) << "not a folder of this list";
    // check says it in the same form.
    EXPECT_TRUE(Run({"check", disc.Folder()}).out.contains("Sounds/Alpha/One/Caf\\xe9 \\x5c ok.wav: the name is not"));

    r = Run({"list", disc.Folder(), "--all-albums", "--json"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8()).object();
    const QJsonArray entries = root["entries"].toArray();
    // The copy with the bad name is passed over rather than listed, so only one playable entry
    // remains.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].toObject()["path"].toString(), "Sounds/Alpha/One/01 - Song.wav");
    QStringList passed;
    for (const QJsonValue& v : root["passedOver"].toArray())
        passed << v.toObject()["reason"].toString() + " " + v.toObject()["path"].toString();
    // Sorted, so the comparison does not depend on the order in which passedOver lists the two
    // names.
    passed.sort();
    EXPECT_EQ(passed, (QStringList{"name-not-utf8 Sounds/Alpha/One/Caf\\xe9 \\x5c ok.wav",
                                   "name-not-utf8 Sounds/Alpha/Tw\\xffo"}));
}

// Ctrl+C or SIGTERM while playing a real song: the program ends by that
// signal (the shell shows 130 or 143), having left nothing behind.
TEST_F(DiscProgram, InterruptedPlayLeavesNothingBehind) {
    tbtest::TempDisc disc;
    // 30-second songs, so playback is still running when the signal arrives.
    PutSongs(disc, 30.0);
    for (const int signal : {SIGINT, SIGTERM}) {
        QTemporaryDir tmp;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // TMPDIR points at a fresh folder, so any temporary file the program leaves behind can be
        // found at the end.
        env.insert("TMPDIR", tmp.path());
        env.insert("XDG_DATA_HOME", data_->path());
        // The dummy SDL audio driver lets the song play without a sound device.
        env.insert("SDL_AUDIODRIVER", "dummy");
        // posix_spawn takes arrays of char*; vars and argStore own the strings, so the pointers in
        // envp and argv stay valid until the spawn.
        std::vector<std::string> vars;
        for (const QString& kv : env.toStringList()) vars.push_back(kv.toStdString());
        std::vector<char*> envp;
        for (std::string& v : vars) envp.push_back(v.data());
        envp.push_back(nullptr);
        const std::string program = tbtest::DiscProgram().toStdString(), folder = disc.Folder().toStdString();
        std::vector<std::string> argStore{program, "play", folder};
        std::vector<char*> argv;
        for (std::string& a : argStore) argv.push_back(a.data());
        argv.push_back(nullptr);

        int out[2];
        // O_CLOEXEC keeps both pipe ends out of the child; the dup2 onto descriptor 1 does not
        // carry the flag, so the child keeps only its standard output.
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // Signalled once the song plays (its line is printed as it starts).
        QByteArray printed;
        // The loop reads until the first newline, for at most 30 seconds, polling 200 ms at a
        // time. A read of zero or less means the child closed its output or the read failed, and
        // it ends the wait.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!printed.contains('\n') && std::chrono::steady_clock::now() < until) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 200) > 0) {
                char buf[256];
                const ssize_t n = ::read(out[0], buf, sizeof buf);
                if (n <= 0) break;
                printed.append(buf, n);
            }
        }
        EXPECT_TRUE(printed.contains("01 - Song.wav")) << printed.constData();
        // A short pause after the line, so the signal lands while the song is playing rather than
        // as it starts.
        QThread::msleep(300);
        ::kill(pid, signal);
        int status = 0;
        pid_t done = 0;
        // Up to 100 checks 100 ms apart, about 10 seconds, for the child to end; waitpid also
        // reaps it.
        for (int i = 0; i < 100 && done == 0; ++i) {
            done = ::waitpid(pid, &status, WNOHANG);
            if (done == 0) QThread::msleep(100);
        }
        // A child that is still running is killed and reaped, so it does not outlive the test.
        if (done == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "play did not end on signal " << signal;
        }
        ::close(out[0]);
        // WIFSIGNALED tells a death by the signal apart from a normal exit with code 130 or 143.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
            << "signal " << signal << ": status " << status;
        // Nothing may remain in the TMPDIR given to the program, hidden files included.
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{})
            << "signal " << signal;
    }
}

}  // namespace
