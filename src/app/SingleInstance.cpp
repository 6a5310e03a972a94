// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <sys/stat.h>
#include <unistd.h>

namespace tb {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kRaised = QByteArrayLiteral("raised\n");
const QByteArray kPlay = QByteArrayLiteral("play ");
constexpr qint64 kMaxRequest = 64 * 1024;

// A folder only this user can enter: a real folder, not a link to one,
// owned by the user, with no access for the group or others.
bool IsPrivateFolder(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// The fallback folder, made with mode 0700 when missing. One that is there
// already is taken only as IsPrivateFolder allows: another user may have
// made it first, or made a link there.
QString PrivateTempFolder() {
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("tunebrook-%1").arg(::getuid()));
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    return IsPrivateFolder(path) ? path : QString();
}

}  // namespace

SingleInstance::SingleInstance(const QString& discFolder, QObject* parent)
    : QObject(parent), name_(SocketPathFor(discFolder)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::ServerNameFor(const QString& discFolder) {
    const QFileInfo folder(discFolder);
    QString path = folder.canonicalFilePath();
    if (path.isEmpty()) path = QDir::cleanPath(folder.absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("tunebrook-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash.left(32)));
}

QString SingleInstance::SocketFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime)) return QDir::cleanPath(runtime);
    return PrivateTempFolder();
}

QString SingleInstance::SocketPathFor(const QString& discFolder) {
    const QString folder = SocketFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(ServerNameFor(discFolder));
}

bool SingleInstance::Claim(int timeoutMs) { return Claim(QString(), timeoutMs); }

bool SingleInstance::Claim(const QString& song, int timeoutMs) {
    if (name_.isEmpty()) return true;
    // Two starts at the same moment must not both decide they are first.
    QLockFile lock(name_ + QStringLiteral(".lock"));
    lock.tryLock(timeoutMs);

    if (AskRunningCopy(timeoutMs, song)) return false;
    // Nobody answered: a socket still there belongs to a copy that ended
    // without closing it.
    QLocalServer::removeServer(name_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        delete server_;
        server_ = nullptr;
        return true;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Answer(socket); });
            Answer(socket);
        }
    });
    return true;
}

bool SingleInstance::AskRunningCopy(int timeoutMs, const QString& song) {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    // A copy answers: it runs. It replies once its window is in front; a copy
    // busy starting up may reply late, and the request stands all the same.
    socket.write(song.isEmpty() ? kRaise : kPlay + song.toUtf8().toPercentEncoding() + '\n');
    socket.waitForBytesWritten(timeoutMs);
    socket.waitForReadyRead(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::Answer(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        // A request is one short line; anything longer is not ours.
        if (socket->bytesAvailable() > kMaxRequest) socket->disconnectFromServer();
        return;
    }
    const QByteArray line = socket->readLine(kMaxRequest);
    if (line == kRaise || line.startsWith(kPlay)) {
        emit RaiseRequested();
        if (line.startsWith(kPlay) && line.endsWith('\n'))
            emit PlayRequested(QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(kPlay.size()).chopped(1))));
        socket->write(kRaised);
        socket->flush();
    }
    socket->disconnectFromServer();
}

}  // namespace tb

// Meta-object code beside the class (see src/CMakeLists.txt).
#include "moc_SingleInstance.cpp"
