// SPDX-License-Identifier: GPL-3.0-or-later
// Frame cost of the player's meters: one UpdateColumns of the 26-column
// spectrum analyser (155 x 21) and one SetLevel of a 155 x 7 level meter, as
// the meter feed calls them about 30 times a second. The counter
// "allocs/frame" counts heap allocations (malloc, calloc, realloc and so every
// operator new) made inside the timed frames; it must be 0.
//
// Run: controls_bench  (uses the offscreen platform unless QT_QPA_PLATFORM is set)
#include "controls/kvColor.h"
#include "controls/kvLevel.h"
#include "controls/kvSpectrum.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <vector>

// ------------------------------------------------------------ allocation count
// The sanitizers bring their own allocator; there the count is left at 0 and
// the benchmark says so.
#if defined(__SANITIZE_ADDRESS__)
#define TB_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TB_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef TB_COUNT_ALLOCATIONS
#define TB_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<long long> g_allocations{0};
}

#if TB_COUNT_ALLOCATIONS
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);

void* malloc(size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}
#endif

namespace {

using namespace tb;

// Input heights for 64 frames of 26 columns, like a song's spectrum.
std::vector<int> SpectrumFrames(int columns, int height) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(0, height + 5);
    std::vector<int> frames(static_cast<size_t>(64 * columns));
    for (int& v : frames)
        v = value(random);
    return frames;
}

void ConfigurePlayerSpectrum(TkvSpectrum& s, bool inactive) {
    s.resize(155, 21);
    s.SetColumnCount(26);
    s.SetColumnWidth(4);
    s.SetSpace(2);
    s.SetSpeedPeakFall(1);
    s.SetSpeedLineFall(3);
    s.SetShowSegments(true);
    s.SetHeightSegment(1);
    s.SetSpaceSegment(1);
    s.SetPeakColor(ColorFromRgbValue(0xC0C0C0));
    s.SetShowInactive(inactive);
}

void RunSpectrum(benchmark::State& state, TkvSpectrum& s) {
    const int columns = s.ColumnCount();
    const std::vector<int> frames = SpectrumFrames(columns, s.height());
    size_t frame = 0;
    s.UpdateColumns();  // layers ready, nothing left to allocate
    const long long before = g_allocations.load();
    for (auto _ : state) {
        const int* values = frames.data() + (frame++ % 64) * static_cast<size_t>(columns);
        auto cols = s.Columns();
        for (int i = 0; i < columns; ++i)
            cols[static_cast<size_t>(i)].Value = values[i];
        s.UpdateColumns();
        benchmark::DoNotOptimize(s.Frame().constBits());
    }
    const long long allocations = g_allocations.load() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (!TB_COUNT_ALLOCATIONS)
        state.SetLabel("allocations not counted under the sanitizers");
}

void BM_SpectrumUpdateColumns_Player(benchmark::State& state) {
    TkvSpectrum s;
    ConfigurePlayerSpectrum(s, state.range(0) != 0);
    RunSpectrum(state, s);
}
BENCHMARK(BM_SpectrumUpdateColumns_Player)->ArgName("inactive")->Arg(0)->Arg(1);

// The largest spectrum the control allows: 2048 one-pixel columns.
void BM_SpectrumUpdateColumns_2048(benchmark::State& state) {
    TkvSpectrum s;
    s.resize(2048, 100);
    s.SetColumnCount(2048);
    s.SetColumnWidth(1);
    s.SetSpace(0);
    s.SetShowSegments(true);
    RunSpectrum(state, s);
}
BENCHMARK(BM_SpectrumUpdateColumns_2048);

void BM_LevelSetLevel_Player(benchmark::State& state) {
    TkvLevel m;
    m.resize(155, 7);
    m.SetSpeedPeakFall(1);
    m.SetSpeedLineFall(8);
    m.SetShowSegments(true);
    m.SetHeightSegment(2);
    m.SetSpaceSegment(1);
    m.SetShowInactive(state.range(0) != 0);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> percent(0, 100);
    std::vector<int> levels(64);
    for (int& l : levels)
        l = percent(random);
    m.SetLevel(0);
    size_t frame = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        m.SetLevel(levels[frame++ % levels.size()]);
        benchmark::DoNotOptimize(m.Frame().constBits());
    }
    const long long allocations = g_allocations.load() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (!TB_COUNT_ALLOCATIONS)
        state.SetLabel("allocations not counted under the sanitizers");
}
BENCHMARK(BM_LevelSetLevel_Player)->ArgName("inactive")->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
