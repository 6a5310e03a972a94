// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the player learns each song's loudness: the ReplayGain or R128 tags
// of its file, the REM lines of its CUE sheet, the measurement cache, and a
// low-priority worker that measures what none of them knows.
//
//   LoudnessLibrary lib;                       // owned by the window (or a test)
//   connect(&lib, &LoudnessLibrary::Measured, ...);
//   LoudnessFigures f = lib.Known(key, album); // never decodes: tags, sheet, cache
//   lib.Want(key, album);                      // measure what is unknown, `key` first
//
// An album is a list of keys in its order. Its album value is measured over
// all its songs together (the songs' gating blocks pooled, as one long song);
// for the tracks of one CUE image they make up the whole image. Songs whose
// tags give a track gain are measured only when the album value must be.
//
// The worker is one thread at the lowest priority the system allows
// (SCHED_IDLE, nice 19); it checks between blocks of a few thousand frames
// whether its work is still wanted, so a new request or the library's end
// stops it within milliseconds. Measured is emitted on the thread that owns
// the library.
#include "playback/Loudness.h"
#include "playback/LoudnessCache.h"
#include "playback/LoudnessTags.h"

#include <QList>
#include <QMetaType>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tb {

struct TPList;

class LoudnessLibrary : public QObject {
    Q_OBJECT
public:
    // `cacheFile` "": the user's cache (LoudnessCache::DefaultFile()).
    explicit LoudnessLibrary(const QString& cacheFile = {}, QObject* parent = nullptr);
    ~LoudnessLibrary() override;

    // The key a song list entry's figures are kept under: its file, and for a
    // CUE track its start and end in milliseconds (CD frames rounded to the
    // nearest millisecond; -1: to the end of the file).
    static LoudnessKey KeyOf(const TPList& entry);

    // What the tags, the CUE sheet and the cache know of `key` and of its
    // `album` (the album's keys in order; empty: no album figures from the
    // cache). Never decodes; reads the file's tags (well under a
    // millisecond) and, for a CUE image, its sheet.
    LoudnessFigures Known(const LoudnessKey& key, const QList<LoudnessKey>& album) const;

    // Asks the worker to measure what is not known of `album`, `current`
    // first, then the rest in album order. Replaces the previous request:
    // what it no longer holds is dropped.
    void Want(const LoudnessKey& current, const QList<LoudnessKey>& album);
    // Drops the request.
    void Cancel();

    // Measures `album` now, on the calling thread, with the same code and
    // cache; returns the figures of each song in order. `progress` is told
    // (done, total) before each song is measured; returning false stops
    // (the songs not reached are returned as Known gives them).
    std::vector<LoudnessFigures> MeasureNow(const QList<LoudnessKey>& album,
                                            const std::function<bool(int done, int total)>& progress = {});

    // The gains written in the tags or the CUE sheet of `key`, with what
    // could not be used.
    static TagGains TagGainsOf(const LoudnessKey& key);

    LoudnessCache& Cache() { return cache_; }

Q_SIGNALS:
    // A song was measured: its figures as Known now gives them. When its
    // album's value is measured too, every song of the album is reported
    // again with the album figures filled.
    void Measured(const tb::LoudnessKey& key, const tb::LoudnessFigures& figures);

private:
    using Report = std::function<void(const LoudnessKey&, const LoudnessFigures&)>;
    using Progress = std::function<bool(int done, int total)>;
    // Measures what is unknown of `album` in `order`; false when stopped.
    bool Process(const QList<LoudnessKey>& order, const QList<LoudnessKey>& album,
                 const std::function<bool()>& stop, const Report& report, const Progress& progress);
    void WorkerLoop();

    mutable LoudnessCache cache_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread worker_;
    bool quit_ = false;
    quint64 generation_ = 0;
    QList<LoudnessKey> order_, album_;
    LoudnessKey busy_;                     // the song being measured
    bool busyValid_ = false;
    std::atomic<bool> stopAll_{false};
    std::atomic<bool> dropBusy_{false};
};

}  // namespace tb

Q_DECLARE_METATYPE(tb::LoudnessKey)
Q_DECLARE_METATYPE(tb::LoudnessFigures)
