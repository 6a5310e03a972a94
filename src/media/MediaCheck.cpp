// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MediaCheck.h"

#include "disc/DiscFiles.h"
#include "disc/TextDecoding.h"
#include "media/PerformerPage.h"
#include "media/SongText.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace tb {

namespace {

// Characters that are no text: controls other than tabs and line ends, and
// the replacement character of bytes that did not decode.
bool HoldsNonText(const QString& text) {
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == 0xFFFD) return true;
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f') return true;
    }
    return false;
}

// Whether plain `text` (with "\n" line ends) goes over the view's limits.
bool OverLimits(const QString& text, const TextLimits& limits) {
    if (text.size() > limits.MaxChars) return true;
    qsizetype lines = 0, pos = 0;
    while (pos <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), pos);
        if (end < 0) end = text.size();
        if (end - pos > limits.MaxLineChars || ++lines > limits.MaxLines) return true;
        pos = end + 1;
    }
    return false;
}

// The path a missing file would have: its nearest folder that exists with
// every link resolved, and the rest of the path as written.
QString ResolvedMissingPath(const QString& path) {
    QString folder = path, rest;
    while (!folder.isEmpty() && folder != QLatin1String("/") && !QFileInfo::exists(folder)) {
        const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) return {};
        rest = folder.mid(slash) + rest;
        folder = slash == 0 ? QStringLiteral("/") : folder.left(slash);
    }
    const QString resolved = ResolvedPath(folder);
    if (resolved.isEmpty()) return {};
    return (resolved == QLatin1String("/") ? QString() : resolved) + rest;
}

}  // namespace

TextCheck CheckTextFile(const TextFile& file, RichTextChecker rich) {
    TextCheck check;
    if (file.Type == TextFile::Kind::None) return check;
    const FileRead read = ReadDiscFile(file.Path, kSongTextKind);
    if (!read.Ok()) return {TextCheck::Problem::Unreadable, read.Why()};
    // What the LRC reader repairs is told by the caller (it knows the
    // song's length).
    if (file.Type == TextFile::Kind::Lrc) return check;
    if (file.Type == TextFile::Kind::Plain) {
        const QString text = DecodePlainText(read.Bytes);
        if (HoldsNonText(text)) return {TextCheck::Problem::NotText, {}};
        if (OverLimits(text, kTextLimits)) return {TextCheck::Problem::Cut, {}};
        return check;
    }
    return rich(read.Bytes);
}

QList<PageLink> CheckPageLinks(const QString& page, const DiscRoot& disc, QString* why) {
    QList<PageLink> links;
    const FileRead read = ReadDiscFile(page, FileKind{"page", kPageReadCap});
    if (!read.Ok()) {
        if (why) *why = read.Why();
        return links;
    }
    // Pages are written in many encodings; addresses are ASCII in all that
    // matter, and a name in another encoding is taken as UTF-8 or 1251.
    const QString html = DecodeDiscText(read.Bytes);
    static const QRegularExpression attribute(
        QStringLiteral(R"re((?:^|[\s"'/])(?:href|src)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'<>`=]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    const QUrl base = QUrl::fromLocalFile(page);
    QSet<QString> judged;
    int seen = 0;
    for (auto it = attribute.globalMatch(html); it.hasNext() && seen < kPageMaxLinks; ++seen) {
        const QRegularExpressionMatch m = it.next();
        const QString written = (m.captured(1) + m.captured(2) + m.captured(3)).trimmed();
        if (written.isEmpty() || written.startsWith(QLatin1Char('#')) || judged.contains(written)) continue;
        judged.insert(written);
        // The page's own entities in an address ("&amp;"), and "\" read as
        // "/" as the web view reads it in file addresses (pages written on
        // Windows).
        QString address = written;
        address.replace(QLatin1String("&amp;"), QLatin1String("&"));
        if (!address.contains(QLatin1Char(':')) || address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            address.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QUrl url = base.resolved(QUrl(address));
        if (JudgeNavigation(url, disc) != NavigationVerdict::Refuse || MayLoadResource(url, disc)) continue;
        if (!url.isLocalFile()) {
            links.append({written, PageLink::Problem::Refused});
            continue;
        }
        // Not on the disc: missing when it would lie inside the disc folder,
        // outside otherwise (or when it exists only outside).
        const QString path = QDir::cleanPath(url.toLocalFile());
        const bool exists = QFileInfo(path).exists();
        const QString where = exists ? QString() : ResolvedMissingPath(path);
        const QString folder = disc.Folder();
        const bool inside = !disc.IsNull() && (where == folder || where.startsWith(folder + QLatin1Char('/')));
        links.append({written, !exists && inside ? PageLink::Problem::Missing : PageLink::Problem::Outside});
    }
    return links;
}

}  // namespace tb
