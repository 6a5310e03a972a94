// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/UserFiles.h"

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

namespace tb {

// An empty path is refused outright. A path that stat() cannot reach yields "" so that the write
// itself reports the reason.
QString RefusedWriteTarget(const QString& path) {
    if (path.isEmpty()) return QStringLiteral("no file name was given");
    struct stat st {};
    // stat() follows every link: what counts is what would be replaced.
    // Nothing there (or out of reach: the write itself then says why).
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    if (S_ISREG(st.st_mode)) return {};
    // Character and block devices both read "a device". Example: a link to /dev/null gives "PATH
    // is a device, not a regular file: it is left as it is and nothing is written".
    const char* what = S_ISDIR(st.st_mode)    ? "a folder"
                       : S_ISCHR(st.st_mode)  ? "a device"
                       : S_ISBLK(st.st_mode)  ? "a device"
                       : S_ISFIFO(st.st_mode) ? "a FIFO"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "something other than a file";
    return QStringLiteral("%1 is %2, not a regular file: it is left as it is and nothing is written")
        .arg(path, QLatin1String(what));
}

// The steps run in this order: refusal check, open the temporary file, fill, flush, beforeReplace,
// commit. The first failure cancels the write, so the target is replaced only by a commit after
// all of them succeed.
QString WriteUserFile(const QString& path, const std::function<QString(QIODevice&)>& fill,
                      const std::function<bool()>& beforeReplace) {
    if (const QString refused = RefusedWriteTarget(path); !refused.isEmpty()) return refused;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    QString error = fill(file);
    // The flush comes before beforeReplace, so the callback decides on content that is already
    // flushed.
    if (error.isEmpty() && !file.flush()) error = file.errorString();
    if (error.isEmpty() && beforeReplace && !beforeReplace()) error = QStringLiteral("the write was abandoned");
    if (!error.isEmpty()) {
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

QString WriteUserFile(const QString& path, const QByteArray& content, const std::function<bool()>& beforeReplace) {
    return WriteUserFile(
        path,
        [&content](QIODevice& out) {
            // A short write counts as a failure, with the device's error text as the reason.
            return out.write(content) == content.size() ? QString() : out.errorString();
        },
        beforeReplace);
}

}  // namespace tb
