// SPDX-License-Identifier: GPL-3.0-or-later
// TkvLed: glyph cells, composed width, recolouring of the strip and the
// transparent and opaque looks.
#include "controls/kvLed.h"

#include "control_test_util.h"

#include <QPainter>
#include <QtTest>

using namespace tb;

namespace {

// The strip's background colour; the transparent test counts magenta-like pixels on screen and
// expects none of it to reach the parent.
const QColor kMagenta(255, 0, 255);
const QColor kMarker(255, 0, 0);  // a red pixel of the strip that is no segment

// A digit strip like the program's: 13 glyphs of 11 x 17, white segments on
// magenta. Glyph g has a bar of g + 1 rows at its column 5; glyph 0 also has
// segment pixels at (0, 1) .. (0, 5); the colon two dots, the minus a line.
QImage MakeStrip() {
    // 143 columns is 13 glyph cells of 11 pixels each, and the 17 rows match the height every
    // composed image is checked against.
    QImage strip(143, 17, QImage::Format_RGB32);
    strip.fill(kMagenta);
    // Only glyphs 0 to 9 get a bar: glyph g lights column g * 11 + 5 from row 2 to row g + 2. For
    // example, glyph 3 lights x 38, rows 2 to 5, so no two digits share the same pixels.
    for (int g = 0; g < 10; ++g)
        for (int y = 0; y <= g; ++y)
            strip.setPixelColor(g * 11 + 5, y + 2, Qt::white);
    // These extra pixels of glyph 0 make the white pixel at (0, 4) that the colour tests read.
    for (int y = 1; y <= 5; ++y)
        strip.setPixelColor(0, y, Qt::white);
    // Glyph 10 (x 110 to 120) gets two single pixels on rows 5 and 11. Glyph 12 is left all
    // magenta.
    strip.setPixelColor(10 * 11 + 5, 5, Qt::white);
    strip.setPixelColor(10 * 11 + 5, 11, Qt::white);
    // Glyph 11 gets a row-8 line from x 123 to 129.
    for (int x = 2; x < 9; ++x)
        strip.setPixelColor(11 * 11 + x, 8, Qt::white);
    // x 142 is the 11th column of glyph 12, which CellShows never compares. The marker therefore
    // matters only to the recolouring test.
    strip.setPixelColor(142, 0, kMarker);
    return strip;
}

// True when cell `cell` of `composed` shows glyph `glyph` of `strip`.
bool CellShows(const QImage& composed, int cell, const QImage& strip, int glyph) {
    // Only columns 0 to 9 of each 11-wide cell are compared. For example, cell 2 is read at x 22
    // to 31 of the composed image against x 33 to 42 of the strip for glyph 3.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 10; ++x)
            if (composed.pixel(cell * 11 + x, y) != strip.pixel(glyph * 11 + x, y))
                return false;
    return true;
}

}  // namespace

class LedTest : public QObject {
    Q_OBJECT

private slots:
    void composesCells_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("cells");
        QTest::addColumn<int>("width");
        const int colon = TkvLed::kGlyphColon, minus = TkvLed::kGlyphMinus, blank = TkvLed::kGlyphBlank;
        // Six cells of 11 pixels, less one trailing column, give 65 (6 * 11 - 1). A text without a
        // minus gets a blank lead cell.
        QTest::newRow("03:25") << "03:25" << QList<int>{blank, 0, 3, colon, 2, 5} << 65;
        // The minus takes the lead cell in place of the blank, so the width is the same as
        // "03:25".
        QTest::newRow("-03:25") << "-03:25" << QList<int>{minus, 0, 3, colon, 2, 5} << 65;
        QTest::newRow("minus alone") << "-" << QList<int>{minus} << 10;
        QTest::newRow("12:34:56") << "12:34:56" << QList<int>{blank, 1, 2, colon, 3, 4, colon, 5, 6} << 98;
        QTest::newRow("-1:02:03") << "-1:02:03" << QList<int>{minus, 1, colon, 0, 2, colon, 0, 3} << 87;
        // Surrounding spaces are trimmed, leaving the lead cell plus "7": 2 * 11 - 1 = 21.
        QTest::newRow("blanks trimmed") << "  7 " << QList<int>{blank, 7} << 21;
        // The 'a' adds no cell, yet the expected width 43 is 4 * 11 - 1. The row thus expects
        // width to count every character of the trimmed text plus the lead cell.
        QTest::newRow("other characters skipped") << "1a2" << QList<int>{blank, 1, 2} << 43;
        // No cells at all, but the expected width is still one cell's 10 pixels.
        QTest::newRow("empty") << "" << QList<int>{} << 10;
        // Eleven slots would be 120 pixels. Both the cells and the width stop at nine cells (98),
        // and the last digits are dropped.
        QTest::newRow("too long: nine cells") << "123:45:678"
                                              << QList<int>{blank, 1, 2, 3, colon, 4, 5, colon, 6} << 98;
    }
    void composesCells() {
        QFETCH(QString, text);
        QFETCH(QList<int>, cells);
        QFETCH(int, width);
        QCOMPARE(TkvLed::ComposeCells(text), cells);
        QCOMPARE(TkvLed::ComposedWidth(text), width);
        TkvLed led;
        const QImage strip = MakeStrip();
        led.SetPicture(strip);
        led.SetText(text);
        QCOMPARE(led.ComposedImage().width(), width);
        QCOMPARE(led.ComposedImage().height(), 17);
        // Cells are checked only for non-empty texts; for the empty row only the 10 x 17 size is
        // compared.
        if (!text.trimmed().isEmpty())
            for (int c = 0; c < cells.size(); ++c)
                QVERIFY2(CellShows(led.ComposedImage(), c, strip, cells[c]), qPrintable(QString::number(c)));
    }

    // Setting the text that is already shown must not draw again. A changed text draws exactly
    // once, as read from DrawCount.
    void sameTextDrawsOnce() {
        TkvLed led;
        led.SetPicture(MakeStrip());
        led.SetText(QStringLiteral("03:25"));
        const quint64 drawn = led.DrawCount();
        led.SetText(QStringLiteral("03:25"));
        QCOMPARE(led.DrawCount(), drawn);
        led.SetText(QStringLiteral("03:26"));
        QCOMPARE(led.DrawCount(), drawn + 1);
    }

    // White to red turns every white pixel red; red to green turns exactly
    // those pixels green (not the strip's own red marker).
    void recoloursSegmentPixels() {
        TkvLed led;
        const QImage original = MakeStrip();
        led.SetPicture(original);
        led.SetColor(QColor(Qt::red));
        QImage strip = led.Picture();
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 143; ++x) {
                const QColor was = original.pixelColor(x, y);
                QCOMPARE(strip.pixelColor(x, y), was == QColor(Qt::white) ? QColor(Qt::red) : was);
            }
        // The strip's red marker is never turned green, so the second recolour must pick pixels by
        // where the strip's segments were, not by which pixels are now red.
        led.SetColor(QColor(Qt::green));
        strip = led.Picture();
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 143; ++x) {
                const QColor was = original.pixelColor(x, y);
                QCOMPARE(strip.pixelColor(x, y), was == QColor(Qt::white) ? QColor(Qt::green) : was);
            }
        QCOMPARE(strip.pixelColor(142, 0), kMarker);
    }

    // Black is already the default colour, yet setting it still recolours. The first SetColor is
    // applied even when it equals the current value.
    void firstColourAppliesEvenWhenBlack() {
        TkvLed led;
        QCOMPARE(led.Color(), QColor(Qt::black));
        led.SetPicture(MakeStrip());
        QCOMPARE(led.Picture().pixelColor(0, 4), QColor(Qt::white));  // the strip's own colour until set
        led.SetColor(QColor(Qt::black));
        QCOMPARE(led.Picture().pixelColor(0, 4), QColor(Qt::black));
    }

    // A colour set while no strip exists is applied to the strip when it arrives.
    void colourSetBeforeTheStripApplies() {
        TkvLed led;
        led.SetColor(QColor(0x80, 0xFF, 0x00));
        led.SetPicture(MakeStrip());
        QCOMPARE(led.Picture().pixelColor(0, 4), QColor(0x80, 0xFF, 0x00));
    }

    // The composed image keeps its natural 65 x 17 size, while the frame takes the control's 59 x
    // 15. Scaling therefore happens between the composed image and the frame.
    void glyphsScaleToTheControl() {
        TkvLed led;
        led.resize(59, 15);
        led.SetPicture(MakeStrip());
        led.SetText(QStringLiteral("03:25"));
        QCOMPARE(led.ComposedImage().width(), 65);
        QCOMPARE(led.Frame().size(), QSize(59, 15));
    }

    void opaqueEmptyTextFillsWithTheStripColour() {
        TkvLed led;
        led.SetPicture(MakeStrip());
        led.SetColor(QColor(Qt::cyan));
        // Going through a non-empty text makes the empty text a change, which sameTextDrawsOnce
        // shows is what leads to a draw.
        led.SetText(QStringLiteral("1"));
        led.SetText(QString());
        QCOMPARE(led.Frame().pixelColor(40, 8), QColor(Qt::cyan));  // the colour of pixel (0, 1)
    }

    // Transparent: the magenta background is left out, so the parent shows
    // between the glyphs; an empty text shows the parent alone.
    void transparentShowsTheParent() {
        // A parent filled with one known colour, so any pixel that differs from it was drawn by
        // the LED.
        QWidget parent;
        parent.resize(120, 30);
        parent.setAutoFillBackground(true);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, QColor(20, 40, 90));
        parent.setPalette(pal);
        auto* led = new TkvLed(&parent);
        // 98 wide is exactly nine cells (9 * 11 - 1), the widest composed image.
        led->setGeometry(10, 5, 98, 17);
        led->SetPicture(MakeStrip());
        led->SetTransparent(true);
        led->SetColor(QColor(Qt::yellow));
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));

        // With no text yet, the LED's whole rectangle at (10, 5) must show the parent's colour.
        QImage shot = parent.grab().toImage();
        for (int y = 5; y < 22; ++y)
            for (int x = 10; x < 108; ++x)
                QCOMPARE(shot.pixelColor(x, y), QColor(20, 40, 90));

        led->SetText(QStringLiteral("88:88"));
        shot = parent.grab().toImage();
        int yellow = 0, magenta = 0, back = 0;
        for (int y = 5; y < 22; ++y)
            for (int x = 10; x < 108; ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Loose colour ranges are used because scaling and blending may alter exact yellow
                // or magenta values. Magenta must be absent, while both yellow and the parent must
                // show.
                yellow += c.red() > 100 && c.green() > 100 && c.blue() < 80;
                magenta += c.red() > 200 && c.blue() > 200 && c.green() < 60;
                back += c == QColor(20, 40, 90);
            }
        QVERIFY(yellow > 0);
        QVERIFY(back > 0);
        QCOMPARE(magenta, 0);
        // Row 16 of the strip holds no segment pixel in any glyph, so in the frame the whole
        // bottom row must be fully transparent.
        for (int x = 0; x < led->Frame().width(); ++x)
            QCOMPARE(qAlpha(led->Frame().pixel(x, 16)), 0);  // bottom row: background only
    }

    // A quick double click on the LED must arrive as two OnClick signals, not be merged into one.
    void twoQuickClicksAreTwoClicks() {
        TkvLed led;
        led.show();
        QVERIFY(QTest::qWaitForWindowExposed(&led));
        QSignalSpy spy(&led, &TkvLed::OnClick);
        test::RealDoubleClick(&led, QPoint(20, 8));
        QCOMPARE(spy.count(), 2);
    }
};

QTEST_MAIN(LedTest)
#include "led_qtest.moc"
