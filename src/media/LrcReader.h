// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Time-synced song texts in the LRC form, and which of their lines is sung
// at a position of the song.
//
//   [ar:Singer]            ID tags: ar, ti, al, by, length, offset (and any
//   [offset:+250]          other "[name:value]"), kept, not shown
//   [00:12.30]A line       a stamp [mm:ss], [mm:ss.x], [mm:ss.xx], [mm:ss.xxx]
//   [00:40.00][01:20.5]Chorus   one line sung at several times
//   [00:50.00]<00:50.00>Word <00:50.40>by <00:50.90>word   word stamps
//   [01:00.00]             a blank stamped line: a pause
//
// Lines may come in any order: they are shown in the order of their times.
// A line the reader cannot read (a broken stamp, text without a stamp among
// stamped lines) is kept as plain text after the line before it, and noted.
// Bytes are decoded as the disc's ".txt" files are (byte-order mark, UTF-8,
// else Windows-1251), with CR LF, LF or CR line ends. Reading is linear in
// the input and bounded by LrcLimits.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tb {

struct LrcWord {
    qint64 TimeMs = 0;
    int Start = 0;  // index of its first character in the line's text
};

struct LrcLine {
    qint64 TimeMs = 0;     // the stamp as written (the offset is not applied)
    bool Stamped = true;   // false: a line kept as text, shown with the line before it
    QString Text;
    QList<LrcWord> Words;  // word stamps, in time order; empty when none
};

struct LrcLimits {
    qsizetype MaxLines = 8192;       // lines shown (a line with several stamps counts once per stamp)
    qsizetype MaxLineChars = 4096;   // characters of one line's text
    qsizetype MaxReported = 50;      // damaged line numbers kept for the report
};

struct LrcText {
    QList<LrcLine> Lines;         // in time order; unstamped lines after the line they followed
    QList<QPair<QString, QString>> Tags;  // ID tags in file order, names in lower case
    qint64 OffsetMs = 0;          // [offset:]: positive shows the lines sooner
    bool Synced = false;          // at least one line has a stamp
    bool NotText = false;         // the bytes are not text (nothing read)
    bool Cut = false;             // the limits left something out
    int DamagedLines = 0;         // lines it could not read (kept as text)
    QList<int> DamagedLineNumbers;  // their numbers in the file (from 1), the first MaxReported

    QString Tag(const QString& name) const;
    // The whole text, a line per line, without stamps or tags (printing,
    // plain views).
    QString PlainText() const;
    // Back to LRC, with the ID tags, one stamp per line and the word stamps.
    QString ToLrc() const;
    // Stamps (with the offset) after `lengthMs`.
    int StampsBeyond(qint64 lengthMs) const;
};

// Reads LRC bytes (decoded as above).
LrcText ReadLrc(const QByteArray& bytes, const LrcLimits& limits = {});
// Reads LRC from text already decoded.
LrcText ReadLrcText(const QString& text, const LrcLimits& limits = {});
// True when `text` has at least one line starting with a time stamp: text
// stored in a tag that is itself LRC.
bool LooksLikeLrc(const QString& text);
// "[mm:ss.xx]" for a time in milliseconds.
QString LrcStamp(qint64 ms);

// Which line and how much of it is sung at a position of the song. The
// position is on the song's own scale (a CUE track's from its start); the
// file's offset is applied here.
class LrcFollower {
public:
    struct Place {
        int Line = -1;      // index into Lines; -1 before the first stamp
        int LitChars = 0;   // with word stamps: characters of the line sung so far; else 0
        bool operator==(const Place&) const = default;
    };

    LrcFollower() = default;
    explicit LrcFollower(const LrcText& text);

    Place At(qint64 positionMs) const;
    // Where to seek the song to hear line `line` (never before 0); -1 for a
    // line without a stamp of its own.
    qint64 SeekTarget(int line) const;

private:
    QList<qint64> times_;  // per line, offset applied
    QList<bool> stamped_;
    QList<QList<LrcWord>> words_;
    QList<int> lengths_;
};

}  // namespace tb
