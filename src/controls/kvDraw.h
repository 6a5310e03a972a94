// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pixel operations of the display controls on 32-bit images.
//
// The meters draw one frame per timer tick from pictures prepared once, so the
// per-frame operations here work straight on the image rows of Format_RGB32
// (or Format_ARGB32) images: no painter, no allocation, everything clipped to
// the images. The images must not be shared (a QImage copy held elsewhere would
// make the first write detach, which allocates).
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include "controls/kvGradient.h"

namespace tb {

// num / den rounded to the nearest integer, halves to the even neighbour
// (den > 0). 155 * 50 / 100 = 77.5 gives 78, 7 * 50 / 100 = 3.5 gives 4,
// 10 / 4 = 2.5 gives 2.
int RoundDivHalfEven(long long num, long long den);

// Every rectangle is clipped to the images; an empty or inverted one draws nothing.

// Fills `rect` with `color`.
void FillPixels(QImage& image, const QRect& rect, QRgb color);

// Copies `rect` of `src` into the same place of `dst` (clipped to both).
void CopyPixels(QImage& dst, const QImage& src, const QRect& rect);

// Draws the part `srcRect` of `src` with its top-left corner at `at` in `dst`,
// leaving out every pixel whose value equals `key` (the transparent colour).
void BlitKeyed(QImage& dst, const QPoint& at, const QImage& src, const QRect& srcRect, QRgb key);

// Cuts the gaps between segments: for k = firstK, firstK + 1, ... the band of
// `space` rows (TopToBottom) or columns (LeftToRight) starting at
// k * (segment + space) is filled with `color`.
void CutSegmentGaps(QImage& image, int segment, int space, int firstK, TGradientDirection direction,
                    QRgb color);

// The background of a display control, prepared once (it paints, so not per
// frame): `layer` filled with `color`, then `picture` drawn over it, stretched
// over the whole layer or at (0, 0) in its own size.
void PaintBackdrop(QImage& layer, const QColor& color, const QImage& picture, bool stretch);

}  // namespace tb
