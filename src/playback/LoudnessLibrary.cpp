// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/LoudnessLibrary.h"

#include "collection/Cue.h"
#include "collection/SongList.h"
#include "disc/DiscFiles.h"
#include "playback/LoudnessMeter.h"
#include "playback/audio/GainTags.h"

#include <QFileInfo>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cmath>
#include <map>

namespace tb {

namespace {

// CUE positions count 75 frames per second and are rounded to the nearest millisecond: 188 frames
// is 2506.67 ms, which becomes 2507.
qint64 FramesToMs(qint64 frames) { return std::llround(double(frames) * 1000.0 / 75.0); }

// Converts a linear peak to dB (0.5 gives about -6.02). A peak of 0 or less gives -infinity rather
// than a finite level.
double ToDb(double linear) { return linear > 0.0 ? 20.0 * std::log10(linear) : -HUGE_VAL; }

// The CUE track of the sheet beside `key`'s file that `key` stands for.
struct SheetTrack {
    // The parsed sheet; `track` indexes layout.Tracks and stays -1 until a match is found.
    CueLayout layout;
    int track = -1;
};
// Reads every .cue in the file's folder so that SheetFor can pair one with this file. It then
// takes the first track whose file resolves to this file and whose rounded start lies within 1 ms
// of key.startMs. With no sheet or no such track, the key is treated as a plain file.
std::optional<SheetTrack> FindSheetTrack(const LoudnessKey& key) {
    const QFileInfo fi(key.path);
    const QString folder = fi.absolutePath();
    const QStringList files = ListFolder(folder, ListKind::Files);
    CuePairs pairs;
    for (const QString& f : files)
        if (f.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive))
            if (const auto lines = LoadCueLines(folder + QLatin1Char('/') + f)) AddCuePairs(*lines, f, files, pairs);
    const QString sheet = SheetFor(pairs, fi.fileName());
    if (sheet.isEmpty()) return std::nullopt;
    const auto lines = LoadCueLines(folder + QLatin1Char('/') + sheet);
    if (!lines) return std::nullopt;
    SheetTrack st{ReadCueLayout(*lines, sheet), -1};
    for (int i = 0; i < st.layout.Tracks.size(); ++i) {
        const CueTrack& t = st.layout.Tracks.at(i);
        // Tracks with no start or no file are skipped, as are tracks that belong to another audio
        // file of the same sheet.
        if (t.StartFrames < 0 || t.File < 0 || ResolveCueFile(files, st.layout.Files.value(t.File)) != fi.fileName())
            continue;
        if (std::llabs(FramesToMs(t.StartFrames) - key.startMs) <= 1) {
            st.track = i;
            break;
        }
    }
    if (st.track < 0) return std::nullopt;
    return st;
}

// This affects the calling thread only. SCHED_IDLE is asked for first; if it is refused, the
// result is ignored. Then nice 19 is set through the kernel thread id, which on Linux lowers just
// this thread.
void LowerOwnPriority() {
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);   // where allowed
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 19);
}

}  // namespace

// Registering the types lets Measured carry them through a queued connection from the worker.
LoudnessLibrary::LoudnessLibrary(const QString& cacheFile, QObject* parent) : QObject(parent), cache_(cacheFile) {
    qRegisterMetaType<tb::LoudnessKey>();
    qRegisterMetaType<tb::LoudnessFigures>();
}

// quit_ makes a waiting worker return. stopAll_ makes a measuring worker stop at its next block
// check. The join comes before the last Save, so the worker cannot still be putting into the cache
// while it is written.
LoudnessLibrary::~LoudnessLibrary() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        stopAll_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    cache_.Save();
}

// A whole file gives (path, 0, -1). A CUE track uses its frame positions when it has them;
// otherwise it uses whole seconds × 1000. For example, CueStart 125 with CueEnd 0 gives 125000 and
// -1, because an end not after the start means "to the end of the file".
LoudnessKey LoudnessLibrary::KeyOf(const TPList& e) {
    if (!e.IsCue) return LoudnessKey{e.Path, 0, -1};
    LoudnessKey k{e.Path, 0, -1};
    if (e.CueStartFrames >= 0) {
        k.startMs = FramesToMs(e.CueStartFrames);
        k.endMs = e.CueEndFrames >= 0 ? FramesToMs(e.CueEndFrames) : -1;
    } else {
        k.startMs = qint64(e.CueStart) * 1000;
        k.endMs = e.CueEnd > e.CueStart ? qint64(e.CueEnd) * 1000 : -1;
    }
    return k;
}

// For a CUE track, the REM lines of its sheet come first. The file's own tags are consulted only
// for album values the sheet lacks; a track gain in the file's tags is never used for a CUE track.
TagGains LoudnessLibrary::TagGainsOf(const LoudnessKey& key) {
    if (const auto st = FindSheetTrack(key)) {
        const CueTrack& t = st->layout.Tracks.at(st->track);
        TagGains g = GainsFromCueRem(t.GainRem, t.PeakRem, st->layout.AlbumGainRem, st->layout.AlbumPeakRem);
        // The image's own tags describe the whole image: its album.
        if (!g.albumGainDb) {
            const TagGains image = GainsFromTagText(tbaudio::ReadGainTags(key.path));
            g.albumGainDb = image.albumGainDb;
            g.albumPeak = image.albumPeak;
        }
        return g;
    }
    return GainsFromTagText(tbaudio::ReadGainTags(key.path));
}

// Tag gains take precedence, and the cache fills only the gains the tags lack. The measured LUFS,
// true peak and range are copied from the cache whenever it holds the song.
LoudnessFigures LoudnessLibrary::Known(const LoudnessKey& key, const QList<LoudnessKey>& album) const {
    LoudnessFigures f;
    const TagGains tags = TagGainsOf(key);
    if (tags.trackGainDb) {
        f.trackGainDb = tags.trackGainDb;
        f.trackPeak = tags.trackPeak;
        f.source = GainSource::Tag;
    }
    if (tags.albumGainDb) {
        f.albumGainDb = tags.albumGainDb;
        f.albumPeak = tags.albumPeak;
    }
    if (const auto song = cache_.Song(key)) {
        f.integratedLufs = song->integratedLufs;
        f.truePeakDbtp = ToDb(song->truePeak);
        f.rangeLu = song->rangeLu;
        if (!f.trackGainDb) {
            // A silent measured song has no integrated loudness, so it gets no track gain,
            // although its source still becomes Measured.
            f.trackGainDb = song->integratedLufs ? std::optional(GainTowardsTarget(*song->integratedLufs)) : std::nullopt;
            f.trackPeak = song->truePeak;
            f.source = GainSource::Measured;
        }
    }
    // Cached album figures are used only when `key` belongs to `album`, because the cache entry is
    // keyed by the whole list in order.
    if (!f.albumGainDb && album.contains(key)) {
        if (const auto a = cache_.Album(album)) {
            f.albumGainDb = a->integratedLufs ? std::optional(GainTowardsTarget(*a->integratedLufs)) : std::nullopt;
            f.albumPeak = a->truePeak;
            if (f.source == GainSource::None) f.source = GainSource::Measured;
        }
    }
    return f;
}

bool LoudnessLibrary::Process(const QList<LoudnessKey>& order, const QList<LoudnessKey>& album,
                              const std::function<bool()>& stop, const Report& report, const Progress& progress) {
    // The album value is wanted when a song lacks an album gain and the
    // cache has none for this album.
    bool albumNeeded = false;
    // A song whose track gain is known (from tags or the cache) is measured only when the album
    // value is needed.
    QList<bool> trackKnown;
    for (const LoudnessKey& k : order) {
        const TagGains tags = TagGainsOf(k);
        trackKnown << (tags.trackGainDb.has_value() || cache_.Song(k).has_value());
        albumNeeded = albumNeeded || !tags.albumGainDb;
    }
    // One song without an album gain in its tags is enough to need the album value. No album, or
    // an album already cached, cancels that need.
    albumNeeded = albumNeeded && !album.isEmpty() && !cache_.Album(album);

    // The tracks of one CUE image: the album value is the whole image's,
    // measured in one pass with the tracks still to measure.
    bool oneImage = album.size() > 1;
    for (const LoudnessKey& k : album) oneImage = oneImage && k.path == album.first().path;
    // Publishes the song being measured, so that Want and Cancel can decide whether to drop it;
    // nullptr clears it.
    const auto setBusy = [this](const LoudnessKey* key) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (key) busy_ = *key;
        busyValid_ = key != nullptr;
    };

    // Keeps each measurement, together with its libebur128 state, so that AlbumLoudness can pool
    // their gating blocks.
    std::map<int, SongMeasurement> measured;
    for (int i = 0; i < order.size(); ++i) {
        if (stop()) return false;
        if (trackKnown.at(i) && !albumNeeded) continue;
        // For one image, only order[0] (the current song) is measured alone, so that it is
        // reported quickly. The others are measured together with the whole image in a single pass
        // below.
        if (oneImage && albumNeeded && i > 0) break;   // the rest with the whole image, below
        if (progress && !progress(i, int(order.size()))) return false;
        setBusy(&order.at(i));
        auto m = MeasureSong(order.at(i), stop);
        setBusy(nullptr);
        // nullopt means either a stop or a failed decode; stop() tells the two apart.
        if (!m) {
            if (stop()) return false;
            continue;   // undecodable: the album is measured without it
        }
        cache_.PutSong(order.at(i), SongFigures{m->integratedLufs, m->truePeak, m->rangeLu});
        // Only songs whose track figures are new are reported here; an album result later reports
        // every song again.
        if (report && !trackKnown.at(i)) report(order.at(i), Known(order.at(i), album));
        measured.emplace(i, std::move(*m));
    }
    std::optional<AlbumFigures> albumFigures;
    if (oneImage && albumNeeded) {
        std::vector<LoudnessKey> rest;
        QList<int> restIndex;
        // restIndex maps result r back to its place in order. Example: with 4 songs and trackKnown
        // [f, t, f, f], rest is order[2] and order[3], restIndex is [2, 3], and `all` holds 3
        // measurements, the last being the whole image.
        for (int i = 1; i < order.size(); ++i)
            if (!trackKnown.at(i)) {
                rest.push_back(order.at(i));
                restIndex << i;
            }
        if (progress && order.size() > 1 && !progress(1, int(order.size()))) return false;
        // Marks the second song busy for the whole pass, so a new request that still holds it lets
        // the pass run on.
        setBusy(&order.at(order.size() > 1 ? 1 : 0));
        auto all = MeasureStretches(album.first().path, rest, true, stop);
        setBusy(nullptr);
        if (!all) {
            if (stop()) return false;
        } else {
            for (int r = 0; r < restIndex.size(); ++r) {
                const SongMeasurement& m = all->at(size_t(r));
                const LoudnessKey& k = order.at(restIndex.at(r));
                cache_.PutSong(k, SongFigures{m.integratedLufs, m.truePeak, m.rangeLu});
                if (report) report(k, Known(k, album));
            }
            // The album figures come from the whole-file meter, which MeasureStretches puts last.
            albumFigures = AlbumFigures{all->back().integratedLufs, all->back().truePeak};
        }
    } else if (albumNeeded && !measured.empty()) {
        // When the album is needed no song was skipped above, so this pools every song that
        // decoded. The album peak is the highest true peak among them.
        std::vector<const SongMeasurement*> songs;
        double peak = 0.0;
        for (const auto& [i, m] : measured) {
            songs.push_back(&m);
            peak = std::max(peak, m.truePeak);
        }
        albumFigures = AlbumFigures{AlbumLoudness(songs), peak};
    }
    if (progress) progress(int(order.size()), int(order.size()));
    // Once the album entry is stored, every song is reported again so that receivers get the album
    // gain too.
    if (albumFigures) {
        cache_.PutAlbum(album, *albumFigures);
        if (report)
            for (const LoudnessKey& k : order) report(k, Known(k, album));
    }
    cache_.Save();
    return true;
}

// The order is `current` first, then the album without it; `current` is measured first even when
// it is not in the album. dropBusy_ abandons a measurement only when the new order no longer holds
// that song. The worker thread starts on the first request.
void LoudnessLibrary::Want(const LoudnessKey& current, const QList<LoudnessKey>& album) {
    QList<LoudnessKey> order{current};
    for (const LoudnessKey& k : album)
        if (!(k == current)) order << k;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++generation_;
        order_ = order;
        album_ = album;
        dropBusy_ = busyValid_ && !order.contains(busy_);
        if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
    }
    wake_.notify_all();
}

// The generation is bumped with an empty order, so the worker stops between songs and then waits.
// Any song being measured is dropped.
void LoudnessLibrary::Cancel() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++generation_;
        order_.clear();
        album_.clear();
        dropBusy_ = busyValid_;
    }
    wake_.notify_all();
}

// `done` holds the last generation taken, so one request is processed only once. A bump by Cancel,
// which leaves order_ empty, does not wake the worker into work.
void LoudnessLibrary::WorkerLoop() {
    LowerOwnPriority();
    quint64 done = 0;
    for (;;) {
        QList<LoudnessKey> order, album;
        quint64 generation = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || (generation_ != done && !order_.isEmpty()); });
            if (quit_) return;
            generation = done = generation_;
            order = order_;
            album = album_;
            // Cleared for the new request; only a Want or Cancel made after this point sets it
            // again.
            dropBusy_ = false;
        }
        // A new request ends this one between songs; the song being measured
        // is finished when the new request still holds it.
        const auto stop = [&] {
            // The end of the library, or a dropped busy song, stops at once. A newer generation
            // stops only while no song is busy, so a song the new request still holds is finished
            // first.
            if (stopAll_ || dropBusy_) return true;
            std::lock_guard<std::mutex> lock(mutex_);
            return generation_ != generation && !busyValid_;
        };
        // Queues the emit onto the library's own thread, so Measured arrives there rather than on
        // the worker.
        const auto report = [this](const LoudnessKey& k, const LoudnessFigures& f) {
            QMetaObject::invokeMethod(this, [this, k, f] { Q_EMIT Measured(k, f); }, Qt::QueuedConnection);
        };
        // The result is not used: the loop goes back to waiting, and a newer generation is taken
        // at once.
        Process(order, album, stop, report, {});
        cache_.Save();
    }
}

// Runs Process on the caller's thread with the album as its own order. The only way to stop is for
// `progress` to return false; the songs not reached come out as Known gives them.
std::vector<LoudnessFigures> LoudnessLibrary::MeasureNow(const QList<LoudnessKey>& album,
                                                         const std::function<bool(int, int)>& progress) {
    bool stopped = false;
    const auto stop = [&] { return stopped; };
    // A refusal is remembered, so stop() also ends the decoding inside MeasureStretches.
    const Progress wrapped = [&](int done, int total) {
        if (progress && !progress(done, total)) stopped = true;
        return !stopped;
    };
    Process(album, album, stop, {}, wrapped);
    std::vector<LoudnessFigures> out;
    for (const LoudnessKey& k : album) out.push_back(Known(k, album));
    return out;
}

}  // namespace tb

#include "moc_LoudnessLibrary.cpp"
