#pragma once
// CUE sheets for albums stored as one audio file.
//
// A sheet's FILE line names the image file; its TRACK blocks give each
// track's TITLE, PERFORMER and INDEX 01 start. Keywords are recognised only as
// the exact, case-sensitive texts below, anywhere in a line. Tracks are found
// by number, written with at least two digits and counted from 01 in steps of
// one: a sheet with one-digit numbers ("TRACK 1 AUDIO") or a gap yields no
// tracks from the first missing number on.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tb {

inline const QString kCueFile = QStringLiteral("FILE \"");
inline const QString kCueTitle = QStringLiteral("TITLE \"");
inline const QString kCuePerformer = QStringLiteral("PERFORMER \"");
inline const QString kCueIndex = QStringLiteral("INDEX 01 ");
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

// Pairs (audio file name, sheet file name) of one album folder: one per FILE
// line before the first track of each sheet.
struct CuePair {
    QString Audio;
    QString Sheet;
};
using CuePairs = QList<CuePair>;

// Adds the pairs of `sheetName` (its lines given) to `pairs`. The image is
// the FILE line's name when that file exists in the folder (`folderFiles`,
// matched without regard to case), else FindSiblingAudio of it, even when
// that is empty. Reading stops after the line with TRACK 01 AUDIO.
void AddCuePairs(const QStringList& sheetLines, const QString& sheetName,
                 const QStringList& folderFiles, CuePairs& pairs);

// The sheet of an audio file: its name compared exactly and case-sensitively
// with the pairs' audio names; the last match wins. "" for a plain file.
QString SheetFor(const CuePairs& pairs, const QString& fileName);

// A sheet file's lines (decoded like every disc text); nullopt when it cannot
// be read (not a regular file, larger than a sheet can be, unreadable), with
// the reason in `why`.
std::optional<QStringList> LoadCueLines(const QString& path, QString* why = nullptr);

struct CueTrack {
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
};

// The tracks of a sheet, in order. `cueSheet` is stored in every track;
// `imageMs` is the image's length (-1000 when unknown): the last track ends at
// its whole seconds (-1 when unknown). nullopt when an INDEX 01 time cannot be
// read: such a sheet yields no tracks at all.
std::optional<QList<CueTrack>> ReadCueTracks(const QStringList& lines, const QString& cueSheet,
                                             qint64 imageMs);

struct TPList;
// Gives a CUE entry that carries only whole seconds (a favourites entry) the
// exact times of its track, read again from its sheet below `musicFolder`:
// the track with the entry's start second and title, else the only track with
// that start second. False (the entry unchanged) when the sheet is gone or no
// track matches.
bool ResolveExactCueTimes(TPList& entry, const QString& musicFolder);

}  // namespace tb
