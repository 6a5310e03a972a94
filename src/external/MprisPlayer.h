// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the desktop's media controls (MPRIS) see of the player and what they
// may do with it, without D-Bus: the playback status, the playing song's
// metadata, the position within the song or CUE track, volume, endless play
// and random order, and the transport. Every command goes through the same
// operations as the player's buttons and keys.
//
// Times are in microseconds and counted from the start of the playing song;
// for a CUE track from the track's own start, so a desktop shows 0:00 ..
// track length whatever the track's place in its image.
#include "collection/SongList.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace tb {

class Collection;
class PlaybackEngine;

struct MprisTrack {
    QString TrackId;      // an object path, new for every song start
    QString Title;
    QStringList Artists;  // empty when the song names no performer
    QString Album;
    QString AlbumArtist;  // the CUE sheet's performer, else the performer folder; may be empty
    QString Genre;        // REM GENRE of the CUE sheet, else the tag; may be empty
    QString Created;      // REM DATE or the year tag as an ISO 8601 date and time; may be empty
    int TrackNumber = 0;  // the row's number in its list; 0 when it has none
    qint64 LengthUs = 0;
    QString ArtUrl;       // file URL of the album's first cover, or empty
    QString Url;          // file URL of the song (of the image for a CUE track)
};

// A date as the disc writes it ("1999", "1999-05", "1999-05-17", also with
// "." or "/") as MPRIS wants it, "1999-01-01T00:00:00" (missing parts are the
// first month or day); "" for anything else.
QString MprisDate(const QString& text);

class MprisPlayer : public QObject {
    Q_OBJECT
public:
    MprisPlayer(PlaybackEngine& engine, Collection& collection, QObject* parent = nullptr);

    // "Playing", "Paused" or "Stopped".
    QString PlaybackStatus() const;
    // The song that plays or is paused; no value while stopped.
    const MprisTrack* Track() const;
    // The track's metadata as MPRIS keys. While stopped: the song selected in
    // the list, else the list's first row (the one Play starts); empty when
    // the list is empty. The track id is returned as a string; the D-Bus side
    // makes it an object path.
    QVariantMap Metadata() const;
    // The row selected in the shown list (-1: none); the window's list tells.
    void SetSelectedRow(std::function<int()> selectedRow) { selectedRow_ = std::move(selectedRow); }
    qint64 PositionUs() const;
    double Volume() const;           // 0.0 .. 1.0, the volume bar / 100
    QString LoopStatus() const;      // "Playlist" with endless play, else "None"
    // The loop statuses the player has: "None" and "Playlist" (endless play);
    // it has no repeat of one track.
    static const QStringList& LoopStatuses();
    bool Shuffle() const;            // random order
    bool CanGoNext() const;
    bool CanGoPrevious() const;
    bool CanPlay() const;
    bool CanPause() const;
    bool CanSeek() const;

    // Every property but the position, by its MPRIS name: what a
    // PropertiesChanged signal compares.
    QVariantMap Properties() const;

    // ---- Commands -------------------------------------------------------------
    void Next();
    void Previous();
    // Pause or resume a loaded song; with none, play the shown album from
    // its first row.
    void PlayPause();
    void Play();
    void Pause();
    void Stop();
    // Moves by `offsetUs` within the song, to the sample frame. Before its
    // start: to the start; past its end: as Next.
    void Seek(qint64 offsetUs);
    // Moves to `positionUs` of the song `trackId`, to the sample frame;
    // ignored for another song or a position outside the song.
    void SetPosition(const QString& trackId, qint64 positionUs);
    // 0.0 .. 1.0 onto the volume bar (values outside are held within).
    void SetVolume(double volume);
    // "Playlist" switches endless play on, "None" off; any other value
    // (including "Track") is ignored: nothing changes, nothing is announced.
    void SetLoopStatus(const QString& status);
    void SetShuffle(bool on);

signals:
    // Something that Properties() reports may have changed (the window also
    // sends it when the selection of its list moves).
    void Changed();
    // The position jumped (a seek from here, the position bar or a key).
    void Seeked(qint64 positionUs);

private:
    void SongStarted();
    // What the song list and the disc tell of `entry` beyond what plays: the
    // number, the album artist, genre and date from its CUE sheet, the cover
    // and the URL. `stream` gives the tags (0: none).
    void DescribeEntry(const TPList& entry, const std::function<QString(const char*)>& tag, MprisTrack& t) const;
    // The selected (or first) row's song while stopped; null when the list is empty.
    const MprisTrack* StoppedTrack() const;
    QString CoverOf(const QString& path) const;
    QString NextTrackId() const;

    PlaybackEngine& engine_;
    Collection& collection_;
    MprisTrack track_;
    bool hasTrack_ = false;
    mutable quint64 serial_ = 0;
    std::function<int()> selectedRow_;
    // The stopped song, kept while the entry it describes stays the same.
    mutable MprisTrack stopped_;
    mutable TPList stoppedEntry_;
    mutable int stoppedRow_ = -1;
};

}  // namespace tb
