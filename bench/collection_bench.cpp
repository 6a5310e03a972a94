// SPDX-License-Identifier: GPL-3.0-or-later
// Song list build benchmark.
//
//   1. The whole-disc list of a 10,000-song disc (MP3, FLAC and OGG mixed,
//      100 albums of 100 songs, tags and lengths on, warm file cache) against
//      TagLib alone reading the same files' tags and properties (goal: at most
//      2 x) and against `ffprobe` on each file (goal: at least 5 x faster;
//      ffprobe runs on an evenly spread sample of the files and is scaled up).
//   2. Responsiveness: the longest gap between two turns of the event loop
//      while the same list is built through the Collection into a song list
//      view on the offscreen platform (goal: at most 50 ms).
//
// The disc is generated once into TB_BENCH_CACHE/collection: a few dozen
// songs made by the ffmpeg command line, hard-linked under 10,000 names.
//
// With --scale the disc has 100,000 songs (100 performers of 10 albums of 100
// songs, in TB_BENCH_CACHE/collection-100000) and only part 2 runs, twice,
// with the resident memory after each build and the peak of the process
// (goals: no gap over 50 ms, memory under 300 MB).
// Build in Release: cmake -B build/release -DCMAKE_BUILD_TYPE=Release ...
#include "app/Allocator.h"
#include "app/Session.h"
#include "collection/Collection.h"
#include "collection/SongListBuilder.h"
#include "collection/ui/SongListView.h"
#include "disc/DiscFiles.h"
#include "ProcStatus.h"
#include "playback/audio/AudioLibrary.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

using namespace tb;

const QString kCache = QStringLiteral(TB_BENCH_CACHE) + "/collection";
QString kDisc = kCache + "/disc";
int kPerformers = 10, kAlbumsEach = 10, kSongsEach = 100;

using tbbench::StatusField;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString Seed(int i) {
    static const char* exts[] = {"mp3", "flac", "ogg"};
    const QString ext = exts[i % 3];
    const QString path = kCache + QString("/seeds/seed%1.%2").arg(i, 2, 10, QChar('0')).arg(ext);
    if (QFileInfo(path).size() > 0) return path;
    QDir().mkpath(kCache + "/seeds");
    QStringList codec;
    if (ext == "mp3") codec = {"-c:a", "libmp3lame", "-q:a", "5"};
    else if (ext == "flac") codec = {"-c:a", "flac"};
    else codec = {"-c:a", "libvorbis", "-q:a", "3"};
    const double seconds = 2.0 + (i % 7) * 0.5;
    const QStringList args = QStringList{"-v", "error", "-y", "-f", "lavfi", "-i",
                                         QString("sine=frequency=%1:sample_rate=44100:duration=%2").arg(200 + 37 * i).arg(seconds),
                                         "-ac", "2"}
                             << codec << QStringList{"-metadata", QString("title=Seed song %1").arg(i), path};
    return Run("ffmpeg", args) ? path : QString();
}

// The disc's song paths in list order; made once.
std::vector<QString> MakeDisc() {
    std::vector<QString> seeds;
    for (int i = 0; i < 30; ++i) {
        const QString s = Seed(i);
        if (s.isEmpty()) return {};
        seeds.push_back(s);
    }
    std::vector<QString> files;
    int n = 0;
    for (int p = 0; p < kPerformers; ++p)
        for (int a = 0; a < kAlbumsEach; ++a) {
            const QString folder = kDisc + QString("/Sounds/Performer %1/Album %2").arg(p, 2, 10, QChar('0')).arg(a, 2, 10, QChar('0'));
            QDir().mkpath(folder);
            for (int s = 0; s < kSongsEach; ++s, ++n) {
                const QString& seed = seeds[size_t(n % seeds.size())];
                const QString path = folder + QString("/%1 - Song.%2").arg(s + 1, 3, 10, QChar('0')).arg(QFileInfo(seed).suffix());
                if (!QFileInfo::exists(path) && ::link(QFile::encodeName(seed).constData(), QFile::encodeName(path).constData()) != 0)
                    return {};
                files.push_back(path);
            }
        }
    return files;
}

BuildOptions Options() {
    BuildOptions o;
    o.MusicPath = kDisc + "/Sounds";
    o.TextsPath = kDisc + "/Texts";
    return o;
}

QStringList AlbumFolders() {
    QStringList out;
    for (int p = 0; p < kPerformers; ++p)
        for (int a = 0; a < kAlbumsEach; ++a)
            out << kDisc + QString("/Sounds/Performer %1/Album %2/").arg(p, 2, 10, QChar('0')).arg(a, 2, 10, QChar('0'));
    return out;
}

double OurBuild(int threads, int* entries) {
    BuildOptions o = Options();
    o.Threads = threads;
    const auto sources = DiscSources(o.MusicPath, AlbumFolders());
    const double t0 = Now();
    const BuildResult r = BuildSongList(o, sources);
    const double t = Now() - t0;
    if (entries) *entries = int(r.Entries.size());
    return t;
}

double TagLibAlone(const std::vector<QString>& files) {
    double sink = 0;
    const double t0 = Now();
    for (const QString& f : files) {
        const QByteArray name = QFile::encodeName(f);
        TagLib::FileRef ref(name.constData(), true, TagLib::AudioProperties::Average);
        if (ref.audioProperties()) sink += ref.audioProperties()->lengthInMilliseconds();
        if (ref.tag()) sink += ref.tag()->title().size();
    }
    const double t = Now() - t0;
    if (sink < 0) std::printf("%g", sink);
    return t;
}

double MeasuringOpens(const std::vector<QString>& files) {
    using namespace AudioLibrary;
    double sink = 0;
    const double t0 = Now();
    for (const QString& f : files) {
        const Handle h = StreamCreateFile(f, STREAM_DECODE);
        sink += ChannelBytes2Seconds(h, ChannelGetLength(h));
        sink += ChannelGetTags(h, "%TITL").size();
        StreamFree(h);
    }
    const double t = Now() - t0;
    if (sink < 0) std::printf("%g", sink);
    return t;
}

double Listing() {
    const double t0 = Now();
    int n = 0;
    for (const QString& f : AlbumFolders()) n += int(tb::ListFolder(f, tb::ListKind::Files).size());
    if (n < 0) std::printf("%d", n);
    return Now() - t0;
}

double FfprobeEach(const std::vector<QString>& files, int sample) {
    double total = 0;
    const size_t step = files.size() / size_t(sample);
    for (int i = 0; i < sample; ++i) {
        const double t0 = Now();
        Run("ffprobe", {"-v", "error", "-show_entries", "format=duration:format_tags=title", "-of", "default=nw=1",
                        files[size_t(i) * step]});
        total += Now() - t0;
    }
    return total / sample * double(files.size());
}

// 2. The whole-disc list built through the Collection into a shown view,
// `runs` times; with `memory` the resident memory after each.
void WindowBuild(bool memory, int runs = 1) {
    std::printf("\n2. Event loop during the build into the song list view\n");
    const QString settings = kCache + "/settings.json";
    QFile::remove(settings);
    tb::Session session(kDisc, settings);
    session.Load();
    session.StartLanguage();
    tb::Collection collection(session);
    tb::SongListView view(collection);
    view.resize(258, 299);
    view.show();
    collection.ScanPerformers();
    collection.WaitForBuild();
    if (memory) std::printf("   resident memory before:            %8.1f MB\n", StatusField("VmRSS") / 1024.0);
    bool done = false;
    QObject::connect(&collection, &tb::Collection::BuildFinished, [&] { done = true; });
    for (int run = 0; run < runs; ++run) {
        if (run > 0) {   // another performer first, so the whole disc is listed anew
            done = false;
            collection.PerformerPicked(0);
            while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        double maxGap = 0, last = 0, t0 = 0;
        int turns = 0;
        done = false;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const double t = Now();
            if (last > 0) maxGap = std::max(maxGap, t - last);
            if (last > 0 && t - last > 0.050)
                std::printf("   a gap of %.1f ms, %.3f s into the build, at %d rows\n", (t - last) * 1000,
                            last - t0, view.Model()->rowCount());
            last = t;
            ++turns;
        });
        t0 = Now();
        collection.PerformerPicked(int(collection.Performers().Items.size()) - 1);   // the whole disc
        last = Now();
        ticker.start();
        while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        ticker.stop();
        const double total = Now() - t0;
        if (runs > 1) std::printf("   run %d\n", run + 1);
        std::printf("   rows in the view:                  %d\n", view.Model()->rowCount());
        std::printf("   build time in the window:          %8.3f s\n", total);
        std::printf("   event-loop turns:                  %d\n", turns);
        std::printf("   longest gap between turns:         %8.1f ms  (goal <= 50)   %s\n", maxGap * 1000,
                    maxGap <= 0.050 ? "ok" : "MISSED");
        if (memory) {
            const long rss = StatusField("VmRSS");
            std::printf("   resident memory after:             %8.1f MB  (goal < 300)   %s\n", rss / 1024.0,
                        rss < 300 * 1024 ? "ok" : "MISSED");
        }
    }
    if (memory) {
        const long peak = StatusField("VmHWM");
        std::printf("   peak resident memory (process):    %8.1f MB  (goal < 300)   %s\n", peak / 1024.0,
                    peak < 300 * 1024 ? "ok" : "MISSED");
    }
}

}  // namespace

int main(int argc, char** argv) {
    tb::KeepLargeBlocksMapped();   // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("ffprobe").isEmpty()) {
        std::printf("collection_bench: ffmpeg and ffprobe are needed\n");
        return 1;
    }
    const bool scale = app.arguments().contains("--scale");
    if (scale) {
        kPerformers = 100;
        kDisc = kCache + "-100000/disc";
    }
    std::printf("Disc in %s (made once)\n", qPrintable(kDisc));
    const std::vector<QString> files = MakeDisc();
    if (files.size() != size_t(kPerformers * kAlbumsEach * kSongsEach)) {
        std::printf("collection_bench: could not make the disc\n");
        return 1;
    }
    if (scale) {
        std::printf("%zu songs\n", files.size());
        WindowBuild(true, 2);
        return 0;
    }
    const int cores = QThread::idealThreadCount();
    if (app.arguments().contains("--build-only")) {   // for profiling the builder alone
        for (int i = 0; i < 5; ++i) std::printf("build %.3f s\n", OurBuild(1, nullptr));
        return 0;
    }

    // Warm the file cache.
    TagLibAlone(files);
    int entries = 0;
    OurBuild(0, &entries);

    std::printf("\n1. Whole-disc list of %zu songs (tags and lengths on, warm cache, %d cores)\n", files.size(), cores);
    // Rounds alternate between the contenders, so a busy machine slows them alike;
    // each keeps its best round.
    double ours = 1e30, ours1 = 1e30, taglib = 1e30, opens = 1e30, listing = 1e30;
    for (int round = 0; round < 5; ++round) {
        ours = std::min(ours, OurBuild(0, nullptr));
        taglib = std::min(taglib, TagLibAlone(files));
        ours1 = std::min(ours1, OurBuild(1, nullptr));
        opens = std::min(opens, MeasuringOpens(files));
        listing = std::min(listing, Listing());
    }
    const int sample = 200;
    const double ffprobe = FfprobeEach(files, sample);
    std::printf("   entries listed:                    %d\n", entries);
    std::printf("   our build (measuring threads):     %8.3f s  (%.3f ms per song)\n", ours, ours * 1000 / files.size());
    std::printf("   our build (one thread):            %8.3f s\n", ours1);
    std::printf("   of which measuring opens alone:    %8.3f s  (audio layer, one thread)\n", opens);
    std::printf("   of which folder listing:           %8.3f s\n", listing);
    std::printf("   TagLib alone (one thread):         %8.3f s\n", taglib);
    std::printf("   ffprobe per file (%d sampled):    %8.3f s  (scaled to all files)\n", sample, ffprobe);
    std::printf("   ours / TagLib:  %.2f x  (goal <= 2)   %s\n", ours / taglib, ours / taglib <= 2 ? "ok" : "MISSED");
    std::printf("   ffprobe / ours: %.1f x  (goal >= 5)   %s\n", ffprobe / ours, ffprobe / ours >= 5 ? "ok" : "MISSED");

    WindowBuild(false);
    return 0;
}
