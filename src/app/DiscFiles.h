#pragma once
// Folder listings in the order the usual disc file systems give them.
//
// Linux returns directory entries in hash order. Every listing of the program
// goes through these helpers so that performers, albums, songs, pictures and
// language files always come in the same order: names compared without regard
// to letter case, ties broken by the exact name. Hidden entries (names starting
// with ".") and "." / ".." are never listed.
#include <QString>
#include <QStringList>

namespace tb {

enum class ListKind { Folders, Files, Both };

// Names (not paths) of the entries of `folder`. `suffixes` (lower case, without
// the dot, e.g. {"mp3","flac"}) keeps only files whose extension matches,
// without regard to case; an empty list keeps every file. A missing or
// unreadable folder gives an empty list.
QStringList ListFolder(const QString& folder, ListKind kind, const QStringList& suffixes = {});

// The comparison used by ListFolder: true when `a` sorts before `b`.
bool DiscNameLess(const QString& a, const QString& b);

// Joins a folder and a name with exactly one "/" between them.
QString JoinPath(const QString& folder, const QString& name);

}  // namespace tb
