#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <unistd.h>

namespace tb {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kRaised = QByteArrayLiteral("raised\n");

}  // namespace

SingleInstance::SingleInstance(const QString& discFolder, QObject* parent)
    : QObject(parent), name_(ServerNameFor(discFolder)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::ServerNameFor(const QString& discFolder) {
    const QFileInfo folder(discFolder);
    QString path = folder.canonicalFilePath();
    if (path.isEmpty()) path = QDir::cleanPath(folder.absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("tunebrook-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash.left(32)));
}

bool SingleInstance::Claim(int timeoutMs) {
    // Two starts at the same moment must not both decide they are first.
    QLockFile lock(QDir(QDir::tempPath()).filePath(name_ + QStringLiteral(".lock")));
    lock.tryLock(timeoutMs);

    if (AskRunningCopy(timeoutMs)) return false;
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

bool SingleInstance::AskRunningCopy(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    // A copy answers: it runs. It replies once its window is in front; a copy
    // busy starting up may reply late, and the request stands all the same.
    socket.write(kRaise);
    socket.waitForBytesWritten(timeoutMs);
    socket.waitForReadyRead(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::Answer(QLocalSocket* socket) {
    if (!socket->canReadLine()) return;
    if (socket->readLine() == kRaise) {
        emit RaiseRequested();
        socket->write(kRaised);
        socket->flush();
    }
    socket->disconnectFromServer();
}

}  // namespace tb
