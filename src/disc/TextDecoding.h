// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoding of the text files a disc carries (Config.ini, CUE sheets, song
// texts). Discs were written on Russian Windows as often as on anything else:
// a byte-order mark decides first (UTF-8, UTF-16 LE/BE), then bytes that are
// valid UTF-8 are read as UTF-8, and anything else as Windows-1251.
#include <QByteArray>
#include <QString>

namespace tb {

QString DecodeDiscText(const QByteArray& bytes);

// True when `bytes` is a well-formed UTF-8 sequence (no BOM check).
bool IsValidUtf8(const QByteArray& bytes);

// Windows-1251 (the Cyrillic Windows code page) to Unicode.
QString DecodeWindows1251(const QByteArray& bytes);

// Splits text into lines at CR LF, LF or CR. A final line break does not
// start an extra empty line.
QStringList SplitLines(const QString& text);

}  // namespace tb
