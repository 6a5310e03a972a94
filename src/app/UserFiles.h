// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing the user's files: settings, favourites, saved songs, pictures and
// texts.
//
// A write replaces its target in one step (a temporary file beside it,
// flushed, renamed over it), so a crash leaves the old file or the new one.
// Before anything is written, the target is looked at with every link
// resolved: only a regular file, or nothing at all, may be replaced. A link
// to a device, a FIFO, a socket or a folder is refused and left alone (as
// root, following it would replace a system file).
#include <QString>

#include <functional>

class QIODevice;

namespace tb {

// Why `path` may not be written ("is a device, not a regular file: ..."),
// or empty when it may.
QString RefusedWriteTarget(const QString& path);

// Writes `path` as above. `fill` writes the content into the temporary file
// and returns "" or why it failed; `beforeReplace` (optional) may still
// abandon the write after the content is flushed. Returns "" or the reason
// the file was not written (the old file is then unchanged).
QString WriteUserFile(const QString& path, const std::function<QString(QIODevice&)>& fill,
                      const std::function<bool()>& beforeReplace = {});
// The same with the whole content at hand.
QString WriteUserFile(const QString& path, const QByteArray& content,
                      const std::function<bool()>& beforeReplace = {});

}  // namespace tb
