#include "favourites/SongFileCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tb {

QString SaveFileFilter(const QString& soundFiles) {
    static const char* const kFormats[] = {"mp3", "wma", "ogg", "wav", "ape", "flac"};
    QStringList all, items;
    for (const char* f : kFormats) {
        all.append(QStringLiteral("*.") + QLatin1String(f));
        items.append(QStringLiteral("%1 (*.%1)").arg(QLatin1String(f)));
    }
    items.prepend(soundFiles + QStringLiteral(" (") + all.join(QLatin1Char(' ')) + QLatin1Char(')'));
    return items.join(QStringLiteral(";;"));
}

QString ProposedFavouriteName(const TPList& entry) { return QFileInfo(entry.Path).fileName(); }

QString ProposedSongName(const TPList& entry) {
    QString name = entry.Title;
    const qsizetype cut = std::max({name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char(':')),
                                    name.lastIndexOf(QLatin1Char('/'))});
    if (cut >= 0) name = name.mid(cut + 1);
    const QString suffix = QFileInfo(entry.Path).suffix();
    if (!suffix.isEmpty() && !name.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
        name += QLatin1Char('.') + suffix;
    return name;
}

QString CopySongFile(const QString& from, const QString& to) {
    const QFileInfo source(from), target(to);
    if (target.exists() && source.exists() && source.canonicalFilePath() == target.canonicalFilePath())
        return {};  // the song is already there
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) return in.errorString();
    // Written beside the target and renamed over it at the end.
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly)) return out.errorString();
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) {
            out.cancelWriting();
            return in.errorString();
        }
        if (n == 0) break;
        if (out.write(buffer.constData(), n) != n) {
            const QString error = out.errorString();
            out.cancelWriting();
            return error;
        }
    }
    if (!out.commit()) return out.errorString();
    return {};
}

}  // namespace tb
