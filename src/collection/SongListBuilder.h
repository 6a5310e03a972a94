// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Building a song list from album folders.
//
// Each album folder gives its song files in listing order; a file that a CUE
// sheet of the folder names as its image gives one entry per track of the
// sheet instead. Titles come from the tags (or the file names), lengths from
// the audio layer's measuring streams; entries are numbered across CUE tracks
// and plain files alike and the lengths summed.
//
// Reading a disc opens every song, so a build runs off the calling thread:
// the folders are listed in order, the files measured on a few worker
// threads, and the entries handed back strictly in list order, so the result
// is exactly that of reading the folders one file after another. A file that
// cannot be opened is passed over and the build goes on.
#include "collection/Cue.h"
#include "collection/SongList.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tb {

struct BuildOptions {
    QString MusicPath;        // the disc's music folder
    QString TextsPath;        // the disc's texts folder
    bool AllTime = true;      // read lengths
    bool NameFromTag = true;  // titles from the tags
    int Threads = 0;          // measuring threads; 0 = as many as the machine has (at most 4)
};

// One album folder of a build: music folder / performer / album. The
// whole-disc list writes its sheet references with a leading "/".
struct AlbumSource {
    QString Performer;
    QString Album;
    bool WholeDisc = false;
};

// The album folders of one performer's albums, in order.
QList<AlbumSource> PerformerSources(const QString& performer, const QStringList& albums);
// The album folders of the whole disc from the gathered album folder paths.
QList<AlbumSource> DiscSources(const QString& musicPath, const QStringList& allAlbumFolders);

// A file the build passed over, or a sheet it could not use.
struct BuildProblem {
    enum Kind { Unopenable, UnreadableSheet, BadSheetTime };
    Kind What;
    QString Path;
    QString Why;   // for files that could not be read: why ("is not a regular file ...")
};

struct BuildBatch {
    QList<TPList> Entries;     // the next entries, in list order, numbered
    qint64 TotalMs = 0;        // the total after these entries
};

struct BuildResult {
    QList<TPList> Entries;
    qint64 TotalMs = 0;
    QList<BuildProblem> Problems;
    bool Cancelled = false;
};

// A song file's length in milliseconds as the list measures it; -1 when the
// file cannot be opened.
qint64 AudioFileMs(const QString& path);

// The song length text of an entry: " " + mm:ss.
QString DurationText(qint64 ms);

// A running build. Batches and the end are reported on the builder's threads
// (never after Cancel has returned); the caller posts them where it needs
// them. Destroying the build cancels it.
class SongListBuild {
public:
    using BatchFn = std::function<void(BuildBatch&&)>;
    using DoneFn = std::function<void(QList<BuildProblem>&&)>;

    SongListBuild(BuildOptions options, QList<AlbumSource> sources, BatchFn onBatch, DoneFn onDone);
    ~SongListBuild();
    SongListBuild(const SongListBuild&) = delete;
    SongListBuild& operator=(const SongListBuild&) = delete;

    // Stops the build: no batch and no end is reported once this returns.
    void Cancel();
    // Blocks until the build has ended (or was cancelled).
    void Wait();
    bool Finished() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// Builds a whole list on the calling thread's behalf and waits for it.
BuildResult BuildSongList(const BuildOptions& options, const QList<AlbumSource>& sources);

}  // namespace tb
