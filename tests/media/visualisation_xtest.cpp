// SPDX-License-Identifier: GPL-3.0-or-later
// The Visualisation tab with real projectM panels under an X server (Xvfb,
// Mesa's software OpenGL) while a generated song plays: the panel's picture
// moves from frame to frame, full screen and back keep one instance drawing,
// a preset projectM cannot load is reported, the drawing goes on through
// silence, and no frame is drawn while no music plays. Skips where there is no display or no stock presets.
#include "AudioFixtures.h"
#include "i18n/BuiltinLanguage.h"
#include "media/Visualisation.h"
#include "media/ui/VisPanel.h"
#include "media/ui/VisTab.h"
#include "playback/audio/AudioLibrary.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using namespace tb;

namespace {

const char kStock[] = "/usr/share/projectM/presets/presets_projectM/";

// Pixels (of every 4th row and column) that differ between two frames.
int ChangedPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return INT_MAX;
    int changed = 0;
    for (int y = 0; y < a.height(); y += 4)
        for (int x = 0; x < a.width(); x += 4) changed += a.pixel(x, y) != b.pixel(x, y);
    return changed;
}

// Waits until `panel` has drawn `frames` more frames.
bool WaitFrames(VisPanel* panel, int frames) {
    const qint64 until = panel->FramesDrawn() + frames;
    return QTest::qWaitFor([&] { return panel->FramesDrawn() >= until; }, 20000);
}

// Frame rate and CPU use (all threads, in % of one core) of `panel` over 3 s.
void ReportRate(VisPanel* panel, const char* where) {
    auto cpuMs = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
    };
    const qint64 frames = panel->FramesDrawn();
    const double cpu = cpuMs();
    QElapsedTimer t;
    t.start();
    QTest::qWait(3000);
    const double ms = t.nsecsElapsed() / 1e6;
    qInfo("%s %dx%d: %.1f frames/s, CPU %.0f%%", where, panel->width(), panel->height(),
          (panel->FramesDrawn() - frames) * 1000.0 / ms, (cpuMs() - cpu) * 100.0 / ms);
}

}  // namespace

class VisualisationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
            QGuiApplication::platformName() == QLatin1String("minimal"))
            QSKIP("OpenGL windows need a display (run under xvfb-run)");
        if (!QDir(QLatin1String(kStock)).exists()) QSKIP("projectM's stock presets are not installed");
        QVERIFY(tbtest::HaveFfmpeg());
        QVERIFY(dir_.isValid());
        QDir().mkpath(dir_.filePath("VisPlugins"));
        for (const char* name : {"Geiss - Cosmic Dust 2.milk", "Aderrasi - Agitator.milk"})
            QVERIFY(QFile::copy(QLatin1String(kStock) + QLatin1String(name), dir_.filePath("VisPlugins/") + name));
        QFile damaged(dir_.filePath("VisPlugins/Damaged.milk"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        damaged.close();
        song_ = tbtest::MakeTone(QStringLiteral("vis-song"), QStringLiteral("wav"), 30, 220);
        QVERIFY(!song_.isEmpty());
        QVERIFY(AudioLibrary::Init(AudioLibrary::DEVICE_DEFAULT, 44100));
    }

    void cleanupTestCase() { AudioLibrary::Free(); }

    void drawsTheMusicInTheTabAndFullScreen() {
        const AudioLibrary::Handle stream = AudioLibrary::StreamCreateFile(song_);
        QVERIFY(stream);
        QVERIFY(AudioLibrary::ChannelPlay(stream));

        VisTab tab;
        tab.ApplyLanguage(BuiltinLanguageTable());
        tab.resize(551, 420);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        Visualisation& vis = tab.Vis();
        vis.ScanVisPlugins(dir_.filePath("VisPlugins"));
        QCOMPARE(tab.EffectsBox->count(), 3);
        QCOMPARE(tab.EffectsMenu()->actions().size(), 3);
        QVERIFY2(!tab.Panel()->Panel(), "an OpenGL widget before the first start");

        // The damaged preset (listed first) is passed over with a message.
        QCOMPARE(vis.Effects().at(0).Name, QStringLiteral("Aderrasi - Agitator"));
        vis.Select(1);
        QCOMPARE(vis.Effects().at(1).Name, QStringLiteral("Damaged"));
        QTest::mouseClick(tab.StartButton, Qt::LeftButton);
        QVERIFY(vis.Running());
        QCOMPARE(vis.Selected(), 2);
        QCOMPARE(tab.EffectsBox->currentIndex(), 2);
        QVERIFY(tab.EffectsMenu()->actions().at(2)->isChecked());
        QVERIFY(tab.FailedLabel->isVisible());
        QVERIFY(tab.FailedLabel->text().endsWith(QStringLiteral(": Damaged")));

        // The picture moves with the music.
        QVERIFY(WaitFrames(tab.Panel()->Panel(), 10));
        QVERIFY(tab.Panel()->Panel()->HasInstance());
        const QImage first = tab.Panel()->Panel()->grabFramebuffer();
        QVERIFY(WaitFrames(tab.Panel()->Panel(), 10));
        const QImage later = tab.Panel()->Panel()->grabFramebuffer();
        QVERIFY2(ChangedPixels(first, later) > 200, "the panel's picture does not change");
        QCOMPARE(VisPanel::Instances(), 1);
        ReportRate(tab.Panel()->Panel(), "tab");

        // Full screen by a double click, with the same effect; the tab's
        // instance is gone.
        QTest::mouseDClick(tab.Panel(), Qt::LeftButton);
        TForm11* full = tab.FullScreenWindow();
        QTRY_VERIFY(full->isVisible());
        QCOMPARE(full->geometry(), tab.screen()->geometry());
        QVERIFY(WaitFrames(full->Panel()->Panel(), 5));
        QCOMPARE(VisPanel::Instances(), 1);
        QVERIFY(!tab.Panel()->Panel()->HasInstance());
        ReportRate(full->Panel()->Panel(), "full screen");
        QVERIFY(full->Panel()->Panel()->Preset().endsWith(QStringLiteral("Geiss - Cosmic Dust 2.milk")));
        // The menu item reads "close" there.
        emit tab.Menu()->aboutToShow();
        QCOMPARE(tab.FullScreenItem->text(), BuiltinLanguageTable().LookUpText("VisFsPum6N"));

        // Escape: back in the tab, still running, one instance.
        full->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(full));
        QTest::keyClick(full->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!full->isVisible());
        QVERIFY(vis.Running());
        QVERIFY(WaitFrames(tab.Panel()->Panel(), 5));
        QCOMPARE(VisPanel::Instances(), 1);
        QVERIFY(!full->Panel()->Panel()->HasInstance());

        // An effect of the submenu replaces the running one.
        tab.EffectsMenu()->actions().at(0)->trigger();
        QCOMPARE(vis.Selected(), 0);
        QVERIFY(tab.Panel()->Panel()->Preset().endsWith(QStringLiteral("Aderrasi - Agitator.milk")));
        QVERIFY(WaitFrames(tab.Panel()->Panel(), 5));
        QCOMPARE(VisPanel::Instances(), 1);
        QVERIFY(!tab.FailedLabel->isVisible());
        AudioLibrary::StreamFree(stream);
    }

    void goesOnThroughSilenceAndReportsPresetsProjectMCannotLoad() {
        VisPanel panel;
        panel.resize(320, 200);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Nothing plays: projectM's quiet look, still moving.
        int asked = 0;
        panel.SetPcmSource([&](float*, int) { ++asked; return 0; }, 44100);
        panel.StartPreset(dir_.filePath("VisPlugins/Aderrasi - Agitator.milk"));
        QVERIFY(WaitFrames(&panel, 10));
        QVERIFY(asked > 0);
        panel.StopPreset();
        QVERIFY(!panel.HasInstance());
        QCOMPARE(VisPanel::Instances(), 0);

        QSignalSpy failed(&panel, &VisPanel::PresetFailed);
        panel.StartPreset(dir_.filePath("VisPlugins/gone.milk"));
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(!panel.HasInstance());
        QVERIFY(panel.Preset().isEmpty());
    }

    // While the player plays nothing (stopped, paused, the list played out)
    // the tab's panels ask for no frames: the count stays where it was and no
    // frame is due. Music again: the same instance draws on.
    void drawsNothingWhileNoMusicPlays() {
        VisTab tab;
        tab.resize(551, 420);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        tab.Vis().ScanVisPlugins(dir_.filePath("VisPlugins"));
        tab.Vis().Select(0);
        tab.Vis().Start();
        VisPanel* panel = tab.Panel()->Panel();
        panel->SetPcmSource([](float*, int) { return 0; }, 44100);
        QVERIFY(WaitFrames(panel, 5));

        tab.SetMusicPlaying(false);
        QTest::qWait(100);   // a frame asked for before may still come
        QVERIFY(!panel->FramesRunning());
        const qint64 frames = panel->FramesDrawn();
        QTest::qWait(500);   // some 30 frames while drawing
        QCOMPARE(panel->FramesDrawn(), frames);
        QVERIFY(!panel->FramesRunning());
        QVERIFY(panel->HasInstance());
        ReportRate(panel, "no music");

        // Full screen while nothing plays: that panel waits as well.
        tab.Vis().ToggleFullScreen();
        VisPanel* full = tab.FullScreenWindow()->Panel()->Panel();
        QVERIFY(full);
        QVERIFY(!full->MusicPlaying());
        tab.Vis().LeaveFullScreen();

        tab.SetMusicPlaying(true);
        QVERIFY(WaitFrames(tab.Panel()->Panel(), 5));
        QVERIFY(tab.Panel()->Panel()->FramesRunning());
        QCOMPARE(VisPanel::Instances(), 1);
    }

private:
    QTemporaryDir dir_;
    QString song_;
};

int main(int argc, char** argv) {
    // As in the program: the shared OpenGL context is made by the first view.
    QApplication app(argc, argv);
    VisualisationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "visualisation_xtest.moc"
