// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a user starts it: a real process on a real disc folder.
#include "app/DiscLayout.h"
#include "app/SingleInstance.h"
#include "settings/SettingsStore.h"

#include "AudioFixtures.h"
#include "DiscCommand.h"
#include "TempDisc.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>

namespace {

using namespace tb;

class Program {
public:
    explicit Program(const tbtest::TempDisc& disc) {
        process_.setProcessEnvironment(tbtest::ProgramEnvironment(home_.path()));
        disc_ = disc.Folder();
    }
    QString SettingsPath() const { return home_.filePath("config/Tunebrook/settings.json"); }
    QString DataFolder() const { return home_.filePath("data/Tunebrook"); }

    void SetEnvironment(const QString& name, const QString& value) {
        QProcessEnvironment env = process_.processEnvironment();
        env.insert(name, value);
        process_.setProcessEnvironment(env);
    }
    // Standard error from the start until it holds `text` (or the program
    // ended, or 30 s passed).
    QByteArray ErrorOutputUntil(const QByteArray& text) {
        const QDeadlineTimer deadline(30000);
        while (!err_.contains(text) && !deadline.hasExpired() && process_.state() == QProcess::Running) {
            process_.waitForReadyRead(200);
            err_ += process_.readAllStandardError();
        }
        err_ += process_.readAllStandardError();
        return err_;
    }
    QByteArray Mapped() const {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(process_.processId()));
        return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    }

    ~Program() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    bool Start() {
        process_.start(QStringLiteral(TB_PROGRAM), {disc_});
        return process_.waitForStarted(10000);
    }
    bool Running() const { return process_.state() == QProcess::Running; }
    qint64 ProcessId() const { return process_.processId(); }
    // The exit code once the program has ended (negative: it did not end in
    // time, or crashed).
    int WaitForExit(int timeoutMs) {
        if (!process_.waitForFinished(timeoutMs)) return -2000;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -3000;
    }
    int Signal(int signal) {
        ::kill(static_cast<pid_t>(process_.processId()), signal);
        return WaitForExit(20000);
    }
    // Starts the program, lets it come up, then ends it with `signal`.
    // The signal comes once the program has reached its own code (it answers
    // on its socket only after its signal handlers are in place): a loaded
    // machine may take seconds to get that far, and a signal before it ends
    // any program the hard way.
    int RunAndSignal(int signal) {
        if (!Start()) return -1000;
        if (!WaitUntilAnswering()) return -1001;
        QThread::msleep(300);
        return Signal(signal);
    }
    // The socket on which the program's copy for this disc answers later starts.
    QString SocketPath() const { return SingleInstance::SocketPathFor(disc_); }
    bool WaitUntilAnswering() const {
        const QDeadlineTimer deadline(15000);
        while (!QFileInfo::exists(SocketPath()))
            if (deadline.hasExpired()) return false;
            else QThread::msleep(50);
        return true;
    }

private:
    QTemporaryDir home_;
    QProcess process_;
    QString disc_;
    QByteArray err_;
};

// A disc with two songs in one album.
void WriteSongDisc(tbtest::TempDisc& disc, const QString& title) {
    disc.WriteText("Config.ini", "[Title]\nTitleText=" + title + "\n");
    const QString song = tbtest::MakeTone("program-song", "mp3", 1.0, 440);
    ASSERT_FALSE(song.isEmpty());
    disc.MakeFolder("Sounds/Performer/Album");
    for (const char* name : {"01.mp3", "02.mp3"})
        ASSERT_TRUE(QFile::copy(song, disc.Folder() + "Sounds/Performer/Album/" + name));
}

TEST(Program, TerminationSignalsCloseLikeTheUserAndSaveTheSettings) {
    for (int signal : {SIGTERM, SIGINT}) {
        tbtest::TempDisc disc;
        disc.WriteText("Config.ini", "[Title]\nTitleText=Signal Disc\n[Player]\nFullSize=0\n");
        Program program(disc);
        EXPECT_EQ(program.RunAndSignal(signal), 0) << signal;
        SettingsStore store(program.SettingsPath());
        const QString key = DiscLayout::SettingsKeyFor("Signal Disc", "Options");
        EXPECT_EQ(store.ReadInteger(key, "HalfSize"), 1) << signal;      // compact, as the disc asked
        EXPECT_EQ(store.ReadString(key, "Language"), "Internal") << signal;
        EXPECT_TRUE(QFileInfo(program.DataFolder()).isDir());
    }
}

TEST(Program, StartsOnDamagedInput) {
    tbtest::TempDisc disc;
    QByteArray junk;
    for (int i = 0; i < 3000; ++i) junk.append(static_cast<char>((i * 131 + 7) & 0xFF));
    disc.Write("Config.ini", "[Title]\nTitleText=Junk\n[Language]\nLanguageFile=Bad.lng\n" + junk);
    disc.Write("Languages/Bad.lng", junk);
    disc.Write("Languages/Empty.lng", "");
    Program program(disc);
    QDir().mkpath(QFileInfo(program.SettingsPath()).absolutePath());
    QFile settings(program.SettingsPath());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("{\"keys\":{\"software\\\\Tunebrook\\\\Junk\\\\Options\":{\"Page\":\"x\",\"Tabs\":5");
    settings.close();
    EXPECT_EQ(program.RunAndSignal(SIGTERM), 0);
    EXPECT_EQ(SettingsStore(program.SettingsPath())
                  .ReadString(DiscLayout::SettingsKeyFor("Junk", "Options"), "Tabs"),
              "1|1|1|1|1|1|");
}

// The video library (with the seventy libraries it brings) is opened by the
// first video, not at start; projectM by the first visualisation.
TEST(Program, TheVideoLibraryWaitsForTheFirstVideo) {
    tbtest::TempDisc disc;
    disc.WriteText("Config.ini", "[Title]\nTitleText=Quiet Disc\n");
    Program program(disc);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitUntilAnswering());
    QThread::msleep(500);
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.ProcessId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("libQt6Widgets"));   // the reading works
    EXPECT_FALSE(mapped.contains("libmpv"));
    EXPECT_FALSE(mapped.contains("libprojectM"));
    EXPECT_EQ(program.Signal(SIGTERM), 0);
}

// The audio libraries (FFmpeg, SDL2, FFTW: with what they bring, well over a
// hundred libraries) are opened after the window's first paint, on a worker
// thread, not before it; the song list is made without them.
TEST(Program, TheAudioLibrariesOpenAfterTheFirstPaint) {
    if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    tbtest::TempDisc disc;
    WriteSongDisc(disc, "Song Disc");
    Program program(disc);
    program.SetEnvironment("TB_TRACE_START", "maps");
    ASSERT_TRUE(program.Start());
    const QByteArray err = program.ErrorOutputUntil("first paint\n");
    const qsizetype paint = err.indexOf("first paint\n");
    ASSERT_GE(paint, 0) << err.constData();
    const QByteArray beforePaint = err.left(paint);
    EXPECT_TRUE(beforePaint.contains("/libQt6Widgets.so")) << "the trace lists what was mapped";
    const char* audio[] = {"/libavcodec.so", "/libavformat.so", "/libswresample.so", "/libSDL2", "/libfftw3f.so"};
    for (const char* lib : audio) EXPECT_FALSE(beforePaint.contains(lib)) << lib << " was mapped before the first paint";
    // Then the warm-up opens them.
    const QDeadlineTimer deadline(20000);
    auto allMapped = [&] {
        const QByteArray mapped = program.Mapped();
        for (const char* lib : audio)
            if (!mapped.contains(lib)) return false;
        return true;
    };
    while (!allMapped() && !deadline.hasExpired()) QThread::msleep(50);
    EXPECT_TRUE(allMapped()) << program.Mapped().constData();
    EXPECT_EQ(program.Signal(SIGTERM), 0);
}

// A libavformat of another major version, or one that cannot be loaded,
// shows the version message when the libraries are opened (after the first
// paint) and the program ends with a failure once it is dismissed.
TEST(Program, AudioLibrariesOfAnotherVersionEndTheProgram) {
    if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    QTemporaryDir broken;
    ASSERT_TRUE(broken.isValid());
    const QString soname = QStringLiteral("libavformat.so.%1").arg(TB_AVFORMAT_MAJOR);
    QFile junk(broken.filePath(soname));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library\n");
    junk.close();
    const QString major = QString::number(TB_AVFORMAT_MAJOR);
    const struct {
        QString folder;
        QString said;
    } cases[] = {
        {QStringLiteral(TB_FAKE_FFMPEG_DIR),
         "tunebrook: libavformat " + QString::number(TB_AVFORMAT_MAJOR - 1) + " is loaded, the program needs libavformat " + major},
        {broken.path(), "tunebrook: libavformat " + major + " cannot be loaded (" + broken.filePath(soname)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        ASSERT_TRUE(QFileInfo::exists(c.folder + "/" + soname));
        tbtest::TempDisc disc;
        WriteSongDisc(disc, "Version Disc");
        Program program(disc);
        const QString path = qEnvironmentVariable("LD_LIBRARY_PATH");
        program.SetEnvironment("LD_LIBRARY_PATH", path.isEmpty() ? c.folder : c.folder + ":" + path);
        ASSERT_TRUE(program.Start());
        const QByteArray err = program.ErrorOutputUntil("tunebrook: libavformat");
        EXPECT_TRUE(QString::fromUtf8(err).contains(c.said)) << err.constData();
        // The message waits for the user; dismissed (here by SIGTERM, which
        // closes it as the user would), the program ends with a failure.
        QThread::msleep(300);
        EXPECT_TRUE(program.Running());
        EXPECT_EQ(program.Signal(SIGTERM), 1);
    }
}

TEST(Program, ASecondStartOnTheSameDiscRaisesTheRunningWindow) {
    tbtest::TempDisc disc;
    disc.WriteText("Config.ini", "[Title]\nTitleText=First Disc\n");
    tbtest::TempDisc other;
    other.WriteText("Config.ini", "[Title]\nTitleText=Second Disc\n");

    Program first(disc);
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(first.WaitUntilAnswering());
    Program second(disc);
    ASSERT_TRUE(second.Start());
    EXPECT_EQ(second.WaitForExit(15000), 0);   // handed over to the running copy
    EXPECT_TRUE(first.Running());

    // Another disc runs as its own window beside it.
    Program elsewhere(other);
    ASSERT_TRUE(elsewhere.Start());
    ASSERT_TRUE(elsewhere.WaitUntilAnswering());
    QThread::msleep(1000);
    EXPECT_TRUE(elsewhere.Running());
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(elsewhere.Signal(SIGTERM), 0);

    // A copy that is killed leaves its socket behind; it does not stop the
    // next start, which then answers the start after it.
    ::kill(static_cast<pid_t>(first.ProcessId()), SIGKILL);
    first.WaitForExit(10000);
    ASSERT_TRUE(QFileInfo::exists(first.SocketPath()));
    Program again(disc);
    ASSERT_TRUE(again.Start());
    QThread::msleep(1500);
    EXPECT_TRUE(again.Running());
    Program third(disc);
    ASSERT_TRUE(third.Start());
    EXPECT_EQ(third.WaitForExit(15000), 0);
    EXPECT_TRUE(again.Running());
    EXPECT_EQ(again.Signal(SIGTERM), 0);
}

// The command line is read before any window: help, version and mistakes
// answer without a display, on the right stream with the right code.
TEST(Program, CommandLineManners) {
    QTemporaryDir home;
    tbtest::TempDisc plain;
    plain.WriteText("Album/01.mp3", "x");
    QProcessEnvironment env = tbtest::ProgramEnvironment(home.path());
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    const struct {
        QStringList args;
        int code;
        const char* out;  // start of standard output
        const char* err;  // part of standard error
    } cases[] = {
        {{"--help"}, 0, "Usage: tunebrook [OPTION]...", ""},
        {{"-h", "--bogus"}, 0, "Usage: tunebrook", ""},
        {{"--version"}, 0, "tunebrook " TB_VERSION "\nCopyright (C) 2026 The Tunebrook developers\nLicense GPL-3.0-or-later", ""},
        {{"--bogus"}, 2, "", "unknown option '--bogus'"},
        {{"-x", "--", "-y"}, 2, "", "unknown option '-x'"},
        {{"a", "b"}, 2, "", "more than one disc"},
        {{"--open-disc", plain.Folder()}, 2, "", "--open-disc"},
        {{"-platform"}, 2, "", "needs a value"},
        {{"--", "--help"}, 1, "", "cannot open '--help': no such file or folder"},
        {{plain.Folder() + "gone"}, 1, "", "no such file or folder"},
        {{plain.Folder()}, 1, "", "no display"},
    };
    for (const auto& c : cases) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TB_PROGRAM), c.args);
        ASSERT_TRUE(p.waitForFinished(30000)) << c.args.join(' ').toStdString();
        const QString what = c.args.join(' ');
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << what.toStdString();
        EXPECT_EQ(p.exitCode(), c.code) << what.toStdString();
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (*c.out) {
            EXPECT_TRUE(out.startsWith(QString::fromUtf8(c.out))) << what.toStdString() << ": " << out.toStdString();
        } else {
            EXPECT_TRUE(out.isEmpty()) << what.toStdString() << ": " << out.toStdString();
        }
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.err))) << what.toStdString() << ": " << err.toStdString();
        if (c.code == 0) {
            EXPECT_TRUE(err.isEmpty()) << what.toStdString() << ": " << err.toStdString();
        }
    }
}

// A folder that is no disc is said on standard error, and the start page
// shows instead of a window on it; "--" lets a disc's name start with "-".
TEST(Program, NoDiscIsSaidAndTheStartPageShows) {
    QTemporaryDir home;
    tbtest::TempDisc plain;
    plain.WriteText("-odd/01.mp3", "x");
    QProcess p;
    p.setProcessEnvironment(tbtest::ProgramEnvironment(home.path()));
    p.setWorkingDirectory(plain.Folder());
    p.start(QStringLiteral(TB_PROGRAM), {"--", "-odd"});
    ASSERT_TRUE(p.waitForStarted(10000));
    QDeadlineTimer deadline(20000);
    QByteArray err;
    while (!err.contains("is not on a disc") && !deadline.hasExpired() && p.state() == QProcess::Running) {
        p.waitForReadyRead(500);
        err += p.readAllStandardError();
    }
    EXPECT_TRUE(err.contains("'-odd' is not on a disc")) << err.constData();
    QThread::msleep(500);
    EXPECT_EQ(p.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(home.filePath("config/Tunebrook/settings.json")));  // no disc, nothing kept
}

}  // namespace
