// SPDX-License-Identifier: GPL-3.0-or-later
// Loudness measurement benchmark: where the processor time of measuring a
// song goes.
//
//   EbuR128/<mode>     libebur128 alone on 10 s of stereo float at 44.1 kHz:
//                      integrated + range, the same with the true peak (4x
//                      oversampling, what the player measures), and with the
//                      sample peak instead: what the true peak costs.
//   TruePeak           the player's own true peak (TruePeakMeter) on the same
//                      10 s (noise: the worst case, a peak in every stretch),
//                      and TruePeakOfSong on a 60 s song.
//   Decode/<format>    decoding a 60 s song through the audio layer's
//                      measuring stream, nothing else.
//   MeasureSong/<fmt>  decoding and measuring it (MeasureSong), as the worker
//                      and `tunebrook-disc loudness` do.
// Figures are per second of sound (items/s = seconds of sound per second).
// The comparison with loudgain is bench/loudness-vs-loudgain.
#include "playback/LoudnessMeter.h"
#include "playback/audio/AudioLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <ebur128.h>

#include <random>
#include <vector>

namespace {

const QString kCache = QStringLiteral(TB_BENCH_CACHE) + "/loudness";

QString Song(const char* format) {
    const QString path = kCache + "/song." + format;
    if (QFileInfo::exists(path)) return path;
    QDir().mkpath(kCache);
    const QString ch = "0.25*sin(2*PI*220*t)+0.2*sin(2*PI*(660+300*sin(0.7*t))*t)+0.08*(random(0)-0.5)";
    QStringList args{"-v", "error", "-y", "-f", "lavfi", "-i", QString("aevalsrc=%1|%1:s=44100:d=60").arg(ch)};
    if (QString(format) == "mp3") args << "-c:a" << "libmp3lame" << "-q:a" << "2";
    else args << "-c:a" << "flac";
    QProcess p;
    p.start("ffmpeg", args << path);
    p.waitForFinished(120000);
    return path;
}

// `frames` stereo frames of white noise peaking at -6 dBFS, the same on every call.
std::vector<float> StereoNoise(int frames) {
    std::vector<float> samples(size_t(frames) * 2);
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    for (float& s : samples) s = d(rng);
    return samples;
}

void EbuR128(benchmark::State& state) {
    const int mode = int(state.range(0));
    constexpr int kFrames = 441000;
    const std::vector<float> samples = StereoNoise(kFrames);
    for (auto _ : state) {
        ebur128_state* st = ebur128_init(2, 44100, mode);
        for (int i = 0; i < kFrames; i += 8192)
            ebur128_add_frames_float(st, samples.data() + size_t(i) * 2, size_t(std::min(8192, kFrames - i)));
        double v = 0;
        ebur128_loudness_global(st, &v);
        benchmark::DoNotOptimize(v);
        ebur128_destroy(&st);
    }
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(EbuR128)
    ->Arg(EBUR128_MODE_I | EBUR128_MODE_LRA)
    ->Arg(EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK)
    ->Arg(EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_SAMPLE_PEAK)
    ->ArgName("mode")
    ->Unit(benchmark::kMillisecond);

// The player's true peak (TruePeakMeter: oversampling only the stretches
// that could raise the peak) on the same 10 s, and on a 60 s song decoded.
void TruePeak(benchmark::State& state) {
    constexpr int kFrames = 441000;
    const std::vector<float> samples = StereoNoise(kFrames);
    for (auto _ : state) {
        tb::TruePeakMeter meter(2, 44100);
        for (int i = 0; i < kFrames; i += 8192)
            meter.Add(samples.data() + size_t(i) * 2, size_t(std::min(8192, kFrames - i)));
        benchmark::DoNotOptimize(meter.Peak());
    }
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(TruePeak)->Unit(benchmark::kMillisecond);

void TruePeakOfSong(benchmark::State& state, const char* format) {
    const QString path = Song(format);
    std::vector<float> all, buffer(8192 * 2);
    const auto h = AudioLibrary::StreamCreateFile(path, AudioLibrary::STREAM_DECODE);
    for (qint64 got; (got = AudioLibrary::ChannelGetData(h, buffer.data(), quint32(buffer.size() * 4))) > 0;)
        all.insert(all.end(), buffer.begin(), buffer.begin() + got / 4);
    AudioLibrary::StreamFree(h);
    for (auto _ : state) {
        tb::TruePeakMeter meter(2, 44100);
        for (size_t i = 0; i < all.size(); i += 16384)
            meter.Add(all.data() + i, std::min<size_t>(16384, all.size() - i) / 2);
        benchmark::DoNotOptimize(meter.Peak());
    }
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK_CAPTURE(TruePeakOfSong, flac, "flac")->Unit(benchmark::kMillisecond);

void Decode(benchmark::State& state, const char* format) {
    const QString path = Song(format);
    std::vector<float> buffer(8192 * 2);
    for (auto _ : state) {
        const auto h = AudioLibrary::StreamCreateFile(path, AudioLibrary::STREAM_DECODE);
        while (AudioLibrary::ChannelGetData(h, buffer.data(), quint32(buffer.size() * 4)) > 0) {
        }
        AudioLibrary::StreamFree(h);
    }
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK_CAPTURE(Decode, flac, "flac")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, mp3, "mp3")->Unit(benchmark::kMillisecond);

void MeasureSong(benchmark::State& state, const char* format) {
    const QString path = Song(format);
    for (auto _ : state) benchmark::DoNotOptimize(tb::MeasureSong(tb::LoudnessKey{path}));
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK_CAPTURE(MeasureSong, flac, "flac")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MeasureSong, mp3, "mp3")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
