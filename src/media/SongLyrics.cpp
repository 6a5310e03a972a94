// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/SongLyrics.h"

#include "disc/DiscFiles.h"
#include "playback/AudioSystem.h"

namespace tb {

QString LyricsKindName(LyricsKind kind) {
    switch (kind) {
    case LyricsKind::Synced: return QStringLiteral("synced");
    case LyricsKind::Plain: return QStringLiteral("plain");
    case LyricsKind::Rich: return QStringLiteral("rich");
    case LyricsKind::EmbeddedSynced: return QStringLiteral("embedded-synced");
    case LyricsKind::Embedded: return QStringLiteral("embedded");
    case LyricsKind::None: break;
    }
    return QStringLiteral("none");
}

LrcText ReadLrcFile(const QString& path, QString* why) {
    // An unreadable file yields empty lyrics. The reason is stored only when `why` is non-null.
    const FileRead read = ReadDiscFile(path, kSongTextKind);
    if (!read.Ok()) {
        if (why) *why = read.Why();
        return {};
    }
    return ReadLrc(read.Bytes);
}

LrcText ReadEmbeddedLrc(const QString& songPath) {
    if (songPath.isEmpty()) return {};
    const QString found = AudioSystem::EmbeddedLyricsOf(songPath, nullptr);
    if (found.isEmpty()) return {};
    LrcText text = ReadLrcText(found);
    // Stored plain text is never "damaged" LRC: a line in brackets is text.
    if (!text.Synced) text.DamagedLines = 0, text.DamagedLineNumbers.clear();
    return text;
}

LyricsKind FindLyricsKind(const QString& textPath, const QString& songPath, bool isCue) {
    const TextFile file = FindSongText(textPath);
    // A text file always wins, whatever the song holds; the song's own tags are read only when no
    // text file exists.
    switch (file.Type) {
    case TextFile::Kind::Lrc: {
        // An ".lrc" that gives no line (not text) shows nothing.
        const LrcText lrc = ReadLrcFile(file.Path);
        // An ".lrc" with timestamps is Synced. One without timestamps but with lines is Plain, and
        // one with neither is None.
        return lrc.Synced ? LyricsKind::Synced : lrc.Lines.isEmpty() ? LyricsKind::None : LyricsKind::Plain;
    }
    case TextFile::Kind::Plain: return LyricsKind::Plain;
    case TextFile::Kind::Rich: return LyricsKind::Rich;
    case TextFile::Kind::None: break;
    }
    // For a CUE track the embedded lyrics are not looked up at all.
    if (isCue) return LyricsKind::None;
    const LrcText embedded = ReadEmbeddedLrc(songPath);
    if (embedded.Lines.isEmpty()) return LyricsKind::None;
    return embedded.Synced ? LyricsKind::EmbeddedSynced : LyricsKind::Embedded;
}

}  // namespace tb
