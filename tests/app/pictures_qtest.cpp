// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in pictures: every name loads at its designed size, and the digit
// strip and title overlays have the pixels their controls rely on.
#include <QGuiApplication>
#include <QtTest>

#include "app/ui/Pictures.h"

class PicturesTest : public QObject {
    Q_OBJECT
private slots:
    void loadsEveryPictureAtItsSize_data();
    void loadsEveryPictureAtItsSize();
    void digitStripIsWhiteSegmentsOnMagenta();
    void titleOverlaysFadeFromOpaqueEndsToClearMiddle();
    void unknownNameGivesNullPicture();
};

void PicturesTest::loadsEveryPictureAtItsSize_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    const struct {
        const char* name;
        int w, h;
    } table[] = {
        {"digit", 143, 17},       {"fonL", 7, 37},          {"fonC", 7, 37},
        {"fonR", 7, 37},          {"Eq", 68, 17},           {"EqPress", 68, 17},
        {"loop", 68, 17},         {"loopPress", 68, 17},    {"random", 68, 17},
        {"randomPress", 68, 17},  {"prev", 96, 19},         {"play", 104, 19},
        {"stop", 100, 19},        {"pause", 96, 19},        {"next", 96, 19},
        {"on", 8, 8},             {"off", 8, 8},
        {"sound_on", 16, 16},     {"sound_off", 16, 16},    {"sw_on", 9, 9},
        {"sw_off", 9, 9},         {"widthon", 7, 17},       {"widthoff", 7, 17},
        {"previewOn", 17, 7},     {"previewOff", 17, 7},    {"FonPhotoBut", 56, 23},
        {"videoDisplay", 248, 31}, {"videoButFon", 183, 22}, {"audiofon", 155, 15},
        {"audiofon2", 155, 15},   {"display", 259, 139},    {"splash", 220, 113},
    };
    for (const auto& row : table) QTest::newRow(row.name) << QString(row.name) << QSize(row.w, row.h);
}

void PicturesTest::loadsEveryPictureAtItsSize() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QImage image = tb::LoadPictureImage(name);
    QVERIFY2(!image.isNull(), qPrintable(name));
    QCOMPARE(image.size(), size);
    const QPixmap pixmap = tb::LoadPicture(name);
    QCOMPARE(pixmap.size(), size);
}

void PicturesTest::digitStripIsWhiteSegmentsOnMagenta() {
    const QImage strip = tb::LoadPictureImage("digit");
    const QRgb white = qRgb(255, 255, 255), magenta = qRgb(255, 0, 255);
    // The display recolours by the colour at (0, 4) and fills an empty text
    // with the colour at (0, 1): both lie on a segment of the "0".
    QCOMPARE(strip.pixel(0, 4), white);
    QCOMPARE(strip.pixel(0, 1), white);
    // Only the two colours, so recolouring by exact colour catches every
    // segment pixel; every glyph's bottom-left pixel is background (the
    // transparent colour is taken from there).
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x) {
            const QRgb c = strip.pixel(x, y);
            QVERIFY2(c == white || c == magenta, qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
        }
    auto litPixels = [&](int glyph) {
        int n = 0;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 11; ++x) n += strip.pixel(glyph * 11 + x, y) == white;
        return n;
    };
    for (int glyph = 0; glyph < 13; ++glyph) QCOMPARE(strip.pixel(glyph * 11, 16), magenta);
    // 8 lights every segment, 1 only two; the colon and minus are small; 12 is blank.
    for (int digit = 0; digit < 10; ++digit) QVERIFY(litPixels(digit) <= litPixels(8));
    QVERIFY(litPixels(1) < litPixels(7));
    QVERIFY(litPixels(10) > 0 && litPixels(10) < litPixels(1));
    QVERIFY(litPixels(11) > 0 && litPixels(11) < litPixels(1));
    QCOMPARE(litPixels(12), 0);
}

void PicturesTest::titleOverlaysFadeFromOpaqueEndsToClearMiddle() {
    for (const char* name : {"audiofon", "audiofon2"}) {
        const QImage overlay = tb::LoadPictureImage(name).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(overlay.hasAlphaChannel());
        for (int y = 0; y < overlay.height(); ++y) {
            QCOMPARE(qAlpha(overlay.pixel(0, y)), 255);
            QCOMPARE(qAlpha(overlay.pixel(overlay.width() - 1, y)), 255);
            QCOMPARE(qAlpha(overlay.pixel(overlay.width() / 2, y)), 0);
        }
    }
}

void PicturesTest::unknownNameGivesNullPicture() {
    QVERIFY(tb::LoadPictureImage("no-such-picture").isNull());
    QVERIFY(tb::LoadPicture("").isNull());
}

QTEST_MAIN(PicturesTest)
#include "pictures_qtest.moc"
