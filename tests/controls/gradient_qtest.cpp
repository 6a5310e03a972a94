// SPDX-License-Identifier: GPL-3.0-or-later
// The shared drawing helpers: stored colour values, half-to-even rounding and
// the stepped gradient of the meters.
#include "controls/kvColor.h"
#include "controls/kvDraw.h"
#include "controls/kvGradient.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <vector>

using namespace tb;

namespace {

// An image of `size`, black, with the gradient of `colors` drawn into `rect`.
QImage GradientOnBlack(QSize size, const QRect& rect, const std::vector<QColor>& colors,
                       TGradientDirection direction) {
    // Pixels the gradient misses stay black, which the tests use to find unpainted rows and
    // columns.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The painter is scoped so it ends before the image is returned.
        QPainter p(&image);
        DrawGradient(p, rect, colors, direction);
    }
    return image;
}

}  // namespace

class GradientTest : public QObject {
    Q_OBJECT

private slots:
    void storedColourValues_data() {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QColor>("color");
        QTest::newRow("red is the low byte") << 0x0000FFu << QColor(255, 0, 0);
        QTest::newRow("green") << 0x00FF00u << QColor(0, 255, 0);
        QTest::newRow("blue is the third byte") << 0xFF0000u << QColor(0, 0, 255);
        QTest::newRow("peak silver") << 0xC0C0C0u << QColor(192, 192, 192);
        QTest::newRow("time colour") << 0x00FF80u << QColor(0x80, 0xFF, 0x00);
        // Stored values are 0x00BBGGRR: 85 is 0x55 in the red byte, and 23387 is 0x5B5B, filling
        // red and green.
        QTest::newRow("inactive max 85") << 85u << QColor(0x55, 0, 0);
        QTest::newRow("inactive mid 23387") << 23387u << QColor(0x5B, 0x5B, 0);
        // Values with the system flag take a system colour by the index in the low byte; an
        // unknown index gives black.
        QTest::newRow("system window text") << 0x80000008u << QColor(0, 0, 0);
        QTest::newRow("system button face") << 0x8000000Fu << QColor(0xF0, 0xF0, 0xF0);
        QTest::newRow("unknown system index") << 0x800000FFu << QColor(0, 0, 0);
    }
    void storedColourValues() {
        QFETCH(quint32, value);
        QFETCH(QColor, color);
        QCOMPARE(ColorFromRgbValue(value), color);
        // Only plain colours are converted back, since a system value cannot be recovered from the
        // resulting QColor.
        if (!(value & kSystemColorFlag))
            QCOMPARE(RgbValueFromColor(color), value);
    }

    void roundsHalfToEven_data() {
        QTest::addColumn<int>("num");
        QTest::addColumn<int>("den");
        QTest::addColumn<int>("expected");
        // 155 × 50 / 100 = 77.5 rounds to the even 78, and 7 × 50 / 100 = 3.5 rounds to 4.
        QTest::newRow("155 x 50 %") << 155 * 50 << 100 << 78;
        QTest::newRow("7 x 50 %") << 7 * 50 << 100 << 4;
        QTest::newRow("2.5") << 10 << 4 << 2;
        QTest::newRow("3.5") << 7 << 2 << 4;
        QTest::newRow("21 / 3") << 21 << 3 << 7;
        QTest::newRow("1 / 3") << 1 << 3 << 0;
        QTest::newRow("2 / 3") << 2 << 3 << 1;
        // −5 / 2 = −2.5 goes to the even −2, while −1.6 goes to the nearest whole number, −2.
        QTest::newRow("-2.5") << -5 << 2 << -2;
        QTest::newRow("-1.6") << -8 << 5 << -2;
    }
    void roundsHalfToEven() {
        QFETCH(int, num);
        QFETCH(int, den);
        QFETCH(int, expected);
        QCOMPARE(RoundDivHalfEven(num, den), expected);
    }

    void fewerThanTwoColoursFail() {
        QImage image(4, 4, QImage::Format_RGB32);
        QPainter p(&image);
        const std::vector<QColor> one = {Qt::red};
        // An empty list and a single colour must both throw GradientError; QFAIL is reached only
        // if no exception comes.
        for (const std::vector<QColor>& colors : {std::vector<QColor>{}, one}) {
            try {
                DrawGradient(p, image.rect(), colors, TGradientDirection::TopToBottom);
                QFAIL("no error");
            } catch (const GradientError& e) {
                QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Please specify at least two colors"));
            }
        }
    }

    // The spectrum's column: 21 rows, colours max, mid, min, min: three
    // segments of 7 rows, each starting exactly at its first colour.
    void segmentsStartAndEndOnTheirColours() {
        // The last two colours are equal, so the third segment is flat green.
        const std::vector<QColor> colors = {QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 255, 0),
                                            QColor(0, 255, 0)};
        const QImage image =
            GradientOnBlack(QSize(4, 21), QRect(0, 0, 4, 21), colors, TGradientDirection::TopToBottom);
        QCOMPARE(QColor(image.pixel(0, 0)), QColor(255, 0, 0));
        QCOMPARE(QColor(image.pixel(0, 3)), QColor(255, 109, 0));  // 255 x 3 / 7 = 109.3, truncated
        QCOMPARE(QColor(image.pixel(0, 7)), QColor(255, 255, 0));
        QCOMPARE(QColor(image.pixel(0, 10)), QColor(145, 255, 0));  // 255 - 255 x 3 / 7 = 145.7, truncated
        QCOMPARE(QColor(image.pixel(0, 14)), QColor(0, 255, 0));
        QCOMPARE(QColor(image.pixel(3, 20)), QColor(0, 255, 0));
    }

    void leftToRightDrawsColumns() {
        const std::vector<QColor> colors = {QColor(0, 255, 0), QColor(0, 255, 0), QColor(255, 255, 0),
                                            QColor(255, 0, 0)};
        const QImage image =
            GradientOnBlack(QSize(155, 3), QRect(0, 0, 155, 3), colors, TGradientDirection::LeftToRight);
        // Step = 155 / 3 = 51.67 -> 52: positions 0, 52, 104 start the segments; 154 ends the last.
        QCOMPARE(QColor(image.pixel(0, 1)), QColor(0, 255, 0));
        // x = 51 is still inside the first flat green segment.
        QCOMPARE(QColor(image.pixel(51, 2)), QColor(0, 255, 0));
        QCOMPARE(QColor(image.pixel(104, 0)), QColor(255, 255, 0));
        QCOMPARE(QColor(image.pixel(154, 1)), QColor(255, 0, 0));
        // Every column of the first row is painted, with no gap between segments.
        for (int x = 0; x < 155; ++x)
            QVERIFY(QColor(image.pixel(x, 0)) != QColor(Qt::black));
    }

    // Tiny sizes give segments of length 0 or less: they are skipped, and no
    // line falls outside the rectangle.
    void tinySizesSkipEmptySegments_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("paintedRows");
        QTest::newRow("0 rows") << 0 << 0;
        // Heights 0 and 1 paint nothing; heights 2 and 3 paint every row.
        QTest::newRow("1 row") << 1 << 0;
        QTest::newRow("2 rows") << 2 << 2;
        QTest::newRow("3 rows") << 3 << 3;
    }
    void tinySizesSkipEmptySegments() {
        QFETCH(int, height);
        QFETCH(int, paintedRows);
        // The rectangle starts at y = 1 in a 6-row image, so any painted row outside 1 to height
        // is a stray line.
        const QImage image = GradientOnBlack(QSize(2, 6), QRect(0, 1, 2, height),
                                             {Qt::red, Qt::yellow, Qt::green, Qt::green},
                                             TGradientDirection::TopToBottom);
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            if (QColor(image.pixel(0, y)) != QColor(Qt::black)) {
                QVERIFY2(y >= 1 && y < 1 + height, "line outside the rectangle");
                ++painted;
            }
        }
        QCOMPARE(painted, paintedRows);
    }
};

// QTEST_MAIN supplies main(), which runs the data-driven slots row by row.
QTEST_MAIN(GradientTest)
#include "gradient_qtest.moc"
