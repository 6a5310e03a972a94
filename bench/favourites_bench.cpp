// SPDX-License-Identifier: GPL-3.0-or-later
// Check-mark clicks on a list of 100,000 favourites: what one click costs the
// window's thread.
//
//   Click/WriteOnTheWindowsThread  the click flips the mark and writes the
//                                  whole favourites file before it returns
//   Click/Coalesced                the click flips the mark and asks the
//                                  coalescing writer for a write: the file
//                                  is written on the writer's thread, at
//                                  most every 500 ms (the window's thread
//                                  makes the row's line again and hands the
//                                  lines on as shared blocks of 1024)
//
// Goal: a click costs the window's thread at most a few milliseconds, also
// the longest one (the counter longest_click_ms); the ratio against the write
// on the window's thread is printed at the end.
// Build in Release: cmake -B build/rel -DCMAKE_BUILD_TYPE=Release ...
#include "favourites/CoalescedWriter.h"
#include "favourites/Favourites.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kFavourites = 100000;

struct Store {
    QTemporaryDir dir;
    tb::FavouritesStore store{dir.filePath("tunebrookPls.ini"), QStringLiteral("/media/disc/Sounds"),
                              QStringLiteral("Bench Disc")};
    tb::FavouritesStore::LineBlocks lines;
    Store() {
        for (int i = 0; i < kFavourites; ++i) {
            tb::TPList e;
            e.Enabled = true;
            e.Title = QStringLiteral("%1 - A song of the bench").arg(i);
            e.Path = QStringLiteral("/media/disc/Sounds/Performer %1/Album/%2.mp3").arg(i / 100).arg(i);
            e.Duration = QStringLiteral(" 03:%1").arg(i % 60, 2, 10, QLatin1Char('0'));
            store.AddEntry(e);
        }
        store.SaveFavourites();
        lines = store.RowLines();
    }
    // A click: the mark flips (as FavouritesList::ToggleEnabled does).
    void Flip(int click, bool keepLines) {
        const int row = click * 7919 % kFavourites;
        tb::TPList* e = store.EntryAtRow(row);
        e->Enabled = !e->Enabled;
        if (keepLines) store.UpdateRowLine(lines, row);
    }
};

void BM_ClickWriteOnTheWindowsThread(benchmark::State& state) {
    Store s;
    int click = 0;
    for (auto _ : state) {
        s.Flip(click++, false);
        benchmark::DoNotOptimize(s.store.SaveFavourites());
    }
}

void BM_ClickCoalesced(benchmark::State& state) {
    Store s;
    tb::CoalescedWriter writer;
    int click = 0;
    qint64 longestNs = 0;
    QElapsedTimer one;
    for (auto _ : state) {
        one.start();
        s.Flip(click++, true);
        writer.Request([&s] { return s.store.SaveLater(s.lines); });
        // The turn of the event loop that follows the click.
        QCoreApplication::processEvents();
        longestNs = std::max(longestNs, one.nsecsElapsed());
    }
    writer.Flush();   // after the timed loop
    state.counters["writes"] = writer.WritesStarted();
    state.counters["longest_click_ms"] = double(longestNs) / 1e6;
}

BENCHMARK(BM_ClickWriteOnTheWindowsThread)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_ClickCoalesced)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Keeps the real time per click of each run for the ratio.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) ms_[r.benchmark_name().substr(0, r.benchmark_name().find('/'))] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double sync = reporter.ms_["BM_ClickWriteOnTheWindowsThread"];
    const double coalesced = reporter.ms_["BM_ClickCoalesced"];
    if (sync > 0 && coalesced > 0)
        std::printf("\n%d favourites: a click costs the window's thread %.3f ms (was %.1f ms): %.0f x less\n",
                    kFavourites, coalesced, sync, sync / coalesced);
    return 0;
}
