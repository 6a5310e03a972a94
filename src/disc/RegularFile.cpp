// SPDX-License-Identifier: GPL-3.0-or-later
#include "disc/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tb {

int OpenRegularFile(const QString& path, OpenFailure* failure, int* error) {
    OpenFailure why = OpenFailure::None;
    int err = 0;
    int fd = -1;
    // An empty path counts as missing, with ENOENT, and open() is never called.
    if (path.isEmpty()) {
        why = OpenFailure::Missing;
        err = ENOENT;
    } else {
        const QByteArray name = QFile::encodeName(path);
        // O_NONBLOCK lets the open of a FIFO without a writer return at once; O_NOCTTY keeps a
        // terminal from becoming the controlling terminal; EINTR retries the open.
        do fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            err = errno;
            // ENOTDIR (some part of the path is not a folder) also counts as missing.
            why = (err == ENOENT || err == ENOTDIR) ? OpenFailure::Missing
                  : err == ENXIO                   ? OpenFailure::NotRegular  // a socket, a FIFO without reader
                                                   : OpenFailure::Unreadable;
        } else {
            struct stat st {};
            if (::fstat(fd, &st) != 0) {
                err = errno;
                why = OpenFailure::Unreadable;
            } else if (!S_ISREG(st.st_mode)) {
                // A folder reports EISDIR; every other kind that is not a regular file reports
                // EINVAL.
                err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
                why = OpenFailure::NotRegular;
            } else {
                // Regular files never block; reads behave as after a plain open.
                const int flags = ::fcntl(fd, F_GETFL);
                // If F_GETFL fails, the descriptor stays non-blocking.
                if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
            }
            // On any failure the descriptor is closed here, so a caller gets either a usable
            // descriptor or -1.
            if (why != OpenFailure::None) {
                ::close(fd);
                fd = -1;
            }
        }
    }
    if (failure) *failure = why;
    if (error) *error = err;
    return fd;
}

}  // namespace tb
