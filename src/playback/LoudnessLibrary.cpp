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

qint64 FramesToMs(qint64 frames) { return std::llround(double(frames) * 1000.0 / 75.0); }

double ToDb(double linear) { return linear > 0.0 ? 20.0 * std::log10(linear) : -HUGE_VAL; }

// The CUE track of the sheet beside `key`'s file that `key` stands for.
struct SheetTrack {
    CueLayout layout;
    int track = -1;
};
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

void LowerOwnPriority() {
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);   // where allowed
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 19);
}

}  // namespace

LoudnessLibrary::LoudnessLibrary(const QString& cacheFile, QObject* parent) : QObject(parent), cache_(cacheFile) {
    qRegisterMetaType<tb::LoudnessKey>();
    qRegisterMetaType<tb::LoudnessFigures>();
}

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
            f.trackGainDb = song->integratedLufs ? std::optional(GainTowardsTarget(*song->integratedLufs)) : std::nullopt;
            f.trackPeak = song->truePeak;
            f.source = GainSource::Measured;
        }
    }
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
    QList<bool> trackKnown;
    for (const LoudnessKey& k : order) {
        const TagGains tags = TagGainsOf(k);
        trackKnown << (tags.trackGainDb.has_value() || cache_.Song(k).has_value());
        albumNeeded = albumNeeded || !tags.albumGainDb;
    }
    albumNeeded = albumNeeded && !album.isEmpty() && !cache_.Album(album);

    std::map<int, SongMeasurement> measured;
    bool complete = true;
    for (int i = 0; i < order.size(); ++i) {
        if (stop()) return false;
        if (trackKnown.at(i) && !albumNeeded) continue;
        if (progress && !progress(i, int(order.size()))) return false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            busy_ = order.at(i);
            busyValid_ = true;
        }
        auto m = MeasureSong(order.at(i), stop);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            busyValid_ = false;
        }
        if (!m) {
            if (stop()) return false;
            complete = false;   // undecodable: the album is measured without it
            continue;
        }
        cache_.PutSong(order.at(i), SongFigures{m->integratedLufs, m->truePeak, m->rangeLu});
        if (report && !trackKnown.at(i)) report(order.at(i), Known(order.at(i), album));
        measured.emplace(i, std::move(*m));
    }
    if (progress) progress(int(order.size()), int(order.size()));
    if (albumNeeded && !measured.empty()) {
        std::vector<const SongMeasurement*> songs;
        double peak = 0.0;
        for (const auto& [i, m] : measured) {
            songs.push_back(&m);
            peak = std::max(peak, m.truePeak);
        }
        Q_UNUSED(complete);
        cache_.PutAlbum(album, AlbumFigures{AlbumLoudness(songs), peak});
        if (report)
            for (const LoudnessKey& k : order) report(k, Known(k, album));
    }
    cache_.Save();
    return true;
}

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
            dropBusy_ = false;
        }
        // A new request ends this one between songs; the song being measured
        // is finished when the new request still holds it.
        const auto stop = [&] {
            if (stopAll_ || dropBusy_) return true;
            std::lock_guard<std::mutex> lock(mutex_);
            return generation_ != generation && !busyValid_;
        };
        const auto report = [this](const LoudnessKey& k, const LoudnessFigures& f) {
            QMetaObject::invokeMethod(this, [this, k, f] { Q_EMIT Measured(k, f); }, Qt::QueuedConnection);
        };
        Process(order, album, stop, report, {});
        cache_.Save();
    }
}

std::vector<LoudnessFigures> LoudnessLibrary::MeasureNow(const QList<LoudnessKey>& album,
                                                         const std::function<bool(int, int)>& progress) {
    bool stopped = false;
    const auto stop = [&] { return stopped; };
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
