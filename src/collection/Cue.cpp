// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/Cue.h"

#include "disc/DiscFiles.h"
#include "disc/TextDecoding.h"
#include "collection/SongList.h"

#include <QRegularExpression>

#include <algorithm>

namespace tb {

namespace {

// Every code unit up to and including the space counts, so tabs, carriage returns and other
// control characters are treated as blanks.
bool IsBlankOrControl(QChar c) { return c.unicode() <= 0x20; }

// Strips exactly the characters IsBlankOrControl accepts, from both ends; a text of blanks only
// gives an empty text.
QString Trimmed(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlankOrControl(s.at(b))) ++b;
    while (e > b && IsBlankOrControl(s.at(e - 1))) --e;
    return s.mid(b, e - b);
}

// Letter case is ignored over the whole listing; the first hit ends the search.
bool ExistsIn(const QStringList& files, const QString& name) {
    for (const QString& f : files)
        if (f.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// Pads to at least two digits: 7 gives "TRACK 07 AUDIO", 100 gives "TRACK 100 AUDIO".
QString CueTrackKeyword(int n) {
    return QStringLiteral("TRACK %1 AUDIO").arg(n, 2, 10, QLatin1Char('0'));
}

// The value starts at keyword.size() in the trimmed line, whatever the line's first word. Example:
// `FILE "a b.flac" WAVE` with kCueFile has from 6 and its last quote at 14, giving a b.flac; the
// keyword holds the opening quote, so none is left in the value.
QString ReadCueValue(const QString& line, const QString& keyword, bool timeMode) {
    const QString t = Trimmed(line);
    const qsizetype from = keyword.size();
    if (from > t.size()) return {};
    if (!timeMode) {
        const qsizetype quote = t.lastIndexOf(QLatin1Char('"'));
        // A line with no quote after the keyword, or with no quote at all (-1), gives an empty
        // value.
        if (quote < from) return {};
        return t.mid(from, quote - from);
    }
    // Time mode goes through ReadCueFrames: 03:30:74 is 15824 frames, and 15824 / 75 gives "210".
    const qint64 frames = ReadCueFrames(line, keyword);
    if (frames < 0) return {};
    return QString::number(frames / 75);
}

// Parsing starts right after the keyword, so an extra blank there leaves the minutes without
// digits and gives -1.
qint64 ReadCueFrames(const QString& line, const QString& keyword) {
    const QString t = Trimmed(line);
    const qsizetype from = keyword.size();
    if (from > t.size()) return -1;
    // mm:ss:ff, minutes of two digits or more.
    qsizetype i = from;
    qint64 minutes = 0;
    int digits = 0;
    // At most nine ASCII minute digits are read, which keeps (minutes * 60 + seconds) * 75 well
    // within qint64; a tenth digit stops the loop and then fails the colon test.
    while (i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 128 && digits < 9) {
        minutes = minutes * 10 + (t.at(i).unicode() - '0');
        ++i;
        ++digits;
    }
    // ASCII digits only; positions past the end are not digits, so the lookups below need no
    // separate bounds test.
    const auto digit = [&](qsizetype k) {
        return k < t.size() && t.at(k).unicode() >= '0' && t.at(k).unicode() <= '9';
    };
    // The colon and both second digits must be present; seconds are not checked against 60.
    if (digits == 0 || i + 2 >= t.size() || t.at(i) != QLatin1Char(':')) return -1;
    if (!digit(i + 1) || !digit(i + 2)) return -1;
    const int seconds = (t.at(i + 1).unicode() - '0') * 10 + (t.at(i + 2).unicode() - '0');
    int frames = 0;
    // The frame field is optional and may have one or two digits; a value above 74, as in
    // 00:01:99, is clamped to 74.
    if (i + 3 < t.size() && t.at(i + 3) == QLatin1Char(':') && digit(i + 4)) {
        frames = t.at(i + 4).unicode() - '0';
        if (digit(i + 5)) frames = frames * 10 + (t.at(i + 5).unicode() - '0');
        frames = std::min(frames, 74);
    }
    // Example: 100:05:00 gives (100 * 60 + 5) * 75 = 450375.
    return (minutes * 60 + seconds) * 75 + frames;
}

QString FindSiblingAudio(const QStringList& folderFiles, const QString& name) {
    // A name without a dot is its own base.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    // Tried in the order of their names, so the pick never depends on the list.
    static const QStringList suffixes = [] {
        QStringList s = SongSuffixes();
        s.sort();
        return s;
    }();
    // Example: for "Album.wav" in a folder holding "album.FLAC", "Album.ape" is missing and
    // "Album.flac" matches without regard to case, so "Album.flac" is returned as built, not as
    // the folder spells it.
    for (const QString& ext : suffixes) {
        const QString candidate = base + QLatin1Char('.') + ext;
        if (ExistsIn(folderFiles, candidate)) return candidate;
    }
    return {};
}

// Lists the folder's files once and hands the listing to the other overload.
QString FindSiblingAudio(const QString& folder, const QString& name) {
    return FindSiblingAudio(ListFolder(folder, ListKind::Files), name);
}

// Indented FILE lines count; kCueFile includes the opening quote, so a FILE line with an unquoted
// name is not taken.
bool IsCueFileLine(const QString& line) { return Trimmed(line).startsWith(kCueFile); }

CueTrackLine ReadCueTrackLine(const QString& line) {
    CueTrackLine out;
    const QString t = Trimmed(line);
    static const QString kTrack = QStringLiteral("TRACK");
    // The word must be TRACK followed by a blank or the line's end, so TRACKS or TRACK01 give
    // IsTrack false.
    if (!t.startsWith(kTrack) || (t.size() > kTrack.size() && !IsBlankOrControl(t.at(kTrack.size()))))
        return out;
    out.IsTrack = true;
    static const QRegularExpression kBlanks(QStringLiteral("[ \\t]+"));
    // Empty pieces from runs of blanks are skipped, so words[1] is the number and words[2] the
    // type.
    const QStringList words = t.split(kBlanks, Qt::SkipEmptyParts);
    if (words.size() > 1) {
        const QString& n = words.at(1);
        // Only words of one to nine ASCII digits are read, so toInt cannot overflow; otherwise
        // Number stays -1 and Digits 0. "TRACK 1 AUDIO" gives Number 1, Digits 1.
        bool digits = !n.isEmpty() && n.size() <= 9;
        for (QChar c : n) digits = digits && c.unicode() >= '0' && c.unicode() <= '9';
        if (digits) {
            out.Number = n.toInt();
            out.Digits = int(n.size());
        }
    }
    // The type must be exactly AUDIO in capitals; a line with a number but no type is a track line
    // that is not audio.
    out.Audio = words.size() > 2 && words.at(2) == QLatin1String("AUDIO");
    return out;
}

QString ResolveCueFile(const QStringList& folderFiles, const QString& name) {
    // The name as written wins when the folder holds it in any letter case; otherwise the sibling
    // search decides, and its empty result is passed on.
    const bool exists = !name.isEmpty() && ExistsIn(folderFiles, name);
    return exists ? name : FindSiblingAudio(folderFiles, name);
}

void AddCuePairs(const QStringList& sheetLines, const QString& sheetName,
                 const QStringList& folderFiles, CuePairs& pairs) {
    // One pair per FILE line, appended in sheet order even when the resolved audio name is empty
    // or repeats an earlier pair.
    for (const QString& line : sheetLines)
        if (IsCueFileLine(line))
            pairs.append(CuePair{ResolveCueFile(folderFiles, ReadCueValue(line, kCueFile, false)), sheetName});
}

QString SheetFor(const CuePairs& pairs, const QString& fileName) {
    QString sheet;
    // No early exit, so when several pairs name the file the one added last decides.
    for (const CuePair& p : pairs)
        if (p.Audio == fileName) sheet = p.Sheet;
    return sheet;
}

std::optional<QStringList> LoadCueLines(const QString& path, QString* why) {
    // why is written whenever given, on success as well as failure, before the result is checked.
    const FileRead read = ReadDiscFile(path, kCueSheetKind);
    if (why) *why = read.Why();
    if (!read.Ok()) return std::nullopt;
    return SplitLines(DecodeDiscText(read.Bytes));
}

CueLayout ReadCueLayout(const QStringList& lines, const QString& cueSheet) {
    CueLayout out;
    // Index into out.Files of the FILE line last read; -1 until the first one, so tracks before
    // any FILE line have File -1.
    int file = -1;
    int due = 1;                  // the number the next track line must have
    bool newFile = false;         // a FILE line since the last track line
    bool stopped = false;         // a track line out of turn: no more tracks
    int cur = -1;                 // the track whose lines are being read
    qint64 pregap = -1;           // its INDEX 00, and the file that holds it
    int pregapFile = -1;

    // Audio before the first INDEX 01 of a file (a pregap written as INDEX 00
    // at the start of the file) belongs to no earlier track of that file: the
    // track starts there, so it is heard.
    const auto finish = [&] {
        if (cur < 0) return;
        CueTrack& t = out.Tracks[cur];
        const bool firstOfFile = cur == 0 || out.Tracks.at(cur - 1).File != t.File;
        if (firstOfFile && pregap >= 0 && pregapFile == t.File && t.StartFrames > pregap) {
            t.StartFrames = pregap;
            t.Start = int(pregap / 75);
        }
        cur = -1;
    };

    for (const QString& line : lines) {
        if (const auto rem = ReadCueRem(line)) {
            const QString& name = rem->first;
            // Album values count only while no track is open, none has been taken and no line was
            // out of turn; a REM between tracks with none open, as after a data track that follows
            // audio, is ignored.
            if (cur < 0 && out.Tracks.isEmpty() && !stopped) {
                if (name == QLatin1String("REPLAYGAIN_ALBUM_GAIN")) out.AlbumGainRem = rem->second;
                if (name == QLatin1String("REPLAYGAIN_ALBUM_PEAK")) out.AlbumPeakRem = rem->second;
            } else if (cur >= 0) {
                if (name == QLatin1String("REPLAYGAIN_TRACK_GAIN")) out.Tracks[cur].GainRem = rem->second;
                if (name == QLatin1String("REPLAYGAIN_TRACK_PEAK")) out.Tracks[cur].PeakRem = rem->second;
            }
            // The line is read on as before (the keywords of a track count
            // anywhere in its lines).
        }
        // A FILE line sets the file for what follows and allows the next track to restart at 01;
        // it is never read as anything else.
        if (IsCueFileLine(line)) {
            out.Files.append(ReadCueValue(line, kCueFile, false));
            file = int(out.Files.size()) - 1;
            newFile = true;
            continue;
        }
        const CueTrackLine track = ReadCueTrackLine(line);
        if (track.IsTrack) {
            // The open track is closed before the turn is checked, so a track line out of turn
            // still ends it.
            finish();
            // Once stopped, every later track line is skipped, and with cur left at -1 so are the
            // lines of those tracks.
            if (stopped) continue;
            if (track.Digits == 1) out.OneDigit = true;
            // One-digit numbers are never in turn. Example: after TRACK 01 to 12, a FILE line and
            // TRACK 01, due is 13, yet 1 after a new file is accepted and due becomes 2. TRACK 03
            // where 02 is due records (3, 2) and stops.
            const bool inTurn = track.Digits >= 2 &&
                                (track.Number == due || (track.Number == 1 && newFile && due > 1));
            if (!inTurn) {
                out.Unfollowed.append({track.Number, due});
                stopped = true;
                continue;
            }
            // A data track still moves due on, so numbering continues past it; it opens no track,
            // so its lines are skipped.
            due = track.Number + 1;
            newFile = false;
            if (!track.Audio) continue;
            CueTrack t;
            // File starts as the file in effect at the TRACK line; an INDEX 01 line below moves it
            // to the file in effect there.
            t.File = file;
            t.Number = track.Number;
            t.CueSheet = cueSheet;
            out.Tracks.append(t);
            cur = int(out.Tracks.size()) - 1;
            // Reset per track so an INDEX 00 of an earlier track never carries over.
            pregap = -1;
            pregapFile = -1;
            continue;
        }
        if (cur < 0) continue;
        CueTrack& t = out.Tracks[cur];
        if (line.contains(kCueTitle)) t.Title = ReadCueValue(line, kCueTitle, false);
        if (line.contains(kCuePerformer)) t.Performer = ReadCueValue(line, kCuePerformer, false);
        // An unreadable INDEX 01 sets BadTime and skips the rest of the line; ReadCueTracks and
        // ResolveExactCueTimes then reject the sheet. Start keeps whole seconds: 15824 frames give
        // 210.
        if (line.contains(kCueIndex)) {
            const qint64 frames = ReadCueFrames(line, kCueIndex);
            if (frames < 0) {
                out.BadTime = true;
                continue;
            }
            t.Start = int(frames / 75);
            t.StartFrames = frames;
            t.File = file;
        }
        // An unreadable INDEX 00 gives -1, which finish ignores.
        if (line.contains(kCuePregap)) {
            pregap = ReadCueFrames(line, kCuePregap);
            pregapFile = file;
        }
    }
    finish();
    return out;
}

// "REM" may be in any letter case but must be followed by whitespace. Example: `rem
// replaygain_track_gain "-7.50 dB"` gives ("REPLAYGAIN_TRACK_GAIN", "-7.50 dB"); a bare "REM" or
// "REMARK" gives nullopt.
std::optional<QPair<QString, QString>> ReadCueRem(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1String("REM"), Qt::CaseInsensitive) || t.size() < 4 || !t.at(3).isSpace())
        return std::nullopt;
    const QString rest = t.mid(4).trimmed();
    const qsizetype blank = rest.indexOf(QRegularExpression(QStringLiteral("\\s")));
    const QString name = (blank < 0 ? rest : rest.left(blank)).toUpper();
    if (name.isEmpty()) return std::nullopt;
    QString value = blank < 0 ? QString() : rest.mid(blank).trimmed();
    // Quotes are removed only when they enclose the whole value; inner quotes stay.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2).trimmed();
    return QPair<QString, QString>(name, value);
}

void SetCueEnds(QList<CueTrack>& tracks, const QList<qint64>& fileMs) {
    // A negative index (a track before any FILE line) reads file 0's length; an index past the
    // list gives -1000, unknown.
    const auto lengthMs = [&fileMs](int file) { return fileMs.value(std::max(file, 0), -1000); };
    // Starts that go back, or lie past the end of their file, would make the
    // player go over a stretch twice: a start is never before the start of
    // the track before it in the same file, nor after the file's end.
    for (qsizetype k = 0; k < tracks.size(); ++k) {
        CueTrack& t = tracks[k];
        if (t.StartFrames < 0) continue;
        // Walks back only through tracks of the same file, skipping those without a start, and
        // compares with the nearest one that has a start.
        for (qsizetype p = k - 1; p >= 0 && tracks.at(p).File == t.File; --p) {
            if (tracks.at(p).StartFrames < 0) continue;
            t.StartFrames = std::max(t.StartFrames, tracks.at(p).StartFrames);
            break;
        }
        const qint64 ms = lengthMs(t.File);
        // A known length in ms becomes frames: 240000 ms is 18000 frames, the latest start
        // allowed. Start is then recomputed from the corrected frames.
        if (ms >= 0) t.StartFrames = std::min(t.StartFrames, ms * 75 / 1000);
        t.Start = int(t.StartFrames / 75);
    }
    for (qsizetype k = 0; k < tracks.size(); ++k) {
        CueTrack& t = tracks[k];
        // Uses starts already corrected by the first pass; a next track with StartFrames -1 leaves
        // EndFrames -1 here.
        if (k + 1 < tracks.size() && tracks.at(k + 1).File == t.File) {
            t.End = tracks.at(k + 1).Start;
            t.EndFrames = tracks.at(k + 1).StartFrames;
            continue;
        }
        const qint64 ms = lengthMs(t.File);
        // The file's whole seconds end its last track: 240999 ms gives 240; an unknown length
        // gives -1.
        t.End = int(ms < 0 ? -1 : ms / 1000);
        t.EndFrames = -1;
    }
}

std::optional<QList<CueTrack>> ReadCueTracks(const QStringList& lines, const QString& cueSheet,
                                             qint64 imageMs) {
    CueLayout layout = ReadCueLayout(lines, cueSheet);
    if (layout.BadTime) return std::nullopt;
    // At least one length is given so a sheet without FILE lines, whose tracks have File -1, still
    // finds index 0.
    SetCueEnds(layout.Tracks, QList<qint64>(std::max<qsizetype>(layout.Files.size(), 1), imageMs));
    return layout.Tracks;
}

bool ResolveExactCueTimes(TPList& entry, const QString& musicFolder) {
    if (!entry.IsCue || entry.CueSheet.isEmpty()) return false;
    QString sheet = entry.CueSheet;
    // Backslashes become slashes and leading slashes are dropped, so the stored sheet is always
    // taken relative to musicFolder.
    sheet.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (sheet.startsWith(QLatin1Char('/'))) sheet.remove(0, 1);
    const QString sheetPath = musicFolder + QLatin1Char('/') + sheet;
    const auto lines = LoadCueLines(sheetPath);
    if (!lines) return false;
    CueLayout layout = ReadCueLayout(*lines, entry.CueSheet);
    if (layout.BadTime) return false;
    // With no lengths no start is clamped to a file end, and each file's last track gets EndFrames
    // -1.
    SetCueEnds(layout.Tracks, {});

    // Only the tracks of the entry's own file; a sheet of one image whose
    // file was renamed since still serves.
    const QString fileName = entry.Path.mid(entry.Path.lastIndexOf(QLatin1Char('/')) + 1);
    const QStringList folderFiles = ListFolder(sheetPath.left(sheetPath.lastIndexOf(QLatin1Char('/'))),
                                               ListKind::Files);
    int file = -1;
    for (qsizetype f = 0; f < layout.Files.size(); ++f)
        if (ResolveCueFile(folderFiles, layout.Files.at(f)) == fileName) file = int(f);
    // With no match and at most one FILE line every track is a candidate; with several files
    // nothing can be picked.
    if (file < 0 && layout.Files.size() > 1) return false;

    const CueTrack* match = nullptr;
    int sameStart = 0;
    // The first candidate with the same start second and title wins at once; otherwise the first
    // same-second candidate is kept and accepted only when it was the only one, so two
    // untitled-match tracks at second 0 give false.
    for (const CueTrack& k : layout.Tracks) {
        if ((file >= 0 && k.File != file) || k.Start != entry.CueStart || k.StartFrames < 0) continue;
        ++sameStart;
        if (k.Title == entry.Title) {
            match = &k;
            break;
        }
        if (!match) match = &k;
    }
    if (!match || (match->Title != entry.Title && sameStart != 1)) return false;
    entry.CueStartFrames = match->StartFrames;
    entry.CueEndFrames = match->EndFrames;
    return true;
}

}  // namespace tb
