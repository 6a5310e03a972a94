// The remote control through a scripted remote-control library in the disc's
// bin folder: loading, the start and end calls, every code of every model,
// and what each action does to the real player.
#include "../playback/engine_fixtures.h"

#include "external/RemoteControl.h"

#include "TempDisc.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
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
        ::setenv("TB_REMOTE_LOG", QFile::encodeName(disc.Folder() + "calls.log").constData(), 1);
        for (const char* v : {"TB_REMOTE_CARDS", "TB_REMOTE_OPEN", "TB_REMOTE_TYPE", "TB_REMOTE_CODES"}) ::unsetenv(v);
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
        remote.Start(d.Bin());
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
            remote.Start(d.Bin());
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
    remote.Start(d.Bin());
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
        remote.Start(d.Bin());
        EXPECT_FALSE(remote.LibraryLoaded() || remote.On());
    }
    {
        RemoteDisc d(TB_REMOTE_SCRIPT_PARTIAL);
        {
            RemoteControl remote;
            remote.Start(d.Bin());
            EXPECT_FALSE(remote.LibraryLoaded() || remote.On());
        }
        EXPECT_TRUE(d.Calls().isEmpty());
    }
    {
        RemoteDisc d;
        ::chmod(QFile::encodeName(d.Bin() + "/remote.so").constData(), 0757);
        RemoteControl remote;
        remote.Start(d.Bin());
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
        remote.Start(d.Bin());
        EXPECT_FALSE(remote.LibraryLoaded());
        EXPECT_FALSE(TrustedLibraryFile(d.Bin(), d.Bin() + "/remote.so"));
    }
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
