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
#include <QThread>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>

namespace {

using tb::SingleInstance;

// A later start, on its own thread as it would be in its own process, while
// this thread's event loop lets the first copy answer.
bool LaterStartRuns(const QString& folder) {
    std::atomic<int> result{-1};
    std::unique_ptr<QThread> start(QThread::create([&] {
        SingleInstance later(folder);
        result = later.Claim(5000) ? 1 : 0;
    }));
    start->start();
    const QDeadlineTimer deadline(10000);
    while (result < 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    start->wait();
    return result == 1;
}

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
}

TEST(SingleInstance, ASocketLeftByADeadCopyDoesNotBlock) {
    tbtest::TempDisc disc;
    const QString name = SingleInstance::ServerNameFor(disc.Folder());
    // What a copy that was killed leaves behind: the socket file, with
    // nobody listening on it.
    const QByteArray path = QFile::encodeName(QDir(QDir::tempPath()).filePath(name));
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

}  // namespace
