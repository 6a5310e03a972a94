// SPDX-License-Identifier: GPL-3.0-or-later
#include "favourites/SongFileCopy.h"

#include "disc/DiscFiles.h"
#include "app/UserFiles.h"
#include "collection/SongList.h"

#include <QFile>
#include <QFileInfo>

namespace tb {

// Builds Qt's filter string from the song suffixes. If SongSuffixes gave "mp3" and "ogg", the
// result would be "<soundFiles> (*.mp3 *.ogg);;mp3 (*.mp3);;ogg (*.ogg)": one item covering every
// format, then one item per format.
QString SaveFileFilter(const QString& soundFiles) {
    QStringList all, items;
    for (const QString& f : SongSuffixes()) {
        all.append(QStringLiteral("*.") + f);
        items.append(QStringLiteral("%1 (*.%1)").arg(f));
    }
    // Prepending puts the combined item first in the filter list, ahead of the single-format items
    // gathered in the loop.
    items.prepend(soundFiles + QStringLiteral(" (") + all.join(QLatin1Char(' ')) + QLatin1Char(')'));
    return items.join(QStringLiteral(";;"));
}

QString ProposedFavouriteName(const TPList& entry) { return QFileInfo(entry.Path).fileName(); }

QString ProposedSongName(const TPList& entry) {
    QString name = entry.Title;
    // Each lastIndexOf returns -1 when its character is absent, so cut stays -1 only when the
    // title has none of the three. For the title "Live: Song", cut points at ':' and the name
    // becomes " Song", leading blank included.
    const qsizetype cut = std::max({name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char(':')),
                                    name.lastIndexOf(QLatin1Char('/'))});
    if (cut >= 0) name = name.mid(cut + 1);
    const QString suffix = QFileInfo(entry.Path).suffix();
    // The comparison ignores case, so a title "Song.MP3" with a path ending in ".mp3" gets no
    // second extension.
    if (!suffix.isEmpty() && !name.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
        name += QLatin1Char('.') + suffix;
    return name;
}

QString CopySongFile(const QString& from, const QString& to) {
    const QFileInfo source(from), target(to);
    // canonicalFilePath is empty for a file that does not exist, so both exists checks come first.
    // When both paths resolve to the same file, an empty result counts as success and nothing is
    // written; copying the file onto itself would replace its contents.
    if (target.exists() && source.exists() && source.canonicalFilePath() == target.canonicalFilePath())
        return {};  // the song is already there
    QFile in;
    ReadProblem problem{};
    int error = 0;
    if (!OpenDiscFile(in, from, &problem, &error))
        return QStringLiteral("The song file ") + ReadProblemText(problem, error, FileKind{"song", 0}) + '.';
    // Written beside the target and renamed over it at the end.
    return WriteUserFile(to, [&in](QIODevice& out) {
        // The 1 MiB buffer is reused for every chunk. A negative read is an error, zero means end
        // of file (empty text, success), and a short write fails the copy with the output's error
        // text.
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        for (;;) {
            const qint64 n = in.read(buffer.data(), buffer.size());
            if (n < 0) return in.errorString();
            if (n == 0) return QString();
            if (out.write(buffer.constData(), n) != n) return out.errorString();
        }
    });
}

}  // namespace tb
