// SPDX-License-Identifier: GPL-3.0-or-later
#include "external/MprisPlayer.h"

#include "app/Session.h"
#include "collection/Collection.h"
#include "media/PictureList.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlayerKeys.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tb {

namespace {

constexpr double kUsPerSecond = 1e6;

qint64 ToUs(double seconds) { return qint64(std::llround(std::max(0.0, seconds) * kUsPerSecond)); }

}  // namespace

MprisPlayer::MprisPlayer(PlaybackEngine& engine, Collection& collection, QObject* parent)
    : QObject(parent), engine_(engine), collection_(collection) {
    connect(&engine_, &PlaybackEngine::SongStarted, this, &MprisPlayer::SongStarted);
    connect(&engine_, &PlaybackEngine::Seeked, this, [this] { emit Seeked(PositionUs()); });
    for (auto signal : {&PlaybackEngine::DisplayChanged, &PlaybackEngine::ModesChanged})
        connect(&engine_, signal, this, &MprisPlayer::Changed);
    connect(&engine_, &PlaybackEngine::TickEnabledChanged, this, &MprisPlayer::Changed);
    connect(&collection_, &Collection::RandomChanged, this, &MprisPlayer::Changed);
    connect(&collection_, &Collection::RowsReset, this, &MprisPlayer::Changed);
    connect(&collection_, &Collection::RowsAppended, this, &MprisPlayer::Changed);
}

void MprisPlayer::SongStarted() {
    const TPList& entry = engine_.PlayingEntry();
    MprisTrack t;
    t.TrackId = QStringLiteral("/org/tunebrook/Tunebrook/Track/%1").arg(++serial_);
    t.Title = engine_.SongTitle();
    if (!engine_.PerformerLine().isEmpty()) t.Artists = QStringList{engine_.PerformerLine()};
    t.Album = engine_.CurrentAlbumTag();
    if (t.Album.isEmpty()) t.Album = collection_.AlbumFromPath(entry.Path);
    t.LengthUs = ToUs(engine_.TrackSeconds());
    t.ArtUrl = CoverOf(entry.Path);
    t.Url = QUrl::fromLocalFile(entry.Path).toString(QUrl::FullyEncoded);
    track_ = t;
    hasTrack_ = true;
    emit Changed();
}

QString MprisPlayer::CoverOf(const QString& path) const {
    const QString folder = PictureFolder(collection_.session().Layout(), PictureSource::Covers,
                                         collection_.PerformerFromPath(path), collection_.AlbumFromPath(path));
    if (folder.isEmpty()) return {};
    const QStringList covers = ScanPictureFolder(folder);
    return covers.isEmpty() ? QString() : QUrl::fromLocalFile(covers.first()).toString(QUrl::FullyEncoded);
}

// ---- Properties -------------------------------------------------------------------

QString MprisPlayer::PlaybackStatus() const {
    if (!engine_.TickRunning()) return QStringLiteral("Stopped");
    return engine_.PauseLamp() ? QStringLiteral("Paused") : QStringLiteral("Playing");
}

const MprisTrack* MprisPlayer::Track() const { return hasTrack_ && engine_.TickRunning() ? &track_ : nullptr; }

QVariantMap MprisPlayer::Metadata() const {
    QVariantMap m;
    const MprisTrack* t = Track();
    if (!t) return m;
    m.insert(QStringLiteral("mpris:trackid"), t->TrackId);
    m.insert(QStringLiteral("mpris:length"), t->LengthUs);
    m.insert(QStringLiteral("xesam:title"), t->Title);
    if (!t->Artists.isEmpty()) m.insert(QStringLiteral("xesam:artist"), t->Artists);
    if (!t->Album.isEmpty()) m.insert(QStringLiteral("xesam:album"), t->Album);
    if (!t->ArtUrl.isEmpty()) m.insert(QStringLiteral("mpris:artUrl"), t->ArtUrl);
    m.insert(QStringLiteral("xesam:url"), t->Url);
    return m;
}

qint64 MprisPlayer::PositionUs() const { return engine_.TickRunning() ? ToUs(engine_.ElapsedSeconds()) : 0; }

double MprisPlayer::Volume() const { return engine_.Volume() / 100.0; }

QString MprisPlayer::LoopStatus() const {
    return engine_.LoopOn() ? QStringLiteral("Playlist") : QStringLiteral("None");
}

bool MprisPlayer::Shuffle() const { return collection_.Lists().RandomOn; }
bool MprisPlayer::CanGoNext() const { return engine_.HasNextRow(); }
bool MprisPlayer::CanGoPrevious() const { return engine_.HasPreviousRow(); }
bool MprisPlayer::CanPlay() const { return engine_.TickRunning() || collection_.Lists().RowCount() > 0; }
bool MprisPlayer::CanPause() const { return engine_.TickRunning(); }
bool MprisPlayer::CanSeek() const { return engine_.TickRunning() && engine_.CurrentStream() != 0; }

QVariantMap MprisPlayer::Properties() const {
    return {
        {QStringLiteral("PlaybackStatus"), PlaybackStatus()},
        {QStringLiteral("LoopStatus"), LoopStatus()},
        {QStringLiteral("Shuffle"), Shuffle()},
        {QStringLiteral("Volume"), Volume()},
        {QStringLiteral("Metadata"), Metadata()},
        {QStringLiteral("CanGoNext"), CanGoNext()},
        {QStringLiteral("CanGoPrevious"), CanGoPrevious()},
        {QStringLiteral("CanPlay"), CanPlay()},
        {QStringLiteral("CanPause"), CanPause()},
        {QStringLiteral("CanSeek"), CanSeek()},
    };
}

// ---- Commands -----------------------------------------------------------------------

void MprisPlayer::Next() { engine_.PlayNext(); }
void MprisPlayer::Previous() { engine_.PlayPrevious(); }
void MprisPlayer::PlayPause() { PressPlayerKey(PlayerKey::PlayPause, engine_, collection_); }
void MprisPlayer::Play() { PressPlayerKey(PlayerKey::Play, engine_, collection_); }
void MprisPlayer::Pause() { PressPlayerKey(PlayerKey::Pause, engine_, collection_); }
void MprisPlayer::Stop() { engine_.StopPlay(); }

void MprisPlayer::SeekToSeconds(int barSeconds) {
    if (!CanSeek()) return;
    engine_.SeekPressed();
    engine_.SeekReleased(barSeconds);
}

void MprisPlayer::Seek(qint64 offsetUs) {
    if (!CanSeek()) return;
    const double to = engine_.ElapsedSeconds() + double(offsetUs) / kUsPerSecond;
    if (to > engine_.TrackSeconds()) {
        Next();
        return;
    }
    SeekToSeconds(engine_.PositionMin() + int(std::lround(std::max(0.0, to))));
}

void MprisPlayer::SetPosition(const QString& trackId, qint64 positionUs) {
    const MprisTrack* t = Track();
    if (!t || t->TrackId != trackId || positionUs < 0 || positionUs > t->LengthUs) return;
    SeekToSeconds(engine_.PositionMin() + int(std::lround(double(positionUs) / kUsPerSecond)));
}

void MprisPlayer::SetVolume(double volume) {
    if (!std::isfinite(volume)) return;
    engine_.SetVolume(int(std::lround(std::clamp(volume, 0.0, 1.0) * 100.0)));
}

void MprisPlayer::SetLoopStatus(const QString& status) {
    const bool want = status == QLatin1String("Playlist");
    if (!want && status != QLatin1String("None")) return;
    if (want != engine_.LoopOn()) engine_.ToggleLoop();
}

void MprisPlayer::SetShuffle(bool on) {
    if (on != Shuffle()) engine_.ToggleRandomOrder();
}

}  // namespace tb
