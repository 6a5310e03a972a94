#include "collection/Cue.h"

#include "app/DiscFiles.h"
#include "app/TextDecoding.h"
#include "collection/SongList.h"

#include <algorithm>

namespace tb {

namespace {

bool IsBlankOrControl(QChar c) { return c.unicode() <= 0x20; }

QString Trimmed(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlankOrControl(s.at(b))) ++b;
    while (e > b && IsBlankOrControl(s.at(e - 1))) --e;
    return s.mid(b, e - b);
}

bool ExistsIn(const QStringList& files, const QString& name) {
    for (const QString& f : files)
        if (f.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

QString CueTrackKeyword(int n) {
    return QStringLiteral("TRACK %1 AUDIO").arg(n, 2, 10, QLatin1Char('0'));
}

QString ReadCueValue(const QString& line, const QString& keyword, bool timeMode) {
    const QString t = Trimmed(line);
    const qsizetype from = keyword.size();
    if (from > t.size()) return {};
    if (!timeMode) {
        const qsizetype quote = t.lastIndexOf(QLatin1Char('"'));
        if (quote < from) return {};
        return t.mid(from, quote - from);
    }
    const qint64 frames = ReadCueFrames(line, keyword);
    if (frames < 0) return {};
    return QString::number(frames / 75);
}

qint64 ReadCueFrames(const QString& line, const QString& keyword) {
    const QString t = Trimmed(line);
    const qsizetype from = keyword.size();
    if (from > t.size()) return -1;
    // mm:ss:ff, minutes of two digits or more.
    qsizetype i = from;
    qint64 minutes = 0;
    int digits = 0;
    while (i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 128 && digits < 9) {
        minutes = minutes * 10 + (t.at(i).unicode() - '0');
        ++i;
        ++digits;
    }
    const auto digit = [&](qsizetype k) {
        return k < t.size() && t.at(k).unicode() >= '0' && t.at(k).unicode() <= '9';
    };
    if (digits == 0 || i + 2 >= t.size() || t.at(i) != QLatin1Char(':')) return -1;
    if (!digit(i + 1) || !digit(i + 2)) return -1;
    const int seconds = (t.at(i + 1).unicode() - '0') * 10 + (t.at(i + 2).unicode() - '0');
    int frames = 0;
    if (i + 3 < t.size() && t.at(i + 3) == QLatin1Char(':') && digit(i + 4)) {
        frames = t.at(i + 4).unicode() - '0';
        if (digit(i + 5)) frames = frames * 10 + (t.at(i + 5).unicode() - '0');
        frames = std::min(frames, 74);
    }
    return (minutes * 60 + seconds) * 75 + frames;
}

QString FindSiblingAudio(const QStringList& folderFiles, const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    for (const char* ext : {".ape", ".flac", ".mp3", ".ogg", ".wav", ".wma"}) {
        const QString candidate = base + QLatin1String(ext);
        if (ExistsIn(folderFiles, candidate)) return candidate;
    }
    return {};
}

QString FindSiblingAudio(const QString& folder, const QString& name) {
    return FindSiblingAudio(ListFolder(folder, ListKind::Files), name);
}

void AddCuePairs(const QStringList& sheetLines, const QString& sheetName,
                 const QStringList& folderFiles, CuePairs& pairs) {
    const QString firstTrack = CueTrackKeyword(1);
    for (const QString& line : sheetLines) {
        if (line.contains(kCueFile)) {
            const QString name = ReadCueValue(line, kCueFile, false);
            const bool exists = !name.isEmpty() && ExistsIn(folderFiles, name);
            pairs.append(CuePair{exists ? name : FindSiblingAudio(folderFiles, name), sheetName});
        }
        if (line.contains(firstTrack)) break;
    }
}

QString SheetFor(const CuePairs& pairs, const QString& fileName) {
    QString sheet;
    for (const CuePair& p : pairs)
        if (p.Audio == fileName) sheet = p.Sheet;
    return sheet;
}

std::optional<QStringList> LoadCueLines(const QString& path, QString* why) {
    const FileRead read = ReadDiscFile(path, kCueSheetKind);
    if (why) *why = read.Why();
    if (!read.Ok()) return std::nullopt;
    return SplitLines(DecodeDiscText(read.Bytes));
}

std::optional<QList<CueTrack>> ReadCueTracks(const QStringList& lines, const QString& cueSheet,
                                             qint64 imageMs) {
    // Element 0 only receives the first track's start and is dropped.
    QList<CueTrack> tracks(1);
    int t = 1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).contains(CueTrackKeyword(t))) continue;
        ++t;
        tracks.append(CueTrack{});
        CueTrack& cur = tracks.last();
        cur.CueSheet = cueSheet;
        const QString next = CueTrackKeyword(t);
        for (qsizetype j = i + 1; j < lines.size(); ++j) {
            const QString& line = lines.at(j);
            if (line.contains(next)) break;
            if (line.contains(kCueTitle)) cur.Title = ReadCueValue(line, kCueTitle, false);
            if (line.contains(kCuePerformer)) cur.Performer = ReadCueValue(line, kCuePerformer, false);
            if (line.contains(kCueIndex)) {
                const qint64 frames = ReadCueFrames(line, kCueIndex);
                if (frames < 0) return std::nullopt;
                cur.Start = int(frames / 75);
                cur.StartFrames = frames;
            }
            tracks[tracks.size() - 2].End = cur.Start;
            tracks[tracks.size() - 2].EndFrames = cur.StartFrames;
        }
    }
    tracks.removeFirst();
    if (!tracks.isEmpty()) {
        tracks.last().End = int(imageMs < 0 ? -1 : imageMs / 1000);
        tracks.last().EndFrames = -1;
    }
    return tracks;
}

bool ResolveExactCueTimes(TPList& entry, const QString& musicFolder) {
    if (!entry.IsCue || entry.CueSheet.isEmpty()) return false;
    QString sheet = entry.CueSheet;
    sheet.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (sheet.startsWith(QLatin1Char('/'))) sheet.remove(0, 1);
    const auto lines = LoadCueLines(musicFolder + QLatin1Char('/') + sheet);
    if (!lines) return false;
    const auto tracks = ReadCueTracks(*lines, entry.CueSheet, -1000);
    if (!tracks) return false;
    const CueTrack* match = nullptr;
    int sameStart = 0;
    for (const CueTrack& k : *tracks) {
        if (k.Start != entry.CueStart || k.StartFrames < 0) continue;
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
