// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/PlaybackEngine.h"

#include "app/Session.h"
#include "collection/Cue.h"
#include "collection/Fields.h"
#include "playback/Equaliser.h"
#include "playback/LoudnessLibrary.h"
#include "playback/TrackInfo.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace tb {

namespace {

// Nearest integer, halves to even (the default rounding mode).
qint64 Round64(double x) {
    if (!std::isfinite(x)) return 0;
    x = std::clamp(x, -9.0e15, 9.0e15);
    return qint64(std::nearbyint(x));
}

int Round(double x) { return int(std::clamp<qint64>(Round64(x), -2000000000, 2000000000)); }

// m:ss of a number of seconds (minutes within the hour).
QString MinSec(double seconds) { return FormatTime(2, Round64(seconds * 1000.0)); }

// Bytes of one sample frame of a decoded stream (32-bit float samples).
qint64 FrameBytesOf(const AudioLibrary::ChannelInfo& info) { return qint64(std::max<quint32>(info.chans, 1)) * 4; }

const QString kLead = QStringLiteral("   .:: ");
const QString kTrail = QStringLiteral(" ::.   ");

}  // namespace

PlaybackEngine::PlaybackEngine(Collection& collection, Equaliser* equaliser, QObject* parent)
    : QObject(parent),
      collection_(collection),
      session_(collection.session()),
      lists_(collection.Lists()),
      eq_(equaliser) {
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &PlaybackEngine::Tick);
    boundary_.setSingleShot(true);
    boundary_.setTimerType(Qt::PreciseTimer);
    connect(&boundary_, &QTimer::timeout, this, &PlaybackEngine::Tick);
    volume_ = std::clamp(int(session_.Settings().VolumeLevel), 0, 100);
    savedVolume_ = volume_;
    collection_.SetPlayback(this);
    connect(&collection_, &Collection::IdlePerformerPicked, this, &PlaybackEngine::IdleReset);
    for (auto changed : {&PlaybackEngine::DisplayChanged, &PlaybackEngine::TimeChanged})
        connect(this, changed, this, &PlaybackEngine::FollowMusic);
    connect(this, &PlaybackEngine::TickEnabledChanged, this, &PlaybackEngine::FollowMusic);
}

PlaybackEngine::~PlaybackEngine() {
    // The equaliser may be gone already: free the streams without telling it.
    if (next_.stream) AudioLibrary::StreamFree(next_.stream);
    if (stream_) AudioLibrary::StreamFree(stream_);
}

// ---- PlaybackPort ------------------------------------------------------------

bool PlaybackEngine::IsPlaying() const {
    return stream_ != 0 && AudioLibrary::ChannelIsActive(stream_) != AudioLibrary::ACTIVE_STOPPED;
}

void PlaybackEngine::StartPlaying(int row) {
    session_.PlayRow = row;
    PlayCurrent();
}

// ---- Sources -------------------------------------------------------------------

void PlaybackEngine::SetFavourites(QList<TPList>* entries, OrderList* order) {
    favourites_ = entries;
    favouriteOrder_ = entries ? order : nullptr;
}

bool PlaybackEngine::FavouritesPlayMode() const { return session_.FavouritesMode; }

int PlaybackEngine::FavouriteRows() const {
    if (!favourites_) return 0;
    return int(favouriteOrder_ ? favouriteOrder_->size() : favourites_->size());
}

int PlaybackEngine::FavouriteIndex(int row) const {
    if (row < 0 || row >= FavouriteRows()) return -1;
    return favouriteOrder_ ? favouriteOrder_->at(row).Index : row;
}

TPList* PlaybackEngine::FavouriteAt(int row) {
    const int index = FavouriteIndex(row);
    if (index < 0 || index >= favourites_->size()) return nullptr;
    return &(*favourites_)[index];
}

TPList* PlaybackEngine::SongAt(int row) {
    if (row < 0 || row >= lists_.SongOrder.size()) return nullptr;
    const int index = lists_.SongOrder.at(row).Index;
    if (index < 0 || index >= lists_.Songs.size()) return nullptr;
    return &lists_.Songs[index];
}

// ---- Opening -------------------------------------------------------------------

void PlaybackEngine::ShowMeters() {
    metersVisible_ = true;
    emit MetersShown(true);
}

void PlaybackEngine::ReleaseStream() {
    DropPrepared();
    if (!stream_) return;
    AudioLibrary::ChannelStop(stream_);
    AudioLibrary::StreamFree(stream_);
    stream_ = 0;
    streamRate_ = 0;
    if (eq_) eq_->StreamFreed();
}

void PlaybackEngine::PlayCurrent() {
    const int rows = int(lists_.SongOrder.size());
    if (rows == 0) return;
    playingTitle_.clear();
    int& row = session_.PlayRow;
    row = std::max(row, 0);
    // Unchecked rows are passed over; when only unchecked rows follow, the
    // stream playing now goes on.
    for (;;) {
        const TPList* e = SongAt(row);
        if (!e) return;
        if (e->Enabled) break;
        if (row + 1 >= rows) return;
        ++row;
    }
    ShowMeters();
    lists_.PlayingIndex = lists_.SongOrder.at(row).Index;
    ReleaseStream();
    TPList entry = *SongAt(row);
    stream_ = OpenStream(entry);
    if (!stream_) return;
    StartSong(row, false, entry, false);
}

void PlaybackEngine::PlayCurrentFavourite() {
    const int rows = FavouriteRows();
    if (rows == 0) return;
    // The old stream goes first: unchecked rows at the end leave silence.
    ReleaseStream();
    playingTitle_.clear();
    int& row = session_.FavouritePosition;
    row = std::max(row, 0);
    for (;;) {
        const TPList* e = FavouriteAt(row);
        if (!e) return;
        if (e->Enabled) break;
        if (row + 1 >= rows) return;
        ++row;
    }
    ShowMeters();
    playingFavourite_ = FavouriteIndex(row);
    TPList entry = *FavouriteAt(row);
    stream_ = OpenStream(entry);
    if (!stream_) return;
    StartSong(row, true, entry, false);
}

AudioLibrary::Handle PlaybackEngine::OpenStream(TPList& entry) const {
    using namespace AudioLibrary;
    // A favourites entry keeps whole seconds only: its sheet gives the
    // exact times again.
    if (entry.IsCue && entry.CueStartFrames < 0) ResolveExactCueTimes(entry, session_.Layout().MusicPath());
    const Handle h = StreamCreateFile(entry.Path, UNICODE_FLAG);
    if (h) ChannelSetAttribute(h, ATTRIB_VOL, float(volume_) / 100.0f);
    return h;
}

QString PlaybackEngine::PerformerOfPath(const QString& path) const {
    // The performer folder: the first folder below the music folder, else
    // the folder above the album's.
    const QString music = QDir::cleanPath(session_.Layout().MusicPath()) + QLatin1Char('/');
    const QString clean = QDir::cleanPath(path);
    if (clean.startsWith(music, Qt::CaseInsensitive)) {
        const QStringList parts = clean.mid(music.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.size() >= 2) return parts.first();
    }
    return QFileInfo(QFileInfo(clean).path()).dir().dirName();
}

PlaybackEngine::Segment PlaybackEngine::SegmentOf(const TPList& entry, qint64 rate) {
    Segment seg;
    if (!entry.IsCue || rate <= 0) return seg;
    if (entry.CueStartFrames >= 0) {
        seg.Start = entry.CueStartFrames * rate / 75;
        seg.End = entry.CueEndFrames >= 0 ? entry.CueEndFrames * rate / 75 : -1;
    } else {
        // Whole seconds only; a track without a known end runs to the end of
        // the file.
        seg.Start = qint64(std::max(entry.CueStart, 0)) * rate;
        seg.End = entry.CueEnd > 0 && entry.CueEnd > entry.CueStart ? qint64(entry.CueEnd) * rate : -1;
    }
    return seg;
}

qint64 PlaybackEngine::StartBytes(AudioLibrary::Handle stream, const TPList& entry) {
    AudioLibrary::ChannelInfo info;
    AudioLibrary::ChannelGetInfo(stream, &info);
    return SegmentOf(entry, info.freq).Start * FrameBytesOf(info);
}

void PlaybackEngine::StartSong(int row, bool favourites, const TPList& entry, bool seamless) {
    using namespace AudioLibrary;
    const Handle h = stream_;
    playing_ = entry;
    hasPlaying_ = true;
    if (favourites) {
        session_.FavouritePosition = row;
        playingFavourite_ = FavouriteIndex(row);
    } else {
        session_.PlayRow = row;
        lists_.PlayingIndex = lists_.SongOrder.at(row).Index;
    }
    ShowMeters();

    ChannelInfo info;
    ChannelGetInfo(h, &info);
    streamRate_ = int(info.freq);
    frameBytes_ = FrameBytesOf(info);
    seg_ = SegmentOf(entry, streamRate_);

    const QString ext = QFileInfo(entry.Path).suffix();
    if (!seamless && session_.ResumePending) {
        session_.ResumePending = false;
        ChannelSetPosition(h, ChannelSeconds2Bytes(h, session_.ResumeSeconds));
    }
    const double length = std::max(0.0, ChannelBytes2Seconds(h, ChannelGetLength(h)));
    const qint64 fileSize = StreamGetFilePosition(h, FILEPOS_END);
    const int bitrate = length > 0 ? Round(double(fileSize) / (length * 125.0)) : 0;
    const QString kbps = QString::number(bitrate) + QStringLiteral(" Kbps") + QStringLiteral("-") + ext;
    // Favourites, and the whole-disc list, have no one performer in the
    // selector: the song's own performer folder stands in.
    const bool ownPerformer = favourites || collection_.Performers().OnLastItem();

    bool caption = true;
    if (entry.IsCue) {
        posMin_ = entry.CueStart;
        // A track without a known end runs to the end of the file.
        posMax_ = entry.CueEnd > entry.CueStart ? entry.CueEnd : std::max(entry.CueStart, Round(length));
        // A CUE track always starts at its own beginning, a resume too.
        if (!seamless) ChannelSetPosition(h, StartBytes(h, entry));
        formatLine_ = kbps;
        performerLine_ = entry.Performer;
        songTitle_ = entry.Title;
        playingTitle_ = entry.Title + QStringLiteral(" (") + entry.Duration.trimmed() + QStringLiteral(")");
    } else {
        posMin_ = 0;
        posMax_ = Round(length);
        if (ext.toUpper() == QLatin1String("WAV")) {
            formatLine_ = QString::number(info.freq) + QStringLiteral(" Hz") + QStringLiteral("-") + ext;
            performerLine_ = ownPerformer ? PerformerOfPath(entry.Path) : collection_.Performers().Text();
            songTitle_ = entry.Title;
            playingTitle_ = entry.Title + QStringLiteral(" (") + MinSec(length) + QStringLiteral(")");
            caption = false;
        } else {
            formatLine_ = kbps;
            performerLine_ = ChannelGetTags(h, "%ARTI");
            if (performerLine_.isEmpty() && ownPerformer) performerLine_ = PerformerOfPath(entry.Path);
            QString title = ChannelGetTags(h, "%TITL");
            if (title.isEmpty()) title = entry.Title;
            songTitle_ = title;
            playingTitle_ = title + QStringLiteral(" (") + MinSec(length) + QStringLiteral(")");
        }
    }
    if (caption) emit CaptionRequested(CaptionText());
    emit SongTextRequested(entry.TextPath);

    formatVisible_ = true;
    titleVisible_ = true;
    performerVisible_ = !TitleLayout().Wide;
    volumeLabelVisible_ = false;
    // A new stream starts at its gain; a stream that goes on (or took over)
    // has it already and glides only when the figures changed meanwhile.
    gain_ = DecideGain(entry);
    ChannelSetGain(h, float(gain_.linear));
    if (!seamless) {
        if (eq_) eq_->ApplyEqualiser(h);
        ChannelPlay(h, false);
    }
    SetTick(true);
    pos_ = posMin_;
    playLamp_ = true;
    pauseLamp_ = false;
    taskbarPaused_ = false;
    thumbPicture_ = 2;
    if (favourites) emit FavouriteSelected(row);
    AfterOpen(row, favourites);
    PlanNext();
}

void PlaybackEngine::AfterOpen(int row, bool favourites) {
    emit DisplayChanged();
    emit ListsRepaint();
    if (!favourites) emit ScrollToRow(row);
    emit SongStarted(row, favourites);
}

// ---- What comes next -----------------------------------------------------------------

bool PlaybackEngine::FindNext(Planned& next) {
    next = Planned{};
    if (FavouritesPlayMode()) {
        // Favourites end at their last row.
        const int rows = FavouriteRows();
        for (int r = session_.FavouritePosition + 1; r < rows; ++r) {
            const TPList* e = FavouriteAt(r);
            if (e && e->Enabled) {
                next = Planned{true, r, true, *e, 0};
                return true;
            }
        }
        return false;
    }
    if (session_.Building) return false;
    const int rows = int(lists_.SongOrder.size());
    auto firstEnabledFrom = [&](int from) {
        for (int r = from; r < rows; ++r) {
            const TPList* e = SongAt(r);
            if (e && e->Enabled) return r;
        }
        return -1;
    };
    int r = firstEnabledFrom(session_.PlayRow + 1);
    // Endless play starts over at the top; the end of a song on the last row
    // goes to row 0 and on from there.
    if (r < 0 && LoopOn() && session_.PlayRow >= rows - 1) r = firstEnabledFrom(0);
    if (r < 0) return false;
    next = Planned{true, r, false, *SongAt(r), 0};
    return true;
}

bool PlaybackEngine::SamePlan(const Planned& a, const Planned& b) const {
    return a.valid == b.valid && a.row == b.row && a.favourites == b.favourites && a.entry.Path == b.entry.Path &&
           a.entry.IsCue == b.entry.IsCue && a.entry.CueStart == b.entry.CueStart &&
           a.entry.CueStartFrames == b.entry.CueStartFrames;
}

bool PlaybackEngine::Contiguous(const TPList& next) const {
    if (!hasPlaying_ || !playing_.IsCue || !next.IsCue || next.Path != playing_.Path) return false;
    if (seg_.End < 0) return false;
    return SegmentOf(next, streamRate_).Start == seg_.End;
}

void PlaybackEngine::DropPrepared() {
    // The next track of the image no longer switches the gain on its start.
    if (next_.valid && !next_.stream && stream_) AudioLibrary::ChannelSetGainAt(stream_, 1.0f, -1);
    if (next_.stream) {
        if (stream_) AudioLibrary::ChannelSetNext(stream_, 0);
        AudioLibrary::StreamFree(next_.stream);
    }
    next_ = Planned{};
}

void PlaybackEngine::PlanNext() {
    using namespace AudioLibrary;
    if (!stream_ || !tickOn_) {
        DropPrepared();
        return;
    }
    // The stream stops where the playing entry ends, unless the next track
    // of the image follows on.
    const qint64 endBytes = seg_.End >= 0 ? seg_.End * frameBytes_ : -1;
    Planned want;
    if (!FindNext(want)) {
        DropPrepared();
        ChannelSetEnd(stream_, endBytes);
        return;
    }
    if (Contiguous(want.entry)) {
        // The next track of the image: the stream goes on through the join.
        const bool fresh = next_.stream || !SamePlan(next_, want);
        if (fresh) DropPrepared();
        next_ = want;
        ChannelSetEnd(stream_, -1);
        if (fresh) ArmContiguousGain();
        return;
    }
    ChannelSetEnd(stream_, endBytes);
    if (next_.stream && SamePlan(next_, want)) return;
    DropPrepared();
    // Another file, or another part of this one: opened shortly before the
    // end, so that it is decoded ahead when the current stream runs out.
    const qint64 left = SegmentEnd() - HeardFrame();
    if (streamRate_ <= 0 || left * 1000 > qint64(kPrepareAheadMs) * streamRate_) return;
    TPList entry = want.entry;
    const Handle h = OpenStream(entry);
    if (!h) return;   // the tick passes over it when the current stream ends
    if (entry.IsCue) ChannelSetPosition(h, StartBytes(h, entry));
    // It starts at its own gain on its first sample.
    ChannelSetGain(h, float(DecideGain(entry).linear));
    want.entry = entry;
    want.stream = h;
    next_ = want;
    ChannelSetNext(stream_, h);
}

bool PlaybackEngine::TakeOverIfDue() {
    using namespace AudioLibrary;
    if (!next_.valid || !stream_) return false;
    if (next_.stream) {
        // The audio library switched streams when the current one ran out.
        if (ChannelIsActive(stream_) != ACTIVE_STOPPED || ChannelIsActive(next_.stream) == ACTIVE_STOPPED)
            return false;
    } else if (seg_.End < 0 || HeardFrame() < seg_.End || ChannelIsActive(stream_) == ACTIVE_STOPPED) {
        // The next track of the image begins where the current one ends.
        return false;
    }
    // The list may have changed since the plan was made.
    Planned want;
    if (!FindNext(want) || !SamePlan(want, next_)) {
        DropPrepared();
        return false;
    }
    const Planned taken = next_;
    next_ = Planned{};
    if (taken.stream) {
        StreamFree(stream_);
        stream_ = taken.stream;
        if (eq_) eq_->StreamHandedOver(stream_);
    }
    StartSong(taken.row, taken.favourites, taken.entry, true);
    return true;
}

void PlaybackEngine::ScheduleBoundary() {
    // The tick comes every 100 ms; the end of a track falls between two, so
    // the song start is done at the moment it becomes audible.
    if (!timerDriven_ || !tickOn_ || !stream_ || streamRate_ <= 0 || paused_) return;
    const qint64 ms = (SegmentEnd() - HeardFrame()) * 1000 / streamRate_;
    // Not faster than every 5 ms while the output catches up.
    if (ms >= 0 && ms < kTickMs) boundary_.start(std::max(int(ms) + 1, 5));
}

// ---- The play tick -------------------------------------------------------------------

qint64 PlaybackEngine::SegmentEnd() const {
    if (seg_.End >= 0) return seg_.End;
    return stream_ ? AudioLibrary::ChannelGetLength(stream_) / std::max<qint64>(frameBytes_, 1) : 0;
}

qint64 PlaybackEngine::HeardFrame() const {
    if (!stream_) return 0;
    const qint64 bytes = AudioLibrary::ChannelGetPosition(stream_);
    return bytes < 0 ? 0 : bytes / std::max<qint64>(frameBytes_, 1);
}

double PlaybackEngine::StreamSeconds() const {
    if (!stream_ || streamRate_ <= 0) return 0.0;
    return double(HeardFrame()) / streamRate_;
}

bool PlaybackEngine::FollowStream() {
    // The next row may have become audible: its display starts from here.
    const bool tookOver = TakeOverIfDue();
    const bool active = IsPlaying();
    const double at = StreamSeconds();
    if (active && !positionHeld_) pos_ = Round(at);
    const bool cue = hasPlaying_ && playing_.IsCue;
    const double rate = std::max(streamRate_, 1);
    const double start = cue ? double(seg_.Start) / rate : 0.0;
    const bool cueEnd = cue && seg_.End >= 0;
    const double elapsed = std::max(0.0, at - start);
    if (!RemainingMode())
        timeText_ = MinSec(elapsed);
    else if (cueEnd)
        timeText_ = QStringLiteral("-") + MinSec(std::max(0.0, double(seg_.End) / rate - at));
    else
        // Plain songs: the bar's end less the elapsed time; a CUE track
        // without a known end counts down to the end of the file.
        timeText_ = QStringLiteral("-") + FormatTime(2, qint64(posMax_) * 1000 - Round64(at * 1000.0));
    emit TimeChanged();
    if (tookOver) return false;
    if (!active) return true;
    // A CUE track ends when what is heard reaches its end (a stall may jump
    // over it).
    return cueEnd && HeardFrame() >= seg_.End;
}

void PlaybackEngine::Tick() {
    if (FavouritesPlayMode()) {
        FavouritesTick();
        taskbarValue_ = pos_;
        return;
    }
    if (session_.Building) return;
    taskbarValue_ = pos_;
    if (FollowStream()) Advance();
    else PlanNext();
    ScheduleBoundary();
}

void PlaybackEngine::Advance() {
    const int rows = int(lists_.SongOrder.size());
    int& row = session_.PlayRow;
    if (row < rows - 1) {
        ++row;
        PlayCurrent();
    } else if (LoopOn()) {
        row = 0;
        PlayCurrent();
    } else {
        StopPlay();
        return;
    }
    emit ListsRepaint();
}

void PlaybackEngine::FavouritesTick() {
    if (!FollowStream()) {
        PlanNext();
        ScheduleBoundary();
        return;
    }
    int& row = session_.FavouritePosition;
    if (row >= FavouriteRows() - 1) {
        StopPlay();
        return;
    }
    ++row;
    PlayCurrentFavourite();
}

void PlaybackEngine::SetTick(bool on) {
    if (tickOn_ == on) return;
    tickOn_ = on;
    if (timerDriven_) {
        if (on) timer_.start();
        else timer_.stop();
    }
    emit TickEnabledChanged(on);
}

void PlaybackEngine::FollowMusic() {
    // The stream's own state: after a pause a new song plays although the
    // pause flag stays set until the next press of Pause.
    const int state = tickOn_ && stream_ ? AudioLibrary::ChannelIsActive(stream_) : AudioLibrary::ACTIVE_STOPPED;
    const bool heard = state == AudioLibrary::ACTIVE_PLAYING || state == AudioLibrary::ACTIVE_STALLED;
    if (heard == musicHeard_) return;
    musicHeard_ = heard;
    emit MusicChanged(heard);
}

void PlaybackEngine::SetTimerDriven(bool on) {
    timerDriven_ = on;
    if (on && tickOn_) timer_.start();
    else timer_.stop();
}

// ---- Transport -------------------------------------------------------------------

void PlaybackEngine::StopPlay() {
    session_.PerformerMarkRow = -1;
    session_.PlayAlbum.clear();
    emit collection_.MarksChanged();
    DropPrepared();
    boundary_.stop();
    if (stream_) {
        AudioLibrary::ChannelStop(stream_);
        AudioLibrary::ChannelSetPosition(stream_, 0);
    }
    pos_ = 0;
    playingTitle_.clear();
    SetTick(false);
    timeText_.clear();
    formatVisible_ = performerVisible_ = titleVisible_ = false;
    playLamp_ = pauseLamp_ = false;
    metersVisible_ = false;
    emit MetersShown(false);
    emit ListsRepaint();
    if (session_.ShowBrowse) collection_.AdoptBrowse(0);
    taskbarValue_ = 0;
    taskbarPaused_ = false;
    thumbPicture_ = 1;
    emit DisplayChanged();
    emit TimeChanged();
}

void PlaybackEngine::IdleReset() {
    SetTick(false);
    pos_ = 0;
    playLamp_ = pauseLamp_ = false;
    emit DisplayChanged();
    emit TimeChanged();
}

void PlaybackEngine::TogglePause() {
    if (!tickOn_) return;
    if (paused_) {
        paused_ = false;
        AudioLibrary::ChannelPlay(stream_, false);
        playLamp_ = true;
        pauseLamp_ = false;
        taskbarPaused_ = false;
        thumbPicture_ = 2;
    } else {
        paused_ = true;
        AudioLibrary::ChannelPause(stream_);
        playLamp_ = false;
        pauseLamp_ = true;
        taskbarPaused_ = true;
        thumbPicture_ = 1;
    }
    emit DisplayChanged();
}

void PlaybackEngine::PlayNext() {
    if (!tickOn_) return;
    if (ListPlayMode()) {
        int& row = session_.PlayRow;
        if (row < int(lists_.SongOrder.size()) - 1) {
            ++row;
            PlayCurrent();
        }
    } else {
        int& row = session_.FavouritePosition;
        if (row < FavouriteRows() - 1) {
            ++row;
            PlayCurrentFavourite();
        }
    }
    emit ListsRepaint();
}

void PlaybackEngine::PlayPrevious() {
    if (!tickOn_) return;
    // Back to the nearest earlier checked row, or to row 0 (from where the
    // open passes over unchecked rows forward).
    if (ListPlayMode()) {
        int& row = session_.PlayRow;
        if (row <= 0) return;
        --row;
        while (row > 0) {
            const TPList* e = SongAt(row);
            if (e && e->Enabled) break;
            --row;
        }
        PlayCurrent();
    } else {
        int& row = session_.FavouritePosition;
        if (row <= 0) return;
        --row;
        while (row > 0) {
            const TPList* e = FavouriteAt(row);
            if (e && e->Enabled) break;
            --row;
        }
        PlayCurrentFavourite();
    }
}

void PlaybackEngine::PlayFavourites() {
    if (FavouriteRows() == 0) return;
    session_.FavouritesMode = true;
    session_.PlayFromFavourites = true;
    if (!session_.ResumePending) session_.FavouritePosition = 0;
    PlayCurrentFavourite();
}

void PlaybackEngine::PlayFavouriteRow(int row) {
    if (row < 0 || row >= FavouriteRows()) return;
    session_.FavouritesMode = true;
    session_.PlayFromFavourites = true;
    session_.FavouritePosition = row;
    PlayCurrentFavourite();
    // The main list no longer marks a playing song.
    emit ListsRepaint();
}

bool PlaybackEngine::LoopOn() const { return session_.Settings().PlayLoopOn; }
bool PlaybackEngine::RemainingMode() const { return session_.Settings().TimeBack; }

void PlaybackEngine::ToggleLoop() {
    session_.Settings().PlayLoopOn = !session_.Settings().PlayLoopOn;
    emit ModesChanged();
}

void PlaybackEngine::ToggleRandomOrder(const std::function<int(int)>& random) {
    collection_.ToggleRandomOrder(random);
    session_.Settings().RndPlayOn = lists_.RandomOn ? 1 : 0;
    emit ModesChanged();
}

void PlaybackEngine::ToggleRemaining() {
    session_.Settings().TimeBack = !session_.Settings().TimeBack;
    emit ModesChanged();
}

// ---- Volume ------------------------------------------------------------------------

void PlaybackEngine::SetVolume(int position) {
    position = std::clamp(position, 0, 100);
    volume_ = position;
    session_.Settings().VolumeLevel = position;
    if (stream_) AudioLibrary::ChannelSetAttribute(stream_, AudioLibrary::ATTRIB_VOL, float(position) / 100.0f);
    if (position == 0) {
        muteTag_ = true;
    } else if (muteTag_) {
        muteTag_ = false;
        speakerOn_ = true;
    }
    emit DisplayChanged();
}

void PlaybackEngine::VolumePressed() {
    performerVisible_ = false;
    titleVisible_ = false;
    volumeLabelVisible_ = true;
    emit DisplayChanged();
}

void PlaybackEngine::VolumeReleased(int performerWidth) {
    volumeLabelVisible_ = false;
    if (IsPlaying()) {
        titleVisible_ = true;
        const int width = performerWidth >= 0 ? performerWidth : MeasurePerformer();
        performerVisible_ = width < kNarrowPerformerAfterVolume;
    }
    savedVolume_ = volume_;
    emit DisplayChanged();
}

void PlaybackEngine::ToggleMute() {
    if (volume_ != 0) {
        savedVolume_ = volume_;
        SetVolume(0);
        muteTag_ = true;
        speakerOn_ = false;
    } else {
        SetVolume(savedVolume_);
        muteTag_ = false;
        speakerOn_ = true;
    }
    emit DisplayChanged();
}

QString PlaybackEngine::VolumeLabelText() const {
    return Session::Joined(session_.Texts().Volume, QString::number(volume_));
}

// ---- Position bar ----------------------------------------------------------------

void PlaybackEngine::SeekPressed() { positionHeld_ = true; }

void PlaybackEngine::SeekReleased(int seconds) {
    if (posMax_ >= posMin_) seconds = std::clamp(seconds, posMin_, posMax_);
    pos_ = seconds;
    MoveStream(stream_ ? AudioLibrary::ChannelSeconds2Bytes(stream_, seconds) : -1);
}

void PlaybackEngine::SeekWithinTrack(double seconds) {
    if (!stream_ || streamRate_ <= 0 || !std::isfinite(seconds)) return;
    const qint64 offset = Round64(std::max(0.0, seconds) * streamRate_);
    const qint64 frame = std::min(seg_.Start + offset, std::max(seg_.Start, SegmentEnd()));
    const int bar = Round(double(frame) / streamRate_);
    pos_ = posMax_ >= posMin_ ? std::clamp(bar, posMin_, posMax_) : bar;
    MoveStream(frame * std::max<qint64>(frameBytes_, 1));
}

void PlaybackEngine::MoveStream(qint64 bytes) {
    // What was prepared for the end of the song is opened again when the
    // new position comes near it.
    DropPrepared();
    if (stream_) AudioLibrary::ChannelSetPosition(stream_, bytes);
    positionHeld_ = false;
    emit TimeChanged();
    PlanNext();
    emit Seeked();
}

double PlaybackEngine::ElapsedSeconds() const {
    if (!stream_ || streamRate_ <= 0) return 0.0;
    return std::max<qint64>(0, HeardFrame() - seg_.Start) / double(streamRate_);
}

double PlaybackEngine::TrackSeconds() const {
    if (!stream_ || streamRate_ <= 0) return 0.0;
    return std::max<qint64>(0, SegmentEnd() - seg_.Start) / double(streamRate_);
}

bool PlaybackEngine::HasNextRow() const {
    if (!tickOn_) return false;
    if (ListPlayMode()) return session_.PlayRow < int(lists_.SongOrder.size()) - 1;
    return session_.FavouritePosition < FavouriteRows() - 1;
}

bool PlaybackEngine::HasPreviousRow() const {
    if (!tickOn_) return false;
    return (ListPlayMode() ? session_.PlayRow : session_.FavouritePosition) > 0;
}

// ---- Display -----------------------------------------------------------------------

int PlaybackEngine::MeasurePerformer() const {
    return measure_ ? measure_(performerLine_) : int(performerLine_.size()) * 7;
}

TitleLine PlaybackEngine::TitleLayout() const {
    TitleLine t;
    t.Wide = MeasurePerformer() >= kNarrowPerformer;
    t.Text1 = kLead;
    t.Text4 = kTrail;
    if (t.Wide) {
        t.Text2 = performerLine_;
        t.Text3 = QStringLiteral(" - ") + playingTitle_;
    } else {
        t.Text3 = playingTitle_;
        t.Plain = playingTitle_;
    }
    return t;
}

QString PlaybackEngine::CaptionText() const {
    return performerLine_ + QStringLiteral(" - ") + playingTitle_;
}

void PlaybackEngine::SetPerformerMeasure(std::function<int(const QString&)> measure) {
    measure_ = std::move(measure);
}

void PlaybackEngine::FreeStream() { ReleaseStream(); }

// ---- Loudness levelling --------------------------------------------------------------

void PlaybackEngine::SetLoudnessLookup(LoudnessLookup lookup) { lookup_ = std::move(lookup); }

LevellingSettings PlaybackEngine::Levelling() const {
    LevellingSettings s = session_.Settings().Levelling;
    if (modeOverride_) s.mode = *modeOverride_;
    return s;
}

void PlaybackEngine::SetLevellingModeOverride(std::optional<LevellingMode> mode) { modeOverride_ = mode; }

QList<LoudnessKey> PlaybackEngine::AlbumKeysOf(const LoudnessKey& key) const {
    const QString folder = QFileInfo(key.path).path();
    const bool image = key.startMs > 0 || key.endMs >= 0;
    const QList<TPList>* list = FavouritesPlayMode() && favourites_ ? favourites_ : &lists_.Songs;
    QList<LoudnessKey> album;
    for (const TPList& e : *list) {
        if (e.IsCue != image) continue;
        if (image ? e.Path != key.path : QFileInfo(e.Path).path() != folder) continue;
        const LoudnessKey k = LoudnessLibrary::KeyOf(e);
        if (!album.contains(k)) album.append(k);
    }
    if (!album.contains(key)) album.prepend(key);
    return album;
}

bool PlaybackEngine::AlbumInOrder() const {
    // The whole disc: the performer selector's last item when the list
    // started playing (the selector may show another performer meanwhile).
    const QString& playing = collection_.PlayPerformer;
    const bool wholeDisc =
        playing.isEmpty() ? collection_.Performers().OnLastItem() : playing == session_.Texts().AllDisk;
    return !mixedList_ && !wholeDisc && !FavouritesPlayMode() && !lists_.RandomOn;
}

GainDecision PlaybackEngine::DecideGain(const TPList& entry) const {
    const LoudnessFigures figures = lookup_ ? lookup_(LoudnessLibrary::KeyOf(entry)) : LoudnessFigures{};
    return ChooseGain(Levelling(), AlbumInOrder(), figures);
}

void PlaybackEngine::ArmContiguousGain() {
    if (!stream_ || !next_.valid || next_.stream || seg_.End < 0) return;
    AudioLibrary::ChannelSetGainAt(stream_, float(DecideGain(next_.entry).linear), seg_.End * frameBytes_);
}

void PlaybackEngine::LoudnessChanged(const LoudnessKey& key) {
    using namespace AudioLibrary;
    if (stream_ && hasPlaying_ && tickOn_ && LoudnessLibrary::KeyOf(playing_) == key) {
        gain_ = DecideGain(playing_);
        ChannelSetGain(stream_, float(gain_.linear));
        // When the stream has already passed into the next track of the
        // image, the switch (armed again, already passed) restores its gain.
        ArmContiguousGain();
    }
    if (next_.valid && LoudnessLibrary::KeyOf(next_.entry) == key) {
        if (next_.stream) ChannelSetGain(next_.stream, float(DecideGain(next_.entry).linear));
        else ArmContiguousGain();
    }
}

void PlaybackEngine::LevellingChanged() {
    const LoudnessKey playing = LoudnessLibrary::KeyOf(playing_);
    if (hasPlaying_) LoudnessChanged(playing);
    if (next_.valid) {
        const LoudnessKey next = LoudnessLibrary::KeyOf(next_.entry);
        if (!(hasPlaying_ && next == playing)) LoudnessChanged(next);
    }
}

QString PlaybackEngine::GainInfoText() const {
    return GainInfoLine(gain_, Levelling().mode, session_.Language().Table());
}

}  // namespace tb

// Meta-object code beside the class (see src/CMakeLists.txt).
#include "moc_PlaybackEngine.cpp"
