// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/Collection.h"

#include "app/Session.h"
#include "collection/Fields.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

namespace tb {

// lists_ is built from the session's ShowBrowse and PlayRow. The total text is filled at once,
// from totalMs_ of zero, so StatusText has a value before any build has run.
Collection::Collection(Session& session, PlaybackPort* playback, QObject* parent)
    : QObject(parent), session_(session), playback_(playback),
      lists_(session.ShowBrowse, session.PlayRow) {
    RefreshTotalText();
}

// Cancelling raises generation_ so batches or a finish that were already queued for this object
// are ignored.
Collection::~Collection() { CancelBuild(); }

// ---- Selectors ---------------------------------------------------------------

void Collection::ScanPerformers() {
    // The whole-disc item is appended after the scanned performers, so it is always the last row,
    // which OnLastItem tests. For example, three folders give four items with the whole-disc item
    // at row 3.
    performers_.Items = session_.Scanner().ScanPerformers();
    performers_.Items.append(session_.Texts().AllDisk);
    // The row restored from the previous run wins; otherwise the remembered row is used. A stale
    // row, such as 7 of 4 items, falls back to row 0.
    int row = session_.RestoredPerformerRow(performers_.Items).value_or(session_.RememberedPerformerRow);
    if (row < 0 || row >= performers_.Items.size()) row = 0;
    performers_.Current = row;
    emit SelectorsChanged();
    ScanAlbums();
}

void Collection::ScanAlbums() {
    // This follows the same pattern as ScanPerformers: the all-albums item goes last, and an
    // unknown row falls back to the first album.
    albums_.Items = session_.Scanner().ScanAlbums(performers_.Text());
    albums_.Items.append(session_.Texts().AllArtAlbums);
    int row = session_.RestoredAlbumRow(albums_.Items).value_or(0);
    if (row < 0 || row >= albums_.Items.size()) row = 0;
    albums_.Current = row;
    emit SelectorsChanged();
    // The build starts before MediaRefresh, so listeners such as the video list see the new
    // selection while the songs are still arriving.
    BuildAlbumList();
    emit MediaRefresh();
}

void Collection::ApplyLanguage() {
    // Only the appended special items carry language texts; the folder names stay as scanned.
    // Empty selectors are left alone.
    if (!performers_.Items.isEmpty()) performers_.Items.last() = session_.Texts().AllDisk;
    if (!albums_.Items.isEmpty()) albums_.Items.last() = session_.Texts().AllArtAlbums;
    emit SelectorsChanged();
    RefreshTotalText();
    emit TotalTimeChanged(totalTimeText_);
}

// Rescans the selected performer's albums and resets the selection to row 0. Pass build false to
// refill the selector without replacing the shown list.
void Collection::RefillAlbums(bool build) {
    albums_.Items = session_.Scanner().ScanAlbums(performers_.Text());
    albums_.Items.append(session_.Texts().AllArtAlbums);
    albums_.Enabled = true;
    albums_.Current = 0;
    emit SelectorsChanged();
    if (build) BuildAlbumList();
}

// Rows outside the performer items are ignored, so a stale combo index cannot move the selection.
void Collection::PerformerPicked(int row) {
    if (row < 0 || row >= performers_.Items.size()) return;
    performers_.Current = row;
    emit FavouritesCaptionChanged();
    const bool wholeDisc = performers_.OnLastItem();
    bool& showBrowse = session_.ShowBrowse;
    // While music plays, ShowBrowse is set first, so any build started below targets the browse
    // buffer unless a branch clears it again.
    if (Playing()) {
        showBrowse = true;
        RefillAlbums(false);
        // For the performer already playing, the whole-disc item or the playing album (row 0 after
        // the refill) switches back to the current list before rebuilding.
        if (performers_.Text() == PlayPerformer) {
            if (wholeDisc) {
                showBrowse = false;
                BuildDiscList();
            } else if (albums_.Text() == session_.PlayAlbum) {
                showBrowse = false;
                RefillAlbums(true);
            } else {
                RefillAlbums(true);
            }
        } else if (wholeDisc) {
            BuildDiscList();
        } else {
            RefillAlbums(true);
        }
        emit MediaRefresh();
        return;
    }
    // When nothing plays, a folder pick is remembered and the whole selector chain is rescanned;
    // ScanPerformers reselects the row through RememberedPerformerRow unless a restored row
    // exists.
    if (!wholeDisc) {
        session_.RememberedPerformerRow = row;
        albums_.Enabled = true;
        emit BusyChanged(true);
        ScanPerformers();
        emit BusyChanged(false);
        emit IdlePerformerPicked();
    } else {
        showBrowse = false;
        BuildDiscList();
    }
}

// Picking the performer's playing album shows the current list again; any other album, or all
// albums, goes to the browse buffer while music plays.
void Collection::AlbumPicked(int row) {
    if (row < 0 || row >= albums_.Items.size()) return;
    albums_.Current = row;
    const bool all = albums_.OnLastItem();
    if (Playing()) {
        session_.ShowBrowse =
            !(albums_.Text() == session_.PlayAlbum && performers_.Text() == PlayPerformer);
        if (all) BuildPerformerList();
        else BuildAlbumList();
    } else {
        session_.ShowBrowse = false;
        if (all) {
            // The all-albums list starts over at its first row when nothing plays.
            session_.PlayRow = 0;
            BuildPerformerList();
        } else {
            BuildAlbumList();
        }
    }
    emit AlbumChanged();
}

// Returns 3 only for the row marked when playback started; every other row gets 2.
int Collection::PerformerMarker(int row) const { return row == session_.PerformerMarkRow ? 3 : 2; }

// Returns 1 for an album row only while the selected performer is the one playing and the row
// names the playing album.
int Collection::AlbumMarker(int row) const {
    if (row < 0 || row >= albums_.Items.size()) return 0;
    return performers_.Text() == PlayPerformer && albums_.Items.at(row) == session_.PlayAlbum ? 1 : 0;
}

// ---- Play commands -------------------------------------------------------------

void Collection::StartPlaying(int row) {
    // Without a playback port the play commands only set marks.
    if (playback_) playback_->StartPlaying(row);
}

// The work is queued behind a running build, so it adopts and plays the complete list. If a browse
// list is shown, it becomes the current playlist at row 0 before the marks are set.
void Collection::PlayAlbumCommand() {
    AfterBuild([this] {
        session_.PlayRow = 0;
        session_.PlayFromFavourites = false;
        session_.FavouritesMode = false;
        PlayPerformer = performers_.Text();
        if (session_.ShowBrowse) AdoptBrowse(0);
        session_.PerformerMarkRow = performers_.Current;
        session_.PlayAlbum = albums_.Text();
        emit MarksChanged();
        StartPlaying(session_.PlayRow);
    });
}

// Nothing happens on the whole-disc item. When a single album is selected, a performer build runs
// first and playback waits for it.
void Collection::PlayPerformerCommand() {
    AfterBuild([this] {
        if (performers_.OnLastItem()) return;
        auto finish = [this] {
            if (session_.ShowBrowse) AdoptBrowse(0);
            session_.ShowBrowse = false;
            // The album selector moves to all albums, matching the performer list now playing.
            albums_.Current = int(albums_.Items.size()) - 1;
            emit SelectorsChanged();
            PlayPerformer = performers_.Text();
            session_.PlayAlbum = albums_.Text();
            session_.PlayRow = 0;
            emit MarksChanged();
            StartPlaying(0);
        };
        if (!albums_.OnLastItem()) {
            // The flag is read before BuildPerformerList, because that decides where the build
            // writes; after the build it says whether the filled browse buffer must be adopted.
            const bool intoBrowse = session_.ShowBrowse;
            BuildPerformerList();
            AfterBuild([this, intoBrowse, finish] {
                if (intoBrowse) AdoptBrowse(0);
                finish();
            });
            return;
        }
        finish();
    });
}

// Has the same shape as PlayPerformerCommand. A disc build into the current list leaves PlayRow at
// 0 through FinishBuild; when the whole disc is already selected, the existing PlayRow is played.
void Collection::PlayDiscCommand() {
    AfterBuild([this] {
        auto finish = [this] {
            if (session_.ShowBrowse) AdoptBrowse(0);
            session_.ShowBrowse = false;
            PlayPerformer = performers_.Text();
            session_.PlayAlbum = albums_.Text();
            emit MarksChanged();
            StartPlaying(session_.PlayRow);
        };
        if (!performers_.OnLastItem()) {
            const bool intoBrowse = session_.ShowBrowse;
            BuildDiscList();
            AfterBuild([this, intoBrowse, finish] {
                if (intoBrowse) AdoptBrowse(0);
                finish();
            });
            return;
        }
        finish();
    });
}

// The row indexes the shown list. Marks are set before adopting, so the adopted browse list starts
// playing at the clicked row.
void Collection::RowDoubleClicked(int row) {
    if (row < 0 || row >= lists_.RowCount()) return;
    session_.PlayFromFavourites = false;
    session_.FavouritesMode = false;
    session_.PlayRow = row;
    PlayPerformer = performers_.Text();
    session_.PerformerMarkRow = performers_.Current;
    session_.PlayAlbum = albums_.Text();
    emit MarksChanged();
    if (session_.ShowBrowse) AdoptBrowse(row);
    StartPlaying(session_.PlayRow);
}

// Path "/m/Band/Live/01.mp3" under music root "/m" selects performer "Band" and album "Live". Both
// names are matched ignoring case.
bool Collection::PlaySongFile(const QString& path) {
    auto rowOf = [](const SelectorState& selector, const QString& name) {
        // The last item stands for all of them, never for a folder.
        for (int i = 0; i + 1 < selector.Items.size(); ++i)
            if (selector.Items.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    const int performer = rowOf(performers_, PerformerFromPath(path));
    if (performer < 0) return false;
    // Picking the performer refills the albums, so the album lookup must come after it.
    PerformerPicked(performer);
    const int album = rowOf(albums_, AlbumFromPath(path));
    if (album < 0) return false;
    AlbumPicked(album);
    // The selectors show the picks as a click on them would.
    emit SelectorsChanged();
    // The exact path is matched against the built list once the build ends. If no entry matches,
    // nothing plays, but the result is still true.
    AfterBuild([this, path] {
        const QList<TPList>& songs = lists_.ShownSongs();
        const OrderList& order = lists_.ShownOrder();
        for (int row = 0; row < order.size(); ++row) {
            const int index = order.at(row).Index;
            if (index < 0 || index >= songs.size() || songs.at(index).Path != path) continue;
            emit SelectRow(row);
            RowDoubleClicked(row);
            return;
        }
    });
    return true;
}

// ---- Builds ------------------------------------------------------------------

BuildOptions Collection::Options() const {
    // Settings are copied when a build starts; changes made during the build do not affect it.
    BuildOptions o;
    o.MusicPath = session_.Layout().MusicPath();
    o.TextsPath = session_.Layout().FullPath(session_.Layout().TextsFolder);
    o.AllTime = session_.Settings().AllTime;
    o.NameFromTag = session_.Settings().NameFromTag;
    return o;
}

void Collection::BuildAlbumList() { StartBuild(ListKind::Album); }
void Collection::BuildPerformerList() { StartBuild(ListKind::Performer); }
void Collection::BuildDiscList() { StartBuild(ListKind::Disc); }

// Queued after-build actions are dropped along with the build. Busy is cleared only for performer
// and disc builds, because album builds never set it.
void Collection::CancelBuild() {
    if (!build_) return;
    build_->Cancel();
    build_.reset();
    ++generation_;
    afterBuild_.clear();
    if (buildTarget_ == Target::Current) session_.Building = false;
    if (buildKind_ != ListKind::Album) emit BusyChanged(false);
}

void Collection::StartBuild(ListKind kind) {
    CancelBuild();
    // Each callback carries this number, so results from a cancelled build are told apart from the
    // new one's.
    const quint64 gen = ++generation_;
    buildKind_ = kind;
    // The target is fixed from ShowBrowse at the start; only AdoptBrowse changes it later.
    buildTarget_ = session_.ShowBrowse ? Target::Browse : Target::Current;
    if (buildTarget_ == Target::Current) session_.Building = true;
    lists_.ClearShown();
    totalMs_ = 0;
    RefreshTotalText();
    emit RowsReset();

    QList<AlbumSource> sources;
    const BuildOptions options = Options();
    switch (kind) {
    case ListKind::Album:
        sources.append(AlbumSource{performers_.Text(), albums_.Text(), false});
        break;
    case ListKind::Performer:
        session_.PlayFromFavourites = false;
        session_.FavouritesMode = false;
        emit BusyChanged(true);
        sources = PerformerSources(performers_.Text(), albums_.Items);
        break;
    case ListKind::Disc:
        session_.PlayFromFavourites = false;
        session_.FavouritesMode = false;
        emit BusyChanged(true);
        // A disc build selects both special items and disables the album selector.
        performers_.Current = int(performers_.Items.size()) - 1;
        albums_.Current = int(albums_.Items.size()) - 1;
        albums_.Enabled = false;
        emit SelectorsChanged();
        sources = DiscSources(options.MusicPath, session_.Scanner().AllAlbumFolders());
        break;
    }
    emit BuildStarted(kind);
    build_ = std::make_unique<SongListBuild>(
        options, sources,
        [this, gen](BuildBatch&& batch) {
            // The builder's callbacks are posted to this object's thread as queued calls, so the
            // lists change only there.
            QMetaObject::invokeMethod(
                this, [this, gen, b = std::move(batch)] { ApplyBatch(gen, b); }, Qt::QueuedConnection);
        },
        [this, gen](QList<BuildProblem>&& problems) {
            QMetaObject::invokeMethod(
                this, [this, gen, p = std::move(problems)] { FinishBuild(gen, p); }, Qt::QueuedConnection);
        });
}

// For example, an order of 10 rows plus a batch of 5 emits RowsAppended(10, 5). TotalMs is
// assigned, not added, so each batch carries the running total.
void Collection::ApplyBatch(quint64 generation, const BuildBatch& batch) {
    if (generation != generation_ || !build_) return;
    QList<TPList>& songs = buildTarget_ == Target::Current ? lists_.Songs : lists_.BrowseSongs;
    OrderList& order = buildTarget_ == Target::Current ? lists_.SongOrder : lists_.BrowseOrder;
    const int first = int(order.size());
    for (const TPList& e : batch.Entries) {
        songs.append(e);
        order.append(OrderItem{e.Title, int(songs.size() - 1)});
    }
    totalMs_ = batch.TotalMs;
    RefreshTotalText();
    emit TotalTimeChanged(totalTimeText_);
    // Rows are announced only when the build fills the buffer currently shown.
    const bool shown = (buildTarget_ == Target::Browse) == session_.ShowBrowse;
    if (shown && !batch.Entries.isEmpty()) emit RowsAppended(first, int(batch.Entries.size()));
}

void Collection::FinishBuild(quint64 generation, const QList<BuildProblem>& problems) {
    if (generation != generation_ || !build_) return;
    // Waits for the build to end before the object holding it is freed.
    build_->Wait();
    build_.reset();
    lastProblems_ = problems;
    const ListKind kind = buildKind_;
    if (buildTarget_ == Target::Current) session_.Building = false;
    if (kind != ListKind::Album) emit BusyChanged(false);
    RefreshTotalText();
    emit TotalTimeChanged(totalTimeText_);
    if (kind == ListKind::Disc && buildTarget_ == Target::Current) session_.PlayRow = 0;
    // A shuffled list is reshuffled so the new songs take part, and every row is redrawn.
    if (lists_.RandomOn) {
        lists_.ReshuffleAfterBuild();
        emit RandomChanged(lists_.RandomOn);
        emit RowsReset();
    }
    if (kind != ListKind::Performer && lists_.RowCount() > 0)
        emit ShowSongText(lists_.EntryAt(0)->TextPath);
    emit BuildFinished(kind);
    // Taking the actions out first lets one of them start or queue a new build without touching
    // the list being run.
    const auto then = std::move(afterBuild_);
    afterBuild_.clear();
    for (const auto& fn : then) fn();
}

void Collection::AfterBuild(std::function<void()> fn) {
    // Without a running build, the action runs at once, inside the caller.
    if (build_) afterBuild_.append(std::move(fn));
    else fn();
}

// Blocks in the event loop until the queued FinishBuild or a cancel clears build_; other events
// are handled meanwhile.
void Collection::WaitForBuild() {
    while (build_) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void Collection::RefreshTotalText() {
    totalTimeText_ = session_.TotalTimeText(totalMs_);
}

// TimeOn 1 is clock mode; ToggleTimeMode flips it between 1 and 0.
bool Collection::ClockMode() const { return session_.Settings().TimeOn == 1; }

void Collection::ToggleTimeMode() { session_.Settings().TimeOn = ClockMode() ? 0 : 1; }

QString Collection::StatusText(const QString& timeOfDay) const {
    return ClockMode() ? session_.ClockText(timeOfDay) : totalTimeText_;
}

// ---- The list ------------------------------------------------------------------

void Collection::AdoptBrowse(int row) {
    // If the adopted buffer is still being filled, the build is redirected to the current list, so
    // its later batches land in the list that now plays.
    lists_.AdoptBrowse(row);
    // A build still filling the browse buffer goes on into the adopted list.
    if (build_ && buildTarget_ == Target::Browse) {
        buildTarget_ = Target::Current;
        session_.Building = true;
    }
    emit RowsReset();
    emit SelectRow(row);
}

void Collection::ToggleRandomOrder(const std::function<int(int)>& random) {
    lists_.ToggleRandomOrder(random);
    emit RandomChanged(lists_.RandomOn);
    emit RowsReset();
}

// A row with no entry is ignored.
void Collection::ToggleEnabled(int row) {
    TPList* e = lists_.EntryAt(row);
    if (!e) return;
    e->Enabled = !e->Enabled;
    emit RowChanged(row);
}

bool Collection::MoveRow(int from, int to) {
    if (!lists_.MoveRow(from, to)) return false;
    emit RowMoved(from, to);
    emit SelectRow(to);
    return true;
}

// Highlighting needs a port whose tick runs, no favourites mode and the current list shown.
bool Collection::PlayingHighlight() const {
    return playback_ && playback_->TickRunning() && !session_.FavouritesMode && !session_.ShowBrowse;
}

// Called while drawing: when the drawn row holds the playing entry, PlayRow is updated to it, so
// PlayRow follows that entry after moves or shuffles.
bool Collection::NotePlayingRow(int row) {
    if (!PlayingHighlight()) return false;
    if (row < 0 || row >= lists_.SongOrder.size()) return false;
    if (lists_.SongOrder.at(row).Index != lists_.PlayingIndex) return false;
    session_.PlayRow = row;
    return true;
}

// ---- Remembered between runs -----------------------------------------------------

namespace {

// Removes the music root, with a slash added when missing, ignoring case. Root "/m" and
// "/M/Band/a.mp3" give "Band/a.mp3".
QString BelowMusic(const QString& musicPath, QString path) {
    QString root = musicPath;
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    path.remove(root, Qt::CaseInsensitive);
    return path;
}

}  // namespace

QString Collection::PerformerFromPath(const QString& path) const {
    const QString rest = BelowMusic(session_.Layout().MusicPath(), path);
    // The first segment is the performer; a path with no slash returns the whole rest.
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    return slash < 0 ? rest : rest.left(slash);
}

QString Collection::AlbumFromPath(const QString& path) const {
    const QString rest = BelowMusic(session_.Layout().MusicPath(), path);
    const qsizetype first = rest.indexOf(QLatin1Char('/'));
    // The album is the text between the first and last slash, so "Band/Live/CD1/01.mp3" gives
    // "Live/CD1". Fewer than two slashes give an empty name.
    const qsizetype last = rest.lastIndexOf(QLatin1Char('/'));
    if (first < 0 || last <= first) return {};
    return rest.mid(first + 1, last - first - 1);
}

// The playing folders come from the song at PlayRow and are set only when that row and its song
// index are in range; otherwise they keep their values.
void Collection::FillRunState(RunState& run) const {
    run.SelectedPerformer = performers_.Text();
    run.SelectedAlbum = albums_.Text();
    const int row = session_.PlayRow;
    if (row >= 0 && row < lists_.SongOrder.size()) {
        const int index = lists_.SongOrder.at(row).Index;
        if (index >= 0 && index < lists_.Songs.size()) {
            const QString& path = lists_.Songs.at(index).Path;
            run.PlayingPerformerFolder = performers_.Current >= 0 ? PerformerFromPath(path) : QString();
            run.PlayingAlbumFolder = albums_.Current >= 0 ? AlbumFromPath(path) : QString();
        }
    }
    // PlayingIndex is written only when the favourites are not the ones playing.
    if (!run.FavouritesPlaying) run.PlayingIndex = row;
}

}  // namespace tb

// Meta-object code beside the class (see src/CMakeLists.txt).
#include "moc_Collection.cpp"
