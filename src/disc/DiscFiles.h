// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folder listings in the order the usual disc file systems give them.
//
// Linux returns directory entries in hash order. Every listing of the program
// goes through these helpers so that performers, albums, songs, pictures and
// language files always come in the same order: names compared without regard
// to letter case, ties broken by the exact name. Hidden entries (names starting
// with ".") and "." / ".." are never listed.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QFile;

namespace tb {

enum class ListKind { Folders, Files, Both };

// Names (not paths) of the entries of `folder`. `suffixes` (lower case, without
// the dot, e.g. {"mp3","flac"}) keeps only files whose extension matches,
// without regard to case; an empty list keeps every file. A missing or
// unreadable folder gives an empty list.
QStringList ListFolder(const QString& folder, ListKind kind, const QStringList& suffixes = {});

// The comparison used by ListFolder: true when `a` sorts before `b`.
bool DiscNameLess(const QString& a, const QString& b);

// The names in `folder` that are not valid UTF-8: the program cannot open
// such a file (its name does not survive decoding). Each is given with its
// bytes escaped ("Song \xe9t\xe9.mp3"), in listing order.
QStringList UndecodableNames(const QString& folder);

// Joins a folder and a name with exactly one "/" between them.
QString JoinPath(const QString& folder, const QString& name);

// ---- Reading the files of a disc and of the user folders ----------------
//
// Every such file is opened without blocking and read only when it is a
// regular file (checked on the open descriptor): a FIFO, a device, a socket or
// a folder in its place (or behind a link) is passed over as unreadable. A
// read stops at a cap suited to the kind of file, whatever size the file
// claims; a file beyond its cap is not used at all.

// What is read, and the most of it that is read.
struct FileKind {
    const char* Name;   // for messages: "CUE sheet", "language file", ...
    qint64 Cap;         // bytes
};
inline constexpr FileKind kConfigIniKind{"Config.ini", 1 << 20};
inline constexpr FileKind kCueSheetKind{"CUE sheet", 1 << 20};
inline constexpr FileKind kLanguageKind{"language file", 4 << 20};
inline constexpr FileKind kSongTextKind{"song text", 16 << 20};
inline constexpr FileKind kFavouritesKind{"favourites file", 64 << 20};
inline constexpr FileKind kSettingsKind{"settings file", 16 << 20};
inline constexpr FileKind kVisPresetKind{"visualisation preset", 1 << 20};

enum class ReadProblem { None, Missing, NotRegular, Unreadable, TooLarge };

struct FileRead {
    QByteArray Bytes;
    ReadProblem Problem = ReadProblem::None;
    int Error = 0;          // the system's error number, when there was one
    FileKind Kind{"file", 0};
    bool Ok() const { return Problem == ReadProblem::None; }
    // Why the file was not read, for messages ("is not a regular file (a
    // FIFO, device, socket or folder)"); empty when it was.
    QString Why() const;
};

// Reads the whole of `path` as a file of `kind` (see above).
FileRead ReadDiscFile(const QString& path, const FileKind& kind);

// Opens `path` for reading into `file` under the same rule, for readers that
// stream (pictures, copies of songs). On failure `file` stays closed and
// `problem` (optional) says why.
bool OpenDiscFile(QFile& file, const QString& path, ReadProblem* problem = nullptr, int* error = nullptr);

// Whether `path` could be opened under that rule, without reading it.
ReadProblem ProbeDiscFile(const QString& path, int* error = nullptr);

// The text of a problem on its own ("is not a regular file (...)").
QString ReadProblemText(ReadProblem problem, int error, const FileKind& kind);

}  // namespace tb
