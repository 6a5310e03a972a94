// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening a file that came from a disc or a user folder.
//
// A plain open() of a FIFO waits for a writer, and one of a device may never
// end: a song, sheet or settings file that is (or links to) such a thing
// would hang whoever reads it. Every file the program reads from a disc or a
// user folder is therefore opened here: without blocking, and kept only when
// the object opened (checked on the descriptor, so a link cannot change in
// between) is a regular file. This is the lowest layer of the program; the
// readers of the disc's text files use it as the audio decoders do.
#include <QString>

namespace tb {

enum class OpenFailure { None, Missing, NotRegular, Unreadable };

// The descriptor of `path` opened for reading (close-on-exec, blocking reads
// as usual), or -1 with the reason in `failure` and the system's error number
// in `error` (both optional).
int OpenRegularFile(const QString& path, OpenFailure* failure = nullptr, int* error = nullptr);

}  // namespace tb
