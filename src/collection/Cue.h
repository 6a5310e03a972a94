// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CUE sheets for albums stored as one audio file.
//
// A sheet's FILE lines name its audio files; each TRACK block gives a
// track's TITLE, PERFORMER and INDEX 01 start. A track belongs to the file in
// effect where its start is written (its INDEX 01 line, else its TRACK line),
// so a sheet may describe one image, vinyl sides, two discs or one file per
// track. FILE and TRACK count only at the start of a line (after blanks; the
// words of a TRACK line may be separated by any blanks or tabs); TITLE,
// PERFORMER and INDEX 01 are recognised as the exact, case-sensitive texts
// below anywhere in a line of the track. Tracks are numbered with at least two
// digits, counted from 01 in steps of one (a later FILE may start again at 01,
// as two discs in one sheet do); a sheet with one-digit numbers ("TRACK 1
// AUDIO") or a gap yields no tracks from the first missing number on. A track
// line that is not AUDIO (a data track) keeps its number but gives no entry.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace tb {

inline const QString kCueFile = QStringLiteral("FILE \"");
inline const QString kCueTitle = QStringLiteral("TITLE \"");
inline const QString kCuePerformer = QStringLiteral("PERFORMER \"");
inline const QString kCueIndex = QStringLiteral("INDEX 01 ");
inline const QString kCuePregap = QStringLiteral("INDEX 00 ");
// "TRACK 01 AUDIO", "TRACK 02 AUDIO", ... for track n.
QString CueTrackKeyword(int n);

// The value of a keyword line. The line is trimmed of blanks and control
// characters and is taken to begin with `keyword`. Quoted mode: the text from
// after the keyword to just before the line's last double quote. Time mode:
// "mm:ss:ff" after the keyword as whole seconds in decimal (frames dropped);
// the minutes may have more than two digits (100:05:00 is 6005). A time that
// cannot be read gives an empty text.
QString ReadCueValue(const QString& line, const QString& keyword, bool timeMode);
// The same time at its full precision, in CD frames (75 a second): "mm:ss:ff"
// after the keyword; a missing or unreadable frame field counts 0. -1 when
// the minutes and seconds cannot be read.
qint64 ReadCueFrames(const QString& line, const QString& keyword);
// CD frames (1/75 s) to seconds.
constexpr double CueFramesToSeconds(qint64 frames) { return double(frames) / 75.0; }

// A sheet written for one image format describing the same album in another:
// the first of base + ".ape", ".flac", ".mp3", ".ogg", ".wav", ".wma" that
// exists in `folder` (file names matched without regard to case, as on the
// usual disc file systems), returned as base + extension; "" when none does.
QString FindSiblingAudio(const QString& folder, const QString& name);
// The same over a listing of the folder's file names.
QString FindSiblingAudio(const QStringList& folderFiles, const QString& name);

// True when the line, trimmed, begins with the FILE keyword (so that
// CDTEXTFILE "..." and the like are not taken for audio files).
bool IsCueFileLine(const QString& line);

// A line that begins with the word TRACK (after blanks): its number as
// written and whether it is an audio track. Number is -1 when the number
// cannot be read; Digits counts the digits written.
struct CueTrackLine {
    bool IsTrack = false;
    int Number = -1;
    int Digits = 0;
    bool Audio = false;
};
CueTrackLine ReadCueTrackLine(const QString& line);

// Pairs (audio file name, sheet file name) of one album folder: one per FILE
// line of each sheet.
struct CuePair {
    QString Audio;
    QString Sheet;
};
using CuePairs = QList<CuePair>;

// Adds the pairs of `sheetName` (its lines given) to `pairs`. The image is
// the FILE line's name when that file exists in the folder (`folderFiles`,
// matched without regard to case), else FindSiblingAudio of it, even when
// that is empty.
void AddCuePairs(const QStringList& sheetLines, const QString& sheetName,
                 const QStringList& folderFiles, CuePairs& pairs);

// The name in the folder that a FILE line's name stands for: the name itself
// when a file of that name exists (letter case ignored), else the sibling
// image; "" when there is none.
QString ResolveCueFile(const QStringList& folderFiles, const QString& name);

// The sheet of an audio file: its name compared exactly and case-sensitively
// with the pairs' audio names; the last match wins. "" for a plain file.
QString SheetFor(const CuePairs& pairs, const QString& fileName);

// A sheet file's lines (decoded like every disc text); nullopt when it cannot
// be read (not a regular file, larger than a sheet can be, unreadable), with
// the reason in `why`.
std::optional<QStringList> LoadCueLines(const QString& path, QString* why = nullptr);

struct CueTrack {
    int File = -1;      // the index of the track's FILE line in the sheet
    int Number = 0;     // as written on its TRACK line
    QString Performer;
    QString CueSheet;
    QString Title;
    int Start = 0;   // seconds
    int End = 0;     // seconds
    // The same at full precision, in CD frames: -1 for a track without an
    // INDEX 01, and as the end of a track that runs to the end of the image
    // (the last track, or one followed by a track without a start).
    qint64 StartFrames = -1;
    qint64 EndFrames = -1;
    // "REM REPLAYGAIN_TRACK_GAIN" and "REM REPLAYGAIN_TRACK_PEAK" inside the
    // track's block, as written ("" when absent).
    QString GainRem, PeakRem;
};

// What a sheet holds: its FILE names as written, in order, and its tracks in
// order, each with its start (ends are set by SetCueEnds).
struct CueLayout {
    QStringList Files;
    QList<CueTrack> Tracks;
    bool BadTime = false;         // an INDEX time that cannot be read
    bool OneDigit = false;        // a track number written with one digit
    // Track lines after which no more tracks are read: the number written and
    // the number that was due. Empty when every track line was taken.
    QList<QPair<int, int>> Unfollowed;
    // "REM REPLAYGAIN_ALBUM_GAIN" and "REM REPLAYGAIN_ALBUM_PEAK" before the
    // first track, as written ("" when absent).
    QString AlbumGainRem, AlbumPeakRem;
};
CueLayout ReadCueLayout(const QStringList& lines, const QString& cueSheet);

// A "REM NAME value" line: NAME (upper-cased) and the value (unquoted,
// trimmed); nullopt for any other line.
std::optional<QPair<QString, QString>> ReadCueRem(const QString& line);

// Sets each track's end: the next track's start when the next track is in
// the same file, else the end of its file: `fileMs` gives each file's length
// by FILE index (-1000, or missing, when unknown), whose whole seconds end the
// track (-1 when unknown; EndFrames -1 in either case). Starts are first
// kept from going back (a start before that of the track before it in the
// file is moved up to it) and from passing the end of a file of known
// length, so that no stretch is played twice.
void SetCueEnds(QList<CueTrack>& tracks, const QList<qint64>& fileMs);

// The tracks of a sheet, in order, with every file taken to be `imageMs` long
// (-1000 when unknown). `cueSheet` is stored in every track. nullopt when an
// INDEX 01 time cannot be read: such a sheet yields no tracks at all.
std::optional<QList<CueTrack>> ReadCueTracks(const QStringList& lines, const QString& cueSheet,
                                             qint64 imageMs);

struct TPList;
// Gives a CUE entry that carries only whole seconds (a favourites entry) the
// exact times of its track, read again from its sheet below `musicFolder`:
// among the tracks of the entry's file, the track with the entry's start
// second and title, else the only track with that start second. False (the entry unchanged) when the sheet is gone or no
// track matches.
bool ResolveExactCueTimes(TPList& entry, const QString& musicFolder);

}  // namespace tb
