// SPDX-License-Identifier: GPL-3.0-or-later
// The remote control through a scripted remote-control library in the disc's
// bin folder: when it may be loaded at all (started from the disc, or allowed
// by the user for this disc and this library), loading, the start and end
// calls, every code of every model, and what each action does to the real
// player.
#include "../playback/engine_fixtures.h"

#include "external/RemoteControl.h"
#include "external/RemoteTrust.h"

#include "TempDisc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <map>
#include <sys/stat.h>

namespace {

using namespace tb;
using A = RemoteAction;

// The disc's bin folder with a copy of a scripted library, and the script.
class RemoteDisc {
public:
    explicit RemoteDisc(const char* library = TB_REMOTE_SCRIPT) {
        if (library) {
            QFile::copy(QString::fromUtf8(library), Bin() + "/remote.so");
            ::chmod(QFile::encodeName(Bin() + "/remote.so").constData(), 0755);
        } else {
            disc.MakeFolder("bin");
        }
        UseEnvironment();
        for (const char* v : {"TB_REMOTE_CARDS", "TB_REMOTE_OPEN", "TB_REMOTE_TYPE", "TB_REMOTE_CODES"}) ::unsetenv(v);
        // The player's own program file, as a disc that carries it has it.
        disc.Write("tunebrook", "#!/bin/sh\n");
    }
    // The library logs its calls and its loading into this disc's folder.
    void UseEnvironment() const {
        ::setenv("TB_REMOTE_LOG", QFile::encodeName(disc.Folder() + "calls.log").constData(), 1);
        ::setenv("TB_REMOTE_MARKER", QFile::encodeName(Marker()).constData(), 1);
    }
    // Starts `remote` as the player started from this disc does.
    RemoteControl::StartResult StartFromDisc(RemoteControl& remote) const {
        return remote.Start(Bin(), disc.Folder(), RemoteTrust(answers.filePath("answers.json")),
                            disc.Folder() + "tunebrook");
    }
    // Where the library's constructor leaves its mark.
    QString Marker() const { return disc.Folder() + "constructor.log"; }
    // The library ran (its constructor), since the last call.
    bool Ran() const {
        const bool ran = QFile::exists(Marker());
        QFile::remove(Marker());
        return ran;
    }
    QString Bin() const {
        QDir().mkpath(disc.Folder() + "bin");
        return disc.Folder() + "bin";
    }
    static void Script(const char* name, const QString& value) { ::setenv(name, value.toUtf8().constData(), 1); }
    QStringList Calls() const {
        QFile f(disc.Folder() + "calls.log");
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    tbtest::TempDisc disc;
    QTemporaryDir answers;
};

QString Codes(int from, int to) {
    QStringList s;
    for (int c = from; c <= to; ++c) s << QString::number(c);
    return s.join(',');
}

// The three models' tables as the remote's keys are documented.
A Expected(int type, int code) {
    static const std::map<int, std::array<A, 3>> table = {
        {11, {A::None, A::PlayNext, A::PlayNext}},       {12, {A::None, A::VolumeUp, A::VolumeUp}},
        {14, {A::None, A::StopPlay, A::None}},           {15, {A::None, A::PlayPrevious, A::TogglePause}},
        {17, {A::None, A::None, A::ToggleMute}},         {18, {A::Close, A::Close, A::Close}},
        {19, {A::ToggleMute, A::ToggleMute, A::PlayPrevious}},
        {21, {A::None, A::PlayPrevious, A::PlayPrevious}}, {24, {A::None, A::VolumeDown, A::VolumeDown}},
        {25, {A::None, A::None, A::PlayNext}},           {26, {A::PlayNext, A::PlayNext, A::StopPlay}},
        {27, {A::VolumeUp, A::None, A::PlayAlbum}},      {30, {A::PlayPrevious, A::TogglePause, A::None}},
        {31, {A::VolumeDown, A::None, A::None}},
    };
    if (type < 0 || type > 2) return A::None;
    const auto it = table.find(code);
    return it == table.end() ? A::None : it->second[type];
}

TEST(Remote, EveryCodeOfEveryModelThroughTheLibrary) {
    // Codes 0..99 and a few outside (no key, negative, large), then models
    // without a table.
    for (int type : {0, 1, 2, 3, -1}) {
        RemoteDisc d;
        RemoteDisc::Script("TB_REMOTE_TYPE", QString::number(type));
        RemoteDisc::Script("TB_REMOTE_CODES", Codes(0, 99) + ",-1,-5,255,65536");
        const QList<int> codes = [] {
            QList<int> c;
            for (int i = 0; i <= 99; ++i) c << i;
            return c << -1 << -5 << 255 << 65536;
        }();
        RemoteControl remote;
        remote.SetTimerDriven(false);
        d.StartFromDisc(remote);
        ASSERT_TRUE(remote.On()) << type;
        EXPECT_EQ(remote.RemoteType(), type);
        for (int code : codes) {
            QSignalSpy acted(&remote, &RemoteControl::Action);
            remote.Tick();
            const A want = Expected(type, code);
            if (want == A::None) {
                EXPECT_EQ(acted.count(), 0) << "type " << type << " code " << code;
            } else {
                ASSERT_EQ(acted.count(), 1) << "type " << type << " code " << code;
                EXPECT_EQ(acted.at(0).at(0).value<RemoteAction>(), want) << "type " << type << " code " << code;
            }
            EXPECT_EQ(RemoteActionFor(type, code), want);
        }
    }
}

TEST(Remote, StartPollAndEndCalls) {
    struct Case {
        const char* name;
        const char* cards;
        const char* open;
        bool on;
        QStringList calls;   // before the first poll
    };
    const Case cases[] = {
        {"receiver", "1", "1", true, {"GetCardCount", "OpenCard 0", "GetRemoteType"}},
        {"no receiver", "0", "1", false, {"GetCardCount"}},
        {"receiver that does not open", "2", "0", false, {"GetCardCount", "OpenCard 0"}},
    };
    for (const Case& c : cases) {
        RemoteDisc d;
        RemoteDisc::Script("TB_REMOTE_CARDS", c.cards);
        RemoteDisc::Script("TB_REMOTE_OPEN", c.open);
        RemoteDisc::Script("TB_REMOTE_CODES", "26");
        {
            RemoteControl remote;
            d.StartFromDisc(remote);
            EXPECT_TRUE(remote.LibraryLoaded()) << c.name;
            EXPECT_EQ(remote.On(), c.on) << c.name;
            EXPECT_EQ(remote.Polling(), c.on) << c.name;
            EXPECT_EQ(d.Calls(), c.calls) << c.name;
            remote.Tick();
            if (c.on) EXPECT_EQ(d.Calls().mid(c.calls.size()), QStringList{"GetRemoteCode 26"});
            else EXPECT_EQ(d.Calls(), c.calls) << c.name << ": the library is not polled";
            remote.StopPolling();
            EXPECT_FALSE(remote.Polling());
        }
        // The library is always released at the end.
        EXPECT_EQ(d.Calls().last(), "UnInit") << c.name;
    }
}

TEST(Remote, ThePollTimerRunsWhileTheRemoteIsOn) {
    RemoteDisc d;
    RemoteDisc::Script("TB_REMOTE_CODES", "26,30");
    RemoteControl remote;
    QSignalSpy acted(&remote, &RemoteControl::Action);
    d.StartFromDisc(remote);
    EXPECT_TRUE(acted.wait(1000));
    EXPECT_EQ(acted.at(0).at(0).value<RemoteAction>(), A::PlayNext);
    EXPECT_TRUE(acted.wait(1000));
    EXPECT_EQ(acted.at(1).at(0).value<RemoteAction>(), A::PlayPrevious);
}

TEST(Remote, LibrariesThatCannotBeUsedLeaveTheRemoteOff) {
    // No library, a library without UnInit, one that others may rewrite,
    // and a link that leads out of the bin folder: off, and nothing called.
    {
        RemoteDisc d(nullptr);
        RemoteControl remote;
        d.StartFromDisc(remote);
        EXPECT_FALSE(remote.LibraryLoaded() || remote.On());
    }
    {
        RemoteDisc d(TB_REMOTE_SCRIPT_PARTIAL);
        {
            RemoteControl remote;
            d.StartFromDisc(remote);
            EXPECT_FALSE(remote.LibraryLoaded() || remote.On());
        }
        EXPECT_TRUE(d.Calls().isEmpty());
    }
    {
        RemoteDisc d;
        ::chmod(QFile::encodeName(d.Bin() + "/remote.so").constData(), 0757);
        RemoteControl remote;
        d.StartFromDisc(remote);
        EXPECT_FALSE(remote.LibraryLoaded());
        EXPECT_TRUE(d.Calls().isEmpty());
    }
    {
        RemoteDisc d(nullptr);
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath("remote.so");
        ASSERT_TRUE(QFile::copy(TB_REMOTE_SCRIPT, outside));
        ASSERT_TRUE(QFile::link(outside, d.Bin() + "/remote.so"));
        RemoteControl remote;
        d.StartFromDisc(remote);
        EXPECT_FALSE(remote.LibraryLoaded());
        EXPECT_FALSE(TrustedLibraryFile(d.Bin(), d.Bin() + "/remote.so"));
    }
}

// ---- Whether the disc's library may run ----------------------------------------------

using Start = RemoteControl::StartResult;

// A program file outside every disc of these tests (the test program itself
// is, but it is named explicitly here).
QString ProgramElsewhere() { return QCoreApplication::applicationFilePath(); }

void AppendTo(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(bytes);
}

TEST(RemoteTrust, TheLibraryRunsOnlyWhenStartedFromTheDiscOrAllowed) {
    struct Case {
        const char* name;
        // Prepares the answers (and the disc); gives the program's path.
        std::function<QString(RemoteDisc&, RemoteTrust&)> prepare;
        Start result;
    };
    auto remember = [](RemoteDisc& d, RemoteTrust& trust, bool allow) {
        EXPECT_TRUE(trust.Remember(d.disc.Folder(), RemoteLibraryFile::Open(d.Bin()), allow)) << qPrintable(trust.LastError());
    };
    const Case cases[] = {
        {"no answer yet", [](RemoteDisc&, RemoteTrust&) { return ProgramElsewhere(); }, Start::Ask},
        {"allowed",
         [&](RemoteDisc& d, RemoteTrust& t) {
             remember(d, t, true);
             return ProgramElsewhere();
         },
         Start::Loaded},
        {"allowed, then the library changed",
         [&](RemoteDisc& d, RemoteTrust& t) {
             remember(d, t, true);
             AppendTo(d.Bin() + "/remote.so", QByteArray(1, '\0'));   // still a library that loads
             return ProgramElsewhere();
         },
         Start::Ask},
        {"not allowed",
         [&](RemoteDisc& d, RemoteTrust& t) {
             remember(d, t, false);
             return ProgramElsewhere();
         },
         Start::Refused},
        {"allowed for another disc with the same library",
         [&](RemoteDisc&, RemoteTrust& t) {
             RemoteDisc other;
             remember(other, t, true);
             return ProgramElsewhere();
         },
         Start::Ask},
        {"started from the disc", [](RemoteDisc& d, RemoteTrust&) { return d.disc.Folder() + "tunebrook"; },
         Start::Loaded},
        {"started through a link on the disc to a program elsewhere",
         [](RemoteDisc& d, RemoteTrust&) {
             const QString link = d.disc.Folder() + "player";
             EXPECT_TRUE(QFile::link(ProgramElsewhere(), link));
             return link;
         },
         Start::Ask},
    };
    for (const Case& c : cases) {
        RemoteDisc d;
        QTemporaryDir home;
        RemoteTrust trust(home.filePath("answers.json"));
        const QString program = c.prepare(d, trust);
        d.UseEnvironment();
        ASSERT_FALSE(d.Ran()) << c.name;
        {
            RemoteControl remote;
            remote.SetTimerDriven(false);
            EXPECT_EQ(int(remote.Start(d.Bin(), d.disc.Folder(), trust, program)), int(c.result)) << c.name;
            const bool loaded = c.result == Start::Loaded;
            EXPECT_EQ(remote.LibraryLoaded(), loaded) << c.name;
            // Not a line of the library ran unless it was to be loaded.
            EXPECT_EQ(d.Ran(), loaded) << c.name;
            EXPECT_EQ(d.Calls().isEmpty(), !loaded) << c.name;
            EXPECT_EQ(remote.AskedLibrary(),
                      c.result == Start::Ask ? QFileInfo(d.Bin() + "/remote.so").canonicalFilePath() : QString())
                << c.name;
        }
    }
}

TEST(RemoteTrust, TheAnswerIsKeptPerDiscAndLibraryAndCanBeTakenBack) {
    RemoteDisc d;
    QTemporaryDir home;
    const QString answers = home.filePath("answers.json");
    auto start = [&](RemoteControl& remote) {
        remote.SetTimerDriven(false);
        // The disc is reached through a link: the answer holds its real folder.
        return remote.Start(d.Bin(), home.filePath("disc-link"), RemoteTrust(answers), ProgramElsewhere());
    };
    ASSERT_TRUE(QFile::link(QDir(d.disc.Folder()).absolutePath(), home.filePath("disc-link")));
    const QString realDisc = QFileInfo(d.disc.Folder()).canonicalFilePath();
    {
        RemoteControl remote;
        ASSERT_EQ(start(remote), Start::Ask);
        EXPECT_FALSE(d.Ran());
        RemoteTrust trust(answers);
        EXPECT_TRUE(remote.Answer(true, trust));
        EXPECT_TRUE(d.Ran());
        EXPECT_TRUE(remote.On());
        ASSERT_EQ(trust.AllowedDiscs().size(), 1);
        EXPECT_EQ(trust.AllowedDiscs().at(0).Disc, realDisc);
    }
    {
        RemoteControl remote;
        EXPECT_EQ(start(remote), Start::Loaded);   // no second question
        EXPECT_TRUE(d.Ran());
    }
    // Taken back (the options dialog): the next start asks again; "Don't
    // allow" is kept too, and nothing of the library runs.
    QFile::remove(d.disc.Folder() + "calls.log");
    EXPECT_TRUE(RemoteTrust(answers).Forget(realDisc));
    EXPECT_TRUE(RemoteTrust(answers).Entries().isEmpty());
    {
        RemoteControl remote;
        ASSERT_EQ(start(remote), Start::Ask);
        RemoteTrust trust(answers);
        EXPECT_FALSE(remote.Answer(false, trust));
        EXPECT_TRUE(trust.AllowedDiscs().isEmpty());
        ASSERT_EQ(trust.Entries().size(), 1);
    }
    {
        RemoteControl remote;
        EXPECT_EQ(start(remote), Start::Refused);
    }
    EXPECT_FALSE(d.Ran());
    EXPECT_TRUE(d.Calls().isEmpty());
}

TEST(RemoteTrust, ALibraryChangedWhileTheQuestionIsOpenIsNotLoaded) {
    RemoteDisc d;
    QTemporaryDir home;
    const QString answers = home.filePath("answers.json");
    RemoteControl remote;
    ASSERT_EQ(remote.Start(d.Bin(), d.disc.Folder(), RemoteTrust(answers), ProgramElsewhere()), Start::Ask);
    // Replaced by another file of the same name while the user reads.
    const QString library = d.Bin() + "/remote.so";
    ASSERT_TRUE(QFile::remove(library));
    ASSERT_TRUE(QFile::copy(TB_REMOTE_SCRIPT, library));
    AppendTo(library, "x");
    RemoteTrust trust(answers);
    EXPECT_FALSE(remote.Answer(true, trust));
    EXPECT_FALSE(remote.LibraryLoaded());
    EXPECT_FALSE(d.Ran());
    EXPECT_TRUE(trust.Entries().isEmpty());   // asked again at the next start
}

// ---- The actions on the real player -------------------------------------------------

class RemoteActions : public enginetest::EngineTest {
protected:
    void Run(A action) { RunRemoteAction(action, *engine, *collection, [this] { ++closes; }); }
    int closes = 0;
};

TEST_F(RemoteActions, VolumeStepsByTenWithinTheBar) {
    const struct {
        A action;
        int from, to;
    } cases[] = {
        {A::VolumeUp, 50, 60}, {A::VolumeUp, 95, 100}, {A::VolumeUp, 100, 100},
        {A::VolumeDown, 50, 40}, {A::VolumeDown, 5, 0}, {A::VolumeDown, 0, 0},
    };
    for (const auto& c : cases) {
        engine->SetVolume(c.from);
        Run(c.action);
        EXPECT_EQ(engine->Volume(), c.to) << c.from;
    }
}

TEST_F(RemoteActions, TransportKeysRunThePlayersOperations) {
    SetList({enginetest::Plain("mp3"), enginetest::Plain("ogg"), enginetest::Plain("wav")});
    // Before anything plays, the transport keys do nothing and Play starts.
    Run(A::PlayNext);
    Run(A::TogglePause);
    EXPECT_FALSE(engine->TickRunning());
    Run(A::PlayAlbum);
    EXPECT_TRUE(engine->TickRunning());
    EXPECT_EQ(session->PlayRow, 0);
    Run(A::PlayNext);
    Run(A::PlayNext);
    EXPECT_EQ(session->PlayRow, 2);
    Run(A::PlayPrevious);
    EXPECT_EQ(session->PlayRow, 1);
    Run(A::TogglePause);
    EXPECT_TRUE(engine->PauseLamp());
    Run(A::TogglePause);
    EXPECT_TRUE(engine->PlayLamp());
    // The play key starts the shown album from its first row, also while a
    // song plays.
    Run(A::PlayNext);
    EXPECT_EQ(session->PlayRow, 2);
    Run(A::PlayAlbum);
    EXPECT_EQ(session->PlayRow, 0);
    EXPECT_EQ(started.back().title, "mp3");
    engine->SetVolume(70);
    Run(A::ToggleMute);
    EXPECT_EQ(engine->Volume(), 0);
    Run(A::ToggleMute);
    EXPECT_EQ(engine->Volume(), 70);
    Run(A::StopPlay);
    EXPECT_FALSE(engine->TickRunning());
    EXPECT_EQ(closes, 0);
    Run(A::Close);
    EXPECT_EQ(closes, 1);
}

}  // namespace
