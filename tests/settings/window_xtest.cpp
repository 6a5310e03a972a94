// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a real X11 display (Xvfb, no window manager): it fades
// in when asked and snaps to the screen's edges when magnetic. Skips without
// a display.
#include "app/ui/tunebrook.h"
#include "settings/SettingsStore.h"

#include "TempDisc.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace tb;

namespace {

// The options key for kDefaultDiscTitle, under which OpenWith stores the value being tested.
QString OptionsKey() { return DiscLayout::SettingsKeyFor(kDefaultDiscTitle, QStringLiteral("Options")); }

// Commits one option and then opens the window on the same disc, so the window starts with that
// value.
std::unique_ptr<TForm1> OpenWith(const tbtest::TempDisc& disc, const char* name, int value) {
    SettingsStore store(disc.SettingsPath());
    SettingsTransaction tx;
    tx.WriteInteger(OptionsKey(), QLatin1String(name), value);
    // On a failed commit it returns nullptr, so the caller's QVERIFY fails instead of testing
    // defaults.
    if (!store.Commit(tx)) return nullptr;
    return std::make_unique<TForm1>(std::make_unique<Session>(disc.Folder(), disc.SettingsPath()));
}

}  // namespace

class WindowFrameTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Checked by platform name, so a run on any other platform skips instead of failing.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X11 display (run under xvfb-run)");
        // An empty message hook, so messages raised during the tests go nowhere.
        TForm1::SetMessageHook([](const QString&) {});
    }

    void fadesInOverAQuarterSecondWhenAsked() {
        for (const int anim : {1, 0}) {
            tbtest::TempDisc disc;
            disc.MakeFolder("Sounds/Band/Album");
            auto w = OpenWith(disc, "AnimOnStart", anim);
            QVERIFY(w);
            QElapsedTimer clock;
            clock.start();
            w->show();
            if (anim == 1) {
                // Just after show the window is still mostly transparent; it must reach full
                // opacity within 3 s, taking at least 200 ms to get there.
                QVERIFY(w->windowOpacity() < 0.5);
                QTRY_COMPARE_WITH_TIMEOUT(w->windowOpacity(), 1.0, 3000);
                QVERIFY2(clock.elapsed() >= 200, qPrintable(QString::number(clock.elapsed())));
            } else {
                QCOMPARE(w->windowOpacity(), 1.0);
            }
        }
    }

    void snapsToTheScreenEdgesWhenMagnetic() {
        for (const int magnetic : {1, 0}) {
            tbtest::TempDisc disc;
            disc.MakeFolder("Sounds/Band/Album");
            auto w = OpenWith(disc, "Magnetic", magnetic);
            QVERIFY(w);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            const QRect area = w->screen()->availableGeometry();
            w->move(area.topLeft() + QPoint(100, 80));
            // At (100,80) no edge is within 10 pixels, so the window must stay where it was moved.
            QTRY_COMPARE(w->pos(), area.topLeft() + QPoint(100, 80));  // far from every edge
            // 7 and 9 pixels from the corner, inside the snapping distance.
            w->move(area.topLeft() + QPoint(7, 9));
            if (magnetic) {
                QTRY_COMPARE(w->pos(), area.topLeft());
                // The bottom right corner as well.
                const QSize size = w->frameGeometry().size();
                // QRect's right() is x + width - 1, so this leaves the frame 8 pixels short of the
                // right edge and 6 pixels past the bottom; both should snap flush.
                w->move(area.right() + 1 - size.width() - 8, area.bottom() + 1 - size.height() + 6);
                QTRY_COMPARE(w->frameGeometry().bottomRight(), area.bottomRight());
            } else {
                // Without Magnetic, 200 ms is allowed for any snap to happen before checking that
                // the position did not change.
                QTest::qWait(200);
                QCOMPARE(w->pos(), area.topLeft() + QPoint(7, 9));
            }
        }
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(WindowFrameTest)
#include "window_xtest.moc"
