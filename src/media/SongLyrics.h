// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a song's text comes from, in this order: `TextPath` + ".lrc" (synced
// lyrics), ".txt", ".rtf", then the lyrics stored inside the song file
// (which may be synced). Shared by the Texts tab and tunebrook-disc.
#include "media/LrcReader.h"
#include "media/SongText.h"

#include <QString>

namespace tb {

enum class LyricsKind { None, Synced, Plain, Rich, EmbeddedSynced, Embedded };
// "synced", "plain", "rich", "embedded-synced", "embedded", "none".
QString LyricsKindName(LyricsKind kind);

// Reads an ".lrc" file of the disc (within the song text cap). `why` tells
// why it could not be read (then the text is empty).
LrcText ReadLrcFile(const QString& path, QString* why = nullptr);

// The lyrics inside the song file at `songPath`, read as LRC: synced when
// stored synced (ID3v2 SYLT) or when the stored text is itself LRC. Nothing
// (no lines) when the file has none. A CUE track has none of its own: the
// image's lyrics belong to no single track.
LrcText ReadEmbeddedLrc(const QString& songPath);

// What the Texts tab shows for a song. Reads the ".lrc" (to tell synced
// from plain) and, without a text file, the song file's tags.
LyricsKind FindLyricsKind(const QString& textPath, const QString& songPath, bool isCue);

}  // namespace tb
