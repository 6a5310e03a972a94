// SPDX-License-Identifier: GPL-3.0-or-later
// Window soak: the main window plays while the performer is switched many
// times, the way a restless user would pick one performer after another.
//
//   window_soak_bench DISC [SWITCHES]      (default 500 switches)
//
// DISC is a disc folder, e.g. the demo disc (scripts/make-demo-disc). Every
// pick builds the performer's list and refreshes the tabs (photos, covers,
// song text, performer page, videos) while a song plays. Reported:
//   - resident memory, open file descriptors and threads after the first
//     pick and at set pick counts (a leak shows as a steady rise);
//   - the longest gap between two turns of the event loop over the whole run
//     and how many gaps were longer than 50 ms (goal: none);
//   - whether the player was still playing at each count.
// Each pick waits for its list to finish and then a short pause, as a user
// who looks at the list before the next pick. Settings and user data go to a
// fresh temporary folder. On a machine without a display the offscreen
// platform is used; with DISPLAY set (e.g. under Xvfb) the real one.
// Build in Release for the figures; the sanitizer build shows leaks at exit.
#include "app/Allocator.h"
#include "app/Session.h"
#include "app/ui/tunebrook.h"
#include "collection/Collection.h"
#include "collection/ui/SelectorBar.h"
#include "controls/kvButton.h"
#include "playback/PlaybackEngine.h"
#include "playback/ui/PlayerPanel.h"
#include "ProcStatus.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

using tbbench::StatusField;

int OpenDescriptors() {
    return int(QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

void Spin(double seconds) {
    const double end = Now() + seconds;
    while (Now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
    tb::KeepLargeBlocksMapped();   // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: window_soak_bench DISC [SWITCHES]\n");
        return 2;
    }
    QString disc = QDir(args[1]).absolutePath();
    if (!disc.endsWith('/')) disc += '/';
    const int switches = args.size() > 2 ? std::max(1, args[2].toInt()) : 500;

    tb::TForm1::SetMessageHook([](const QString& text) {
        std::printf("   message: %s\n", qPrintable(QString(text).replace('\r', ' ')));
    });
    auto window = std::make_unique<tb::TForm1>(std::make_unique<tb::Session>(disc, home.path() + "/settings.json"));
    window->show();
    window->Songs().WaitForBuild();
    Spin(0.5);

    QComboBox* performers = window->Selectors()->PerformerBox;
    // The performers proper: the last item is the whole disc.
    const int count = std::max(1, performers->count() - 1);
    std::printf("Window soak on %s: %d performers, %d picks while playing (%s platform)\n", qPrintable(disc), count,
                switches, qPrintable(QGuiApplication::platformName()));

    window->Player()->PlayButton->Click();
    Spin(0.3);
    if (!window->Engine().IsPlaying()) {
        std::printf("window_soak: the first song does not play\n");
        return 1;
    }

    // Turns of the event loop: a zero-interval timer notes the gap since the
    // previous turn in a histogram of 0.1 ms steps (the last step holds all
    // from 1 s), so the measuring itself takes no memory as the run goes on.
    // Gaps over 50 ms are noted with the pick they fell in.
    std::vector<long> histogram(10001, 0);
    long turns = 0;
    double last = 0, longest = 0;
    int pick = 0;
    std::vector<std::pair<int, double>> stalls;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double t = Now();
        if (last > 0) {
            const double gap = t - last;
            ++histogram[size_t(std::min(gap * 10000, 10000.0))];
            ++turns;
            longest = std::max(longest, gap);
            if (gap > 0.050 && stalls.size() < 100) stalls.push_back({pick, gap});
        }
        last = t;
    });

    bool built = false;
    QObject::connect(&window->Songs(), &tb::Collection::BuildFinished, [&] { built = true; });
    const std::vector<int> marks = {1, 10, 50, 100, 200, 300, 400, 500, 1000, 2000, 5000};
    int restarts = 0;
    long firstRss = -1;
    const double t0 = Now();
    std::printf("\n   %6s %10s %6s %8s %8s\n", "picks", "RSS (MB)", "fds", "threads", "playing");
    ticker.start();
    for (pick = 1; pick <= switches; ++pick) {
        const int row = pick % count;
        built = false;
        performers->setCurrentIndex(row);
        emit performers->activated(row);
        const double deadline = Now() + 10;
        while (!built && Now() < deadline) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        Spin(0.05);
        const bool playing = window->Engine().IsPlaying();
        if (std::find(marks.begin(), marks.end(), pick) != marks.end() || pick == switches) {
            const long rss = StatusField("VmRSS");
            if (firstRss < 0) firstRss = rss;
            std::printf("   %6d %10.1f %6d %8ld %8s\n", pick, rss / 1024.0, OpenDescriptors(), StatusField("Threads"),
                        playing ? "yes" : "no");
            std::fflush(stdout);
        }
        if (!playing) {   // the list came to its end: play on, as a user would
            ++restarts;
            window->Player()->PlayButton->Click();
        }
    }
    ticker.stop();
    const double total = Now() - t0;
    double p999 = 0;
    for (long seen = 0, i = 0; i < long(histogram.size()); ++i) {
        seen += histogram[size_t(i)];
        if (seen >= turns - turns / 1000) {
            p999 = (i + 1) / 10000.0;
            break;
        }
    }
    std::printf("\n   picks:                          %d in %.1f s (%.1f ms each)\n", switches, total,
                total * 1000 / switches);
    std::printf("   play pressed again:             %d (the list had ended)\n", restarts);
    std::printf("   event-loop turns:               %ld\n", turns);
    std::printf("   99.9th percentile gap:          %8.1f ms (at most)\n", p999 * 1000);
    std::printf("   longest gap between turns:      %8.1f ms  (goal <= 50)   %s\n", longest * 1000,
                longest <= 0.050 ? "ok" : "MISSED");
    std::printf("   gaps over 50 ms:                %zu\n", stalls.size());
    for (const auto& [at, gap] : stalls) std::printf("      pick %d: %.1f ms\n", at, gap * 1000);
    std::printf("   peak resident memory:           %8.1f MB\n", StatusField("VmHWM") / 1024.0);
    std::printf("   resident memory, last - first:  %+8.1f MB\n", (StatusField("VmRSS") - firstRss) / 1024.0);
    window->close();
    window.reset();
    return 0;
}
