// SPDX-License-Identifier: GPL-3.0-or-later
// Finding and decoding a song's text file. Kept apart from the document
// reading of SongText.cpp so that the command line's listings link no
// document classes.
#include "media/SongText.h"

#include "disc/TextDecoding.h"

#include <QFileInfo>

namespace tb {

TextFile FindSongText(const QString& textPath) {
    if (textPath.isEmpty()) return {};
    const QString lrc = textPath + QStringLiteral(".lrc");
    if (QFileInfo(lrc).isFile()) return {TextFile::Kind::Lrc, lrc};
    const QString txt = textPath + QStringLiteral(".txt");
    if (QFileInfo(txt).isFile()) return {TextFile::Kind::Plain, txt};
    const QString rtf = textPath + QStringLiteral(".rtf");
    if (QFileInfo(rtf).isFile()) return {TextFile::Kind::Rich, rtf};
    return {};
}

QString DecodePlainText(const QByteArray& bytes) {
    return SplitLines(DecodeDiscText(bytes)).join(QLatin1Char('\n'));
}

}  // namespace tb
