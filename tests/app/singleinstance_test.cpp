// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy per disc: a later start on the same disc reaches the first
// copy over the local socket, other discs run on their own, and a socket left
// behind by a copy that died does not stop a start.
#include "app/SingleInstance.h"

#include "TempDisc.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace {

using tb::SingleInstance;

// A later start, on its own thread as it would be in its own process, while
// this thread's event loop lets the first copy answer.
bool LaterStartRuns(const QString& folder, const QString& song = QString()) {
    std::atomic<int> result{-1};
    std::unique_ptr<QThread> start(QThread::create([&] {
        SingleInstance later(folder);
        result = later.Claim(song, 5000) ? 1 : 0;
    }));
    start->start();
    const QDeadlineTimer deadline(10000);
    while (result < 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    start->wait();
    return result == 1;
}

// Sets an environment variable (or unsets it: nullopt) for one test.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const std::optional<QString>& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value)
            qputenv(name, QFile::encodeName(*value));
        else
            qunsetenv(name);
    }
    ~EnvironmentValue() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

mode_t ModeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

bool IsSocket(const QString& path) { return S_ISSOCK(ModeOf(path)); }

TEST(SingleInstance, SocketNamesHashTheCanonicalFolderPerUser) {
    tbtest::TempDisc a;
    tbtest::TempDisc b;
    const QString link = b.Folder() + QStringLiteral("link");
    ASSERT_TRUE(QFile::link(a.Folder(), link));
    const QString name = SingleInstance::ServerNameFor(a.Folder());
    EXPECT_EQ(SingleInstance::ServerNameFor(a.Folder() + QStringLiteral("./")), name);
    EXPECT_EQ(SingleInstance::ServerNameFor(link), name);
    EXPECT_NE(SingleInstance::ServerNameFor(b.Folder()), name);
    EXPECT_TRUE(name.startsWith(QStringLiteral("tunebrook-%1-").arg(::getuid()))) << qPrintable(name);
    // Only the hash: no text of the path, safe as a file name, short enough
    // for a socket path.
    EXPECT_FALSE(name.contains(QFileInfo(a.Folder()).dir().dirName()));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tunebrook-\\d+-[0-9a-f]{32}$")).match(name).hasMatch());
}

TEST(SingleInstance, ALaterStartOnTheSameDiscRaisesTheFirst) {
    tbtest::TempDisc disc;
    tbtest::TempDisc other;
    SingleInstance first(disc.Folder());
    int raised = 0;
    QObject::connect(&first, &SingleInstance::RaiseRequested, [&] { ++raised; });
    ASSERT_TRUE(first.Claim());

    EXPECT_FALSE(LaterStartRuns(disc.Folder()));
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(LaterStartRuns(disc.Folder() + QStringLiteral("./")));
    EXPECT_EQ(raised, 2);

    // Another disc runs as its own copy and raises nothing here.
    EXPECT_TRUE(LaterStartRuns(other.Folder()));
    EXPECT_EQ(raised, 2);

    // A song handed over arrives whole, whatever its name holds.
    QStringList played;
    QObject::connect(&first, &SingleInstance::PlayRequested, [&](const QString& song) { played << song; });
    const QString song = disc.Folder() + QStringLiteral("Sounds/Band/Album/01 - A%20b\nc\n play ü.mp3");
    EXPECT_FALSE(LaterStartRuns(disc.Folder(), song));
    EXPECT_EQ(raised, 3);
    EXPECT_EQ(played, QStringList{song});
}

TEST(SingleInstance, ASocketLeftByADeadCopyDoesNotBlock) {
    tbtest::TempDisc disc;
    // What a copy that was killed leaves behind: the socket file, with
    // nobody listening on it.
    const QByteArray path = QFile::encodeName(SingleInstance::SocketPathFor(disc.Folder()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    ::unlink(path.constData());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(QFile::decodeName(path)));

    SingleInstance start(disc.Folder());
    int raised = 0;
    QObject::connect(&start, &SingleInstance::RaiseRequested, [&] { ++raised; });
    EXPECT_TRUE(start.Claim(500));
    // ... and the new copy answers the next start.
    EXPECT_FALSE(LaterStartRuns(disc.Folder()));
    EXPECT_EQ(raised, 1);
}

// The socket lives in the user's runtime folder; without one, in a folder
// of the user's own in the temporary folder, made private.
TEST(SingleInstance, TheSocketLivesInAPrivateFolder) {
    tbtest::TempDisc disc;
    QTemporaryDir runtime;
    QTemporaryDir temp;
    ASSERT_TRUE(runtime.isValid() && temp.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    const EnvironmentValue tmpdir("TMPDIR", temp.path());
    const QString fallback = temp.filePath(QStringLiteral("tunebrook-%1").arg(::getuid()));
    const QString name = SingleInstance::ServerNameFor(disc.Folder());
    {
        const EnvironmentValue xdg("XDG_RUNTIME_DIR", runtime.path());
        SingleInstance first(disc.Folder());
        ASSERT_TRUE(first.Claim());
        EXPECT_EQ(first.ServerName(), runtime.filePath(name));
        EXPECT_TRUE(IsSocket(runtime.filePath(name)));
        EXPECT_FALSE(QFileInfo::exists(fallback));
        EXPECT_FALSE(LaterStartRuns(disc.Folder()));
    }
    {
        const EnvironmentValue xdg("XDG_RUNTIME_DIR", std::nullopt);
        SingleInstance first(disc.Folder());
        ASSERT_TRUE(first.Claim());
        EXPECT_EQ(first.ServerName(), fallback + "/" + name);
        EXPECT_TRUE(IsSocket(fallback + "/" + name));
        EXPECT_EQ(ModeOf(fallback) & 07777, mode_t(0700));
        EXPECT_TRUE(S_ISDIR(ModeOf(fallback)));
        EXPECT_FALSE(LaterStartRuns(disc.Folder()));
    }
    // Nothing of the program in the temporary folder itself.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
              QStringList{QFileInfo(fallback).fileName()});
}

// A folder others can enter, or one that is not a real folder of the user's
// own, is never used: a runtime folder like that gives way to the private
// folder, a private folder like that to no socket at all (the start then runs
// as its own copy).
TEST(SingleInstance, FoldersOthersCouldReachAreNotUsed) {
    auto folderWithMode = [](mode_t mode) {
        return [mode](const QString& path, const QString&) {
            QDir().mkdir(path);
            ::chmod(QFile::encodeName(path).constData(), mode);
        };
    };
    const struct {
        const char* what;
        std::function<void(const QString& path, const QString& elsewhere)> make;
        bool onlyAsRoot;
    } cases[] = {
        {"open to all", folderWithMode(0777), false},
        {"readable by the group", folderWithMode(0750), false},
        {"a link to a private folder", [](const QString& p, const QString& e) { QFile::link(e, p); }, false},
        {"a file",
         [](const QString& p, const QString&) {
             QFile f(p);
             (void)f.open(QIODevice::WriteOnly);
         },
         false},
        {"another user's",
         [folderWithMode](const QString& p, const QString& e) {
             folderWithMode(0700)(p, e);
             (void)::chown(QFile::encodeName(p).constData(), 4242, 4242);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.onlyAsRoot && ::geteuid() != 0) continue;
        tbtest::TempDisc disc;
        QTemporaryDir temp;
        QTemporaryDir elsewhere;  // private (0700), but not where the link is
        ASSERT_TRUE(temp.isValid() && elsewhere.isValid());
        const EnvironmentValue tmpdir("TMPDIR", temp.path());
        const QString fallback = temp.filePath(QStringLiteral("tunebrook-%1").arg(::getuid()));
        const QString name = SingleInstance::ServerNameFor(disc.Folder());

        // As the runtime folder: the private folder takes over.
        const QString runtime = temp.filePath("runtime");
        c.make(runtime, elsewhere.path());
        {
            const EnvironmentValue xdg("XDG_RUNTIME_DIR", runtime);
            SingleInstance start(disc.Folder());
            EXPECT_TRUE(start.Claim(500));
            EXPECT_EQ(start.ServerName(), fallback + "/" + name);
            EXPECT_TRUE(IsSocket(fallback + "/" + name));
        }
        // As the private folder: no socket anywhere.
        ASSERT_TRUE(QDir(fallback).removeRecursively());
        c.make(fallback, elsewhere.path());
        {
            const EnvironmentValue xdg("XDG_RUNTIME_DIR", std::nullopt);
            EXPECT_EQ(SingleInstance::SocketFolder(), QString());
            SingleInstance start(disc.Folder());
            EXPECT_TRUE(start.Claim(500));
            EXPECT_FALSE(QFileInfo::exists(fallback + "/" + name));
            EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
        }
    }
    // A relative runtime folder is no folder at all.
    QTemporaryDir temp;
    const EnvironmentValue tmpdir("TMPDIR", temp.path());
    const EnvironmentValue xdg("XDG_RUNTIME_DIR", QStringLiteral("run"));
    EXPECT_EQ(SingleInstance::SocketFolder(), temp.filePath(QStringLiteral("tunebrook-%1").arg(::getuid())));
}

}  // namespace
