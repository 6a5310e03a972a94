// SPDX-License-Identifier: GPL-3.0-or-later
// TkvSpectrum: prepared layers, bar and peak movement, clamping and repaints.
#include "controls/kvColor.h"
#include "controls/kvSpectrum.h"

#include "control_test_util.h"

#include <QtTest>

using namespace tb;

namespace {

// The player's analyser: 155 x 21, 26 columns 4 wide with 2 between.
void MakePlayerSpectrum(TkvSpectrum& s) {
    // 26 columns of 4 with 2 between span 26 * 4 + 25 * 2 = 154 pixels, leaving x 154 outside
    // every column.
    s.resize(155, 21);
    s.SetColumnCount(26);
    s.SetColumnWidth(4);
    s.SetSpace(2);
    s.SetSpeedPeakFall(1);
    s.SetSpeedLineFall(3);
    s.SetPeakColor(ColorFromRgbValue(0xC0C0C0));
    s.SetShowInactive(false);
}

// Column i starts at i * (4 + 2) in the player layout.
int ColumnX(int i) { return i * 6; }

// Rows lit at the bottom of a column (pixels that differ from the background layer).
int LitRows(const TkvSpectrum& s, int column) {
    // Counts lit rows up column i's leftmost x from the bottom row.
    return test::LitRun(s.Frame(), s.BackgroundLayer(), QPoint(ColumnX(column), s.height() - 1), QPoint(0, -1));
}

}  // namespace

class SpectrumTest : public QObject {
    Q_OBJECT

private slots:
    void defaults() {
        TkvSpectrum s;
        QCOMPARE(s.size(), QSize(227, 50));
        QCOMPARE(s.ColumnCount(), 25);
        QCOMPARE(s.ColumnWidth(), 7);
        QCOMPARE(s.Space(), 2);
        QCOMPARE(s.SpeedPeakFall(), 1);
        QCOMPARE(s.SpeedLineFall(), 5);
        QCOMPARE(s.ShowSegments(), false);
        QCOMPARE(s.HeightSegment(), 2);
        QCOMPARE(s.SpaceSegment(), 1);
        QCOMPARE(s.BackColor(), QColor(Qt::black));
        QCOMPARE(s.PeakColor(), QColor(Qt::white));
        QCOMPARE(s.ActiveMaxColor(), QColor(255, 0, 0));
        QCOMPARE(s.ActiveMidColor(), QColor(255, 255, 0));
        QCOMPARE(s.ActiveMinColor(), QColor(0, 255, 0));
        QCOMPARE(s.InactiveMaxColor(), QColor(0x55, 0, 0));
        QCOMPARE(s.InactiveMidColor(), QColor(0x5B, 0x5B, 0));
        QCOMPARE(s.InactiveMinColor(), QColor(0, 0x4F, 0));
        QVERIFY(s.ShowPeaks());
        QVERIFY(s.ShowInactive());
        QVERIFY(s.StretchPicture());
    }

    void clampsProperties_data() {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        // Counts outside 1..2048 are refused, not clamped: 0 and 3000 both leave the default 25,
        // while 2048 and 1 are kept.
        QTest::newRow("ColumnCount 0") << QByteArray("ColumnCount") << 0 << 25;
        QTest::newRow("ColumnCount 3000") << QByteArray("ColumnCount") << 3000 << 25;
        QTest::newRow("ColumnCount 2048") << QByteArray("ColumnCount") << 2048 << 2048;
        QTest::newRow("ColumnCount 1") << QByteArray("ColumnCount") << 1 << 1;
        QTest::newRow("ColumnWidth 0") << QByteArray("ColumnWidth") << 0 << 1;
        // Space is stored as given even when negative; other sizes and speeds are clamped to 1 or
        // 0.
        QTest::newRow("Space -3 kept") << QByteArray("Space") << -3 << -3;
        QTest::newRow("SpeedPeakFall -1") << QByteArray("SpeedPeakFall") << -1 << 0;
        QTest::newRow("SpeedLineFall -5") << QByteArray("SpeedLineFall") << -5 << 0;
        QTest::newRow("HeightSegment 0") << QByteArray("HeightSegment") << 0 << 1;
        QTest::newRow("SpaceSegment -2") << QByteArray("SpaceSegment") << -2 << 1;
    }
    void clampsProperties() {
        QFETCH(QByteArray, property);
        QFETCH(int, value);
        QFETCH(int, stored);
        TkvSpectrum s;
        // setProperty returns true only for declared properties, so each name here must be a
        // property of the control.
        QVERIFY(s.setProperty(property.constData(), value));
        QCOMPARE(s.property(property.constData()).toInt(), stored);
        // The column list is resized to the stored count.
        if (property == "ColumnCount")
            QCOMPARE(static_cast<int>(s.Columns().size()), stored);
    }

    void columnCountKeepsValues() {
        TkvSpectrum s;
        // Values survive a change of column count. New columns start at 0, and shrinking keeps the
        // first ones.
        s.Columns()[3].Value = 17;
        s.SetColumnCount(40);
        QCOMPARE(s.Columns()[3].Value, 17);
        QCOMPARE(s.Columns()[39].Value, 0);
        s.SetColumnCount(5);
        QCOMPARE(s.Columns()[3].Value, 17);
    }

    // All values and peaks at 0: the background with a peak line on the
    // bottom row of every column.
    void silenceShowsPeakLinesOnTheBottomRow() {
        TkvSpectrum s;
        MakePlayerSpectrum(s);
        s.UpdateColumns();
        const QImage& f = s.Frame();
        const QRgb peak = QColor(192, 192, 192).rgb();
        for (int x = 0; x < 155; ++x) {
            // x % 6 below 4 is inside a column. For example, x 150 to 153 is column 25 and x 154
            // is past it.
            const bool inColumn = x % 6 < 4;
            QCOMPARE(f.pixel(x, 20) == peak, inColumn);
            for (int y = 0; y < 20; ++y)
                QCOMPARE(f.pixel(x, y), s.BackgroundLayer().pixel(x, y));
        }
    }

    void barFallsAndJumps_data() {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QList<int>>("lines");
        // With a fall speed of 3 the bar drops 3 per frame from 15 to 0 and then stays at 0.
        QTest::newRow("falls by 3 from 15") << QList<int>{15, 0, 0, 0, 0, 0, 0} << QList<int>{15, 12, 9, 6, 3, 0, 0};
        // A value above the falling bar shows at once: 14 after 12. 2 is below 14 - 3, so the bar
        // falls to 11.
        QTest::newRow("jumps up at once") << QList<int>{15, 0, 14, 2} << QList<int>{15, 12, 14, 11};
        // Values above 21 rows are cut to 21, and the line then shows 20 because the top row stays
        // unlit. Falling starts from 20: 17.
        QTest::newRow("above the height") << QList<int>{40, 21, 0} << QList<int>{20, 20, 17};
        // The line may go to -1 for one frame (2 - 3) before the next frame settles on 0. The
        // lit-row check counts 0 for it.
        QTest::newRow("falls below zero once") << QList<int>{2, 0, 0} << QList<int>{2, -1, 0};
    }
    void barFallsAndJumps() {
        QFETCH(QList<int>, values);
        QFETCH(QList<int>, lines);
        TkvSpectrum s;
        MakePlayerSpectrum(s);
        s.SetShowPeaks(false);
        for (int k = 0; k < values.size(); ++k) {
            s.Columns()[5].Value = values[k];
            s.UpdateColumns();
            QCOMPARE(s.Columns()[5].Line, lines[k]);
            QCOMPARE(LitRows(s, 5), qMax(0, lines[k]));
            QVERIFY(s.Columns()[5].Value <= 21);
        }
    }

    void fullScaleLeavesTopRowUnlit() {
        TkvSpectrum s;
        MakePlayerSpectrum(s);
        s.SetShowPeaks(false);
        s.Columns()[0].Value = 100;
        s.UpdateColumns();
        // The stored value itself is cut to the control's height of 21.
        QCOMPARE(s.Columns()[0].Value, 21);
        QCOMPARE(s.Frame().pixel(0, 0), s.BackgroundLayer().pixel(0, 0));
        // Row 0 keeps the background while row 1 already shows the column picture.
        QCOMPARE(s.Frame().pixel(0, 1), s.ColumnPicture().pixel(0, 1));
    }

    void peakHoldsThenFalls() {
        TkvSpectrum s;
        MakePlayerSpectrum(s);
        const QList<int> values = {10, 4, 4, 12, 0, 0};
        // The peak takes any higher value and otherwise falls 1 per frame: 10, 9, 8, then 12, 11,
        // 10.
        const QList<int> peaks = {10, 9, 8, 12, 11, 10};
        const QRgb peak = QColor(192, 192, 192).rgb();
        for (int k = 0; k < values.size(); ++k) {
            s.Columns()[2].Value = values[k];
            s.UpdateColumns();
            QCOMPARE(s.Columns()[2].Peak, peaks[k]);
            // The peak for value p is drawn on row 21 - p, across the column from its first to its
            // last pixel (x and x + 3).
            QCOMPARE(s.Frame().pixel(ColumnX(2), 21 - peaks[k]), peak);
            QCOMPARE(s.Frame().pixel(ColumnX(2) + 3, 21 - peaks[k]), peak);
        }
    }

    void hiddenPeaksNeitherMoveNorShow() {
        TkvSpectrum s;
        MakePlayerSpectrum(s);
        s.SetShowPeaks(false);
        s.Columns()[1].Value = 10;
        s.UpdateColumns();
        // With peaks off the peak is neither raised by the value 10 nor drawn.
        QCOMPARE(s.Columns()[1].Peak, 0);
        const QRgb peak = QColor(192, 192, 192).rgb();
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 155; ++x)
                QVERIFY(s.Frame().pixel(x, y) != peak);
    }

    // 21 rows, segments 1 high with 1 between: gaps on rows 2, 4, ... 20.
    void segmentGaps() {
        TkvSpectrum s;
        MakePlayerSpectrum(s);
        s.SetShowSegments(true);
        s.SetHeightSegment(1);
        s.SetSpaceSegment(1);
        const QRgb back = QColor(Qt::black).rgb();
        for (int y = 0; y < 21; ++y) {
            // Row 0 and row 1 are not gaps in the column picture; row 0 only stays dark in frames
            // because full scale leaves it unlit.
            const bool gap = y >= 2 && y % 2 == 0;
            QCOMPARE(s.ColumnPicture().pixel(0, y) == back, gap);
        }
        s.SetShowPeaks(false);
        s.Columns()[0].Value = 21;
        s.UpdateColumns();
        // Segment gaps stay black inside a lit bar, so rows 2 and 0 are black while rows 1 and 3
        // are lit.
        QCOMPARE(s.Frame().pixel(0, 0), back);  // top row left unlit at full scale
        QVERIFY(s.Frame().pixel(0, 1) != back);
        QCOMPARE(s.Frame().pixel(0, 2), back);
        QVERIFY(s.Frame().pixel(0, 3) != back);
    }

    void inactiveColumnsAndPictureMakeTheBackground() {
        TkvSpectrum s;
        MakePlayerSpectrum(s);
        // A 10 x 10 picture is stretched over the whole 155 x 21 control, so even its far corner
        // shows the picture's colour.
        QImage picture(10, 10, QImage::Format_RGB32);
        picture.fill(QColor(20, 30, 40));
        s.SetBackPicture(picture);
        s.SetShowInactive(true);
        const QImage& back = s.BackgroundLayer();
        QCOMPARE(QColor(back.pixel(4, 10)), QColor(20, 30, 40));     // the space between columns
        QCOMPARE(QColor(back.pixel(154, 20)), QColor(20, 30, 40));   // stretched over the whole control
        QCOMPARE(QColor(back.pixel(0, 0)), QColor(0x55, 0, 0));      // inactive max at the top
        QCOMPARE(QColor(back.pixel(0, 20)), QColor(0, 0x4F, 0));     // inactive min at the bottom
        // Without stretching, the picture covers only its own 10 x 10, and the rest shows
        // BackColor.
        s.SetStretchPicture(false);
        QCOMPARE(QColor(s.BackgroundLayer().pixel(154, 20)), QColor(Qt::black));
    }

    // With a negative Space the columns overlap; each column is drawn whole and
    // its unlit part covers the neighbour drawn before it.
    void overlappingColumnsCoverTheirLeftNeighbour() {
        TkvSpectrum s;
        MakePlayerSpectrum(s);
        s.SetShowPeaks(false);
        s.SetSpace(-2);  // column 1 starts at x 2, inside column 0
        s.Columns()[0].Value = 21;
        s.Columns()[1].Value = 0;
        s.UpdateColumns();
        // Column 0 spans x 0 to 3 and column 1 spans x 2 to 5. Column 1 is drawn later, so its
        // unlit rows replace column 0's lit pixels at x 2 and 3, while x 1 stays lit.
        QVERIFY(s.Frame().pixel(1, 10) != s.BackgroundLayer().pixel(1, 10));
        QCOMPARE(s.Frame().pixel(2, 10), s.BackgroundLayer().pixel(2, 10));
        QCOMPARE(s.Frame().pixel(3, 10), s.BackgroundLayer().pixel(3, 10));
    }

    void columnsPastTheRightEdgeAreClipped() {
        TkvSpectrum s;
        MakePlayerSpectrum(s);
        // 40 columns of 6 would need 240 pixels; those starting past x 154 are cut off, not moved.
        s.SetColumnCount(40);
        for (auto& c : s.Columns())
            c.Value = 21;
        s.UpdateColumns();
        // Bars are still computed for columns that are not seen.
        QCOMPARE(s.Columns()[39].Line, 20);
        QCOMPARE(s.Frame().size(), QSize(155, 21));
    }

    // A repaint the control did not ask for restarts bars and peaks from 0; the
    // repaint that shows an UpdateColumns frame does not.
    void windowRepaintResetsBars() {
        QWidget parent;
        parent.resize(200, 60);
        auto* s = new TkvSpectrum(&parent);
        MakePlayerSpectrum(*s);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        s->Columns()[0].Value = 15;
        s->UpdateColumns();
        s->Columns()[0].Value = 0;
        s->UpdateColumns();
        s->repaint();  // shows the frame UpdateColumns drew
        QCOMPARE(s->Columns()[0].Line, 12);
        // After 15 and one 0, the bar has fallen 3 to 12 and the peak 1 to 14.
        QCOMPARE(s->Columns()[0].Peak, 14);
        s->repaint();  // any other repaint: bar and peak restart from the value 0
        QCOMPARE(s->Columns()[0].Line, 0);
        QCOMPARE(s->Columns()[0].Peak, 0);
        s->Columns()[0].Value = 9;
        s->repaint();  // and rise again with the next values
        // The bar rises straight to the new value at the next repaint, with no UpdateColumns.
        QCOMPARE(s->Columns()[0].Line, 9);
    }

    void tinySizesDrawNothingAndKeepGoing_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("0 x 0") << QSize(0, 0);
        QTest::newRow("1 x 1") << QSize(1, 1);
        QTest::newRow("3 high") << QSize(40, 3);
    }
    void tinySizesDrawNothingAndKeepGoing() {
        QFETCH(QSize, size);
        TkvSpectrum s;
        s.resize(size);
        s.SetShowSegments(true);
        // Each value is 50, well above any of these heights, so the clamp shows in the check
        // below.
        for (auto& c : s.Columns())
            c.Value = 50;
        s.UpdateColumns();
        s.UpdateColumns();
        // A 0 x 0 control gets an empty frame; other tiny sizes keep their own size even when
        // nothing fits.
        QCOMPARE(s.Frame().size(), size.isEmpty() ? QSize(0, 0) : size);
        // Values are clamped to the height even when the control is too small to draw.
        QCOMPARE(s.Columns()[0].Value, size.height());
    }

    void resizeRebuilds() {
        TkvSpectrum s;
        MakePlayerSpectrum(s);
        s.Columns()[0].Value = 10;
        s.UpdateColumns();
        // A resize rebuilds the layers, so the next frame and the column picture take the new 100
        // x 30.
        s.resize(100, 30);
        s.UpdateColumns();
        QCOMPARE(s.Frame().size(), QSize(100, 30));
        QCOMPARE(s.ColumnPicture().height(), 30);
    }

    void clickAndDoubleClick() {
        TkvSpectrum s;
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QSignalSpy clicks(&s, &TkvSpectrum::OnClick);
        QSignalSpy doubles(&s, &TkvSpectrum::OnDblClick);
        // A single click emits OnClick at once and no double click.
        QTest::mouseClick(&s, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        test::RealDoubleClick(&s, QPoint(20, 8));
        QCOMPARE(doubles.count(), 1);
        QCOMPARE(clicks.count(), 2);  // the double click's first click, not its second
    }
};

QTEST_MAIN(SpectrumTest)
#include "spectrum_qtest.moc"
