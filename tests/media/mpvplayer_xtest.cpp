// The Video tab with the real libmpv player drawing into its OpenGL window,
// under an X server (Xvfb): generated clips play to their end one after the
// other, the time label moves, an unplayable clip is named and passed over,
// and after the last clip the tab stops. Skips where there is no display.
#include "controls/kvRunningString.h"
#include "i18n/BuiltinLanguage.h"
#include "media/VideoList.h"
#include "media/ui/MpvPlayer.h"
#include "media/ui/VideoTab.h"
#include "playback/ui/PlayerPanel.h"
#include "settings/UserSettings.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tb;

namespace {

bool MakeClip(const QString& path, const char* picture) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  QStringLiteral("%1=size=320x180:rate=25").arg(QLatin1String(picture)), "-f", "lavfi", "-i",
                  "sine=frequency=440:sample_rate=48000", "-t", "1.6", path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

}  // namespace

class MpvPlayerTest : public QObject {
    Q_OBJECT

private slots:
    void playsTheListThroughToItsEnd() {
        if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
            QGuiApplication::platformName() == QLatin1String("minimal"))
            QSKIP("OpenGL windows need a display (run under xvfb-run)");
        QTemporaryDir dir;
        QVERIFY(MakeClip(dir.filePath("1 first.mp4"), "testsrc2"));
        QFile broken(dir.filePath("2 broken.avi"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a clip\n");
        broken.close();
        QVERIFY(MakeClip(dir.filePath("3 last.webm"), "smptebars"));

        MpvPlayer player(nullptr, QStringLiteral("null"));
        VideoList list(player);
        auto* view = new MpvView(player);
        VideoTab tab(list, view);
        tab.ApplySettings(UserSettings{});
        tab.ApplyLanguage(BuiltinLanguageTable());
        tab.resize(551, 500);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        list.ScanVideos(dir.path());
        QCOMPARE(list.RowCount(), 3);

        list.PlayVideo();
        QVERIFY(player.Handle());
        QVERIFY(view->HasRenderContext());
        QTRY_VERIFY_WITH_TIMEOUT(player.Duration() > 1000, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(tab.TimeLabel->text(), QStringLiteral("00:00:01"), 10000);
        QVERIFY(tab.TimeLabel->isVisible());
        QVERIFY(list.IsPlayingRow(0));
        // The picture is drawn: the test pattern is not black.
        const QImage frame = view->grabFramebuffer();
        int lit = 0;
        for (int y = 0; y < frame.height(); y += 8)
            for (int x = 0; x < frame.width(); x += 8) lit += qGray(frame.pixel(x, y)) > 40;
        QVERIFY2(lit > 20, "the video window stays black");

        // The end of the first clip opens the second, which cannot be played.
        QTRY_VERIFY_WITH_TIMEOUT(list.TitleFailed(), 10000);
        QCOMPARE(list.Cursor(), 1);
        QVERIFY(list.EntryAt(1)->Unplayable);
        QVERIFY(tab.kvRunningString2->Text2().endsWith(QStringLiteral("2 broken")));
        // After the message, the last clip plays; at its end the tab stops.
        QTRY_VERIFY_WITH_TIMEOUT(list.IsPlayingRow(2) && list.PlayLamp(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(list.PlayState(), VideoList::State::Stopped, 10000);
        QCOMPARE(list.Selected(), -1);
        QVERIFY(!tab.TimeLabel->isVisible());
        QVERIFY(!tab.PlayLamp->isVisible());
    }
};

int main(int argc, char** argv) {
    // As in the program: the shared OpenGL context is made by the first view.
    QApplication app(argc, argv);
    MpvPlayerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "mpvplayer_xtest.moc"
