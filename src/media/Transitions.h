// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Picture-change effects of the photo views. Each effect is a function of the
// old picture, the new picture and the progress (0: the old picture, 1: the
// new one); the view draws one frame per screen refresh. Both pictures are
// whole view frames of the same size (background included).
#include <QImage>

#include <functional>
#include <vector>

namespace tb {

enum class TransitionKind {
    Blend,       // cross-fade
    Puzzle,      // tiles of a 8 x 6 grid turn over in random order
    Blocks,      // 30 x 30 pixel blocks in random order
    Pixels,      // single pixels in random order
    Blur,        // the old picture blurs into the new one
    Circle,      // a growing circle from the centre
    Diagonal,    // a diagonal edge from the top-left corner
    Drip,        // columns run down at their own speeds
    Fuse,        // a soft grainy dissolve
    Interlaced,  // even lines from one side, odd lines from the other
    Page,        // the old picture turns away like a page
    Push,        // the new picture pushes the old one out
    Radial,      // a clock hand sweeps round the centre
    Roll,        // the old picture rolls up
    Slide,       // the new picture slides in over the old one
    Waterfall,   // the new picture pours in, stretched
    Wipe,        // a hard edge across
    WipeBand,    // a soft band 100 pixels wide
};

// Where a directional effect moves.
enum class TransitionDirection { LeftToRight, RightToLeft, TopToBottom, BottomToTop };

struct Transition {
    TransitionKind Kind = TransitionKind::Blend;
    int DurationMs = 1000;
    bool RandomDirection = false;  // the pool entry draws a direction per use
    TransitionDirection Direction = TransitionDirection::LeftToRight;
    quint32 Seed = 1;              // the random order of blocks, pixels and drips
};

// The pool every picture change draws from, with the durations of its entries.
const std::vector<Transition>& TransitionPool();

// One pool entry chosen at random, with its direction and seed drawn.
Transition PickTransition(const std::function<int(int)>& random);

// The frame at `progress` (0..1). `from` is scaled to `to`'s size when they
// differ; progress 0 gives `from`, 1 gives `to`.
QImage RenderTransition(const Transition& t, const QImage& from, const QImage& to, double progress);

}  // namespace tb
