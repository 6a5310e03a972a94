// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a QTextDocument as rich text (RTF) that RtfReader reads back with
// the same text and formatting: fonts, sizes, bold, italic, underline,
// strike-out, text and background colours, paragraph alignment, tabs and
// line breaks. Characters outside ASCII are written as "\uN" with a "?"
// fallback, so any word processor shows them whatever its code page.
#include <QByteArray>

class QTextDocument;

namespace tb {

QByteArray WriteRtf(const QTextDocument& doc);

// Writes `doc` as rich text to `path` in one atomic replacement. Returns an
// empty string, or the reason the file could not be written.
QString SaveRtfFile(const QTextDocument& doc, const QString& path);

}  // namespace tb
