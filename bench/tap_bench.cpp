// SPDX-License-Identifier: GPL-3.0-or-later
// What the visualisations' view of the output costs: the output recording a
// block of 1024 frames it sends (with nothing playing, so the block is little
// more than the recording), and a reader taking the last 1024 frames heard.
// Goal: well under 0.1 ms each, per frame of a visualisation.
#include "playback/audio/AudioLibrary.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_OutputRecordsABlock(benchmark::State& state) {
    AudioLibrary::InitFile(QString());
    for (auto _ : state) benchmark::DoNotOptimize(AudioLibrary::Render(1024));
    AudioLibrary::Free();
}
BENCHMARK(BM_OutputRecordsABlock)->Unit(benchmark::kMicrosecond);

void BM_ReaderTakesTheLastFrames(benchmark::State& state) {
    AudioLibrary::InitFile(QString());
    AudioLibrary::Render(8192);
    std::vector<float> pcm(2 * 1024);
    for (auto _ : state) benchmark::DoNotOptimize(AudioLibrary::GetOutputData(pcm.data(), 1024));
    AudioLibrary::Free();
}
BENCHMARK(BM_ReaderTakesTheLastFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
