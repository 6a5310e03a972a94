// SPDX-License-Identifier: GPL-3.0-or-later
#include "external/MprisPlayer.h"

#include "app/Session.h"
#include "collection/Collection.h"
#include "collection/Cue.h"
#include "disc/DiscFiles.h"
#include "media/PictureList.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlayerKeys.h"
#include "playback/AudioSystem.h"
#include "playback/TrackInfo.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tb {

namespace {

// Conversion factor between the engine's seconds and the microseconds MPRIS uses, applied one way
// in ToUs and the other way in Seek and SetPosition.
constexpr double kUsPerSecond = 1e6;

// A negative input is clamped to 0 before scaling and the result is rounded to the nearest
// microsecond. For example, 2.5000004 s gives 2500000 and -3 s gives 0, so a CUE span whose end
// lies before its start reports length 0.
qint64 ToUs(double seconds) { return qint64(std::llround(std::max(0.0, seconds) * kUsPerSecond)); }

// What the header of a CUE sheet (the lines before its first track) says of
// the whole album.
struct CueHeader {
    // Each field stays empty when the sheet cannot be read or does not name it, which lets
    // DescribeEntry fall back to tags and folders.
    QString Album, Performer, Genre, Date;
};

// Album, genre and date are taken from what ApplyCueHeader writes into a TrackInfoValues. The
// performer comes from a scan of its own, because track sections carry PERFORMER lines too.
CueHeader ReadCueHeader(const QString& sheetPath) {
    CueHeader h;
    const std::optional<QStringList> lines = LoadCueLines(sheetPath);
    if (!lines) return h;
    TrackInfoValues v;
    ApplyCueHeader(lines, QString(), QString(), v);
    h.Album = v.album;
    h.Genre = v.style;
    h.Date = v.year;
    for (const QString& raw : *lines) {
        const QString line = raw.trimmed();
        // Stops at the first TRACK line so a track's PERFORMER is never taken as the album's; if
        // the header has several PERFORMER lines, the last one wins.
        if (ReadCueTrackLine(line).IsTrack) break;
        if (line.startsWith(kCuePerformer)) h.Performer = ReadCueValue(line, kCuePerformer, false);
    }
    return h;
}

// The parts of a song list entry that its description depends on.
bool SameSong(const TPList& a, const TPList& b) {
    // Decides whether the cached stopped track still fits the selected row. Any entry field that
    // StoppedTrack or DescribeEntry starts to read must be added here, or stale metadata is
    // served.
    return a.Path == b.Path && a.IsCue == b.IsCue && a.CueStart == b.CueStart && a.CueEnd == b.CueEnd &&
           a.CueStartFrames == b.CueStartFrames && a.CueEndFrames == b.CueEndFrames && a.Title == b.Title &&
           a.Performer == b.Performer && a.CueSheet == b.CueSheet && a.Number == b.Number;
}

}  // namespace

// The match needs the year to be followed by the end of the text, whitespace or 'T', so "19990517"
// gives "". "1999.5" gives year 1999, month 5, day 1, i.e. "1999-05-01T00:00:00". "1999-02-30"
// fails QDate's check and gives "". A time after 'T' is matched but dropped.
QString MprisDate(const QString& text) {
    static const QRegularExpression date(
        QStringLiteral("^\\s*(\\d{4})(?:[-./](\\d{1,2})(?:[-./](\\d{1,2}))?)?(?:$|[\\sT])"));
    const QRegularExpressionMatch m = date.match(text);
    if (!m.hasMatch()) return {};
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
    const int day = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
    const QDate d(year, month, day);
    if (year < 1 || !d.isValid()) return {};
    return d.toString(Qt::ISODate) + QStringLiteral("T00:00:00");
}

// Every engine or collection notification that can alter what Properties() reports is forwarded as
// Changed; the service coalesces them. Seeked reads the position when the signal arrives, not when
// the seek was asked for.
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

// serial_ is mutable, so const StoppedTrack can mint ids too; the first id ends in 1. Ids never
// repeat within a run, which lets SetPosition reject a request that names an earlier song.
QString MprisPlayer::NextTrackId() const { return QStringLiteral("/org/tunebrook/Tunebrook/Track/%1").arg(++serial_); }

// Runs on each song start, even a replay of the same song, so each start gets a new track id.
// Title, performer and length come from the engine, and the remaining fields from the playing
// stream's tags.
void MprisPlayer::SongStarted() {
    const TPList& entry = engine_.PlayingEntry();
    MprisTrack t;
    t.TrackId = NextTrackId();
    t.Title = engine_.SongTitle();
    if (!engine_.PerformerLine().isEmpty()) t.Artists = QStringList{engine_.PerformerLine()};
    t.LengthUs = ToUs(engine_.TrackSeconds());
    const quint32 stream = engine_.CurrentStream();
    // The stream number is captured by value, so every tag lookup asks the stream that was current
    // at the start.
    DescribeEntry(entry, [stream](const char* key) { return AudioSystem::StreamTag(stream, key); }, t);
    track_ = t;
    hasTrack_ = true;
    emit Changed();
}

// Precedence for album: CUE header, then the %ALBM tag, then the album folder. Album artist:
// header, then the performer folder. Genre and date: header, then tag.
void MprisPlayer::DescribeEntry(const TPList& entry, const std::function<QString(const char*)>& tag,
                                MprisTrack& t) const {
    CueHeader header;
    if (entry.IsCue && !entry.CueSheet.isEmpty())
        header = ReadCueHeader(JoinPath(collection_.session().Layout().MusicPath(), entry.CueSheet));
    // The folders name the album and its performer only for a song of the disc.
    QString music = collection_.session().Layout().MusicPath();
    // The trailing slash keeps a sibling folder from matching. With music "/d/Music", the check
    // uses "/d/Music/", so "/d/MusicOld/a.mp3" gets no album folder.
    if (!music.endsWith(QLatin1Char('/'))) music += QLatin1Char('/');
    const QString albumFolder =
        entry.Path.startsWith(music, Qt::CaseInsensitive) ? collection_.AlbumFromPath(entry.Path) : QString();

    t.Album = header.Album;
    if (t.Album.isEmpty()) t.Album = tag("%ALBM");
    if (t.Album.isEmpty()) t.Album = albumFolder;
    // On a disc an album lies in its performer's folder.
    t.AlbumArtist = header.Performer;
    // An empty albumFolder means the song lies outside the music folder, so no folder performer is
    // looked up either.
    if (t.AlbumArtist.isEmpty() && !albumFolder.isEmpty()) t.AlbumArtist = collection_.PerformerFromPath(entry.Path);
    t.Genre = header.Genre.isEmpty() ? tag("%GNRE") : header.Genre;
    t.Created = MprisDate(header.Date.isEmpty() ? tag("%YEAR") : header.Date);
    bool numbered = false;
    // " 07" gives 7. "A1", "0" and "-3" all give 0, which Metadata leaves out.
    const int number = entry.Number.trimmed().toInt(&numbered);
    t.TrackNumber = numbered && number > 0 ? number : 0;
    t.ArtUrl = CoverOf(entry.Path);
    t.Url = QUrl::fromLocalFile(entry.Path).toString(QUrl::FullyEncoded);
}

// The row comes from the window's callback, else -1. The result points at the mutable stopped_
// member and is rebuilt only when the row or its song changes.
const MprisTrack* MprisPlayer::StoppedTrack() const {
    const SongLists& lists = collection_.Lists();
    int row = selectedRow_ ? selectedRow_() : -1;
    // Example: -1 or row 12 in a 10-row list both fall back to row 0, the row Play starts.
    if (row < 0 || row >= lists.RowCount()) row = 0;
    const TPList* entry = lists.EntryAt(row);
    if (!entry) return nullptr;
    // Reusing the cache keeps the same track id across repeated reads while stopped, so
    // AnnounceChanges sees no false Metadata change. It also avoids reading the file again.
    if (row == stoppedRow_ && SameSong(*entry, stoppedEntry_)) return &stopped_;

    // Read as the track information reads a song that does not play.
    const AudioSystem::SongFileFacts file = AudioSystem::ReadSongFile(entry->Path);
    const double fileSeconds = file.Seconds;
    MprisTrack t;
    t.TrackId = NextTrackId();
    if (entry->IsCue) {
        t.Title = entry->Title;
        if (!entry->Performer.isEmpty()) t.Artists = QStringList{entry->Performer};
        // A CUE end not after its start (as for a last track) falls back to the file length. Frame
        // values take precedence over seconds when present. Example: start 180 s, CueEnd 0, file
        // 240 s, length 60000000 µs.
        double start = entry->CueStart, end = entry->CueEnd > entry->CueStart ? entry->CueEnd : fileSeconds;
        if (entry->CueStartFrames >= 0) {
            start = CueFramesToSeconds(entry->CueStartFrames);
            end = entry->CueEndFrames >= 0 ? CueFramesToSeconds(entry->CueEndFrames) : fileSeconds;
        }
        t.LengthUs = ToUs(end - start);
    } else {
        // For a plain file the title tag wins over the list's title.
        t.Title = file.Title.isEmpty() ? entry->Title : file.Title;
        if (!file.Artist.isEmpty()) t.Artists = QStringList{file.Artist};
        t.LengthUs = ToUs(fileSeconds);
    }
    // Maps the three keys DescribeEntry asks for onto the facts already read; any other key yields
    // "". The reference to `file` is used only during this synchronous call.
    DescribeEntry(*entry, [&file](const char* key) {
        const QLatin1String k(key);
        if (k == QLatin1String("%ALBM")) return file.Album;
        if (k == QLatin1String("%GNRE")) return file.Genre;
        if (k == QLatin1String("%YEAR")) return file.Year;
        return QString();
    }, t);
    // The entry copy and row are stored beside the track for the next SameSong check.
    stopped_ = t;
    stoppedEntry_ = *entry;
    stoppedRow_ = row;
    return &stopped_;
}

// Takes the first picture in the order ScanPictureFolder returns; no picture folder or no pictures
// means no art URL.
QString MprisPlayer::CoverOf(const QString& path) const {
    const QString folder = PictureFolder(collection_.session().Layout(), PictureSource::Covers,
                                         collection_.PerformerFromPath(path), collection_.AlbumFromPath(path));
    if (folder.isEmpty()) return {};
    const QStringList covers = ScanPictureFolder(folder);
    return covers.isEmpty() ? QString() : QUrl::fromLocalFile(covers.first()).toString(QUrl::FullyEncoded);
}

// ---- Properties -------------------------------------------------------------------

QString MprisPlayer::PlaybackStatus() const {
    // Stopped means the tick is not running. The pause lamp is only consulted while it runs.
    if (!engine_.TickRunning()) return QStringLiteral("Stopped");
    return engine_.PauseLamp() ? QStringLiteral("Paused") : QStringLiteral("Playing");
}

// Stays null while stopped even though hasTrack_ keeps its earlier value.
const MprisTrack* MprisPlayer::Track() const { return hasTrack_ && engine_.TickRunning() ? &track_ : nullptr; }

QVariantMap MprisPlayer::Metadata() const {
    QVariantMap m;
    // While running but before any SongStarted, Track() is null and the map stays empty; it does
    // not fall back to the stopped row.
    const MprisTrack* t = engine_.TickRunning() ? Track() : StoppedTrack();
    if (!t) return m;
    // Track id, length, title and URL are always present. The other keys are left out when empty
    // or zero.
    m.insert(QStringLiteral("mpris:trackid"), t->TrackId);
    m.insert(QStringLiteral("mpris:length"), t->LengthUs);
    m.insert(QStringLiteral("xesam:title"), t->Title);
    if (!t->Artists.isEmpty()) m.insert(QStringLiteral("xesam:artist"), t->Artists);
    if (!t->Album.isEmpty()) m.insert(QStringLiteral("xesam:album"), t->Album);
    // xesam:albumArtist and xesam:genre are lists, so the single value is wrapped.
    if (!t->AlbumArtist.isEmpty()) m.insert(QStringLiteral("xesam:albumArtist"), QStringList{t->AlbumArtist});
    if (!t->Genre.isEmpty()) m.insert(QStringLiteral("xesam:genre"), QStringList{t->Genre});
    if (!t->Created.isEmpty()) m.insert(QStringLiteral("xesam:contentCreated"), t->Created);
    if (t->TrackNumber > 0) m.insert(QStringLiteral("xesam:trackNumber"), t->TrackNumber);
    if (!t->ArtUrl.isEmpty()) m.insert(QStringLiteral("mpris:artUrl"), t->ArtUrl);
    m.insert(QStringLiteral("xesam:url"), t->Url);
    return m;
}

qint64 MprisPlayer::PositionUs() const { return engine_.TickRunning() ? ToUs(engine_.ElapsedSeconds()) : 0; }

// Example: a volume bar at 75 reports 0.75.
double MprisPlayer::Volume() const { return engine_.Volume() / 100.0; }

QString MprisPlayer::LoopStatus() const {
    return engine_.LoopOn() ? QStringLiteral("Playlist") : QStringLiteral("None");
}

const QStringList& MprisPlayer::LoopStatuses() {
    static const QStringList statuses = {QStringLiteral("None"), QStringLiteral("Playlist")};
    return statuses;
}

bool MprisPlayer::Shuffle() const { return collection_.Lists().RandomOn; }
bool MprisPlayer::CanGoNext() const { return engine_.HasNextRow(); }
bool MprisPlayer::CanGoPrevious() const { return engine_.HasPreviousRow(); }
// True while stopped as long as the list has rows, since Play then starts from the first row.
bool MprisPlayer::CanPlay() const { return engine_.TickRunning() || collection_.Lists().RowCount() > 0; }
bool MprisPlayer::CanPause() const { return engine_.TickRunning(); }
// A running tick without a stream (stream 0) cannot seek.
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

// Example: at 30 s with offset +500 s and length 240 s, the target of 530000000 µs is past the
// end, so this acts as Next. With offset -40 s, the target of -10 s is clamped to 0. Only the
// upward sum can overflow, since the position is never negative.
void MprisPlayer::Seek(qint64 offsetUs) {
    const MprisTrack* t = Track();
    if (!t || !CanSeek()) return;
    // Saturating: an offset near the limits of the type does not wrap.
    const qint64 now = PositionUs();
    constexpr qint64 kLast = std::numeric_limits<qint64>::max();
    const qint64 to = offsetUs > 0 && now > kLast - offsetUs ? kLast : now + offsetUs;
    // A target equal to the length is not past the end; it seeks to the very end.
    if (to > t->LengthUs) {
        Next();
        return;
    }
    engine_.SeekWithinTrack(double(std::max<qint64>(0, to)) / kUsPerSecond);
}

void MprisPlayer::SetPosition(const QString& trackId, qint64 positionUs) {
    const MprisTrack* t = Track();
    // A position exactly equal to LengthUs is still accepted.
    if (!t || !CanSeek() || t->TrackId != trackId || positionUs < 0 || positionUs > t->LengthUs) return;
    engine_.SeekWithinTrack(double(positionUs) / kUsPerSecond);
}

void MprisPlayer::SetVolume(double volume) {
    // NaN and infinities are dropped. Otherwise, for example, 0.333 gives 33, 1.5 gives 100 and
    // -0.2 gives 0.
    if (!std::isfinite(volume)) return;
    engine_.SetVolume(int(std::lround(std::clamp(volume, 0.0, 1.0) * 100.0)));
}

void MprisPlayer::SetLoopStatus(const QString& status) {
    // Unknown statuses return before the engine is touched, so nothing changes and no Changed
    // follows.
    if (!LoopStatuses().contains(status)) return;
    const bool want = status == QLatin1String("Playlist");
    // The engine only offers a toggle, so it is called only when the state differs; an
    // unconditional call would flip a loop that is already right.
    if (want != engine_.LoopOn()) engine_.ToggleLoop();
}

void MprisPlayer::SetShuffle(bool on) {
    // Same toggle guard as SetLoopStatus: random order flips only when it differs from the wanted
    // state.
    if (on != Shuffle()) engine_.ToggleRandomOrder();
}

}  // namespace tb
