// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Video tab's list and transport: the performer's clips, which one plays,
// the lamps, the title and time displays, full screen, volume and mute.
//
// Rows carry the index of their entry, so rows are moved without moving
// entries. The cursor is the row of the current clip; the selection is the
// list view's selected row (-1: none). The clip that plays is known by its
// entry, so the playing row stays marked wherever it is moved.
//
// Time: Tick() is the body of the 300 ms position tick; the list runs it from
// its own timer while a clip is loaded (tests call it directly). A clip's end
// and a clip that cannot be played come from the player's signals.
#include "media/VideoPlayer.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace tb {

// One clip of the video list.
struct TVPList {
    bool Enabled = true;    // checked: played in turn
    QString Title;          // file name without extension
    QString Path;           // full path
    QString Number;         // 1-based position at scan time, in decimal
    bool Unplayable = false;  // the player could not play it (drawn as unchecked)
};

// Extensions of video files, lower case without the dot.
const QStringList& VideoExtensions();

// The clips of `folder`: every video file in listing order, numbered from 1.
// A missing folder gives an empty list.
QList<TVPList> ScanVideoFolder(const QString& folder);

// "hh:mm:ss" of `ms`, two digits each.
QString VideoTimeText(qint64 ms);

class VideoList : public QObject {
    Q_OBJECT
public:
    enum class State { Stopped, Playing, Paused };
    static constexpr int kTickMs = 300;
    // How long the title display names a clip that cannot be played before
    // the next clip starts.
    static constexpr int kFailureHoldMs = 2000;

    VideoList(VideoPlayer& player, QObject* parent = nullptr);

    // ---- The list ---------------------------------------------------------------
    // ScanVideos: the rows and entries of `folder`; the cursor goes back to
    // row 0 and the selection is cleared. A clip that plays goes on.
    void ScanVideos(const QString& folder);
    int RowCount() const { return static_cast<int>(rows_.size()); }
    const QList<TVPList>& Entries() const { return entries_; }
    // The entry of row `row`, or null.
    const TVPList* EntryAt(int row) const;
    // Row `row` shows the clip that is loaded (drawn in the playing colour).
    bool IsPlayingRow(int row) const;
    int Cursor() const { return cursor_; }
    int Selected() const { return selected_; }
    // The list view's selection changed (-1: none).
    void SetSelected(int row);
    // A press in the check-mark zone: flips the row's Enabled (an unplayable
    // clip checked again is tried again).
    void ToggleEnabled(int row);
    // A drop: row `from` moves to `to`, which becomes selected. The cursor
    // follows the loaded clip.
    void MoveRow(int from, int to);

    // ---- Transport --------------------------------------------------------------
    void PlayVideo();
    void StopVideo();
    void Pause();
    void Next();
    void Previous();
    void DoubleClick(int row);
    // Seek bar released at `ms`.
    void SeekTo(qint64 ms);
    // The position tick: time label and seek bar.
    void Tick();
    // The player's reports.
    void ClipEnded();
    void ClipFailed();
    // The failure message has been shown long enough: on to the next clip.
    void FailureHoldEnded();

    // ---- Video window ------------------------------------------------------------
    void ToggleFullScreen();
    // The Escape key: leaves full screen (nothing otherwise).
    void LeaveFullScreen();
    // The Space key: as the pause button.
    void KeySpace() { Pause(); }

    // ---- Volume -------------------------------------------------------------------
    // The slider, 0..10000.
    void SetVolume(int volume);
    void ToggleMute();
    int Volume() const { return volume_; }
    // The mute picture: true "sound_on", false "sound_off".
    bool SoundOn() const { return soundOn_; }

    // ---- Displays -----------------------------------------------------------------
    State PlayState() const { return state_; }
    bool PlayLamp() const { return state_ == State::Playing; }
    bool PauseLamp() const { return state_ == State::Paused; }
    bool FullScreen() const { return fullScreen_; }
    // The title display: shown, the clip's title, and whether it names a clip
    // that cannot be played.
    bool TitleShown() const { return titleShown_; }
    const QString& Title() const { return title_; }
    bool TitleFailed() const { return titleFailed_; }
    bool TimeShown() const { return timeShown_; }
    const QString& TimeText() const { return timeText_; }
    qint64 Position() const { return position_; }
    qint64 Duration() const { return duration_; }
    bool TickRunning() const { return tick_.isActive(); }

    // Called whenever a clip starts or goes on after a pause (the music pauses).
    void SetOnClipStarts(std::function<void()> f) { onClipStarts_ = std::move(f); }

signals:
    void RowsReset();
    // Marks, the playing row or the order changed: repaint the list.
    void RowsChanged();
    void SelectionChanged(int row);
    // Lamps, title, time, seek bar.
    void DisplayChanged();
    void FullScreenChanged(bool on);
    void VolumeChanged();

private:
    // Steps 2 to 6 of PlayVideo; false when nothing could be played.
    bool StartAtSelection();
    void SetFullScreen(bool on);
    void Select(int row);
    // The end of the clip at the cursor: the next row, or stop after the last.
    void GoOn();

    VideoPlayer& player_;
    QList<TVPList> entries_;
    QList<int> rows_;
    int cursor_ = 0;
    int selected_ = -1;
    State state_ = State::Stopped;
    QString playingPath_;   // the loaded clip ("" when none)
    bool fullScreen_ = false;
    bool titleShown_ = false;
    bool titleFailed_ = false;
    QString title_;
    bool timeShown_ = false;
    QString timeText_ = QStringLiteral("00:00:00");
    qint64 position_ = 0;
    qint64 duration_ = 0;
    int volume_ = 10000;
    int savedVolume_ = 10000;
    bool soundOn_ = true;
    QTimer tick_;
    QTimer failureHold_;
    std::function<void()> onClipStarts_;
};

}  // namespace tb
