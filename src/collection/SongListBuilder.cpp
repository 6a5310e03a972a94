// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/SongListBuilder.h"

#include "disc/DiscFiles.h"
#include "app/DiscLayout.h"
#include "collection/Fields.h"
#include "playback/AudioSystem.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace tb {

namespace {

// A CUE sheet is recognised by its ".cue" ending in any letter case; List reads every such file of
// a folder before it pairs songs with sheets.
bool IsSheet(const QString& name) { return name.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive); }

// Cuts at the last dot only, so "a.b.flac" gives "a.b" and a name without a dot comes back whole;
// the result is both the plain title and the text file's base name.
QString BaseName(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// Adds a slash only when one is missing, so joining folder and name never doubles or drops it; an
// empty folder becomes "/".
QString Slashed(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// One plain file, or one sheet with all its files.
struct Task {
    // Set for the first of a sheet's files in the folder listing; that task then stands for the
    // whole sheet and its other files make no task.
    bool Cue = false;
    // Tasks without it are marked ready in Run before any worker starts, and Assemble builds them
    // from names alone.
    bool NeedsOpen = false;
    // Index into State::Sources, used at assembly for the text folder.
    int Source = 0;
    QString FileName;
    QString Path;
    // Sheets: the tracks, and each FILE line's file in the folder by index
    // ("" when it is missing or another sheet claims it).
    CueLayout Layout;
    // One slot per FILE line, in the order of Layout.Files, so a track's File index picks its path
    // directly.
    QStringList CuePaths;
    // Written into every track entry of the sheet, with a leading "/" for whole-disc sources.
    QString CueRef;
    // Measured
    bool Opened = false;
    // Stays -1 when the file is not opened or lengths are not read.
    qint64 Ms = -1;
    // Parallel to CuePaths and filled only by Measure.
    QList<bool> CueOpened;
    QList<qint64> CueMs;
    QString TagTitle;
};

// Why a song file could not be opened, for the build's problems.
QString UnopenableWhy(const QString& path) {
    // Filled by the probe and passed on, with the problem kind, to the problem text.
    int error = 0;
    const ReadProblem p = ProbeDiscFile(path, &error);
    // With no read problem found, the text blames the content; otherwise the probe's problem is
    // worded for a song file.
    return p == ReadProblem::None ? QStringLiteral("is not audio the player can decode")
                                  : ReadProblemText(p, error, FileKind{"song", 0});
}

// Posting a batch costs the receiving thread a little; batches are handed
// over at this size or after this long, whichever comes first.
constexpr int kBatchEntries = 400;
// 20 ms in nanoseconds, compared with QElapsedTimer::nsecsElapsed in DeliverReady.
constexpr qint64 kBatchNs = 20'000'000;

}  // namespace

// Asks for the length but not the tag title, and turns a failed open into -1.
qint64 AudioFileMs(const QString& path) {
    const AudioSystem::MeasuredSong song = AudioSystem::MeasureSongFile(path, true, false);
    return song.Opened ? song.Ms : -1;
}

// The leading space is the entry's Duration format; FormatTime supplies the rest.
QString DurationText(qint64 ms) { return QStringLiteral(" ") + FormatTime(2, ms); }

// Keeps the albums' order; WholeDisc false, so sheet references get no leading "/".
QList<AlbumSource> PerformerSources(const QString& performer, const QStringList& albums) {
    QList<AlbumSource> out;
    for (const QString& a : albums) out.append(AlbumSource{performer, a, false});
    return out;
}

// Makes each path relative to the music folder and splits it at its first slash. Example: music
// "/m", folder "/m/P/A/": root "/m/", then "P/A/", trimmed to "P/A", giving Performer "P" and
// Album "A". A path with no slash left is skipped.
QList<AlbumSource> DiscSources(const QString& musicPath, const QStringList& allAlbumFolders) {
    QList<AlbumSource> out;
    const QString root = Slashed(musicPath);
    for (QString f : allAlbumFolders) {
        // A path outside the music folder keeps its full text and is split from its first level.
        if (f.startsWith(root)) f = f.mid(root.size());
        while (f.endsWith(QLatin1Char('/'))) f.chop(1);
        while (f.startsWith(QLatin1Char('/'))) f.remove(0, 1);
        const qsizetype slash = f.indexOf(QLatin1Char('/'));
        if (slash < 0) continue;
        out.append(AlbumSource{f.left(slash), f.mid(slash + 1), true});
    }
    return out;
}

// Shared by the owning build, its main thread and the helpers. The threads hold a raw pointer, so
// it must outlive them: the destructor's Cancel joins the main thread, which joins the helpers
// before it returns.
struct SongListBuild::State {
    BuildOptions Options;
    QList<AlbumSource> Sources;
    BatchFn OnBatch;
    DoneFn OnDone;

    // Set by Cancel from any thread. List checks it per source, workers check it per task, and
    // DeliverReady checks it before every post.
    std::atomic<bool> Cancelled{false};
    // Set only by a run that reached its end uncancelled.
    std::atomic<bool> Done{false};
    std::thread Main;

    std::vector<Task> Tasks;
    // One flag per task. A worker stores it with release after Measure, and DeliverReady loads it
    // with acquire, so the measured fields are visible to whichever thread assembles the task.
    std::unique_ptr<std::atomic<bool>[]> Ready;
    // Each fetch_add gives one task index to exactly one worker.
    std::atomic<size_t> NextTask{0};

    std::mutex DeliverMutex;   // guards everything below
    // Tasks before this index are already assembled. Assembly always goes in task order, whichever
    // worker finishes first.
    size_t Delivered = 0;
    // Running entry number across all sources; it grows only when an entry is made.
    int Number = 0;
    qint64 TotalMs = 0;
    BuildBatch Pending;
    QElapsedTimer SincePost;
    QList<BuildProblem> Problems;

    QString Folder(const AlbumSource& s) const {
        return Slashed(Options.MusicPath) + s.Performer + QLatin1Char('/') + s.Album + QLatin1Char('/');
    }
    QString TextBase(const AlbumSource& s) const {
        return Slashed(Options.TextsPath) + s.Performer + QLatin1Char('/') + s.Album + QLatin1Char('/');
    }

    // Runs alone before any worker exists, so Tasks never changes size while workers index into
    // it.
    void List();
    void Measure(Task& t) const;
    void Work();
    void DeliverReady(bool flush);
    void Assemble(const Task& t);
    void Run();
};

void SongListBuild::State::List() {
    // Plain files are opened for lengths or tag titles; sheet tracks take their titles from the
    // sheet, so sheets are opened only for lengths.
    const bool openPlain = Options.AllTime || Options.NameFromTag;
    for (int si = 0; si < Sources.size(); ++si) {
        if (Cancelled) return;
        const AlbumSource& src = Sources.at(si);
        // A name containing "/" would leave the performer/album layout, so such a source is
        // skipped.
        if (src.Performer.contains(QLatin1Char('/')) || src.Album.contains(QLatin1Char('/'))) continue;
        const QString folder = Folder(src);
        const QStringList files = ListFolder(folder, ListKind::Files);
        CuePairs pairs;
        QHash<QString, CueLayout> sheets;
        for (const QString& name : files) {
            if (!IsSheet(name)) continue;
            QString why;
            auto lines = LoadCueLines(folder + name, &why);
            // An unreadable sheet is reported and adds no pairs or layout.
            if (!lines) {
                Problems.append(BuildProblem{BuildProblem::UnreadableSheet, folder + name, why});
                continue;
            }
            AddCuePairs(*lines, name, files, pairs);
            sheets.insert(name, ReadCueLayout(*lines, QString()));
        }
        // A sheet's tracks stand where the first of its files stands in the
        // folder; its other files are not listed again.
        QSet<QString> placed;
        for (const QString& name : files) {
            if (!IsSongFile(name)) continue;
            Task t;
            t.Source = si;
            t.FileName = name;
            t.Path = folder + name;
            // Folders without sheets skip the sheet lookup.
            const QString sheet = pairs.isEmpty() ? QString() : SheetFor(pairs, name);
            if (!sheet.isEmpty()) {
                // Later files of a sheet already placed produce no task.
                if (placed.contains(sheet)) continue;
                placed.insert(sheet);
                t.Cue = true;
                t.Layout = sheets.value(sheet);
                t.CueRef = (src.WholeDisc ? QStringLiteral("/") : QString()) + src.Performer +
                           QLatin1Char('/') + src.Album + QLatin1Char('/') + sheet;
                for (const QString& written : t.Layout.Files) {
                    const QString file = ResolveCueFile(files, written);
                    // A FILE line counts only when it resolves to a file of this folder that the
                    // pairing gives to this very sheet. Otherwise its slot holds "", so indexes
                    // stay aligned with Layout.Files and its tracks are later passed over.
                    const bool own = !file.isEmpty() && files.contains(file) && SheetFor(pairs, file) == sheet;
                    t.CuePaths.append(own ? folder + file : QString());
                }
                t.NeedsOpen = Options.AllTime;
            } else {
                t.NeedsOpen = openPlain;
            }
            // Task order, folder by folder and then in listing order, is the result's entry order.
            Tasks.push_back(std::move(t));
        }
    }
}

// Runs on a worker without the lock and writes only into its own task.
void SongListBuild::State::Measure(Task& t) const {
    const auto measure = [this](const QString& path, bool& opened, qint64& ms, QString* title) {
        const AudioSystem::MeasuredSong song =
            AudioSystem::MeasureSongFile(path, Options.AllTime, title && Options.NameFromTag);
        // On failure the outputs keep their defaults: -1 for a plain Ms and -1000 for a sheet
        // file.
        if (!song.Opened) return;
        opened = true;
        if (Options.AllTime) ms = song.Ms;
        if (title && Options.NameFromTag) *title = song.Title;
    };
    if (!t.Cue) {
        measure(t.Path, t.Opened, t.Ms, &t.TagTitle);
        return;
    }
    t.CueOpened = QList<bool>(t.CuePaths.size(), false);
    // Every sheet file starts as not opened, with the same -1000 that Assemble starts fileMs with.
    t.CueMs = QList<qint64>(t.CuePaths.size(), -1000);
    // Empty slots (missing, or claimed by another sheet) are never opened.
    for (qsizetype f = 0; f < t.CuePaths.size(); ++f)
        if (!t.CuePaths.at(f).isEmpty()) measure(t.CuePaths.at(f), t.CueOpened[f], t.CueMs[f], nullptr);
}

// Runs under DeliverMutex, in task order. It turns one task into entries in Pending, or into
// problems, and advances Number and TotalMs.
void SongListBuild::State::Assemble(const Task& t) {
    const AlbumSource& src = Sources.at(t.Source);
    // A failed open gives a problem and no entry, and uses no number.
    if (!t.Cue && t.NeedsOpen && !t.Opened) {
        Problems.append(BuildProblem{BuildProblem::Unopenable, t.Path, UnopenableWhy(t.Path)});
        return;
    }
    if (!t.Cue) {
        TPList e;
        // Because numbers grow only here and per listed track, they run 1, 2, 3 without gaps
        // across plain files and tracks.
        e.Number = QString::number(++Number);
        const QString base = BaseName(t.FileName);
        // A non-empty tag title wins; without one, "01 Intro.mp3" is titled "01 Intro".
        e.Title = Options.NameFromTag && !t.TagTitle.isEmpty() ? t.TagTitle : base;
        e.Path = t.Path;
        // With AllTime the file had to be opened and a failed open returned above, so Ms is
        // measured here.
        if (Options.AllTime) {
            TotalMs += t.Ms;
            e.Duration = DurationText(t.Ms);
        }
        e.TextPath = TextBase(src) + base;
        e.Enabled = true;
        Pending.Entries.append(std::move(e));
        return;
    }
    // A sheet with BadTime gives one problem under its reference and no tracks.
    if (t.Layout.BadTime) {
        Problems.append(BuildProblem{BuildProblem::BadSheetTime, t.CueRef, {}});
        return;
    }
    // Tracks of a file that is missing, or that cannot be opened while
    // lengths are read, are passed over; the sheet's other files still play.
    QList<qint64> fileMs(t.CuePaths.size(), -1000);
    // Indexed like CuePaths.
    QList<bool> usable(t.CuePaths.size(), false);
    for (qsizetype f = 0; f < t.CuePaths.size(); ++f) {
        if (t.CuePaths.at(f).isEmpty()) continue;
        // While lengths are read, a file that failed to open is unusable. It is reported only if
        // some track refers to it, so an unused FILE line stays silent.
        if (t.NeedsOpen && !t.CueOpened.value(f)) {
            bool named = false;
            for (const CueTrack& k : t.Layout.Tracks) named = named || k.File == f;
            if (named)
                Problems.append(BuildProblem{BuildProblem::Unopenable, t.CuePaths.at(f), UnopenableWhy(t.CuePaths.at(f))});
            continue;
        }
        usable[f] = true;
        // Without AllTime, fileMs stays -1000 for every file.
        if (Options.AllTime) fileMs[f] = t.CueMs.value(f, -1000);
    }
    QList<CueTrack> tracks = t.Layout.Tracks;
    // SetCueEnds works on a copy, so the task's layout is left as it was.
    SetCueEnds(tracks, fileMs);
    QSet<int> counted;
    for (const CueTrack& k : tracks) {
        // A track with no file, or on an unusable file, is skipped and uses no number.
        if (k.File < 0 || !usable.value(k.File)) continue;
        // Each image's length counts once toward the total, however many of its tracks are listed,
        // and only when at least one is.
        if (Options.AllTime && !counted.contains(k.File)) {
            counted.insert(k.File);
            TotalMs += fileMs.at(k.File);
        }
        TPList e;
        e.Number = QString::number(++Number);
        e.CueSheet = t.CueRef;
        e.Performer = k.Performer;
        e.Title = k.Title;
        e.Path = t.CuePaths.at(k.File);
        e.IsCue = true;
        e.Enabled = true;
        // The text path comes from the track title made path-safe, inside the album's text folder.
        e.TextPath = TextBase(src) + PathSafeName(k.Title);
        e.CueStart = k.Start;
        e.CueEnd = k.End;
        e.CueStartFrames = k.StartFrames;
        e.CueEndFrames = k.EndFrames;
        // Seconds times 1000 in 64 bits: Start 125 and End 250 give 125000 ms.
        if (Options.AllTime) e.Duration = DurationText(qint64(k.End - k.Start) * 1000);
        Pending.Entries.append(std::move(e));
    }
}

// Workers call this after every task, and Run calls it once with flush. It assembles the unbroken
// run of ready tasks from Delivered onward. If tasks 1 and 2 are ready but 0 is not, nothing
// happens until 0's worker calls in and assembles all three.
void SongListBuild::State::DeliverReady(bool flush) {
    std::lock_guard<std::mutex> lock(DeliverMutex);
    // Tasks that needed no measuring are ready from the start, so whichever worker gets here
    // assembles them.
    while (Delivered < Tasks.size() && Ready[Delivered].load(std::memory_order_acquire)) {
        Assemble(Tasks[Delivered]);
        // The measured task is not needed any more.
        Tasks[Delivered] = Task{};
        ++Delivered;
    }
    // Nothing is posted after cancelling, and an empty Pending is not posted even on flush.
    if (Cancelled || Pending.Entries.isEmpty()) return;
    // A batch goes out at 400 entries, or once 20 ms have passed since the last post and at least
    // one entry waits.
    if (flush || Pending.Entries.size() >= kBatchEntries || SincePost.nsecsElapsed() >= kBatchNs) {
        // The total covers every entry assembled so far, these included.
        Pending.TotalMs = TotalMs;
        BuildBatch out = std::move(Pending);
        Pending = BuildBatch{};
        SincePost.restart();
        // Called with the mutex held, so batches reach the callback one at a time and in list
        // order.
        if (OnBatch) OnBatch(std::move(out));
    }
}

// Run's thread and every helper run this loop: claim the next index, measure if needed, mark
// ready, then try to deliver.
void SongListBuild::State::Work() {
    for (;;) {
        if (Cancelled) return;
        const size_t i = NextTask.fetch_add(1);
        // Past the end this worker stops. What is still waiting is assembled by other workers'
        // later calls or by the final flush.
        if (i >= Tasks.size()) return;
        if (Tasks[i].NeedsOpen) Measure(Tasks[i]);
        // Release after Measure, so that Measure's writes are seen by the thread that assembles
        // this task.
        Ready[i].store(true, std::memory_order_release);
        DeliverReady(false);
    }
}

void SongListBuild::State::Run() {
    SincePost.start();
    List();
    // Created only after List, so it is sized to the final task count.
    Ready = std::make_unique<std::atomic<bool>[]>(Tasks.size());
    for (size_t i = 0; i < Tasks.size(); ++i) Ready[i].store(!Tasks[i].NeedsOpen);
    bool anyOpen = false;
    for (const Task& t : Tasks) anyOpen = anyOpen || t.NeedsOpen;
    // The default clamps the machine's ideal count to 1..4: 8 cores give 4, and a report of 0
    // gives 1.
    int threads = Options.Threads > 0 ? Options.Threads : qBound(1, QThread::idealThreadCount(), 4);
    // When nothing has to be opened, every task is already ready and one thread is enough.
    if (!anyOpen) threads = 1;
    std::vector<std::thread> helpers;
    // Counting starts at 1 because this thread is the first worker.
    for (int k = 1; k < threads && !Cancelled; ++k) helpers.emplace_back([this] { Work(); });
    Work();
    for (std::thread& h : helpers) h.join();
    // A cancelled build reports nothing more, not even the end, and Done stays false.
    if (Cancelled) return;
    // Posts the tail that stayed under both batch thresholds.
    DeliverReady(true);
    Done = true;
    // Problems is handed over by move, and this is the only place that reports the end.
    if (OnDone && !Cancelled) OnDone(std::move(Problems));
}

// The build starts at once, so callbacks may run before the caller's next statement.
SongListBuild::SongListBuild(BuildOptions options, QList<AlbumSource> sources, BatchFn onBatch, DoneFn onDone)
    : state_(std::make_shared<State>()) {
    state_->Options = std::move(options);
    state_->Sources = std::move(sources);
    state_->OnBatch = std::move(onBatch);
    state_->OnDone = std::move(onDone);
    // The thread captures a raw pointer. The shared pointer stays here, and the destructor joins
    // before releasing it.
    State* s = state_.get();
    s->Main = std::thread([s] { s->Run(); });
}

// Cancelling joins the main thread, so no callback runs once the object is gone.
SongListBuild::~SongListBuild() { Cancel(); }

// The flag is set first and the join follows: once this returns the main thread has ended, so
// nothing more can be reported.
void SongListBuild::Cancel() {
    if (!state_) return;
    state_->Cancelled = true;
    Wait();
}

// Skips the join when called from the build's own main thread, which cannot join itself, and when
// the thread was already joined.
void SongListBuild::Wait() {
    if (state_ && state_->Main.joinable() && state_->Main.get_id() != std::this_thread::get_id())
        state_->Main.join();
}

// True only after a complete, uncancelled run.
bool SongListBuild::Finished() const { return state_ && state_->Done; }

// The callbacks write into r from the build's threads; Wait joins before r is returned. Batches
// arrive in order, so appending rebuilds the whole list, and the last batch's TotalMs is the final
// total.
BuildResult BuildSongList(const BuildOptions& options, const QList<AlbumSource>& sources) {
    BuildResult r;
    SongListBuild build(
        options, sources,
        [&r](BuildBatch&& b) {
            r.Entries.append(std::move(b.Entries));
            r.TotalMs = b.TotalMs;
        },
        [&r](QList<BuildProblem>&& problems) { r.Problems = std::move(problems); });
    build.Wait();
    return r;
}

}  // namespace tb
