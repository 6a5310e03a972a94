// SPDX-License-Identifier: GPL-3.0-or-later
// TkvRunningString: still and scrolling lines, the three scroll modes, pauses,
// dragging, double clicks and the scroll timer's life.
#include "controls/kvRunningString.h"

#include "control_test_util.h"

#include <QtTest>

#include <algorithm>

using namespace tb;

namespace {

// Longest run of pixels of [0, width) that no drawn copy of the line covers.
int LongestGap(const TkvScrollDraw& d, int width, int total) {
    // `run` counts consecutive uncovered columns and resets on a covered one. Each copy covers
    // [start, start + total).
    int longest = 0, run = 0;
    for (int x = 0; x < width; ++x) {
        const bool covered = (x >= d.First && x < d.First + total) ||
                             (d.HasSecond && x >= d.Second && x < d.Second + total);
        run = covered ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

QFont TestFont() {
    // A fixed font at 12 pixels keeps text widths the same from run to run.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    return f;
}

// The player's title line (155 x 15) with the test font in all four texts.
void MakeTitleLine(TkvRunningString& r) {
    // Indexes 0 to 3 are the four text slots; every slot gets the test font so widths do not
    // depend on the defaults.
    r.resize(155, 15);
    for (int i = 0; i < 4; ++i)
        r.SetFont(i, TestFont());
}

// An overlay that is opaque red over the first and last 10 columns.
QImage EdgeOverlay(QSize size) {
    // Transparent in the middle, so only the first and last ten columns can show red in the frame.
    QImage overlay(size, QImage::Format_ARGB32);
    overlay.fill(Qt::transparent);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < 10; ++x) {
            overlay.setPixelColor(x, y, Qt::red);
            overlay.setPixelColor(size.width() - 1 - x, y, Qt::red);
        }
    return overlay;
}

// Wider than 155 pixels in the test font, so any control showing it scrolls.
const QString kLong = QStringLiteral("A rather long performer name - and an even longer song title");

void SendMove(QWidget* w, int x) {
    // A move with the left button held and no button change; sendEvent delivers it at once, so the
    // position can be checked right after.
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 5), w->mapToGlobal(QPointF(x, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

}  // namespace

class RunningStringTest : public QObject {
    Q_OBJECT

private slots:
    // The endless ticker's second copy enters at the right edge exactly when the
    // first copy's end reaches it; the line never shows a gap wider than one pixel.
    void endlessTickerHasNoGap_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("total");
        // Totals just one pixel over the width (156 in 155, 101 in 100) are the tightest joins;
        // 500 checks a line more than three times the width.
        QTest::newRow("200 in 155") << 155 << 200;
        QTest::newRow("156 in 155") << 155 << 156;
        QTest::newRow("500 in 155") << 155 << 500;
        QTest::newRow("101 in 100") << 100 << 101;
    }
    void endlessTickerHasNoGap() {
        QFETCH(int, width);
        QFETCH(int, total);
        TkvScroller s;
        s.Reset(width, total);
        bool entered = false;
        // Four full passes of width + total steps each, so the second copy enters and takes over
        // several times.
        for (int step = 0; step < 4 * (width + total); ++step) {
            const bool before = s.SecondInUse;
            const TkvScrollDraw d = s.Step(TDirection::tdInfinite);
            // Only the step on which SecondInUse first turns on is checked. For 155 and 200, First
            // is -45 and Second is 154.
            if (!before && s.SecondInUse && !entered) {
                entered = true;
                QCOMPARE(d.First + total, width);  // the first copy's end is at the right edge
                QCOMPARE(d.Second, width - 1);
            }
            QVERIFY2(LongestGap(d, width, total) <= 1, qPrintable(QStringLiteral("step %1").arg(step)));
        }
        QVERIFY(entered);
    }

    void edgeToEdgeLeavesAndComesBack() {
        TkvScroller s;
        s.Reset(155, 200);
        int step = 0;
        TkvScrollDraw d;
        do {
            d = s.Step(TDirection::tdEdgeToEdge);
            ++step;
        } while (d.First != 155);
        // Starting from 0 the line moves one pixel per step. Step 200 would put it at -200, fully
        // gone, and instead returns 155.
        QCOMPARE(step, 200);  // gone at the left after 200 pixels
        d = s.Step(TDirection::tdEdgeToEdge);
        QCOMPARE(d.First, 154);  // back in from the right edge
        QVERIFY(!d.HasSecond);
    }

    void pingPongPausesAtBothEnds() {
        TkvScroller s;
        s.Reset(155, 200);
        QList<int> pauses;
        for (int step = 1; step <= 200; ++step) {
            const TkvScrollDraw d = s.Step(TDirection::tdPingPong);
            if (d.Pause)
                pauses << d.First;
        }
        QVERIFY(pauses.size() >= 3);
        // The end pause comes at 155 - 200 = -45, where the line's end meets the right edge.
        QCOMPARE(pauses[0], -45);  // end at the right edge
        QCOMPARE(pauses[1], 0);    // start at the left edge
        QCOMPARE(pauses[2], -45);
    }

    void drags_data() {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QList<int>>("moves");
        QTest::addColumn<int>("firstX");
        QTest::addColumn<bool>("leftwards");
        const int edge = static_cast<int>(TDirection::tdEdgeToEdge);
        const int ping = static_cast<int>(TDirection::tdPingPong);
        // Dragging right by 30 and then 200 would reach 230, but the start is held at the right
        // edge, 155.
        QTest::newRow("edge: right is held at the right edge") << edge << QList<int>{30, 200} << 155 << true;
        // The net drag of -210 is more than the 200-pixel line, so it wraps to the right edge as
        // in timer steps.
        QTest::newRow("edge: gone at the left wraps") << edge << QList<int>{-150, -60} << 155 << true;
        QTest::newRow("edge: free inside") << edge << QList<int>{-20, 5} << -15 << true;
        // Held at -45 after a 100-pixel pull. The direction turns rightwards, so the next steps go
        // back towards the start.
        QTest::newRow("ping-pong: held with end at right edge") << ping << QList<int>{-100} << -45 << false;
        // -20 + 60 would be 40, held at 0 with the line's start at the left edge. The direction
        // becomes leftwards again.
        QTest::newRow("ping-pong: held with start at left edge") << ping << QList<int>{-20, 60} << 0 << true;
    }
    void drags() {
        QFETCH(int, direction);
        QFETCH(QList<int>, moves);
        QFETCH(int, firstX);
        QFETCH(bool, leftwards);
        TkvScroller s;
        s.Reset(155, 200);
        for (int dx : moves)
            s.Drag(static_cast<TDirection>(direction), dx);
        QCOMPARE(s.FirstX, firstX);
        QCOMPARE(s.Leftwards, leftwards);
    }

    // Dragging the endless ticker brings the other copy in joined to the first
    // one, in both directions.
    void endlessDragRightJoinsTheCopies() {
        TkvScroller s;
        s.Reset(155, 200);
        // Rightward drags add up to 240 and leftward ones to -340, both more than a full line, so
        // each direction wraps at least once.
        for (int dx : {7, 13, 40, 90, 60, 30}) {
            const TkvScrollDraw d = s.Drag(TDirection::tdInfinite, dx);
            QVERIFY(LongestGap(d, 155, 200) <= 1);
        }
        TkvScroller left;
        left.Reset(155, 200);
        for (int dx : {-7, -13, -40, -90, -60, -30, -100}) {
            const TkvScrollDraw d = left.Drag(TDirection::tdInfinite, dx);
            QVERIFY(LongestGap(d, 155, 200) <= 1);
        }
        // After the release the timer carries on from there without a gap.
        for (TkvScroller* scroller : {&s, &left})
            for (int step = 0; step < 1000; ++step)
                QVERIFY(LongestGap(scroller->Step(TDirection::tdInfinite), 155, 200) <= 1);
    }

    void stillTextsStandCentred_data() {
        QTest::addColumn<bool>("center");
        QTest::newRow("centred") << true;
        QTest::newRow("left-aligned") << false;
    }
    void stillTextsStandCentred() {
        QFETCH(bool, center);
        TkvRunningString r;
        MakeTitleLine(r);
        // The overlay is set on purpose to show that a still line ignores it.
        r.SetBackPicOverAlpha(EdgeOverlay(QSize(155, 15)));
        r.SetAlignCenter(center);
        r.SetText2(QStringLiteral("Doors"));
        r.SetText3(QStringLiteral(" - Riders"));
        // "Doors - Riders" fits in 155, so neither scrolling, the timer nor the hand cursor
        // starts.
        QVERIFY(!r.IsScrolling());
        QVERIFY(!r.IsScrollTimerActive());
        QCOMPARE(r.cursor().shape(), Qt::ArrowCursor);
        const int w = r.TextWidth();
        QVERIFY(w > 30 && w < 155);
        // For a centred line, the left edge of the text is (155 - w) / 2.
        const int x = center ? (155 - w) / 2 : 0;
        int leftmost = 155;
        for (int px = 0; px < 155; ++px)
            for (int y = 0; y < 15; ++y)
                if (r.Frame().pixel(px, y) != QColor(Qt::black).rgb())
                    leftmost = std::min(leftmost, px);
        // Up to 3 blank columns may come before the first inked pixel of the first letter.
        QVERIFY2(leftmost >= x && leftmost <= x + 3, qPrintable(QString::number(leftmost)));
        QCOMPARE(r.Frame().pixel(0, 0), QColor(Qt::black).rgb());  // no overlay on a still line
    }

    void longTextsScroll() {
        TkvRunningString r;
        MakeTitleLine(r);
        r.SetBackPicOverAlpha(EdgeOverlay(QSize(155, 15)));
        r.SetText3(kLong);
        // Scrolling, the timer and the hand cursor all follow from SetText3 alone, without a paint
        // or timer tick.
        QVERIFY(r.IsScrolling());  // known as soon as the text is set
        QVERIFY(r.IsScrollTimerActive());
        QCOMPARE(r.cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(QColor(r.Frame().pixel(0, 7)), QColor(Qt::red));  // the overlay lies over the ends
        r.ScrollStep();
        r.ScrollStep();
        QCOMPARE(r.Scroller().FirstX, -2);
        // A new speed keeps the timer running and leaves the position where it was.
        r.SetSpeedScroll(10);  // at once, without restarting
        QVERIFY(r.IsScrollTimerActive());
        QCOMPARE(r.Scroller().FirstX, -2);
        r.ClearTexts();
        QVERIFY(!r.IsScrolling());
        QVERIFY(!r.IsScrollTimerActive());
        QCOMPARE(r.cursor().shape(), Qt::ArrowCursor);
    }

    void timerMovesTheLine() {
        TkvRunningString r;
        MakeTitleLine(r);
        r.SetSpeedScroll(1);
        r.SetScrollDirection(TDirection::tdEdgeToEdge);
        r.SetText1(kLong);
        // QTRY_VERIFY spins the event loop, so here the real timer, not ScrollStep, moves the line
        // at least 5 pixels.
        QTRY_VERIFY(r.Scroller().FirstX <= -5);
    }

    void pingPongPausesForThreeTicks() {
        TkvRunningString r;
        MakeTitleLine(r);
        r.SetScrollDirection(TDirection::tdPingPong);
        r.SetText1(kLong);
        // The end position is where the line's right end meets the right edge, a negative number
        // for kLong.
        const int end = 155 - r.TextWidth();
        int guard = 0;
        while (!r.IsPaused() && ++guard < 10000)
            r.ScrollStep();
        QCOMPARE(r.Scroller().FirstX, end);
        // The scroll timer stops for the length of the pause.
        QVERIFY(!r.IsScrollTimerActive());
        r.PauseStep();
        r.PauseStep();
        QVERIFY(r.IsPaused());
        // The third PauseStep ends the pause and restarts the timer.
        r.PauseStep();
        QVERIFY(!r.IsPaused());
        QVERIFY(r.IsScrollTimerActive());
        // The guard keeps counting from the first loop, so the two loops together are bounded.
        while (!r.IsPaused() && ++guard < 20000)
            r.ScrollStep();
        QCOMPARE(r.Scroller().FirstX, 0);
    }

    // A new text that fits, set during a pause, must not start scrolling later.
    void restartEndsAPause() {
        TkvRunningString r;
        MakeTitleLine(r);
        r.SetScrollDirection(TDirection::tdPingPong);
        r.SetText1(kLong);
        int guard = 0;
        while (!r.IsPaused() && ++guard < 10000)
            r.ScrollStep();
        // The short text fits, so setting it must clear the pause that was running.
        r.SetText1(QStringLiteral("Short"));
        QVERIFY(!r.IsPaused());
        // These PauseSteps would end a pause and restart the timer; none may start it for a text
        // that fits.
        for (int i = 0; i < 3; ++i)
            r.PauseStep();
        QVERIFY(!r.IsScrollTimerActive());
    }

    void dragStopsScrollingUntilRelease() {
        TkvRunningString r;
        MakeTitleLine(r);
        r.SetScrollDirection(TDirection::tdEdgeToEdge);
        r.SetText1(kLong);
        r.show();
        QVERIFY(QTest::qWaitForWindowExposed(&r));
        QTest::mousePress(&r, Qt::LeftButton, {}, QPoint(100, 5));
        QVERIFY(r.IsDragging());
        // Pressing stops the timer, so only the drag moves the line.
        QVERIFY(!r.IsScrollTimerActive());
        const int before = r.Scroller().FirstX;
        SendMove(&r, 80);
        SendMove(&r, 70);
        // Moving from 100 to 80 to 70 shifts the line by the same 30 pixels leftwards.
        QCOMPARE(r.Scroller().FirstX, before - 30);
        QTest::mouseRelease(&r, Qt::LeftButton, {}, QPoint(70, 5));
        QVERIFY(!r.IsDragging());
        // Release restarts the timer from where the drag left the line.
        QVERIFY(r.IsScrollTimerActive());
    }

    void doubleClickFiresAndStartsNoDrag() {
        TkvRunningString r;
        MakeTitleLine(r);
        r.SetText1(kLong);
        r.show();
        QVERIFY(QTest::qWaitForWindowExposed(&r));
        QSignalSpy spy(&r, &TkvRunningString::OnDblClick);
        test::RealDoubleClick(&r, QPoint(50, 5));
        // One double-click signal, and the press of the second click must not have started a drag.
        QCOMPARE(spy.count(), 1);
        QVERIFY(!r.IsDragging());
        QVERIFY(r.IsScrollTimerActive());
    }

    void hidingStopsTheTimer() {
        TkvRunningString r;
        MakeTitleLine(r);
        r.SetText1(kLong);
        r.show();
        QVERIFY(r.IsScrollTimerActive());
        r.hide();
        QVERIFY(!r.IsScrollTimerActive());
        // Showing again restarts the timer only while the text still scrolls.
        r.show();
        QVERIFY(r.IsScrollTimerActive());
        r.SetText1(QStringLiteral("Short"));
        r.hide();
        r.show();
        // After a text that fits, showing again leaves the timer off.
        QVERIFY(!r.IsScrollTimerActive());
    }

    void settingPingPongGoesBackToTheStart() {
        TkvRunningString r;
        MakeTitleLine(r);
        r.SetText1(kLong);
        for (int i = 0; i < 10; ++i)
            r.ScrollStep();
        QCOMPARE(r.Scroller().FirstX, -10);
        // Switching to ping-pong puts the line back at its start and heads it left, wherever the
        // line was.
        r.SetScrollDirection(TDirection::tdPingPong);
        QCOMPARE(r.Scroller().FirstX, 0);
        QVERIFY(r.Scroller().Leftwards);
    }
};

QTEST_MAIN(RunningStringTest)
#include "runningstring_qtest.moc"
