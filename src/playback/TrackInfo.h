// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The values of the track information dialog: tags, the format lines and the
// size line, made from what the audio library reports about one song; for a
// track of a single-file album the descriptive fields come from the header of
// its CUE sheet.
#include "playback/Loudness.h"
#include "playback/audio/AudioLibrary.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace tb {

class LanguageTable;
struct TPList;

// What the audio library and the file system report about a song.
struct TrackFacts {
    QString path;
    double lengthSeconds = 0;   // the whole file
    quint32 chans = 0;
    quint32 freq = 0;
    quint32 ctype = 0;
    quint32 origres = 0;
    qint64 fileSize = 0;        // from the directory entry; 0 when not found
    QString artist, title, album, year, genre, comment;   // %ARTI %TITL %ALBM %YEAR %GNRE %CMNT
};

struct TrackInfoValues {
    QString path;
    // Tag fields.
    QString artist, song, album, year, style, misc;
    // Format values (without their labels).
    QString length, channels, bits, frequency, bitrate, sizeMegabytes, sizeBytes, type;
    // The playing song's levelling gain and where it came from (GainInfoLine);
    // "" for a song that does not play.
    QString gain;
};

// The gain line: "+3.2 dB (album gain, from tags)", "-1.5 dB (track gain,
// measured)", "0.0 dB (no loudness figures)", "0.0 dB (levelling off)".
QString GainInfoLine(const GainDecision& gain, LevellingMode mode, const LanguageTable& table);

// The type rule: "Ogg", "Mp3", "Wav", "Wav PCM" by container type, then the
// extension (any case, without the dot) "APE", "FLAC", "WMA" overrides.
// `bitsHidden` tells whether the bits value is "-" (Mp3 or Ogg before the override).
QString TrackTypeText(quint32 ctype, const QString& extension, bool* bitsHidden = nullptr);

// Megabytes of `bytes` rounded to two decimals, in the shortest form with the
// locale's decimal separator ("4.5", "0.01", "12").
QString SizeInMegabytes(qint64 bytes, const QLocale& locale = QLocale());

// The values from the facts. `useTags`: fill the tag fields from the facts'
// tags (false for a track that has a CUE sheet).
TrackInfoValues MakeTrackInfo(const TrackFacts& facts, bool useTags, const QLocale& locale = QLocale());

// The CUE sheet rule: song := title, artist := performer, then the sheet's
// header (up to "TRACK 01 AUDIO") gives style (REM GENRE), year (REM DATE),
// misc (REM COMMENT) and album (TITLE "..."); the REM values may be quoted or
// not, and are shown without their quotes. `sheetLines` nothing: the sheet
// could not be read, only song and artist are set.
void ApplyCueHeader(const std::optional<QStringList>& sheetLines, const QString& title,
                    const QString& performer, TrackInfoValues& v);

// Reads the facts of an open stream (playing or measuring) and the file size
// of `path`.
TrackFacts ReadTrackFacts(AudioLibrary::Handle stream, const QString& path);

// The whole collection for one song list entry: `playingStream` is the stream
// to read (0: the entry's file is opened as a measuring stream and freed
// again). `musicPath` is the disc's music folder (CUE sheets are below it).
// Nothing when the file cannot be opened: no dialog is shown then.
std::optional<TrackInfoValues> CollectTrackInfo(const TPList& entry, AudioLibrary::Handle playingStream,
                                                const QString& musicPath,
                                                const QLocale& locale = QLocale());

}  // namespace tb
