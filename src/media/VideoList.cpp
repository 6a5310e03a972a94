// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/VideoList.h"

#include "disc/DiscFiles.h"

#include <QFileInfo>

namespace tb {

const QStringList& VideoExtensions() {
    // AVI, MPEG, WMV and MP4 clips, and the containers Linux discs carry.
    static const QStringList ext{QStringLiteral("avi"), QStringLiteral("mpg"),  QStringLiteral("mpeg"),
                                 QStringLiteral("wmv"), QStringLiteral("mp4"),  QStringLiteral("mkv"),
                                 QStringLiteral("webm"), QStringLiteral("mov")};
    return ext;
}

QList<TVPList> ScanVideoFolder(const QString& folder) {
    QList<TVPList> out;
    int counter = 0;
    // Entries are numbered from 1 in listing order, and the rows start in this same order.
    for (const QString& name : ListFolder(folder, ListKind::Files, VideoExtensions())) {
        TVPList e;
        e.Path = JoinPath(folder, name);
        e.Title = QFileInfo(name).completeBaseName();
        e.Number = QString::number(++counter);
        out.append(e);
    }
    return out;
}

QString VideoTimeText(qint64 ms) {
    // Negative times read as 0; 3 725 000 ms is 3725 s, giving "01:02:05". Hours above 99 take
    // more digits, since %2.2d sets only a minimum width.
    const qint64 s = qMax<qint64>(0, ms) / 1000;
    return QString::asprintf("%2.2d:%2.2d:%2.2d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                             static_cast<int>(s % 60));
}

VideoList::VideoList(VideoPlayer& player, QObject* parent) : QObject(parent), player_(player) {
    tick_.setInterval(kTickMs);
    connect(&tick_, &QTimer::timeout, this, &VideoList::Tick);
    failureHold_.setSingleShot(true);
    failureHold_.setInterval(kFailureHoldMs);
    connect(&failureHold_, &QTimer::timeout, this, &VideoList::FailureHoldEnded);
    // The player's reports arrive as signals, and their handlers do nothing while the list is
    // stopped.
    connect(&player_, &VideoPlayer::Ended, this, &VideoList::ClipEnded);
    connect(&player_, &VideoPlayer::Failed, this, &VideoList::ClipFailed);
}

// ---- The list ----------------------------------------------------------------------

void VideoList::ScanVideos(const QString& folder) {
    entries_ = ScanVideoFolder(folder);
    rows_.clear();
    // Rows start as the identity mapping, with row i showing entry i.
    for (int i = 0; i < entries_.size(); ++i) rows_.append(i);
    cursor_ = 0;
    selected_ = -1;
    emit RowsReset();
    emit SelectionChanged(-1);
}

const TVPList* VideoList::EntryAt(int row) const {
    if (row < 0 || row >= rows_.size()) return nullptr;
    const int index = rows_.at(row);
    // Checks both the row and the entry index it holds, so a row out of range gives null rather
    // than a bad reference.
    return index >= 0 && index < entries_.size() ? &entries_.at(index) : nullptr;
}

bool VideoList::IsPlayingRow(int row) const {
    const TVPList* e = EntryAt(row);
    // Compares by path rather than by row, so the mark follows the clip through MoveRow.
    return e && !playingPath_.isEmpty() && e->Path == playingPath_;
}

void VideoList::SetSelected(int row) { selected_ = row >= 0 && row < rows_.size() ? row : -1; }

void VideoList::Select(int row) {
    SetSelected(row);
    emit SelectionChanged(selected_);
}

void VideoList::ToggleEnabled(int row) {
    if (row < 0 || row >= rows_.size()) return;
    TVPList& e = entries_[rows_.at(row)];
    e.Enabled = !e.Enabled;
    // Checking a clip again clears its Unplayable mark, so StartAtSelection will try it again.
    if (e.Enabled) e.Unplayable = false;
    emit RowsChanged();
}

void VideoList::MoveRow(int from, int to) {
    // Does nothing without a selection. Example: rows [0, 1, 2] become [1, 2, 0] after move(0, 2),
    // and if entry 0 is playing the cursor becomes 2.
    if (rows_.isEmpty() || selected_ < 0) return;
    if (from < 0 || from >= rows_.size() || to < 0 || to >= rows_.size()) return;
    rows_.move(from, to);
    // The cursor stays on the loaded clip, so next, previous and the end of the
    // clip follow the new order.
    if (!playingPath_.isEmpty())
        for (int r = 0; r < rows_.size(); ++r)
            if (IsPlayingRow(r)) cursor_ = r;
    Select(to);
    emit RowsChanged();
}

// ---- Transport ---------------------------------------------------------------------

void VideoList::PlayVideo() {
    if (rows_.isEmpty()) return;
    StartAtSelection();
}

bool VideoList::StartAtSelection() {
    for (;;) {
        // With no selection, play starts from the cursor clamped into the rows; the loop walks
        // down to the first enabled row, moving the selection with it.
        if (selected_ < 0) Select(qBound(0, cursor_, RowCount() - 1));
        cursor_ = selected_;
        if (EntryAt(cursor_)->Enabled) break;
        if (selected_ + 1 >= RowCount()) return false;  // nothing enabled below: nothing plays
        Select(selected_ + 1);
    }
    // A pending failure hold is stopped so it cannot skip the clip that starts here.
    failureHold_.stop();
    const TVPList& e = *EntryAt(cursor_);
    state_ = State::Playing;
    titleShown_ = true;
    titleFailed_ = false;
    title_ = e.Title;
    timeShown_ = true;
    timeText_ = VideoTimeText(0);
    position_ = 0;
    duration_ = 0;
    playingPath_ = e.Path;
    // The callback runs before Load, so it comes before the player is given the clip.
    if (onClipStarts_) onClipStarts_();
    player_.Load(e.Path);
    tick_.start();
    emit DisplayChanged();
    emit RowsChanged();
    return true;
}

void VideoList::StopVideo() {
    failureHold_.stop();
    tick_.stop();
    state_ = State::Stopped;
    player_.Stop();
    playingPath_.clear();
    position_ = 0;
    duration_ = 0;
    timeText_ = VideoTimeText(0);
    timeShown_ = false;
    titleShown_ = false;
    titleFailed_ = false;
    emit DisplayChanged();
    emit RowsChanged();
}

void VideoList::Pause() {
    // While the failure message is shown, the pause button and the Space key do nothing.
    if (titleFailed_) return;  // on the way to the next clip
    switch (state_) {
    case State::Stopped: return;
    case State::Playing:
        state_ = State::Paused;
        player_.Pause();
        break;
    case State::Paused:
        state_ = State::Playing;
        if (onClipStarts_) onClipStarts_();
        player_.Play();
        break;
    }
    emit DisplayChanged();
}

void VideoList::Next() {
    if (selected_ + 1 >= RowCount()) return;
    // The cursor, not the selection, steps forward and becomes the selection; StartAtSelection
    // then skips disabled rows below it.
    ++cursor_;
    Select(cursor_);
    PlayVideo();
}

void VideoList::Previous() {
    if (selected_ == 0 || cursor_ == 0 || rows_.isEmpty()) return;
    // The cursor is clamped to the last row and then steps back past disabled rows; row 0 is taken
    // even when disabled, and StartAtSelection then searches downwards from it.
    cursor_ = qMin(cursor_, RowCount()) - 1;
    while (cursor_ > 0 && !EntryAt(cursor_)->Enabled) --cursor_;
    Select(cursor_);
    PlayVideo();
}

void VideoList::DoubleClick(int row) {
    if (row < 0 || row >= RowCount()) return;
    Select(row);
    PlayVideo();
}

void VideoList::SeekTo(qint64 ms) {
    if (state_ == State::Stopped) return;
    // Negative seeks go to 0, and the new position shows at once rather than at the next tick.
    player_.Seek(qMax<qint64>(0, ms));
    position_ = qMax<qint64>(0, ms);
    timeText_ = VideoTimeText(position_);
    emit DisplayChanged();
}

void VideoList::Tick() {
    // Skipped while a failure message holds the display, so the time stays at 00:00:00.
    if (state_ == State::Stopped || titleFailed_) return;
    position_ = player_.Position();
    duration_ = player_.Duration();
    timeText_ = VideoTimeText(position_);
    emit DisplayChanged();
}

void VideoList::ClipEnded() {
    if (state_ == State::Stopped) return;
    GoOn();
}

void VideoList::GoOn() {
    // Moves on only when a row lies below the cursor; otherwise, or when StartAtSelection finds no
    // enabled row below, the selection clears, playback stops and full screen is left.
    if (cursor_ < RowCount() - 1) {
        ++cursor_;
        Select(cursor_);
        if (StartAtSelection()) return;
    }
    // After the last clip (or with no enabled clip left below it).
    Select(-1);
    StopVideo();
    SetFullScreen(false);
}

void VideoList::ClipFailed() {
    if (state_ == State::Stopped) return;
    // The row is drawn as unchecked and passed over from now on; the title
    // display names the clip for a moment before the next one starts.
    for (TVPList& e : entries_)
        if (e.Path == playingPath_) {
            e.Enabled = false;
            e.Unplayable = true;
        }
    tick_.stop();
    titleFailed_ = true;
    timeText_ = VideoTimeText(0);
    failureHold_.start();
    emit DisplayChanged();
    emit RowsChanged();
}

void VideoList::FailureHoldEnded() {
    failureHold_.stop();
    // A stop or a new start during the hold clears titleFailed_, so a late end of the hold skips
    // no clip.
    if (state_ == State::Stopped || !titleFailed_) return;
    GoOn();
}

// ---- Video window ---------------------------------------------------------------------

void VideoList::SetFullScreen(bool on) {
    if (fullScreen_ == on) return;
    fullScreen_ = on;
    emit FullScreenChanged(on);
}

void VideoList::ToggleFullScreen() { SetFullScreen(!fullScreen_); }

void VideoList::LeaveFullScreen() { SetFullScreen(false); }

// ---- Volume ---------------------------------------------------------------------------

void VideoList::SetVolume(int volume) {
    // Clamped to 0..10000. Only ToggleMute sets savedVolume_, so after the slider is moved to 0,
    // unmuting returns to the last volume that was muted from (10000 at first).
    volume_ = qBound(0, volume, 10000);
    player_.SetVolume(volume_);
    // At 0 the mute button counts as muted; above 0 it is not.
    soundOn_ = volume_ > 0;
    emit VolumeChanged();
}

void VideoList::ToggleMute() {
    if (volume_ > 0) {
        savedVolume_ = volume_;
        SetVolume(0);
    } else {
        SetVolume(savedVolume_);
    }
}

}  // namespace tb

// Meta-object code beside the class (see src/CMakeLists.txt).
#include "moc_VideoList.cpp"
#include "moc_VideoPlayer.cpp"
