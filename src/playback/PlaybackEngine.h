// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player: which song plays, the 100 ms play tick that follows it, the
// transport (previous, play, stop, pause, next), endless play, mute, volume,
// seeking, and everything the player display shows.
//
// The engine owns the current stream (the one stream that is heard). It plays
// the current playlist of a Collection (rows of SongOrder, entries of Songs)
// or a favourites list, and draws nothing: the window reads the display state
// through the getters below whenever DisplayChanged or TimeChanged arrives,
// and forwards the user's clicks to the operations.
//
// Time: Tick() is the body of the play tick. By default the engine runs it
// from its own 100 ms timer while playing, and once more at the moment the
// playing track ends when that falls between two ticks; tests and the
// command-line player switch that off (SetTimerDriven(false)) and call Tick()
// themselves, e.g. alternating AudioLibrary::Render(4410) with Tick().
//
// Seamless playing: CUE tracks play at their exact INDEX times. When the row
// that comes next is the next track of the same image, the stream simply goes
// on and the display switches when the new track becomes audible. When it is
// another file (or another part of an image), the engine opens it a few
// seconds before the end and the audio library starts it on the sample after
// the current stream's last one. Stop, Next, Previous, a double click, a seek
// or a list change in between drop the prepared stream.
#include "collection/Collection.h"
#include "collection/SongList.h"
#include "playback/Loudness.h"
#include "playback/audio/AudioLibrary.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace tb {

class Equaliser;
class Session;

// The running title line's texts (see TitleLayout()).
struct TitleLine {
    // The performer line is too wide for its place: the title line moves up,
    // carries the performer itself and the performer line is hidden.
    bool Wide = false;
    QString Text1, Text2, Text3, Text4;
    // Narrow layout: the text to try alone as Text3; when the running string
    // then scrolls, use Text1..Text4 instead.
    QString Plain;
};

class PlaybackEngine : public QObject, public PlaybackPort {
    Q_OBJECT
public:
    static constexpr int kTickMs = 100;
    // The performer line fits beside the title line below this width (pixels).
    static constexpr int kNarrowPerformer = 156;
    static constexpr int kNarrowPerformerAfterVolume = 155;

    // Registers itself as the collection's playback. `equaliser` (may be null)
    // gets every new stream and hears of every freed one.
    explicit PlaybackEngine(Collection& collection, Equaliser* equaliser = nullptr,
                            QObject* parent = nullptr);
    ~PlaybackEngine() override;

    // ---- PlaybackPort ---------------------------------------------------------
    bool IsPlaying() const override;
    bool TickRunning() const override { return tickOn_; }
    void StartPlaying(int row) override;

    // ---- Sources --------------------------------------------------------------
    // The favourites list: its entries and, when rows can be reordered, the
    // row order (null: row i holds entry i). Both must outlive the engine or
    // be replaced. Null entries: no favourites.
    void SetFavourites(QList<TPList>* entries, OrderList* order = nullptr);
    bool FavouritesPlayMode() const;
    bool ListPlayMode() const { return !FavouritesPlayMode(); }
    int PlayingFavourite() const { return playingFavourite_; }
    // The favourites list was reloaded: `index` is the playing entry's index
    // in the new entry array (-1: not in it).
    void SetPlayingFavourite(int index) { playingFavourite_ = index; }

    // ---- Playing --------------------------------------------------------------
    // Opens and plays the current playlist's entry at PlayRow (disabled rows
    // passed over forward).
    void PlayCurrent();
    // The same for the favourites entry at FavouritePosition.
    void PlayCurrentFavourite();
    // The play tick (Timer1Timer): follows the stream, moves the position bar
    // and the time display, and goes on to the next song at the end.
    void Tick();
    void FavouritesTick();

    // ---- Transport -------------------------------------------------------------
    void StopPlay();
    void TogglePause();
    void PlayNext();
    void PlayPrevious();
    // A performer was picked while nothing played: the tick stops, the
    // position bar goes to 0 and both lamps go out (the collection asks).
    void IdleReset();
    // Plays the favourites list from row 0 (or from the restored row).
    void PlayFavourites();
    // A double click on favourites row `row`: the favourites play from there.
    void PlayFavouriteRow(int row);
    void ToggleLoop();
    // Random order of the shown list (kept in the settings as RndPlayOn).
    void ToggleRandomOrder(const std::function<int(int)>& random = {});
    // A click on the time display.
    void ToggleRemaining();

    // ---- Volume ----------------------------------------------------------------
    // The volume bar's change handler (0..100).
    void SetVolume(int position);
    void VolumePressed();
    // `performerWidth`: the performer line's text width in pixels, or -1 to
    // measure it with the engine's measurer.
    void VolumeReleased(int performerWidth = -1);
    // The speaker picture.
    void ToggleMute();
    // "Громкость - 70": the volume label while the bar is held.
    QString VolumeLabelText() const;

    // ---- Position bar ----------------------------------------------------------
    void SeekPressed();
    // Mouse up: the stream goes to `seconds` (absolute within the file).
    void SeekReleased(int seconds);
    // The stream goes to `seconds` from the start of the playing song or CUE
    // track, to the sample frame (a desktop's media controls seek finer than
    // the bar's whole seconds); held within the song or track. The bar shows
    // the nearest whole second.
    void SeekWithinTrack(double seconds);

    // ---- State -----------------------------------------------------------------
    AudioLibrary::Handle CurrentStream() const { return stream_; }
    // The entry opened last (a copy), and whether anything was opened yet.
    const TPList& PlayingEntry() const { return playing_; }
    bool HasPlayingEntry() const { return hasPlaying_; }
    bool Paused() const { return paused_; }
    // Music is heard: a song plays (the play tick runs and its stream plays,
    // or waits for its decoding). False while stopped, paused, or once a list
    // has played out. MusicChanged tells when this turns.
    bool MusicHeard() const { return musicHeard_; }
    bool LoopOn() const;
    bool RemainingMode() const;
    int Volume() const { return volume_; }
    int SavedVolume() const { return savedVolume_; }
    bool MuteTag() const { return muteTag_; }
    // The speaker picture: true "sound_on", false "sound_off".
    bool SpeakerOn() const { return speakerOn_; }
    bool PositionHeld() const { return positionHeld_; }

    // ---- Display ---------------------------------------------------------------
    const QString& FormatLine() const { return formatLine_; }      // "192 Kbps-mp3", "44100 Hz-wav"
    const QString& PerformerLine() const { return performerLine_; }
    const QString& PlayingTitle() const { return playingTitle_; }  // "Title (03:25)"
    // The playing song's own title: its tag title, else its list title.
    const QString& SongTitle() const { return songTitle_; }
    const QString& TimeText() const { return timeText_; }          // "01:00", "-02:25", "" when stopped
    bool FormatVisible() const { return formatVisible_; }
    bool PerformerVisible() const { return performerVisible_; }
    bool TitleVisible() const { return titleVisible_; }
    bool VolumeLabelVisible() const { return volumeLabelVisible_; }
    bool MetersVisible() const { return metersVisible_; }
    bool PlayLamp() const { return playLamp_; }
    bool PauseLamp() const { return pauseLamp_; }
    int PositionMin() const { return posMin_; }
    int PositionMax() const { return posMax_; }
    int Position() const { return pos_; }
    // The running title line for the current performer line and title.
    TitleLine TitleLayout() const;
    // Performer line + " - " + PlayingTitle: the full-screen viewer's caption.
    QString CaptionText() const;
    // Taskbar: progress, state (paused or normal) and the middle button's
    // picture (1 play, 2 pause).
    int TaskbarProgressMax() const { return posMax_; }
    int TaskbarProgressValue() const { return taskbarValue_; }
    bool TaskbarPaused() const { return taskbarPaused_; }
    int ThumbPicture() const { return thumbPicture_; }
    // Where the stream is within the playing song or CUE track, and that
    // song's or track's length, in seconds (0 when nothing is open).
    double ElapsedSeconds() const;
    double TrackSeconds() const;
    // Next and Previous would start another song.
    bool HasNextRow() const;
    bool HasPreviousRow() const;

    // ---- Loudness levelling ---------------------------------------------------
    // What is known of a song's loudness; asked when a song opens (and when
    // the next one is prepared). Unset: nothing is known (every song at 0 dB).
    using LoudnessLookup = std::function<LoudnessFigures(const LoudnessKey&)>;
    void SetLoudnessLookup(LoudnessLookup lookup);
    // Figures of `key` arrived or changed (a measurement finished): the song
    // playing glides to its new gain, a prepared one starts at it.
    void LoudnessChanged(const LoudnessKey& key);
    // The levelling settings changed (the options dialog): the same for the
    // song playing and the one prepared.
    void LevellingChanged();
    // The settings in use: the user's, unless the command line overrides the
    // mode (nullopt: the user's mode again).
    LevellingSettings Levelling() const;
    void SetLevellingModeOverride(std::optional<LevellingMode> mode);
    // The album `key` belongs to, as far as the list that plays holds it:
    // the keys of its entries from the same folder (for a CUE track, from
    // the same image), in list order; `key` alone when the list has none.
    QList<LoudnessKey> AlbumKeysOf(const LoudnessKey& key) const;
    // The song plays as part of an album in its order: the main list of one
    // performer's albums, not in random order (favourites and the whole-disc
    // list mix albums).
    bool AlbumInOrder() const;
    // The list that plays mixes albums although the selectors do not say so
    // (a caller that fills the list itself: the command line's whole disc).
    void SetMixedList(bool mixed) { mixedList_ = mixed; }
    // The gain the playing song got, and that line of the track information
    // ("+3.2 dB (album gain, tags)").
    const GainDecision& AppliedGain() const { return gain_; }
    QString GainInfoText() const;

    // ---- Set-up ----------------------------------------------------------------
    // Run Tick() from the engine's own 100 ms timer while playing (default on).
    void SetTimerDriven(bool on);
    // Measures the performer line's text in pixels (the window uses its font);
    // the default guesses 7 pixels per character.
    void SetPerformerMeasure(std::function<int(const QString&)> measure);
    // Frees the current stream (program exit).
    void FreeStream();
    // The stream prepared to follow the playing one (0: none, or the next
    // track goes on in the same stream), and whether a next row is planned.
    AudioLibrary::Handle PreparedStream() const { return next_.stream; }
    bool NextPlanned() const { return next_.valid; }
    // How long before the end of a song the next file is opened.
    static constexpr int kPrepareAheadMs = 5000;

signals:
    // Texts, visibility, lamps, position range: redraw the player display.
    void DisplayChanged();
    // The position bar and the time display moved (each tick).
    void TimeChanged();
    // A song was opened and started: `row` of its list, `favourites` which list.
    void SongStarted(int row, bool favourites);
    // Load the song text of the opened entry.
    void SongTextRequested(const QString& textPath);
    // Raise the full-screen viewer's caption with this text for 3 seconds.
    void CaptionRequested(const QString& text);
    // Show the spectrum or level meters (ShowMeters) or hide them all.
    void MetersShown(bool shown);
    // Repaint both list boxes (and the status line under the song list).
    void ListsRepaint();
    // Scroll the main song list so that `row` is visible.
    void ScrollToRow(int row);
    // Select `row` of the favourites list.
    void FavouriteSelected(int row);
    // The play tick was started or stopped.
    void TickEnabledChanged(bool on);
    // Loop or remaining mode flipped (the buttons' pictures follow).
    void ModesChanged();
    // The position was moved by hand (the position bar, a key or a remote).
    void Seeked();
    // MusicHeard() turned: what runs only for music (meters, visualisation)
    // starts or stops.
    void MusicChanged(bool heard);

private:
    // Where the playing entry lies in its stream, in sample frames; end -1:
    // at the end of the file.
    struct Segment {
        qint64 Start = 0;
        qint64 End = -1;
    };
    // The row planned to play next, and its stream when it is another one.
    struct Planned {
        bool valid = false;
        int row = -1;
        bool favourites = false;
        TPList entry;
        AudioLibrary::Handle stream = 0;   // 0: the current stream goes on
    };
    // Opens `entry` as a stream (its volume set); 0 when it cannot be opened.
    AudioLibrary::Handle OpenStream(TPList& entry) const;
    // Everything a song start does once its stream is open: display, song
    // text, equaliser, tick, lamps. `seamless`: the stream already plays (the
    // next track of an image, or a prepared stream that took over).
    void StartSong(int row, bool favourites, const TPList& entry, bool seamless);
    void AfterOpen(int row, bool favourites);
    static Segment SegmentOf(const TPList& entry, qint64 rate);
    // Where a CUE entry starts in `stream`, in bytes.
    static qint64 StartBytes(AudioLibrary::Handle stream, const TPList& entry);
    // The frame where the playing entry ends (the stream's length at most).
    qint64 SegmentEnd() const;
    qint64 HeardFrame() const;
    double StreamSeconds() const;
    // The stream goes to `bytes` (-1: it stays); the rest of a seek.
    void MoveStream(qint64 bytes);
    // The row that plays after the current one, as Advance would find it.
    bool FindNext(Planned& next);
    bool SamePlan(const Planned& a, const Planned& b) const;
    bool Contiguous(const TPList& next) const;
    // Keeps the stream's end and the prepared stream in step with the row
    // that comes next.
    void PlanNext();
    void DropPrepared();
    // The planned row took over (the stream went on, or the prepared stream
    // started): true when the song start was done.
    bool TakeOverIfDue();
    void ScheduleBoundary();
    // Steps shared by both ticks: position bar, time display; true at the end
    // of the song or CUE track.
    bool FollowStream();
    void Advance();
    void SetTick(bool on);
    // Follows the stream's state into MusicHeard() after every change the
    // display hears of (and every tick).
    void FollowMusic();
    void ReleaseStream();
    void ShowMeters();
    QString PerformerOfPath(const QString& path) const;
    int FavouriteRows() const;
    TPList* FavouriteAt(int row);
    int FavouriteIndex(int row) const;
    TPList* SongAt(int row);
    int MeasurePerformer() const;

    // The gain `entry` gets now.
    GainDecision DecideGain(const TPList& entry) const;
    // Arms the gain switch of the next track of the image on its first frame.
    void ArmContiguousGain();

    Collection& collection_;
    Session& session_;
    SongLists& lists_;
    Equaliser* eq_;
    QList<TPList>* favourites_ = nullptr;
    OrderList* favouriteOrder_ = nullptr;
    QTimer timer_;
    bool timerDriven_ = true;
    std::function<int(const QString&)> measure_;

    AudioLibrary::Handle stream_ = 0;
    int streamRate_ = 0;
    qint64 frameBytes_ = 8;
    Segment seg_;
    Planned next_;
    QTimer boundary_;
    TPList playing_;
    bool hasPlaying_ = false;
    int playingFavourite_ = -1;
    bool tickOn_ = false;
    bool paused_ = false;
    bool musicHeard_ = false;
    int volume_ = 100;
    int savedVolume_ = 100;
    bool muteTag_ = false;
    bool speakerOn_ = true;
    bool positionHeld_ = false;

    QString formatLine_, performerLine_, playingTitle_, songTitle_, timeText_;
    bool formatVisible_ = false, performerVisible_ = false, titleVisible_ = false;
    bool volumeLabelVisible_ = false, metersVisible_ = false;
    bool playLamp_ = false, pauseLamp_ = false;
    int posMin_ = 0, posMax_ = 0, pos_ = 0;
    int taskbarValue_ = 0;
    bool taskbarPaused_ = false;
    int thumbPicture_ = 1;

    LoudnessLookup lookup_;
    std::optional<LevellingMode> modeOverride_;
    bool mixedList_ = false;
    GainDecision gain_;
};

}  // namespace tb
