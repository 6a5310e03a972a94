// SPDX-License-Identifier: GPL-3.0-or-later
// Audio library benchmark: the cost of the playback chain and of measuring
// opens, each beside its peers in the same run.
//
//   1. Playback chain (decode, resample 44.1 -> 48 kHz, ten equaliser bands,
//      volume), CPU per second of audio, for MP3 and FLAC, against
//      `ffmpeg -threads 1 -i FILE -f null -` on the same file (its CPU, less
//      the CPU of the same command on a 0.2 s file of that format, which is
//      what starting ffmpeg costs); medians of five alternating runs.
//      Goal: at most 1.5 x ffmpeg. `audio_bench chain` runs this part only;
//      `audio_bench ours [mp3|flac [bare]]` runs only our side of it (to
//      profile; bare: at 44.1 kHz without the equaliser).
//   2. Measuring open (length and title) per file against `ffprobe` on the
//      same files (goal: at least 5 x faster) and against TagLib alone reading
//      the same tags and properties (goal: within 2 x).
//
// Inputs are generated once with the ffmpeg command line into TB_BENCH_CACHE.
// Build in Release: cmake -B build/release -DCMAKE_BUILD_TYPE=Release ...
#include "playback/audio/AudioLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kCache = QStringLiteral(TB_BENCH_CACHE) + "/audio";

// A signal with some life in it: a gliding tone, a steady one and noise, so
// that the encoders produce varied frames.
QString Music(double seconds) {
    const QString ch = "0.25*sin(2*PI*220*t)+0.2*sin(2*PI*(660+300*sin(0.7*t))*t)+0.08*(random(0)-0.5)";
    return QString("aevalsrc=%1|%1:s=44100:d=%2").arg(ch).arg(seconds);
}

bool Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString Make(const QString& name, const QStringList& codec, double seconds, const QStringList& meta = {}) {
    const QString path = kCache + "/" + name;
    if (QFileInfo(path).size() > 0) return path;
    const QString target = name.endsWith(".ape") ? path + ".wav" : path;
    QStringList args = {"-v", "error", "-y", "-f", "lavfi", "-i", Music(seconds)};
    args << codec << meta << target;
    if (!Run("ffmpeg", args)) return {};
    if (name.endsWith(".ape")) {
        const bool ok = Run("jmac", {"c2", target, path});
        QFile::remove(target);
        if (!ok) return {};
    }
    return path;
}

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// CPU (user + system) of a child process, in seconds; negative on failure.
double ChildCpu(const QStringList& argv) {
    std::vector<QByteArray> store;
    std::vector<char*> args;
    for (const QString& a : argv) store.push_back(a.toLocal8Bit());
    for (auto& s : store) args.push_back(s.data());
    args.push_back(nullptr);
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (pid < 0 || wait4(pid, &status, 0, &ru) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec * 1e-6;
}

double ChildWall(const QStringList& argv) {
    const double t0 = WallSeconds();
    if (ChildCpu(argv) < 0) return -1;
    return WallSeconds() - t0;
}

// Median of `runs` measurements: a run slowed by the rest of the machine
// moves it less than it moves a mean, and one lucky run cannot set it.
template <typename F>
double Median(int runs, F f) {
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) v.push_back(f());
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename F>
double Best(int runs, F f) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) best = std::min(best, f());
    return best;
}

// Our playback chain on a file, through the null file output at 48 kHz.
double ChainCpu(const QString& path, double* audioSeconds, int outRate = 48000, int bandCount = 10) {
    using namespace AudioLibrary;
    if (!InitFile(QString(), outRate, 32)) return -1;
    const double c0 = CpuSeconds();
    const Handle h = StreamCreateFile(path);
    if (!h) {
        Free();
        return -1;
    }
    *audioSeconds = ChannelBytes2Seconds(h, ChannelGetLength(h));
    const float centres[10] = {80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000};
    const int rock[10] = {20, 18, 11, 10, 13, 17, 20, 22, 22, 22};   // a non-flat preset
    for (int i = 0; i < bandCount; ++i) {
        const Handle fx = ChannelSetFX(h, FX_DX8_PARAMEQ, 1);
        ParamEqParameters p;
        p.fCenter = centres[i];
        p.fBandwidth = 3;
        p.fGain = float(rock[i] - 15);
        FXSetParameters(fx, p);
    }
    ChannelSetAttribute(h, ATTRIB_VOL, 0.8f);
    ChannelPlay(h);
    RenderUntilIdle(*audioSeconds + 5, 4800);
    StreamFree(h);
    const double cpu = CpuSeconds() - c0;
    Free();
    return cpu;
}

double OurOpen(const std::vector<QString>& files, int rounds) {
    using namespace AudioLibrary;
    double sink = 0;
    const double t0 = WallSeconds();
    for (int r = 0; r < rounds; ++r) {
        for (const QString& f : files) {
            const Handle h = StreamCreateFile(f, UNICODE_FLAG | STREAM_DECODE);
            sink += ChannelBytes2Seconds(h, ChannelGetLength(h));
            sink += ChannelGetTags(h, "%TITL").size();
            ChannelStop(h);
            StreamFree(h);
        }
    }
    const double per = (WallSeconds() - t0) / (rounds * double(files.size()));
    if (sink < 0) std::printf("%g", sink);
    return per;
}

double TagLibOpen(const std::vector<QString>& files, int rounds) {
    double sink = 0;
    const double t0 = WallSeconds();
    for (int r = 0; r < rounds; ++r) {
        for (const QString& f : files) {
            const QByteArray name = QFile::encodeName(f);
            TagLib::FileRef ref(name.constData(), true, TagLib::AudioProperties::Average);
            if (ref.audioProperties()) sink += ref.audioProperties()->lengthInMilliseconds();
            if (ref.tag()) sink += ref.tag()->title().size();
        }
    }
    const double per = (WallSeconds() - t0) / (rounds * double(files.size()));
    if (sink < 0) std::printf("%g", sink);
    return per;
}

double FfprobeOpen(const std::vector<QString>& files) {
    double total = 0;
    for (const QString& f : files)
        total += ChildWall({"ffprobe", "-v", "error", "-show_entries", "format=duration:format_tags=title",
                            "-of", "default=nw=1", f});
    return total / double(files.size());
}

}  // namespace

int main(int argc, char** argv) {
    // "audio_bench chain" measures the playback chain only; "audio_bench
    // ours [mp3|flac]" runs only our side of it (for a profiler), without ffmpeg.
    const bool chainOnly = argc > 1 && QString(argv[1]) == "chain";
    const bool oursOnly = argc > 1 && QString(argv[1]) == "ours";
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("ffprobe").isEmpty()) {
        std::printf("audio_bench: ffmpeg and ffprobe are needed\n");
        return 1;
    }
    QDir().mkpath(kCache);
    std::printf("Inputs in %s (made once)\n", qPrintable(kCache));
    const double longSeconds = 300;
    const QString mp3 = Make("chain.mp3", {"-c:a", "libmp3lame", "-q:a", "2"}, longSeconds);
    const QString flac = Make("chain.flac", {"-c:a", "flac", "-sample_fmt", "s16"}, longSeconds);
    const QString mp3Short = Make("start.mp3", {"-c:a", "libmp3lame", "-q:a", "2"}, 0.2);
    const QString flacShort = Make("start.flac", {"-c:a", "flac", "-sample_fmt", "s16"}, 0.2);
    if (mp3.isEmpty() || flac.isEmpty() || mp3Short.isEmpty() || flacShort.isEmpty()) {
        std::printf("audio_bench: could not make the inputs\n");
        return 1;
    }

    if (oursOnly) {
        const QString only = argc > 2 ? QString(argv[2]).toUpper() : QString();
        const bool bare = argc > 3 && QString(argv[3]) == "bare";   // decoding and mixing only
        for (const auto& [label, file] : {std::pair{"MP3", mp3}, std::pair{"FLAC", flac}}) {
            if (!only.isEmpty() && only != label) continue;
            double seconds = 0;
            std::vector<double> runs;
            for (int r = 0; r < 5; ++r)
                runs.push_back(bare ? ChainCpu(file, &seconds, 44100, 0) : ChainCpu(file, &seconds));
            std::sort(runs.begin(), runs.end());
            std::printf("%-6s ours %.3f ms/s (median of 5, best %.3f)\n", label, runs[2] / seconds * 1000,
                        runs[0] / seconds * 1000);
        }
        return 0;
    }

    std::printf("\n1. Playback chain: decode + resample to 48 kHz + 10 equaliser bands + volume\n");
    std::printf("%-6s %14s %18s %18s %8s\n", "file", "ours ms/s", "ffmpeg ms/s", "(raw, with start)", "ratio");
    for (const auto& [label, file, shortFile] :
         {std::tuple{"MP3", mp3, mp3Short}, std::tuple{"FLAC", flac, flacShort}}) {
        double seconds = 0;
        const QStringList cmd = {"ffmpeg", "-v", "error", "-threads", "1", "-i", file, "-f", "null", "-"};
        const QStringList start = {"ffmpeg", "-v", "error", "-threads", "1", "-i", shortFile, "-f", "null", "-"};
        // Ours and ffmpeg's runs alternate, so that a busy moment of the
        // machine falls on both alike; each side's median is compared.
        std::vector<double> ourRuns, ffRuns, startRuns;
        for (int r = 0; r < 5; ++r) {
            ourRuns.push_back(ChainCpu(file, &seconds));
            ffRuns.push_back(ChildCpu(cmd));
            startRuns.push_back(ChildCpu(start));
        }
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        const double ours = median(ourRuns);
        const double ff = median(ffRuns);
        const double ffStart = median(startRuns);
        const double ffNet = std::max(1e-9, ff - ffStart);
        std::printf("%-6s %14.3f %18.3f %18.3f %7.2fx   (goal <= 1.50x)\n", label, ours / seconds * 1000,
                    ffNet / seconds * 1000, ff / seconds * 1000, ours / ffNet);
        // Where the time goes: the same chain without resampling, without the equaliser.
        const double noEq = Median(3, [&] { return ChainCpu(file, &seconds, 48000, 0); });
        const double bare = Median(3, [&] { return ChainCpu(file, &seconds, 44100, 0); });
        std::printf("       parts: decode + mix %.3f, resample %.3f, equaliser %.3f ms/s\n", bare / seconds * 1000,
                    (noEq - bare) / seconds * 1000, (ours - noEq) / seconds * 1000);
    }

    if (chainOnly) return 0;

    std::printf("\n2. Measuring open: length and title of each file (warm cache)\n");
    struct Set { const char* label; QStringList codec; const char* ext; };
    const Set sets[] = {
        {"MP3", {"-c:a", "libmp3lame", "-q:a", "4"}, "mp3"},
        {"OGG", {"-c:a", "libvorbis"}, "ogg"},
        {"FLAC", {"-c:a", "flac", "-sample_fmt", "s16"}, "flac"},
        {"WMA", {"-c:a", "wmav2"}, "wma"},
        {"WAV", {"-c:a", "pcm_s16le"}, "wav"},
        {"APE", {}, "ape"},
        {"MP3*", {"-c:a", "libmp3lame", "-q:a", "4", "-write_xing", "0"}, "mp3"},
    };
    std::printf("%-6s %12s %12s %12s %12s %12s\n", "set", "ours us", "TagLib us", "ffprobe us", "vs ffprobe",
                "vs TagLib");
    std::vector<QString> all;
    double ourSum = 0, tagSum = 0, probeSum = 0;
    for (const Set& s : sets) {
        std::vector<QString> files;
        const bool ape = QString(s.ext) == "ape";
        if (ape && QStandardPaths::findExecutable("jmac").isEmpty()) continue;
        for (int i = 0; i < (ape ? 3 : 8); ++i) {
            const QString name = QString("open-%1-%2.%3").arg(s.label[3] == '*' ? "noxing" : s.ext).arg(i).arg(s.ext);
            const QStringList meta = {"-metadata", QString("title=Song %1").arg(i), "-metadata", "artist=Bench"};
            const QString f = Make(name, ape ? QStringList{"-c:a", "pcm_s16le"} : s.codec, 180 + i, ape ? QStringList{} : meta);
            if (!f.isEmpty()) files.push_back(f);
        }
        if (files.empty()) continue;
        const int rounds = 200;
        OurOpen(files, 5);
        TagLibOpen(files, 5);
        const double ours = Best(3, [&] { return OurOpen(files, rounds); });
        const double tl = Best(3, [&] { return TagLibOpen(files, rounds); });
        const double probe = FfprobeOpen(files);
        std::printf("%-6s %12.1f %12.1f %12.0f %11.0fx %11.2fx\n", s.label, ours * 1e6, tl * 1e6, probe * 1e6,
                    probe / ours, ours / tl);
        if (s.label[3] != '*') {
            all.insert(all.end(), files.begin(), files.end());
            ourSum += ours * double(files.size());
            tagSum += tl * double(files.size());
            probeSum += probe * double(files.size());
        }
    }
    const double n = double(all.size());
    std::printf("%-6s %12.1f %12.1f %12.0f %11.0fx %11.2fx   (goals >= 5x, <= 2x)\n", "all", ourSum / n * 1e6,
                tagSum / n * 1e6, probeSum / n * 1e6, probeSum / ourSum, ourSum / tagSum);
    std::printf("MP3* = VBR MP3 without Xing/VBRI header: its frames are walked for an exact length "
                "(TagLib estimates it from the first frame). Not in \"all\".\n");
    return 0;
}
