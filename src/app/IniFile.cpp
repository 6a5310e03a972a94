// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/IniFile.h"

#include "disc/DiscFiles.h"
#include "disc/TextDecoding.h"

namespace tb {

bool IniFile::Load(const QString& path) {
    // Clearing first means a failed Load leaves an empty INI rather than the previous file.
    sections_.clear();
    problem_.clear();
    const FileRead read = ReadDiscFile(path, kConfigIniKind);
    if (!read.Ok()) {
        // A missing file records no problem; only a file that is there but cannot be read does.
        if (read.Problem != ReadProblem::Missing) problem_ = read.Why();
        return false;
    }
    LoadFromText(DecodeDiscText(read.Bytes));
    return true;
}

void IniFile::LoadFromText(const QString& text) {
    sections_.clear();
    // Null while no section accepts keys: before the first header and inside a repeated section,
    // so such keys are dropped.
    QHash<QString, QString>* current = nullptr;
    for (const QString& raw : SplitLines(text)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // A "[" line without "]" is skipped, and the section that was current stays current
            // for the lines after it.
            if (close < 0) continue;
            // A repeated section header is passed over with its keys: the
            // first section of a name is the one that counts.
            const QString name = line.mid(1, close - 1).trimmed().toCaseFolded();
            // Indexing with operator[] creates the empty section, so a section with no keys still
            // counts for HasSection.
            current = sections_.contains(name) ? nullptr : &sections_[name];
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq == 0 is a line starting with "=" (no key name); eq < 0 is a line without "=".
        if (eq <= 0 || current == nullptr) continue;
        const QString key = line.left(eq).trimmed().toCaseFolded();
        // A key seen before in the same section keeps its first value.
        if (key.isEmpty() || current->contains(key)) continue;
        current->insert(key, line.mid(eq + 1).trimmed());
    }
}

bool IniFile::HasSection(const QString& section) const {
    // Trimming and folding here as in LoadFromText makes " general " match a "[General]" header.
    return sections_.contains(section.trimmed().toCaseFolded());
}

bool IniFile::HasKey(const QString& section, const QString& key) const {
    return Value(section, key).has_value();
}

std::optional<QString> IniFile::Value(const QString& section, const QString& key) const {
    const auto s = sections_.constFind(section.trimmed().toCaseFolded());
    if (s == sections_.constEnd()) return std::nullopt;
    const auto k = s->constFind(key.trimmed().toCaseFolded());
    if (k == s->constEnd()) return std::nullopt;
    return *k;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    return Value(section, key).value_or(def);
}

qint32 IniFile::ReadInteger(const QString& section, const QString& key, qint32 def) const {
    const auto v = Value(section, key);
    if (!v) return def;
    // A missing key and a value that is not a number both give `def`.
    return ParseInteger(*v).value_or(def);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    const auto v = Value(section, key);
    if (!v) return def;
    const auto n = ParseInteger(*v);
    // "2" gives true and "0" false; "yes" or "true" gives `def`.
    return n ? *n != 0 : def;
}

// One sign may come before a "$" or "0x" prefix: "-$1F" → negative, base 16, "1F" → 31 → -31.
std::optional<qint32> IniFile::ParseInteger(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty()) return std::nullopt;
    for (const QChar c : t) {
        // Only ASCII digits pass; isDigit alone would also let other scripts' digits through.
        // Spaces, a second sign or a stray letter anywhere reject the value.
        const bool digit = c.isDigit() && c.unicode() < 128;
        const bool hex = base == 16 && ((c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                                        (c >= QLatin1Char('A') && c <= QLatin1Char('F')));
        if (!digit && !hex) return std::nullopt;
    }
    bool ok = false;
    const qulonglong magnitude = t.toULongLong(&ok, base);
    // Fails when the digits overflow 64 bits, e.g. a very long string.
    if (!ok) return std::nullopt;
    if (negative) {
        // The largest negative magnitude is 2147483648, so "-2147483648" gives the qint32 minimum
        // and "-2147483649" gives nothing.
        if (magnitude > 0x80000000ULL) return std::nullopt;
        return static_cast<qint32>(-static_cast<qint64>(magnitude));
    }
    if (magnitude > 0xFFFFFFFFULL) return std::nullopt;
    // Values up to 0xFFFFFFFF keep their bit pattern: 0xFFFFFFFF gives -1 and 0x80000008 gives
    // -2147483640.
    return static_cast<qint32>(static_cast<quint32>(magnitude));
}

}  // namespace tb
