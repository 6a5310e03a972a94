// SPDX-License-Identifier: GPL-3.0-or-later
// Loudness levelling: the processor time of playing an album with levelling
// off and on, side by side in the same run. An album of three 60 s FLAC
// songs is rendered gaplessly into the null file output (decoding, gain,
// equaliser and limiter, volume, mix: all on this thread), with
//   levelling 0: every gain 1 (the sound passes untouched),
//   levelling 1: each song at its own gain (-6.4, +2.1, -3.3 dB);
// and the equaliser off (eq 0) or ten bands on (eq 1: the limiter runs too).
// Goal: "on" costs no measurable time over "off" (within run-to-run noise).
// Run with --benchmark_enable_random_interleaving=true to spread the noise.
// Build in Release: cmake -B build/rel -DCMAKE_BUILD_TYPE=Release -DTB_BUILD_BENCH=ON ...
#include "playback/audio/AudioLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

const QString kCache = QStringLiteral(TB_BENCH_CACHE) + "/levelling";
constexpr double kSongSeconds = 60.0;

QString Song(int n) {
    QDir().mkpath(kCache);
    const QString path = kCache + QString("/song%1.flac").arg(n);
    if (QFileInfo(path).size() > 0) return path;
    const QString ch = QString("0.3*sin(2*PI*%1*t)+0.2*sin(2*PI*(660+300*sin(0.7*t))*t)+0.08*(random(0)-0.5)")
                           .arg(180 + 40 * n);
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                       QString("aevalsrc=%1|%1:s=44100:d=%2").arg(ch).arg(kSongSeconds), path});
    p.waitForFinished(600000);
    return QFileInfo(path).size() > 0 ? path : QString();
}

void BM_PlayAnAlbum(benchmark::State& state) {
    const bool levelling = state.range(0) != 0, eq = state.range(1) != 0;
    const QString songs[3] = {Song(0), Song(1), Song(2)};
    for (const QString& s : songs)
        if (s.isEmpty()) {
            state.SkipWithError("ffmpeg could not make the songs");
            return;
        }
    const double gainsDb[3] = {-6.4, 2.1, -3.3};
    qint64 frames = 0;
    for (auto _ : state) {
        AudioLibrary::InitFile(QString());
        std::vector<AudioLibrary::Handle> h;
        for (int i = 0; i < 3; ++i) {
            h.push_back(AudioLibrary::StreamCreateFile(songs[i]));
            if (levelling) AudioLibrary::ChannelSetGain(h.back(), float(std::pow(10.0, gainsDb[i] / 20.0)));
            if (i > 0) AudioLibrary::ChannelSetNext(h[size_t(i) - 1], h.back());
        }
        if (eq) {
            for (const float centre : {31.f, 62.f, 125.f, 250.f, 500.f, 1000.f, 2000.f, 4000.f, 8000.f, 16000.f}) {
                AudioLibrary::ParamEqParameters p;
                p.fCenter = centre;
                p.fBandwidth = 12;
                p.fGain = 6;   // loud enough for the limiter to act now and then
                AudioLibrary::FXSetParameters(AudioLibrary::ChannelSetFX(h[0], AudioLibrary::FX_DX8_PARAMEQ, 1), p);
            }
        }
        AudioLibrary::ChannelPlay(h[0]);
        frames = AudioLibrary::RenderUntilIdle(3 * kSongSeconds + 5, 4410);
        AudioLibrary::Free();
    }
    // What was rendered, to read the time per second of audio by.
    state.counters["audio_s"] = double(frames) / 44100.0;
}
BENCHMARK(BM_PlayAnAlbum)
    ->ArgNames({"levelling", "eq"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
