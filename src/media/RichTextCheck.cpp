// SPDX-License-Identifier: GPL-3.0-or-later
// The check of rich texts, which lays them out as the text view does (and
// so needs the document classes): apart from MediaCheck.cpp so that only
// the programs that read documents link them.
#include "media/MediaCheck.h"

#include "media/RtfReader.h"
#include "media/SongText.h"

#include <QTextDocument>

namespace tb {

TextCheck CheckRichText(const QByteArray& bytes) {
    RtfTextLimits limits;
    limits.MaxChars = kTextLimits.MaxChars;
    limits.MaxLineChars = kTextLimits.MaxLineChars;
    limits.MaxParagraphs = kTextLimits.MaxLines;
    limits.MaxLineRuns = kTextLimits.MaxLineRuns;
    QTextDocument doc;
    const RtfReadResult r = ReadRtf(bytes, doc, limits);
    if (r.Cut) return {TextCheck::Problem::Cut, {}};
    if (r.Truncated) return {TextCheck::Problem::Damaged, {}};
    return {};
}

TextCheck CheckTextFile(const TextFile& file) { return CheckTextFile(file, &CheckRichText); }

}  // namespace tb
