// SPDX-License-Identifier: GPL-3.0-or-later
#include "favourites/FavouritesFile.h"

#include "disc/DiscFiles.h"
#include "disc/TextDecoding.h"
#include "app/UserFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <algorithm>
#include <optional>
#include <vector>

namespace tb {

namespace {

std::function<bool()>& BeforeReplaceHook() {
    static std::function<bool()> hook;
    return hook;
}

struct Line {
    enum Kind { Blank, Heading, Key, Other };
    QByteArray raw;     // the bytes as they stand, line break included
    Kind kind = Other;
    QString name;       // heading: section name; key: key
    QString value;      // key: value
    int section = -1;   // index of the heading line this line belongs to
};

// A section name as it can stand on one line: control characters become
// blanks, blanks around it go.
QString CleanName(const QString& name) {
    QString s = name;
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = QLatin1Char(' ');
    return s.trimmed();
}

QString SectionKey(const QString& name) { return CleanName(name).toCaseFolded(); }

QString DecodeLine(const QByteArray& bytes) {
    return IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : DecodeWindows1251(bytes);
}

// Reads the file as it stands. Nothing for a file that exists but cannot be
// read, is not a regular file or is too large (`why` then says which); an
// empty list for a missing file.
std::optional<std::vector<Line>> ReadLines(const QString& path, QString* why = nullptr) {
    std::vector<Line> lines;
    FileRead read = ReadDiscFile(path, kFavouritesKind);
    if (why) why->clear();
    if (read.Problem == ReadProblem::Missing) return lines;
    if (!read.Ok()) {
        if (why) *why = read.Why();
        return std::nullopt;
    }
    QByteArray bytes = std::move(read.Bytes);
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) bytes = DecodeDiscText(bytes).toUtf8();

    qsizetype start = 0;
    int section = -1;
    while (start < bytes.size()) {
        // Lines end in LF, CR LF or CR alone.
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        if (end < bytes.size()) end += (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1;
        Line line;
        line.raw = bytes.mid(start, end - start);
        QByteArray body = line.raw;
        if (start == 0 && body.startsWith("\xef\xbb\xbf")) body.remove(0, 3);
        while (body.endsWith('\n') || body.endsWith('\r')) body.chop(1);
        const QString text = DecodeLine(body).trimmed();
        if (text.isEmpty()) {
            line.kind = Line::Blank;
        } else if (text.startsWith(QLatin1Char('[')) && text.lastIndexOf(QLatin1Char(']')) > 0) {
            line.kind = Line::Heading;
            line.name = text.mid(1, text.lastIndexOf(QLatin1Char(']')) - 1).trimmed();
            section = int(lines.size());
        } else if (!text.startsWith(QLatin1Char(';')) && text.indexOf(QLatin1Char('=')) > 0) {
            const qsizetype eq = text.indexOf(QLatin1Char('='));
            line.kind = Line::Key;
            line.name = text.left(eq).trimmed();
            line.value = text.mid(eq + 1).trimmed();
        }
        line.section = line.kind == Line::Heading ? -1 : section;
        lines.push_back(std::move(line));
        start = end;
    }
    return lines;
}

bool Matches(const std::vector<Line>& lines, int heading, const QString& key) {
    return heading >= 0 && SectionKey(lines[size_t(heading)].name) == key;
}

}  // namespace

void FavouritesFile::SetBeforeReplaceHook(std::function<bool()> hook) {
    BeforeReplaceHook() = std::move(hook);
}

QList<IniKeyLine> FavouritesFile::ReadSection(const QString& section, QString* problem) const {
    QList<IniKeyLine> keys;
    const auto lines = ReadLines(path_, problem);
    if (!lines) return keys;
    const QString key = SectionKey(section);
    for (size_t i = 0; i < lines->size(); ++i) {
        const Line& l = (*lines)[i];
        if (l.kind == Line::Key && Matches(*lines, l.section, key))
            keys.append(IniKeyLine{l.name, l.value, int(i) + 1});
    }
    return keys;
}

bool FavouritesFile::ReplaceSection(const QString& section, const QStringList& newLines,
                                    const std::function<bool(const QString&)>& owned, QString* problem) const {
    const QFileInfo info(path_);
    if (problem) problem->clear();
    // A target that must not be replaced is refused before anything else.
    if (const QString refused = RefusedWriteTarget(path_); !refused.isEmpty()) {
        if (problem) *problem = refused;
        return false;
    }
    if (!QDir().mkpath(info.absolutePath())) return false;
    QLockFile lock(path_ + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(5000)) return false;

    const auto read = ReadLines(path_, problem);
    if (!read) return false;   // never replace what could not be read
    const std::vector<Line>& lines = *read;
    const QString key = SectionKey(section);
    // New lines end as the file's first line does.
    QByteArray eol = "\n";
    if (!lines.empty() && lines.front().raw.endsWith("\r\n")) eol = "\r\n";
    else if (!lines.empty() && lines.front().raw.endsWith('\r')) eol = "\r";

    std::vector<bool> drop(lines.size(), false);
    int insertAt = -1;
    int firstHeading = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (l.kind == Line::Heading && firstHeading < 0 && SectionKey(l.name) == key) firstHeading = int(i);
        if (l.kind == Line::Key && Matches(lines, l.section, key) && owned(l.value)) {
            drop[i] = true;
            if (insertAt < 0) insertAt = int(i);
        }
    }
    bool newHeading = false;
    if (!newLines.isEmpty() && insertAt < 0) {
        if (firstHeading >= 0) {
            insertAt = firstHeading + 1;
            for (size_t i = size_t(firstHeading) + 1; i < lines.size() && lines[i].section == firstHeading; ++i)
                if (lines[i].kind != Line::Blank) insertAt = int(i) + 1;
        } else {
            insertAt = int(lines.size());
            newHeading = true;
        }
    }
    if (newLines.isEmpty()) {
        // A part of the section left with blank lines only goes as a whole.
        for (size_t h = 0; h < lines.size(); ++h) {
            if (lines[h].kind != Line::Heading || SectionKey(lines[h].name) != key) continue;
            bool empty = true;
            for (size_t i = h + 1; i < lines.size() && lines[i].section == int(h); ++i)
                if (!drop[i] && lines[i].kind != Line::Blank) empty = false;
            if (!empty) continue;
            drop[h] = true;
            for (size_t i = h + 1; i < lines.size() && lines[i].section == int(h); ++i) drop[i] = true;
        }
    }

    if (insertAt < 0 && std::find(drop.begin(), drop.end(), true) == drop.end()) return true;  // nothing to change

    QByteArray out;
    auto emitNew = [&] {
        if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r')) out += eol;
        if (newHeading) out += '[' + CleanName(section).toUtf8() + ']' + eol;
        for (const QString& l : newLines) out += l.toUtf8() + eol;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        if (int(i) == insertAt) emitNew();
        if (!drop[i]) out += lines[i].raw;
    }
    if (insertAt == int(lines.size())) emitNew();

    const QString error = WriteUserFile(path_, out, [] { return !BeforeReplaceHook() || BeforeReplaceHook()(); });
    if (error.isEmpty()) return true;
    if (problem) *problem = error;
    return false;
}

}  // namespace tb
