// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bar lists: text whose items each end in "|" (equaliser values, tab flags,
// presets, favourites lines).
#include <QString>
#include <QStringList>

namespace tb {

// Appends the fields of `text` to `target`: every piece ended by a "|" that is
// not empty, with leading and trailing blanks and control characters removed
// (a piece of blanks only therefore adds an empty string). Characters after
// the last "|" are dropped.
void SplitFields(const QString& text, QStringList& target);
QStringList SplitFields(const QString& text);

}  // namespace tb

namespace tb {

// Milliseconds as text, each field at least two digits, separated by ":".
// Mode 0: days:hours:minutes:seconds; mode 1: hours:minutes:seconds (hours not
// reduced by days; used for totals); mode 2: minutes:seconds, whole hours
// counted into the minutes (65:30, used for song lengths and positions). Any
// other mode gives an empty text. Remaining milliseconds are dropped; a
// negative time reads as zero.
QString FormatTime(int mode, qint64 ms);

}  // namespace tb
