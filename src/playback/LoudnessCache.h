// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Measured loudness, kept per file in the user's cache folder so that a song
// is measured once: $XDG_CACHE_HOME/Tunebrook/loudness/figures.json
// (~/.cache when unset). An entry holds for as long as its file keeps its
// size and modification time; an album's entry for as long as each of its
// files does. The file is replaced in one step (UserFiles.h); a file that
// cannot be read as a cache is taken as empty and written anew. Nothing is
// ever written beside the songs.
#include "playback/Loudness.h"

#include <QHash>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>

namespace tb {

struct SongFigures {
    std::optional<double> integratedLufs;   // nullopt: silent
    double truePeak = 0.0;                  // linear
    double rangeLu = 0.0;
};

struct AlbumFigures {
    std::optional<double> integratedLufs;   // nullopt: silent
    double truePeak = 0.0;                  // linear, the loudest song's
};

// A file's size and modification time (nanoseconds); nullopt when it is gone.
struct FileStamp {
    qint64 size = -1;
    qint64 mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> StampOf(const QString& path);

class LoudnessCache {
public:
    // The cache file; "" means the default place.
    explicit LoudnessCache(const QString& file = {});
    static QString DefaultFile();
    const QString& File() const { return file_; }

    std::optional<SongFigures> Song(const LoudnessKey& key) const;
    void PutSong(const LoudnessKey& key, const SongFigures& figures);
    std::optional<AlbumFigures> Album(const QList<LoudnessKey>& songs) const;
    void PutAlbum(const QList<LoudnessKey>& songs, const AlbumFigures& figures);

    // Writes what was put since the last save; "" or why it failed.
    QString Save();

private:
    struct SongEntry {
        FileStamp stamp;
        SongFigures figures;
    };
    struct AlbumEntry {
        QList<FileStamp> stamps;
        AlbumFigures figures;
    };
    void LoadLocked() const;

    QString file_;
    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable QHash<QString, SongEntry> songs_;
    mutable QHash<QString, AlbumEntry> albums_;
    bool dirty_ = false;
};

}  // namespace tb
