// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/kvGradient.h"

#include "controls/kvDraw.h"

#include <QPainter>

namespace tb {

// Example: a rectangle 12 high with three colours gives n = 2 and step 6. Segment 0 draws
// positions 0..6, and segment 1 has length 12 - 6 - 1 = 5 and draws positions 6..11. Position 6 is
// drawn twice with colors[1].
void DrawGradient(QPainter& canvas, const QRect& rect, std::span<const QColor> colors,
                  TGradientDirection direction) {
    const int n = static_cast<int>(colors.size()) - 1;
    if (n < 1)
        throw GradientError();
    const bool horizontalLines = direction == TGradientDirection::TopToBottom;
    const int size = horizontalLines ? rect.height() : rect.width();
    const int step = RoundDivHalfEven(size, n);

    for (int i = 0; i < n; ++i) {
        // The last segment drops one line so that its end colour lands on position size - 1.
        const int length = i < n - 1 ? step : size - i * step - 1;
        if (length <= 0)
            continue;  // a negative length draws nothing; 0 would divide 0 by 0
        const QColor& from = colors[static_cast<size_t>(i)];
        const QColor& to = colors[static_cast<size_t>(i) + 1];
        const int r0 = from.red(), g0 = from.green(), b0 = from.blue();
        const int dr = to.red() - r0, dg = to.green() - g0, db = to.blue() - b0;
        for (int r = 0; r <= length; ++r) {
            const int position = i * step + r;
            // A rounded-up step can push the sum of earlier segments past size, so stray positions
            // are skipped.
            if (position < 0 || position >= size)
                continue;
            // t runs from 0 to 1, and the casts below truncate each channel.
            const double t = static_cast<double>(r) / length;
            const QColor c(static_cast<int>(dr * t + r0), static_cast<int>(dg * t + g0),
                           static_cast<int>(db * t + b0));
            if (horizontalLines)
                canvas.fillRect(QRect(rect.left(), rect.top() + position, rect.width(), 1), c);
            else
                canvas.fillRect(QRect(rect.left() + position, rect.top(), 1, rect.height()), c);
        }
    }
}

}  // namespace tb
