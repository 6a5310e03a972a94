// The program as a user starts it: a real process on a real disc folder.
#include "app/DiscLayout.h"
#include "settings/SettingsStore.h"

#include "TempDisc.h"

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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SDL_AUDIODRIVER", "dummy");
        env.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        env.insert("XDG_DATA_HOME", home_.filePath("data"));
        process_.setProcessEnvironment(env);
        disc_ = disc.Folder();
    }
    QString SettingsPath() const { return home_.filePath("config/Tunebrook/settings.json"); }
    QString DataFolder() const { return home_.filePath("data/Tunebrook"); }

    // Starts the program, lets it come up, then ends it with `signal`.
    int RunAndSignal(int signal) {
        process_.start(QStringLiteral(TB_PROGRAM), {disc_});
        if (!process_.waitForStarted(10000)) return -1000;
        QThread::msleep(1500);
        ::kill(static_cast<pid_t>(process_.processId()), signal);
        if (!process_.waitForFinished(20000)) {
            process_.kill();
            return -2000;
        }
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -3000;
    }

private:
    QTemporaryDir home_;
    QProcess process_;
    QString disc_;
};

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

}  // namespace
