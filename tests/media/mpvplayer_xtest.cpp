// SPDX-License-Identifier: GPL-3.0-or-later
// The Video tab with the real libmpv player drawing into its OpenGL window,
// under an X server (Xvfb): generated clips play to their end one after the
// other, the time label moves, an unplayable clip is named and passed over,
// and after the last clip the tab stops; full screen and back go on with the
// clip that plays; "clips" that are playlists or edit
// lists are unplayable and reach neither the network nor files elsewhere.
// Skips where there is no display.
#include "controls/kvRunningString.h"
#include "i18n/BuiltinLanguage.h"
#include "media/VideoList.h"
#include "media/ui/MpvPlayer.h"
#include "media/ui/VideoTab.h"
#include "playback/ui/PlayerPanel.h"
#include "settings/UserSettings.h"

#include <QScreen>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace tb;

namespace {

bool MakeClip(const QString& path, const char* picture, double seconds = 1.6, bool sound = true) {
    QStringList args{"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     QStringLiteral("%1=size=320x180:rate=25").arg(QLatin1String(picture))};
    if (sound) args << "-f" << "lavfi" << "-i" << "sine=frequency=440:sample_rate=48000";
    args << "-t" << QString::number(seconds) << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Points of a coarse grid over `frame` that are not black.
int LitPoints(const QImage& frame) {
    int lit = 0;
    for (int y = 0; y < frame.height(); y += 8)
        for (int x = 0; x < frame.width(); x += 8) lit += qGray(frame.pixel(x, y)) > 40;
    return lit;
}

bool NoDisplay() {
    return QGuiApplication::platformName() == QLatin1String("offscreen") ||
           QGuiApplication::platformName() == QLatin1String("minimal");
}

// The Video tab with mpv drawing into its window, shown.
struct VideoScreen {
    MpvPlayer player{nullptr, QStringLiteral("null")};
    VideoList list{player};
    MpvView* view = new MpvView(player);
    VideoTab tab{list, view};

    VideoScreen() {
        tab.ApplySettings(UserSettings{});
        tab.ApplyLanguage(BuiltinLanguageTable());
        tab.resize(551, 500);
        tab.show();
    }
};

}  // namespace

class MpvPlayerTest : public QObject {
    Q_OBJECT

private slots:
    void playsTheListThroughToItsEnd() {
        if (NoDisplay()) QSKIP("OpenGL windows need a display (run under xvfb-run)");
        QTemporaryDir dir;
        QVERIFY(MakeClip(dir.filePath("1 first.mp4"), "testsrc2", 4.0));
        QVERIFY(WriteFile(dir.filePath("2 broken.avi"), "not a clip\n"));
        QVERIFY(MakeClip(dir.filePath("3 last.webm"), "smptebars"));

        VideoScreen screen;
        auto& [player, list, view, tab] = screen;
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
        QVERIFY2(LitPoints(view->grabFramebuffer()) > 20, "the video window stays black");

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

    // Full screen moves the video window into a window of its own and back:
    // the clip that plays goes on from where it was, both ways, and its
    // picture is drawn in each window. Clips with and without sound.
    void fullScreenGoesOnWithTheSameClip_data() {
        QTest::addColumn<bool>("sound");
        QTest::newRow("picture and sound") << true;
        QTest::newRow("picture only") << false;
    }

    void fullScreenGoesOnWithTheSameClip() {
        if (NoDisplay()) QSKIP("OpenGL windows need a display (run under xvfb-run)");
        QFETCH(bool, sound);
        QTemporaryDir dir;
        QVERIFY(MakeClip(dir.filePath("1 first.mp4"), "testsrc2", 30, sound));
        QVERIFY(MakeClip(dir.filePath("2 second.mp4"), "smptebars", 30, sound));
        QVERIFY(MakeClip(dir.filePath("3 third.mp4"), "rgbtestsrc", 30, sound));

        VideoScreen screen;
        auto& [player, list, view, tab] = screen;
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        list.ScanVideos(dir.path());
        list.PlayVideo();
        QTRY_VERIFY_WITH_TIMEOUT(player.Position() > 1000, 10000);

        for (const bool on : {true, false}) {
            const qint64 before = player.Position();
            list.ToggleFullScreen();
            QCOMPARE(tab.FullScreenWindow() != nullptr, on);
            // The window goes full screen with the video covering it; the
            // video stays in the same window.
            QCOMPARE(view->window(), static_cast<QWidget*>(&tab));
            QCOMPARE(tab.isFullScreen(), on);
            QCOMPARE(view->geometry() == tab.rect(), on);
            QVERIFY(QTest::qWaitForWindowExposed(&tab));
            // Long enough for mpv to have replaced or dropped the clip, were
            // it to do so, and for the clip to move on by a second.
            QTRY_VERIFY_WITH_TIMEOUT(player.Position() > before + 1000, 10000);
            QCOMPARE(list.Cursor(), 0);
            QVERIFY(list.IsPlayingRow(0));
            QCOMPARE(list.PlayState(), VideoList::State::Playing);
            QVERIFY(!list.TitleFailed());
            QVERIFY(!list.EntryAt(0)->Unplayable);
            QVERIFY(view->HasRenderContext());
            QTRY_VERIFY_WITH_TIMEOUT(LitPoints(view->grabFramebuffer()) > 20, 5000);
            // What the display shows, not only what the view drew.
            QTRY_VERIFY_WITH_TIMEOUT(LitPoints(tab.screen()->grabWindow(tab.winId()).toImage()) > 20, 5000);
        }
    }

    // Files named as clips that are an M3U list, an HLS list (both naming a
    // clip on a local web server) and an mpv edit list (naming a clip outside
    // the folder): each is unplayable, nothing asks the server, and the real
    // clip after them plays.
    void listsNamedAsClipsAreUnplayable() {
        if (NoDisplay()) QSKIP("OpenGL windows need a display (run under xvfb-run)");
        QTemporaryDir dir, elsewhere;
        const QString outside = elsewhere.filePath("elsewhere.mp4");
        QVERIFY(MakeClip(outside, "testsrc2"));
        QFile clip(outside);
        QVERIFY(clip.open(QIODevice::ReadOnly));
        const QByteArray served = clip.readAll();

        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        int requests = 0;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                ++requests;
                connect(s, &QTcpSocket::readyRead, s, [s, &served] {
                    s->write("HTTP/1.0 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: " +
                             QByteArray::number(served.size()) + "\r\n\r\n" + served);
                    s->disconnectFromHost();
                });
            }
        });
        const QByteArray url = "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/x.mp4";
        QVERIFY(WriteFile(dir.filePath("1 list.mp4"), "#EXTM3U\n#EXTINF:2,x\n" + url + "\n"));
        QVERIFY(WriteFile(dir.filePath("2 stream.mp4"),
                          "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.6,\n" + url + "\n#EXT-X-ENDLIST\n"));
        QVERIFY(WriteFile(dir.filePath("3 edit.mp4"), "# mpv EDL v0\n" + outside.toUtf8() + "\n"));
        QVERIFY(MakeClip(dir.filePath("4 real.mp4"), "smptebars"));

        VideoScreen screen;
        auto& [player, list, view, tab] = screen;
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        list.ScanVideos(dir.path());
        QCOMPARE(list.RowCount(), 4);
        list.PlayVideo();
        QTRY_VERIFY_WITH_TIMEOUT(list.IsPlayingRow(3), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(player.Duration() > 1000, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(list.PlayState(), VideoList::State::Stopped, 10000);
        QCOMPARE(requests, 0);
        for (int row = 0; row < 3; ++row) QVERIFY2(list.EntryAt(row)->Unplayable, qPrintable(list.EntryAt(row)->Title));
        QVERIFY(!list.EntryAt(3)->Unplayable);
    }
};

int main(int argc, char** argv) {
    // As in the program: the shared OpenGL context is made by the first view.
    QApplication app(argc, argv);
    MpvPlayerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "mpvplayer_xtest.moc"
