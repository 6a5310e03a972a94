// SPDX-License-Identifier: GPL-3.0-or-later
// TkvButton (looks from a strip, captions, fade) and TkvShapeBtn (shape box,
// outline feedback).
#include "controls/kvButton.h"
#include "controls/kvColor.h"
#include "controls/kvShapeBtn.h"

#include <QMenu>
#include <QtTest>

using namespace tb;

namespace {

// Cell colours in look order, Normal, Hover, Pressed and Disabled, as the checks on Enter, press
// and disabling show.
const QColor kCell[4] = {QColor(90, 90, 90), QColor(40, 120, 220), QColor(200, 40, 40), QColor(30, 30, 30)};

// A 68 x 17 strip: four 17 x 17 cells, each its own colour with a white dot
// at a different place.
QImage MakeStrip(int width = 68) {
    QImage strip(width, 17, QImage::Format_RGB32);
    // The default width of 68 gives 17-pixel cells.
    const int cell = width / 4;
    for (int i = 0; i < 4; ++i) {
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < cell; ++x)
                strip.setPixelColor(i * cell + x, y, kCell[i]);
        // Each cell has a white dot at x = 2 + i on row 3, so cells differ beyond their colour.
        // The checks at (8, 8) read the plain cell colour.
        strip.setPixelColor(i * cell + 2 + i, 3, Qt::white);
    }
    return strip;
}

void Enter(QWidget* w) {
    // Sends a synthetic enter at (5, 5); initTestCase keeps the real pointer away, so it never
    // sends its own.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &enter);
}

void Leave(QWidget* w) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}

// Per-channel tolerance, 2 by default, absorbs rounding in the fade blend.
bool Near(QColor a, QColor b, int tolerance = 2) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// Unites every pixel that exactly equals `color`. With no match the result is an empty QRect, so
// the exact match needs text drawn without antialiasing.
QRect BoundsOf(const QImage& image, QColor color) {
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                r |= QRect(x, y, 1, 1);
    return r;
}

}  // namespace

class ButtonsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCursor::setPos(3000, 3000);  // keep the pointer off the test windows
    }

    void looksComeFromTheStrip() {
        TkvButton b;
        b.SetImage(MakeStrip());
        // With auto size on, the button takes the size of one cell.
        QCOMPARE(b.size(), QSize(17, 17));
        QCOMPARE(b.CellSize(), QSize(17, 17));
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        const QImage strip = MakeStrip();
        // Each look equals its cell of the strip; the look is converted so both sides share the
        // strip's format.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(b.LookImage(TkvButton::Look(i)).convertToFormat(QImage::Format_RGB32), strip.copy(i * 17, 0, 17, 17));

        QSignalSpy clicks(&b, &TkvButton::OnClick);
        QCOMPARE(b.CurrentImage().pixelColor(8, 8), kCell[0]);
        Enter(&b);
        QCOMPARE(b.CurrentImage().pixelColor(8, 8), kCell[1]);
        QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(8, 8));
        QCOMPARE(b.CurrentImage().pixelColor(8, 8), kCell[2]);
        QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(8, 8));
        // A release inside gives one click, and the look returns to Hover because the pointer is
        // still inside.
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(b.ShownLook(), TkvButton::Hover);
        b.SetEnabledState(false);
        // Disabling shows the fourth cell; enabling again leaves it.
        QCOMPARE(b.CurrentImage().pixelColor(8, 8), kCell[3]);
        b.SetEnabledState(true);
        QVERIFY(b.CurrentImage().pixelColor(8, 8) != kCell[3]);
    }

    void stripNotInFourCellsIsIgnored() {
        TkvButton b;
        b.SetImage(MakeStrip());
        QCOMPARE(b.LookImage(TkvButton::Normal).pixelColor(8, 8), kCell[0]);
        // A width of 70 does not split into four equal cells, so the new strip is ignored and the
        // earlier looks and size stay.
        QImage other(70, 17, QImage::Format_RGB32);
        other.fill(Qt::green);
        b.SetImage(other);
        b.UpdateImages();
        QCOMPARE(b.size(), QSize(17, 17));
        QCOMPARE(b.LookImage(TkvButton::Normal).pixelColor(8, 8), kCell[0]);
        QCOMPARE(b.LookImage(TkvButton::Hover).pixelColor(8, 8), kCell[1]);
    }

    void withoutAutoSizeTheCellIsStretched() {
        TkvButton b;
        // With auto size off, the widget keeps 34 x 30 and each look is its cell stretched to that
        // size; (30, 25) is away from the dot.
        b.SetAutoSize(false);
        b.resize(34, 30);
        b.SetImage(MakeStrip());
        QCOMPARE(b.size(), QSize(34, 30));
        QCOMPARE(b.LookImage(TkvButton::Pressed).size(), QSize(34, 30));
        QCOMPARE(b.LookImage(TkvButton::Pressed).pixelColor(30, 25), kCell[2]);
    }

    void withoutStripTheLooksArePlainFills() {
        TkvButton b;
        b.resize(30, 20);
        QCOMPARE(b.LookImage(TkvButton::Normal).size(), QSize(30, 20));
        // Without a strip, every look is a plain fill of the widget's size.
        QCOMPARE(b.LookImage(TkvButton::Normal).pixelColor(3, 3), ColorFromRgbValue(0xBABABA));
        QCOMPARE(b.LookImage(TkvButton::Hover).pixelColor(3, 3), QColor(0xC6, 0xD3, 0xEF));
        QCOMPARE(b.LookImage(TkvButton::Pressed).pixelColor(3, 3), QColor(0xB6, 0xBD, 0xD2));
    }

    // 13 steps: alpha 20, 40, ... 240, then 255 and the normal look.
    void fadeReturnsToNormalInThirteenSteps() {
        TkvButton b;
        b.SetImage(MakeStrip());
        b.SetSpeedFade(18);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        Enter(&b);
        // Leaving after a hover starts the fade from hover at alpha 0.
        Leave(&b);
        QVERIFY(b.IsFading());
        QCOMPARE(b.FadeAlpha(), 0);
        b.SetSpeedFade(18);
        QList<int> alphas;
        int steps = 0;
        while (b.IsFading() && steps < 20) {
            // FadeStep is driven by hand. Each step adds 20, so the 12th step reaches 240 and the
            // 13th caps at 255 and ends the fade.
            b.FadeStep();
            ++steps;
            alphas << b.FadeAlpha();
            if (b.IsFading()) {
                // While fading, the colour blends from hover to normal by alpha / 255. After step
                // one, a = 20 / 255 ≈ 0.078, and red = 40 + 50 × 0.078 ≈ 44.
                const double a = b.FadeAlpha() / 255.0;
                const QColor h = kCell[1], n = kCell[0];
                const QColor expected(qRound(h.red() + (n.red() - h.red()) * a), qRound(h.green() + (n.green() - h.green()) * a),
                                      qRound(h.blue() + (n.blue() - h.blue()) * a));
                QVERIFY(Near(b.CurrentImage().pixelColor(8, 8), expected));
            }
        }
        QCOMPARE(steps, 13);
        QCOMPARE(alphas, (QList<int>{20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 255}));
        QCOMPARE(b.CurrentImage().pixelColor(8, 8), kCell[0]);
        QCOMPARE(b.ShownLook(), TkvButton::Normal);
    }

    void fadeRunsOnItsTimer() {
        TkvButton b;
        b.SetImage(MakeStrip());
        b.SetSpeedFade(5);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        Enter(&b);
        Leave(&b);
        QVERIFY(b.IsFading());
        // QTRY_VERIFY keeps the event loop running until the fade timer finishes or the default
        // timeout passes.
        QTRY_VERIFY(!b.IsFading());
        QCOMPARE(b.FadeAlpha(), 255);
        QCOMPARE(b.CurrentImage().pixelColor(8, 8), kCell[0]);
    }

    void leavingWithoutFadeShowsNormalAtOnce() {
        TkvButton b;
        b.SetImage(MakeStrip());
        // With fading off, leaving shows the normal look at once.
        b.SetFade(false);
        b.show();
        Enter(&b);
        Leave(&b);
        QVERIFY(!b.IsFading());
        QCOMPARE(b.CurrentImage().pixelColor(8, 8), kCell[0]);
    }

    void disablingStopsTheFade() {
        TkvButton b;
        b.SetImage(MakeStrip());
        b.show();
        Enter(&b);
        Leave(&b);
        b.FadeStep();
        // Disabling mid-fade ends the fade; a later FadeStep does not restart it.
        b.SetEnabledState(false);
        b.FadeStep();
        QVERIFY(!b.IsFading());
        QCOMPARE(b.CurrentImage().pixelColor(8, 8), kCell[3]);
    }

    void releaseOutsideDoesNotClick() {
        TkvButton b;
        b.SetImage(MakeStrip());
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QSignalSpy clicks(&b, &TkvButton::OnClick);
        QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(8, 8));
        // x = 40 is outside the 17-pixel button, so the release gives no click and the look goes
        // back to Normal.
        QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(40, 8));
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(b.ShownLook(), TkvButton::Normal);
        QCOMPARE(b.CurrentImage().pixelColor(8, 8), kCell[0]);
    }

    // Captions: each look in its colour, the pressed one moved 1 right and 1 down.
    void captionsOnEveryLook() {
        TkvButton b;
        b.resize(60, 23);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        // Without antialiasing, caption pixels carry exactly the set colours that BoundsOf
        // searches for.
        font.setStyleStrategy(QFont::NoAntialias);  // exact colours to find
        b.SetFonts(font);
        b.SetText(QStringLiteral("Play"));
        b.SetColorText(QColor(255, 0, 0));
        b.SetColorTextOver(QColor(0, 0, 255));
        b.SetColorTextDown(QColor(0, 128, 0));
        b.SetColorTextDisable(QColor(128, 128, 128));
        // Looks are built without showing the widget.
        const QRect normal = BoundsOf(b.LookImage(TkvButton::Normal), QColor(255, 0, 0));
        const QRect pressed = BoundsOf(b.LookImage(TkvButton::Pressed), QColor(0, 128, 0));
        QVERIFY(!normal.isEmpty());
        QCOMPARE(pressed, normal.translated(1, 1));
        QVERIFY(!BoundsOf(b.LookImage(TkvButton::Hover), QColor(0, 0, 255)).isEmpty());
        QVERIFY(!BoundsOf(b.LookImage(TkvButton::Disabled), QColor(128, 128, 128)).isEmpty());
        // The caption's centre lies within 2 pixels of 30, half the width of 60.
        QVERIFY(qAbs(normal.center().x() - 30) <= 2);  // centred
        b.SetAlignText(TAlignText::atLeft);
        QVERIFY(BoundsOf(b.LookImage(TkvButton::Normal), QColor(255, 0, 0)).left() <= 2);
        // With word wrap on, the longer caption breaks onto a second line, so its bounds grow
        // taller.
        b.SetWordWrapText(true);
        b.SetText(QStringLiteral("Play all songs"));
        const QRect wrapped = BoundsOf(b.LookImage(TkvButton::Normal), QColor(255, 0, 0));
        QVERIFY(wrapped.height() > normal.height());  // two lines
    }

    void clickShowsThePopupMenuFirst() {
        TkvButton b;
        b.SetImage(MakeStrip());
        QMenu menu;
        menu.addAction(QStringLiteral("Item"));
        b.SetPopupMenu(&menu);
        b.show();
        bool menuShown = false;
        // Records whether the menu is visible at the moment OnClick fires, proving the popup opens
        // first.
        connect(&b, &TkvButton::OnClick, &b, [&] { menuShown = menu.isVisible(); });
        b.Click();
        QVERIFY(menuShown);
        menu.close();
        // Once disabled, Click emits nothing.
        b.SetEnabledState(false);
        QSignalSpy clicks(&b, &TkvButton::OnClick);
        b.Click();
        QCOMPARE(clicks.count(), 0);
    }

    void shapeBox_data() {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("penWidth");
        QTest::addColumn<QRect>("box");
        // The enum is stored as int because the data column is int.
        const auto st = [](TShapeType t) { return static_cast<int>(t); };
        QTest::newRow("circle 20 x 19") << st(TShapeType::stCircle) << QSize(20, 19) << 1 << QRect(0, 0, 19, 19);
        QTest::newRow("rectangle") << st(TShapeType::stRectangle) << QSize(25, 25) << 1 << QRect(0, 0, 25, 25);
        // With a 3-pixel pen the box is inset 1 on each side: 25 − 2 = 23.
        QTest::newRow("rectangle, pen 3") << st(TShapeType::stRectangle) << QSize(25, 25) << 3 << QRect(1, 1, 23, 23);
        QTest::newRow("rectangle, pen 0") << st(TShapeType::stRectangle) << QSize(25, 25) << 0 << QRect(0, 0, 25, 25);
        // A square takes the smaller side and is centred: (30 − 20) / 2 = 5.
        QTest::newRow("square 30 x 20") << st(TShapeType::stSquare) << QSize(30, 20) << 1 << QRect(5, 0, 20, 20);
        QTest::newRow("round square, pen 2") << st(TShapeType::stRoundSquare) << QSize(20, 30) << 2 << QRect(1, 6, 19, 19);
        QTest::newRow("ellipse") << st(TShapeType::stEllipse) << QSize(40, 20) << 1 << QRect(0, 0, 40, 20);
    }
    void shapeBox() {
        QFETCH(int, shape);
        QFETCH(QSize, size);
        QFETCH(int, penWidth);
        QFETCH(QRect, box);
        TkvShapeBtn s;
        s.resize(size);
        s.SetShape(static_cast<TShapeType>(shape));
        QPen pen(Qt::black);
        pen.setWidth(penWidth);
        s.SetPen(pen);
        QCOMPARE(s.ShapeBox(), box);
    }

    void rectangleOutlineAndFill() {
        TkvShapeBtn s;
        s.SetBrush(QBrush(Qt::red));
        QImage image(25, 25, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        s.Render(image);
        // The default shape is a rectangle whose black outline reaches the corners, with the red
        // fill inside.
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
        QCOMPARE(image.pixelColor(24, 24), QColor(Qt::black));
        QCOMPARE(image.pixelColor(12, 12), QColor(Qt::red));
        s.SetShape(TShapeType::stCircle);
        image.fill(Qt::transparent);
        s.Render(image);
        // A circle leaves the image corner untouched, still fully transparent.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(image.pixelColor(12, 12), QColor(Qt::red));
    }

    void hoverOutline_data() {
        QTest::addColumn<QColor>("pen");
        QTest::addColumn<QColor>("brush");
        QTest::addColumn<QColor>("hover");
        // When pen and fill colours match, hovering changes the outline to a contrasting colour
        // (black over red, 0xFF8080 over white or black); differing colours keep the pen's own.
        QTest::newRow("red on red turns black") << QColor(Qt::red) << QColor(Qt::red) << QColor(Qt::black);
        QTest::newRow("white on white") << QColor(Qt::white) << QColor(Qt::white) << ColorFromRgbValue(0xFF8080);
        QTest::newRow("black on black") << QColor(Qt::black) << QColor(Qt::black) << ColorFromRgbValue(0xFF8080);
        QTest::newRow("different colours stay") << QColor(Qt::blue) << QColor(Qt::red) << QColor(Qt::blue);
    }
    void hoverOutline() {
        QFETCH(QColor, pen);
        QFETCH(QColor, brush);
        QFETCH(QColor, hover);
        TkvShapeBtn s;
        s.SetPen(QPen(pen, 1));
        s.SetBrush(QBrush(brush));
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        Enter(&s);
        // Hovering widens the pen to 2, pressing to 3, and releasing returns it to 2; leaving
        // restores the original colour and width 1.
        QCOMPARE(s.Pen().color(), hover);
        QCOMPARE(s.Pen().width(), 2);
        QSignalSpy clicks(&s, &TkvShapeBtn::OnClick);
        QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(s.Pen().width(), 3);
        QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(s.Pen().width(), 2);
        QCOMPARE(clicks.count(), 1);
        Leave(&s);
        QCOMPARE(s.Pen().color(), pen);
        QCOMPARE(s.Pen().width(), 1);
    }

    void disabledShapeGivesNoFeedback() {
        TkvShapeBtn s;
        s.setEnabled(false);
        s.show();
        // A disabled shape leaves the pen at width 1 on enter.
        Enter(&s);
        QCOMPARE(s.Pen().width(), 1);
    }
};

// QTEST_MAIN supplies main(), which runs every private slot.
QTEST_MAIN(ButtonsTest)
#include "buttons_qtest.moc"
