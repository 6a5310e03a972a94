// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language table: every text the program shows is looked up here by key.
//
// A table is a list of lines. A line "key=text" is an entry: the key is
// everything before the first "=", the text everything after it, both taken
// unchanged (blanks at either end belong to them). Any other line (comments
// starting with "//", empty lines, lines without "=") takes part in nothing.
// Keys are compared without regard to letter case and the first matching
// entry wins.
//
// A text is a caption, a hint, a menu item or a message: none needs more than
// a few hundred characters. Texts longer than kMaxTextLength are cut to it
// when the table takes its lines (laying out a caption of a megabyte would
// hold the window for seconds).
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace tb {

// The name of the built-in table wherever a language name is expected.
inline const QString kInternalLanguage = QStringLiteral("Internal");

// Language files below this version raise the old-version warning.
inline constexpr int kCurrentLanguageVersion = 102;

// Decodes the bytes of a language file. A byte-order mark selects UTF-8,
// UTF-16 LE or UTF-16 BE; without one the bytes are read as UTF-8 when they
// are valid UTF-8, otherwise as Windows-1251 (the code page the discs were
// written with). Never fails: undecodable bytes become replacement characters.
QString DecodeLanguageFile(const QByteArray& bytes);

// Splits text into lines at CR LF, LF or CR. A final line break does not start
// an extra empty line; empty text gives no lines.
QStringList SplitLanguageLines(const QString& text);

// A decimal integer (optional sign, blanks around it allowed); 0 for anything
// else, including an empty text, other bases and values out of range.
int ParseLanguageVersion(const QString& text);

class LanguageTable {
public:
    // The longest text of an entry, in UTF-16 code units (4 KB of ASCII).
    static constexpr qsizetype kMaxTextLength = 4096;

    LanguageTable() = default;
    explicit LanguageTable(QStringList lines);

    const QStringList& Lines() const { return lines_; }
    void SetLines(QStringList lines);
    void Clear();
    bool IsEmpty() const { return lines_.isEmpty(); }

    // Number of entries (lines holding "="), duplicates included.
    int EntryCount() const { return entryCount_; }

    // The text of the first entry whose key equals `key`, letter case ignored;
    // an empty text when there is none.
    QString LookUpText(const QString& key) const;
    // The same, for texts the older language files do not carry: `fallback`
    // (English) when the table has no entry for `key`.
    QString LookUpTextOr(const QString& key, const QString& fallback) const;
    bool HasKey(const QString& key) const;

    // The keys of all entries in line order (duplicates included).
    QStringList Keys() const;

    // The "ver" entry as an integer: 0 when missing, empty or not a decimal
    // integer.
    int Version() const { return ParseLanguageVersion(LookUpText(QStringLiteral("ver"))); }

    // Replaces the lines by those of the file at `path`. A file that cannot be
    // read (missing, not a regular file, larger than a language file can be)
    // leaves the table empty and returns false, with the reason in `why`.
    bool LoadFromFile(const QString& path, QString* why = nullptr);
    // Replaces the lines by those of the language file bytes.
    void LoadFromBytes(const QByteArray& bytes);

private:
    void Index();

    QStringList lines_;
    // Case-folded key -> text of its first entry.
    QHash<QString, QString> index_;
    int entryCount_ = 0;
};

}  // namespace tb
