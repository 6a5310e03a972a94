// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSocketNotifier>

#include <utility>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// The socket's address; false when the path does not fit in one.
bool AddressOf(const QByteArray& path, sockaddr_un* addr) {
    *addr = {};
    addr->sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof addr->sun_path) return false;
    std::memcpy(addr->sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Waits until `fd` is ready for `events`, at most until `deadline`.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, int(qMin<qint64>(deadline.remainingTime(), 1 << 30)));
        if (r > 0) return true;
        if (r == 0 || errno != EINTR) return false;
    }
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

}  // namespace

// A later start's connection to this copy: one request line, one answer.
class SingleInstance::Caller : public QObject {
public:
    Caller(int fd, SingleInstance* owner) : QObject(owner), fd_(fd), notifier_(fd, QSocketNotifier::Read, this) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this, owner] { Read(owner); });
    }
    ~Caller() override { ::close(fd_); }

private:
    void Read(SingleInstance* owner) {
        char chunk[4096];
        const ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (got <= 0) return Done();
        request_.append(chunk, got);
        const qsizetype end = request_.indexOf('\n');
        if (end < 0) {
            // A request is one short line; anything longer is not ours.
            if (request_.size() > kMaxRequest) Done();
            return;
        }
        const QByteArray line = request_.left(end + 1);
        if (line == kRaise || line.startsWith(kPlay)) {
            emit owner->RaiseRequested();
            if (line.startsWith(kPlay))
                emit owner->PlayRequested(
                    QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(kPlay.size()).chopped(1))));
            (void)!::send(fd_, kRaised.constData(), size_t(kRaised.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        Done();
    }
    void Done() {
        notifier_.setEnabled(false);
        deleteLater();
    }

    int fd_;
    QSocketNotifier notifier_;
    QByteArray request_;
};

SingleInstance::SingleInstance(const QString& discFolder, QObject* parent)
    : QObject(parent), name_(SocketPathFor(discFolder)) {}

SingleInstance::~SingleInstance() {
    if (listener_ < 0) return;
    delete notifier_;
    ::close(listener_);
    ::unlink(QFile::encodeName(name_).constData());
}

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
    sockaddr_un addr;
    if (listener_ >= 0 || !AddressOf(QFile::encodeName(name_), &addr)) return true;
    // Two starts at the same moment must not both decide they are first.
    QLockFile lock(name_ + QStringLiteral(".lock"));
    lock.tryLock(timeoutMs);

    if (AskRunningCopy(timeoutMs, song)) return false;
    // Nobody answered: a socket still there belongs to a copy that ended
    // without closing it.
    ::unlink(addr.sun_path);
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0 || ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return true;
    // The folder is the user's alone already; the socket is too.
    ::chmod(addr.sun_path, 0600);
    if (::listen(fd.get(), 16) != 0) {
        ::unlink(addr.sun_path);
        return true;
    }
    listener_ = fd.release();
    notifier_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        for (;;) {
            const int caller = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (caller < 0) return;
            new Caller(caller, this);
        }
    });
    return true;
}

bool SingleInstance::AskRunningCopy(int timeoutMs, const QString& song) {
    sockaddr_un addr;
    if (!AddressOf(QFile::encodeName(name_), &addr)) return false;
    const QDeadlineTimer deadline(timeoutMs);
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0) return false;
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        // A copy whose queue is full makes us wait; nobody listening (no
        // socket, or one left behind) is no copy.
        if (errno != EAGAIN && errno != EINPROGRESS) return false;
        int error = 0;
        socklen_t size = sizeof error;
        if (!WaitFor(fd.get(), POLLOUT, deadline) || ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 ||
            error != 0)
            return false;
    }
    // A copy answers: it runs. It replies once its window is in front; a copy
    // busy starting up may reply late, and the request stands all the same.
    const QByteArray request = song.isEmpty() ? kRaise : kPlay + song.toUtf8().toPercentEncoding() + '\n';
    qsizetype sent = 0;
    while (sent < request.size() && WaitFor(fd.get(), POLLOUT, deadline)) {
        const ssize_t n = ::send(fd.get(), request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;
        if (n > 0) sent += n;
    }
    if (WaitFor(fd.get(), POLLIN, deadline)) {
        char reply[64];
        (void)!::read(fd.get(), reply, sizeof reply);
    }
    return true;
}

}  // namespace tb

// Meta-object code beside the class (see src/CMakeLists.txt).
#include "moc_SingleInstance.cpp"
