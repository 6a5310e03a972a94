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
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tb {

class Collection;
class PlaybackEngine;

struct MprisTrack {
    QString TrackId;      // an object path, new for every song start
    QString Title;
    QStringList Artists;  // empty when the song names no performer
    QString Album;
    qint64 LengthUs = 0;
    QString ArtUrl;       // file URL of the album's first cover, or empty
    QString Url;          // file URL of the song (of the image for a CUE track)
};

class MprisPlayer : public QObject {
    Q_OBJECT
public:
    MprisPlayer(PlaybackEngine& engine, Collection& collection, QObject* parent = nullptr);

    // "Playing", "Paused" or "Stopped".
    QString PlaybackStatus() const;
    // The song that plays or is paused; no value while stopped.
    const MprisTrack* Track() const;
    // The track's metadata as MPRIS keys (empty while stopped). The track id
    // is returned as a string; the D-Bus side makes it an object path.
    QVariantMap Metadata() const;
    qint64 PositionUs() const;
    double Volume() const;           // 0.0 .. 1.0, the volume bar / 100
    QString LoopStatus() const;      // "Playlist" with endless play, else "None"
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
    // Moves by `offsetUs` within the song. Before its start: to the start;
    // past its end: as Next.
    void Seek(qint64 offsetUs);
    // Moves to `positionUs` of the song `trackId`; ignored for another song
    // or a position outside the song.
    void SetPosition(const QString& trackId, qint64 positionUs);
    // 0.0 .. 1.0 onto the volume bar (values outside are held within).
    void SetVolume(double volume);
    // "Playlist" switches endless play on, "None" off; "Track" is not offered.
    void SetLoopStatus(const QString& status);
    void SetShuffle(bool on);

signals:
    // Something that Properties() reports may have changed.
    void Changed();
    // The position jumped (a seek from here, the position bar or a key).
    void Seeked(qint64 positionUs);

private:
    void SongStarted();
    void SeekToSeconds(int barSeconds);
    QString CoverOf(const QString& path) const;

    PlaybackEngine& engine_;
    Collection& collection_;
    MprisTrack track_;
    bool hasTrack_ = false;
    quint64 serial_ = 0;
};

}  // namespace tb
