// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for listing a disc: a lister that links only TagLib and QtCore
// and prints, for every song of every album under MUSIC (MUSIC/performer/
// album/song), its title tag (or file name) and its length, as a song list
// shows them. bench/cli-cost measures `tunebrook-disc list` against it.
//
//   taglib_lister MUSIC_FOLDER
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstdio>

namespace {

const QStringList kSongs = {QStringLiteral("*.mp3"), QStringLiteral("*.ogg"), QStringLiteral("*.flac"),
                            QStringLiteral("*.wav"), QStringLiteral("*.ape"), QStringLiteral("*.wma")};

QString MinSec(int ms) {
    const int s = (ms + 500) / 1000;
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: taglib_lister MUSIC_FOLDER\n", stderr);
        return 2;
    }
    const QDir music(QFile::decodeName(argv[1]));
    const auto dirs = QDir::Dirs | QDir::NoDotAndDotDot;
    qint64 totalMs = 0;
    int number = 0;
    for (const QString& performer : music.entryList(dirs, QDir::Name)) {
        const QDir p(music.filePath(performer));
        for (const QString& album : p.entryList(dirs, QDir::Name)) {
            QDir a(p.filePath(album));
            a.setNameFilters(kSongs);
            for (const QString& song : a.entryList(QDir::Files, QDir::Name)) {
                const QByteArray path = QFile::encodeName(a.filePath(song));
                TagLib::FileRef f(path.constData(), true, TagLib::AudioProperties::Fast);
                if (f.isNull()) continue;
                QString title = f.tag() ? QString::fromStdString(f.tag()->title().to8Bit(true)).trimmed() : QString();
                if (title.isEmpty()) title = song.left(song.lastIndexOf(QLatin1Char('.')));
                const int ms = f.audioProperties() ? f.audioProperties()->lengthInMilliseconds() : 0;
                totalMs += ms;
                std::printf("%4d. %s  [%s]\n", ++number, title.toUtf8().constData(), MinSec(ms).toUtf8().constData());
            }
        }
    }
    std::printf("%d songs, %lld ms\n", number, static_cast<long long>(totalMs));
    return 0;
}
