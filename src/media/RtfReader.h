// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads rich text (RTF) into a QTextDocument.
//
// Covers what word processors write for song texts and performer pages:
// groups and destinations (unknown "{\*\...}" destinations and objects are
// skipped), tables (QTextTable, and a table in a cell), PNG and JPEG
// pictures (decoded within the picture limits of PictureDecoding.h), hidden
// text (left out), capitals and small capitals, raised and lowered text, the document code page (\ansicpgN) and the font
// character sets (\fcharsetN) for "\'hh" bytes, "\uN" with its "\ucN"
// fallback skipped, paragraphs, line breaks and tabs, bold, italic,
// underline, strike-out, fonts and sizes, text and background colours,
// paragraph alignment and the escaped "\{ \} \\". Unknown control words are
// ignored.
//
// The input is untrusted: group nesting, numbers, tables and binary runs are
// bounded, and damaged input gives whatever could be read before the damage.
// Reading is linear in the input size: the document is built in one edit
// block, so no insertion lays out (and itemizes) the paragraph it goes into.
#include <QByteArray>

#include <atomic>

class QTextDocument;

namespace tb {

struct RtfReadResult {
    bool HeaderFound = false;  // the input starts with "{\rtf" (after a byte-order mark or blanks)
    bool Truncated = false;    // groups left open at the end, or a limit was hit
    bool Cut = false;          // text dropped at one of the RtfTextLimits
    bool Cancelled = false;    // the reading stopped at the cancel flag
};

// How much text goes into the document (a negative value: no limit). Once
// the text or paragraph limit is reached, reading stops; a paragraph longer
// than its limit loses its end.
struct RtfTextLimits {
    qsizetype MaxChars = -1;       // characters, paragraph ends included
    qsizetype MaxLineChars = -1;   // characters of one paragraph
    qsizetype MaxParagraphs = -1;
    // Format changes in one paragraph: past them, the rest of the paragraph
    // keeps the format it has (each change is a run Qt lays out on its own).
    qsizetype MaxLineRuns = -1;
    const std::atomic<bool>* Cancel = nullptr;  // checked every few thousand input bytes
};

// Replaces the content of `doc` with the text of `rtf`. Runs on any thread
// (the document must belong to the calling thread).
RtfReadResult ReadRtf(const QByteArray& rtf, QTextDocument& doc, const RtfTextLimits& limits = {});

// True when `bytes` start with "{\rtf" (after blanks or a UTF-8 byte-order
// mark): rich text, not plain text under an ".rtf" name.
bool HasRtfHeader(const QByteArray& bytes);

// Limits of the reader (exposed for tests).
inline constexpr int kRtfMaxDepth = 200;          // deeper groups are read as text of their parent
inline constexpr int kRtfMaxTableEntries = 4096;  // fonts or colours
inline constexpr int kRtfMinHalfPoints = 8;       // \fsN is clamped to 4..200 pt
inline constexpr int kRtfMaxHalfPoints = 400;
inline constexpr int kRtfMaxTableLevels = 2;      // a table in a cell of a table; deeper cells join those
inline constexpr int kRtfMaxTableColumns = 64;    // more cells of a row go into its last
inline constexpr int kRtfMaxTableRows = 2048;     // more rows go into the last
inline constexpr qsizetype kRtfMaxPictureBytes = 16 << 20;  // an embedded picture's data; a bigger one is left out

}  // namespace tb
