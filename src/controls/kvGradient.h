// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stepped colour gradient shared by the spectrum analyser and the level
// meters.
#include <QColor>
#include <QRect>
#include <span>
#include <stdexcept>

class QPainter;

namespace tb {

enum class TGradientDirection {
    TopToBottom,  // horizontal lines, the first colour at the top
    LeftToRight,  // vertical lines, the first colour at the left
};

// Raised by DrawGradient when it is given fewer than two colours.
class GradientError : public std::invalid_argument {
public:
    GradientError() : std::invalid_argument("Please specify at least two colors") {}
};

// Fills `rect` with one-pixel lines running from colors[0] to colors[n] in n
// equal segments (n = colors.size() - 1). The segment length is the rectangle's
// size along the direction divided by n, rounded half to even; the last segment
// takes what is left. Each segment starts exactly at its first colour and ends
// exactly at its second (the end line and the next segment's first line fall on
// the same place); the channels between are truncated linear steps. A segment
// of length 0 is skipped, and nothing is drawn outside `rect`.
// Throws GradientError ("Please specify at least two colors") when n < 1.
void DrawGradient(QPainter& canvas, const QRect& rect, std::span<const QColor> colors,
                  TGradientDirection direction);

}  // namespace tb
