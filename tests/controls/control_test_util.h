// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers shared by the display controls' tests.
#include <QImage>
#include <QPoint>
#include <QtTest>

namespace tb::test {

// A double click as the window system delivers it: press, release, double
// click, release.
inline void RealDoubleClick(QWidget* w, QPoint at) {
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

// The lit run of a meter's frame: the pixels that differ from its background
// layer, counted from `start` in steps of `step` up to the first that does not.
inline int LitRun(const QImage& frame, const QImage& background, QPoint start, QPoint step) {
    int n = 0;
    for (QPoint p = start; frame.rect().contains(p) && frame.pixel(p) != background.pixel(p); p += step)
        ++n;
    return n;
}

}  // namespace tb::test
