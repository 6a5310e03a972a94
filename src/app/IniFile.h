// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reader of the disc's INI files (Config.ini).
//
// Rules: section and key names match without regard to letter case; blanks
// around names and values are dropped; the first occurrence of a section or key
// wins; lines starting with ";" or "#" and lines without "=" are ignored.
// Integers are decimal or hexadecimal with a "0x" or "$" prefix; a value that
// is not a number gives the caller's default. Booleans are integers: 0 is
// false, any other number true, anything else (also the words true/false) the
// default. The file is decoded like every disc text (BOM, UTF-8, Windows-1251).
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace tb {

class IniFile {
public:
    IniFile() = default;
    // Reads `path`; a missing or unreadable file gives an empty INI (every
    // lookup then takes its default). Returns whether the file was read.
    bool Load(const QString& path);
    // Why the last Load read nothing although the file is there (not a
    // regular file, too large, unreadable); empty otherwise.
    const QString& Problem() const { return problem_; }
    void LoadFromText(const QString& text);

    bool HasSection(const QString& section) const;
    bool HasKey(const QString& section, const QString& key) const;
    std::optional<QString> Value(const QString& section, const QString& key) const;

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    qint32 ReadInteger(const QString& section, const QString& key, qint32 def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    // Parses an integer the way Config.ini values are read: optional sign,
    // decimal digits, or "0x"/"$" and hexadecimal digits. Values up to 32 bits
    // unsigned are accepted and kept as their 32-bit pattern (colours such as
    // 0x80000008). Returns nothing for anything else.
    static std::optional<qint32> ParseInteger(const QString& text);

private:
    // section (case-folded) -> key (case-folded) -> value
    QHash<QString, QHash<QString, QString>> sections_;
    QString problem_;
};

}  // namespace tb
