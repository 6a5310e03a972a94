// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The music collection of a run: the performer and album selectors, the song
// list builds and the rules of picking while music plays.
//
// Browsing must not disturb playback: while music plays, a pick builds the
// chosen list into the browse buffer and shows it; the current playlist keeps
// playing until the user starts something from the shown list. Builds run off
// the user-interface thread (see SongListBuilder.h); a new build cancels the
// one running. The window mirrors the selector state into its two combo
// boxes, draws the shown buffer, and forwards the user's picks here.
#include "collection/SongList.h"
#include "collection/SongListBuilder.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tb {

class Session;
struct RunState;

// What the collection needs of the playback engine.
class PlaybackPort {
public:
    virtual ~PlaybackPort() = default;
    // The current stream is active (a paused stream counts).
    virtual bool IsPlaying() const = 0;
    // The playback tick runs (the playing row is highlighted).
    virtual bool TickRunning() const { return IsPlaying(); }
    // Start playing row `row` of the current playlist.
    virtual void StartPlaying(int row) = 0;
};

// One selector: its items (the special item last), the selected row and
// whether it can be used.
struct SelectorState {
    QStringList Items;
    int Current = -1;
    bool Enabled = true;
    QString Text() const { return Current >= 0 && Current < Items.size() ? Items.at(Current) : QString(); }
    bool OnLastItem() const { return !Items.isEmpty() && Current == Items.size() - 1; }
};

class Collection : public QObject {
    Q_OBJECT
public:
    enum class ListKind { Album, Performer, Disc };

    explicit Collection(Session& session, PlaybackPort* playback = nullptr, QObject* parent = nullptr);
    ~Collection() override;

    Session& session() { return session_; }
    void SetPlayback(PlaybackPort* playback) { playback_ = playback; }

    // ---- Selectors ----------------------------------------------------------
    const SelectorState& Performers() const { return performers_; }
    const SelectorState& Albums() const { return albums_; }
    // Fills the performer selector (the remembered performer selected, the
    // first time the one of the previous run), then ScanAlbums.
    void ScanPerformers();
    // Fills the album selector of the selected performer, selects an album
    // (the previous run's once), builds its list and refreshes the media.
    void ScanAlbums();
    // The user picked `row` of a selector.
    void PerformerPicked(int row);
    void AlbumPicked(int row);
    void RefillAlbums(bool build);
    // The last items of both selectors and the total-time text take the
    // current language's texts.
    void ApplyLanguage();
    // Marker pictures: 0 album, 1 album being played, 2 performer, 3 performer being played.
    int PerformerMarker(int row) const;
    int AlbumMarker(int row) const;

    // ---- Play commands ------------------------------------------------------
    // Each waits for a running build, so the whole list is there when it plays.
    void PlayAlbumCommand();
    void PlayPerformerCommand();
    void PlayDiscCommand();
    // A double click on a row of the main song list.
    void RowDoubleClicked(int row);
    // Selects the performer and album a song file of the music folder lies
    // in, and plays it once its list is built (the desktop's "Open With").
    // False when the file is not below a performer's album.
    bool PlaySongFile(const QString& path);

    // ---- Builds -------------------------------------------------------------
    void BuildAlbumList();
    void BuildPerformerList();
    void BuildDiscList();
    bool IsBuilding() const { return build_ != nullptr; }
    // Runs the event loop until no build runs (tests, command line).
    void WaitForBuild();
    // Runs `fn` now, or when the running build has ended (dropped if that build
    // is cancelled by another).
    void AfterBuild(std::function<void()> fn);
    // Problems of the last finished build (files passed over).
    const QList<BuildProblem>& LastProblems() const { return lastProblems_; }

    // ---- The list -----------------------------------------------------------
    SongLists& Lists() { return lists_; }
    const SongLists& Lists() const { return lists_; }
    QString PlayPerformer;
    qint64 TotalMs() const { return totalMs_; }
    // "TotalTime - hh:mm:ss", or the "TotalTimeDis" text when lengths are off.
    const QString& TotalTimeText() const { return totalTimeText_; }
    // The total-time label under the list: the total, or in clock mode
    // ("TimeOn" 1, a timer running once a second) "CurSysTime - " + the time of day.
    bool ClockMode() const;
    void ToggleTimeMode();
    QString StatusText(const QString& timeOfDay) const;

    void AdoptBrowse(int row);
    void ToggleRandomOrder(const std::function<int(int)>& random = {});
    void ToggleEnabled(int row);
    bool MoveRow(int from, int to);
    // The playing row is drawn in the playing colour: the tick runs, the
    // favourites are not played and the current playlist is shown.
    bool PlayingHighlight() const;
    // Drawing row `row`: true when it is the playing entry (PlayRow follows it).
    bool NotePlayingRow(int row);

    // ---- Remembered between runs --------------------------------------------
    QString PerformerFromPath(const QString& path) const;
    QString AlbumFromPath(const QString& path) const;
    // Fills the selection and playing-song fields of `run` for the settings save.
    void FillRunState(RunState& run) const;

signals:
    void SelectorsChanged();          // items, selection or enabled state of a selector
    void MarksChanged();              // the play marks of the selectors
    void RowsReset();                 // every row changed (build start, adopt, shuffle, restore)
    void RowsAppended(int first, int count);
    void RowChanged(int row);
    void RowMoved(int from, int to);
    void SelectRow(int row);
    void TotalTimeChanged(const QString& text);
    void BuildStarted(tb::Collection::ListKind kind);
    void BuildFinished(tb::Collection::ListKind kind);
    void ShowSongText(const QString& textPath);
    void MediaRefresh();              // photos, song text, performer page, videos, favourites
    void FavouritesCaptionChanged();  // a performer was picked
    void AlbumChanged();              // reload the covers when they are shown
    void BusyChanged(bool busy);
    void RandomChanged(bool on);
    void IdlePerformerPicked();       // nothing played: stop the tick, seek 0, lamps off

private:
    enum class Target { Current, Browse };
    void StartBuild(ListKind kind);
    void ApplyBatch(quint64 generation, const BuildBatch& batch);
    void FinishBuild(quint64 generation, const QList<BuildProblem>& problems);
    void CancelBuild();
    BuildOptions Options() const;
    bool Playing() const { return playback_ && playback_->IsPlaying(); }
    void StartPlaying(int row);
    void RefreshTotalText();

    Session& session_;
    PlaybackPort* playback_;
    SelectorState performers_;
    SelectorState albums_;
    SongLists lists_;
    qint64 totalMs_ = 0;
    QString totalTimeText_;

    std::unique_ptr<SongListBuild> build_;
    ListKind buildKind_ = ListKind::Album;
    Target buildTarget_ = Target::Current;
    quint64 generation_ = 0;
    QList<std::function<void()>> afterBuild_;
    QList<BuildProblem> lastProblems_;
};

}  // namespace tb
