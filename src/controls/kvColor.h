// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colour values as the program's settings and "Config.ini" store them.
//
// A stored colour is a 32-bit value 0x00BBGGRR: red in the low byte, then
// green, then blue. Values 0x80xxxxxx name a system colour by its index in the
// low byte (0x80000008 is the window-text colour, 0x8000000F the button face);
// they are turned into plain RGB through a fixed table of the classic desktop
// colours, so a stored value always gives the same colour on every machine.
#include <QColor>
#include <QtGlobal>

namespace tb {

// Bit that marks a stored value as a system colour index.
inline constexpr quint32 kSystemColorFlag = 0x80000000u;

// The QColor of a stored 0x00BBGGRR value (or of a system colour index).
// The top byte of a plain value is ignored; an unknown system index gives black.
QColor ColorFromRgbValue(quint32 value);

// The stored 0x00BBGGRR value of a colour (alpha is dropped).
quint32 RgbValueFromColor(const QColor& color);

// Plain RGB of the system colour with the given index (0 scroll bar, 5 window,
// 8 window text, 15 button face, 18 button text, ... 30 menu bar).
QColor SystemColor(int index);

}  // namespace tb
