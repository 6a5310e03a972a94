// SPDX-License-Identifier: GPL-3.0-or-later
// Video playback in the tab: a 1080p H.264 clip of 20 seconds plays in the
// Video tab's OpenGL window through libmpv, and mpv's count of dropped frames
// ("frame-drop-count") is printed at the end, with the frames the clip has.
// Needs a display: run it under Xvfb, e.g.
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bench/video_bench
// The clip is made once with ffmpeg and kept in the bench cache.
#include "i18n/BuiltinLanguage.h"
#include "media/VideoList.h"
#include "media/ui/MpvPlayer.h"
#include "media/ui/VideoTab.h"
#include "settings/UserSettings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <cstdio>

using namespace tb;

int main(int argc, char** argv) {
    // As in the program: the shared OpenGL context is made by the first view.
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        std::fprintf(stderr, "video_bench: needs a display (xvfb-run)\n");
        return 1;
    }
    const QString folder = QStringLiteral(TB_BENCH_CACHE "/video");
    QDir().mkpath(folder);
    const QString clip = folder + QStringLiteral("/1080p-h264-20s.mp4");
    constexpr int kSeconds = 20, kRate = 25;
    if (!QFileInfo::exists(clip)) {
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::ForwardedChannels);
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                      QStringLiteral("testsrc2=size=1920x1080:rate=%1").arg(kRate), "-f", "lavfi", "-i",
                      "sine=frequency=440:sample_rate=48000", "-t", QString::number(kSeconds), "-c:v", "libx264",
                      "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", clip});
        if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0) return 1;
    }

    MpvPlayer player(nullptr, QStringLiteral("null"));
    VideoList list(player);
    VideoTab tab(list, new MpvView(player));
    tab.ApplySettings(UserSettings{});
    tab.ApplyLanguage(BuiltinLanguageTable());
    tab.resize(551, 510);  // the tab at the window's designed size
    tab.show();
    list.ScanVideos(folder);
    QElapsedTimer clock;
    QObject::connect(&player, &VideoPlayer::Ended, &app, [&] {
        std::printf("1080p H.264, %d s at %d fps (%d frames) in a %dx%d video window: %lld frames dropped, "
                    "played in %.1f s\n",
                    kSeconds, kRate, kSeconds * kRate, tab.VideoWindow()->width(), tab.VideoWindow()->height(),
                    static_cast<long long>(player.DroppedFrames()), clock.elapsed() / 1000.0);
        app.quit();
    });
    QTimer::singleShot(500, &app, [&] {
        clock.start();
        list.PlayVideo();
    });
    QTimer::singleShot((kSeconds + 60) * 1000, &app, [&] {
        std::printf("the clip did not end in time\n");
        app.exit(1);
    });
    return app.exec();
}
