// SPDX-License-Identifier: GPL-3.0-or-later
// TkvLevel: share of the bar lit per percent, falling bar and peak, layers,
// both orientations.
#include "controls/kvColor.h"
#include "controls/kvLevel.h"

#include "control_test_util.h"

#include <QtTest>

using namespace tb;

namespace {

// The player's meters: 155 x 7, horizontal, bar falls 8, peak 1, segments 2 + 1.
void MakePlayerMeter(TkvLevel& m) {
    // 155 pixels of lit length at 100 %, with the bar falling 8 and the peak 1 per frame. The
    // inactive bar is hidden so unlit pixels equal the background layer.
    m.resize(155, 7);
    m.SetSpeedPeakFall(1);
    m.SetSpeedLineFall(8);
    m.SetShowInactive(false);
}

// Lit pixels from the start of the bar (left or bottom), read on the frame.
int LitLength(const TkvLevel& m) {
    // Horizontal meters are read along row 3 (the middle of a 7-high meter) from x 0 rightwards.
    // Vertical meters are read up column 0 from the bottom row.
    if (m.Orientation() == TOrientation::Horizontal)
        return test::LitRun(m.Frame(), m.BackgroundLayer(), QPoint(0, 3), QPoint(1, 0));
    return test::LitRun(m.Frame(), m.BackgroundLayer(), QPoint(0, m.height() - 1), QPoint(0, -1));
}

}  // namespace

class LevelTest : public QObject {
    Q_OBJECT

private slots:
    void defaults() {
        TkvLevel m;
        QCOMPARE(m.size(), QSize(140, 12));
        QCOMPARE(m.Orientation(), TOrientation::Horizontal);
        QCOMPARE(m.SpeedLineFall(), 5);
        QCOMPARE(m.SpeedPeakFall(), 1);
        QCOMPARE(m.PeakColor(), QColor(Qt::white));
        QCOMPARE(m.InactiveMidColor(), ColorFromRgbValue(0x005B5B));
        // Out-of-range values are clamped, not rejected: a negative fall speed becomes 0, and
        // segment height and space become at least 1.
        m.SetSpeedLineFall(-4);
        m.SetHeightSegment(0);
        m.SetSpaceSegment(-1);
        QCOMPARE(m.SpeedLineFall(), 0);
        QCOMPARE(m.HeightSegment(), 1);
        QCOMPARE(m.SpaceSegment(), 1);
    }

    void lightsItsShare_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("lit");
        // Lit length is percent * length / 100 with halves rounded to even. For example, 77.5
        // gives 78, 2.5 gives 2, and both 3.5 rows give 4.
        QTest::newRow("155 wide, 50 % (77.5 -> 78)") << QSize(155, 7) << false << 50 << 78;
        QTest::newRow("155 wide, 100 % lights all") << QSize(155, 7) << false << 100 << 155;
        QTest::newRow("155 wide, 1 %") << QSize(155, 7) << false << 1 << 2;
        QTest::newRow("155 wide, 0 %") << QSize(155, 7) << false << 0 << 0;
        QTest::newRow("10 wide, 25 % (2.5 -> 2)") << QSize(10, 7) << false << 25 << 2;
        QTest::newRow("7 high, 50 % (3.5 -> 4)") << QSize(12, 7) << true << 50 << 4;
        QTest::newRow("7 high, 100 %") << QSize(12, 7) << true << 100 << 7;
        QTest::newRow("10 high, 35 % (3.5 -> 4)") << QSize(12, 10) << true << 35 << 4;
        // 130 % would be 201.5 pixels; the bar stops at the full 155.
        QTest::newRow("over 100 % stays inside") << QSize(155, 7) << false << 130 << 155;
    }
    void lightsItsShare() {
        QFETCH(QSize, size);
        QFETCH(bool, vertical);
        QFETCH(int, percent);
        QFETCH(int, lit);
        TkvLevel m;
        m.resize(size);
        m.SetShowPeaks(false);
        m.SetOrientation(vertical ? TOrientation::Vertical : TOrientation::Horizontal);
        m.SetLevel(percent);
        QCOMPARE(LitLength(m), lit);
        QCOMPARE(m.Frame().size(), size);
    }

    void barAndPeakFall() {
        TkvLevel m;
        MakePlayerMeter(m);
        // Level 50 lights 78, and the next zeros fall 8 per frame to 70 and 62. Level 60 jumps
        // straight to 93. Level 10 would light only 16 (15.5 rounded to even), so the bar keeps
        // falling to 85 and 77.
        const QList<int> levels = {50, 0, 0, 60, 10, 10};
        const QList<int> lines = {78, 70, 62, 93, 85, 77};
        // The peak holds the highest line and then drops 1 per frame: 78, 77, 76, then 93, 92, 91.
        const QList<int> peaks = {78, 77, 76, 93, 92, 91};
        const QRgb white = QColor(Qt::white).rgb();
        for (int k = 0; k < levels.size(); ++k) {
            m.SetLevel(levels[k]);
            QCOMPARE(m.Line(), lines[k]);
            QCOMPARE(m.Peak(), peaks[k]);
            // The peak mark is the column at x = peak, just past the last lit pixel, drawn over
            // all 7 rows.
            for (int y = 0; y < 7; ++y)
                QCOMPARE(m.Frame().pixel(peaks[k], y), white);  // the peak mark, top to bottom
        }
    }

    void peakColourAndShowPeaksRedrawWithoutRebuild() {
        TkvLevel m;
        MakePlayerMeter(m);
        m.SetLevel(80);
        // 80 % of 155 is exactly 124.
        QCOMPARE(m.Line(), 124);
        m.SetPeakColor(QColor(Qt::blue));
        QCOMPARE(m.Line(), 116);  // one frame at level 0: falling, not reset
        QCOMPARE(m.Peak(), 123);
        // The peak is drawn in the new colour at once, at x 123 after one frame of falling.
        QCOMPARE(m.Frame().pixel(123, 0), QColor(Qt::blue).rgb());
        m.SetShowPeaks(false);
        QCOMPARE(m.Line(), 108);
        m.SetActiveMaxColor(QColor(Qt::magenta));  // a look colour rebuilds
        QCOMPARE(m.Line(), 0);
    }

    // The gradient runs from the min colour (green) where the bar starts to the max colour (red)
    // at its far end. A vertical bar therefore has red at the top row and green at the bottom.
    void gradientRunsFromMinAtTheStart() {
        TkvLevel h;
        MakePlayerMeter(h);
        QCOMPARE(QColor(h.LevelPicture().pixel(0, 3)), QColor(0, 255, 0));
        QCOMPARE(QColor(h.LevelPicture().pixel(154, 3)), QColor(255, 0, 0));
        TkvLevel v;
        v.resize(12, 40);
        v.SetOrientation(TOrientation::Vertical);
        QCOMPARE(QColor(v.LevelPicture().pixel(5, 0)), QColor(255, 0, 0));
        QCOMPARE(QColor(v.LevelPicture().pixel(5, 39)), QColor(0, 255, 0));
    }

    // Segments 2 wide with 1 between; unlike the spectrum a gap comes first.
    void segmentGapsStartAtTheEdge() {
        TkvLevel h;
        MakePlayerMeter(h);
        h.SetShowSegments(true);
        h.SetHeightSegment(2);
        h.SetSpaceSegment(1);
        const QRgb back = QColor(Qt::black).rgb();
        // Gaps fall on x 0, 3, 6 and 9; segments cover x 1-2, 4-5 and so on.
        for (int x = 0; x < 12; ++x)
            QCOMPARE(h.LevelPicture().pixel(x, 3) == back, x % 3 == 0);
        TkvLevel v;
        v.resize(12, 7);
        v.SetOrientation(TOrientation::Vertical);
        v.SetShowSegments(true);
        // The vertical meter keeps its default segment sizes and still expects gaps on rows 0, 3
        // and 6, counted from the top.
        for (int y = 0; y < 7; ++y)
            QCOMPARE(v.LevelPicture().pixel(4, y) == back, y % 3 == 0);
    }

    void inactiveBarUnderTheLitOne() {
        TkvLevel m;
        MakePlayerMeter(m);
        m.SetShowInactive(true);
        m.SetShowPeaks(false);
        m.SetLevel(50);
        // At level 50 the lit run ends at x 77. x 10 shows the active gradient's green, and x 100
        // shows the background layer, which now holds the inactive bar rather than plain black.
        QCOMPARE(QColor(m.Frame().pixel(10, 3)), QColor(0, 255, 0));
        QCOMPARE(QColor(m.Frame().pixel(100, 3)), m.BackgroundLayer().pixelColor(100, 3));
        QVERIFY(QColor(m.Frame().pixel(100, 3)) != QColor(Qt::black));
    }

    // A repaint no SetLevel asked for draws a frame at level 0: the bar falls.
    void unfedMeterFallsOnRepaint() {
        QWidget parent;
        parent.resize(200, 30);
        auto* m = new TkvLevel(&parent);
        MakePlayerMeter(*m);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        m->SetLevel(50);
        m->repaint();  // shows the frame SetLevel drew
        QCOMPARE(m->Line(), 78);
        // Each unrequested repaint is another level-0 frame: 78, 70, 62, falling 8 each time.
        m->repaint();
        QCOMPARE(m->Line(), 70);
        m->repaint();
        QCOMPARE(m->Line(), 62);
    }

    void tinySizesDrawNothingAndKeepGoing() {
        // Empty, one-pixel and segment-smaller sizes, fed levels below 0 and above 100, must
        // neither fail nor leave a negative line.
        for (const QSize size : {QSize(0, 0), QSize(1, 1), QSize(3, 2)}) {
            for (const TOrientation o : {TOrientation::Horizontal, TOrientation::Vertical}) {
                TkvLevel m;
                m.resize(size);
                m.SetOrientation(o);
                m.SetShowSegments(true);
                m.SetLevel(100);
                m.SetLevel(-20);
                m.SetLevel(250);
                QVERIFY(m.Line() >= 0);
            }
        }
    }

    void backPictureIsTheBackground() {
        TkvLevel m;
        MakePlayerMeter(m);
        // The picture has the meter's own 155 x 7 size, so x 154 of the frame maps onto it. Level
        // 10 lights only 16 pixels, so x 154 is unlit.
        QImage picture(155, 7, QImage::Format_RGB32);
        picture.fill(QColor(40, 50, 60));
        m.SetBackPicture(picture);
        m.SetShowPeaks(false);
        m.SetLevel(10);
        QCOMPARE(QColor(m.Frame().pixel(154, 0)), QColor(40, 50, 60));
    }
};

QTEST_MAIN(LevelTest)
#include "level_qtest.moc"
