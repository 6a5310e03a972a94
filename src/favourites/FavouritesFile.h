// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The favourites file: an INI file ("[section]" lines and "key=value" lines)
// kept line by line, so that a write changes only the lines it means to change.
//
// Reading: lines end in LF, CR LF or CR; each line is decoded on its own (UTF-8 when valid, else
// Windows-1251; a UTF-16 file with a byte-order mark is read whole). Section
// names match without regard to letter case and around-blanks; a section may
// stand in the file more than once, and all its parts count. Keys are returned
// in the order in which they stand; duplicate keys are kept, each line being
// an item of its own. Lines that are neither a section nor a key (comments,
// binary junk) are never interpreted and never changed.
//
// Writing: under a lock file (against a second running copy), the file is
// read again, the section is changed in memory, and the whole file replaces
// the old one atomically (temporary file, flush, rename), so that the file on
// disk is always the old one or the new one. Lines of other sections and lines
// the caller does not claim are written back byte for byte.
#include "disc/DiscFiles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tb {

struct IniKeyLine {
    QString Key;     // as written, blanks around it removed
    QString Value;   // as written, blanks around it removed
    int LineNumber = 0;  // 1-based line of the file
};

class FavouritesFile {
public:
    explicit FavouritesFile(QString path) : path_(std::move(path)) {}
    const QString& Path() const { return path_; }

    // The key lines of `section`, in file order. A missing or unreadable file
    // or section gives none; `problem` (optional) then says why a file that is
    // there could not be read (not a regular file, larger than kMaxFileSize).
    QList<IniKeyLine> ReadSection(const QString& section, QString* problem = nullptr) const;

    // Replaces the lines of `section` for which `owned(value)` is true by
    // `lines` ("key=value" texts, without line breaks), in one atomic write.
    // The new lines stand where the first owned line stood, else at the end
    // of the section's first part, else in a new section at the end of the
    // file. With no new lines, a part of the section left holding nothing but
    // blank lines is removed with its heading. Everything else stays as it is.
    // Returns false when the file could not be read or written, or when it
    // is (or links to) something other than a regular file; the file is then
    // unchanged and `problem` (optional) says why.
    bool ReplaceSection(const QString& section, const QStringList& lines,
                        const std::function<bool(const QString& value)>& owned,
                        QString* problem = nullptr) const;

    // Test hook: called after the new file is fully written and flushed but
    // before it replaces the old one. Returning false abandons the write.
    static void SetBeforeReplaceHook(std::function<bool()> hook);

    // Files larger than this are not read (and never rewritten).
    static constexpr qint64 kMaxFileSize = kFavouritesKind.Cap;

private:
    QString path_;
};

}  // namespace tb
