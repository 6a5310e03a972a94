// SPDX-License-Identifier: GPL-3.0-or-later
// The favourites list's operations over the real store and the real player
// (silent file output): adding, dropping, moving, deleting and clearing with
// the playing row, the scope, and the copies of song files.
#include "../playback/engine_fixtures.h"

#include "favourites/FavouritesList.h"
#include "favourites/SongFileCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

namespace {

using namespace tb;
using enginetest::Plain;

class FavouritesListTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        // Each test has a favourites file of its own.
        ASSERT_TRUE(data.isValid());
        oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        EngineTest::SetUp();
        if (IsSkipped()) return;
        session->Load();
        session->StartLanguage();
        fav = std::make_unique<FavouritesList>(*session);
        fav->SetPlayer(engine.get());
        fav->SetConfirm([this](FavouritesList::Question q) {
            questions.push_back(q);
            return answer;
        });
        fav->SetPerformerItem("Performer");
        fav->Load();
    }
    void TearDown() override {
        fav.reset();
        EngineTest::TearDown();
        qputenv("XDG_DATA_HOME", oldData);
    }

    // The titles of the rows, in row order.
    QStringList Titles() const {
        QStringList t;
        for (int r = 0; r < fav->RowCount(); ++r) t << fav->EntryAtRow(r)->Title;
        return t;
    }
    QStringList Numbers() const {
        QStringList n;
        for (int r = 0; r < fav->RowCount(); ++r) n << fav->EntryAtRow(r)->Number;
        return n;
    }
    // The titles the file holds for the current list, as a new run loads them.
    QStringList TitlesOnDisc() const {
        FavouritesStore again(session->Layout());
        again.Scope = fav->Scope();
        again.PerformerItem = fav->PerformerItem();
        again.LoadFavourites();
        QStringList t;
        for (int r = 0; r < again.RowCount(); ++r) t << again.EntryAtRow(r)->Title;
        return t;
    }
    // A main list of `titles`; titles in `unchecked` are unchecked.
    void MainList(const QStringList& titles, const QStringList& unchecked = {}) {
        QList<TPList> songs;
        for (const QString& t : titles) songs << Plain("wav", !unchecked.contains(t), t);
        SetList(songs);
    }
    // Favourites a, b, c, d playing from row `row`.
    void PlayFavouritesFrom(int row) {
        MainList({"a", "b", "c", "d"});
        fav->AddAlbum(collection->Lists());
        fav->PlayRow(row);
        ASSERT_TRUE(engine->FavouritesPlayMode());
        ASSERT_TRUE(engine->IsPlaying());
        ASSERT_EQ(session->FavouritePosition, row);
    }

    QTemporaryDir data;
    QByteArray oldData;
    std::unique_ptr<FavouritesList> fav;
    std::vector<FavouritesList::Question> questions;
    bool answer = true;
};

TEST_F(FavouritesListTest, AddingCopiesTheShownSongsAndWritesTheListAtOnce) {
    int labels = 0;
    QObject::connect(fav.get(), &FavouritesList::LabelsChanged, [&] { ++labels; });
    MainList({"one", "two", "three"}, {"two"});
    fav->AddChecked(collection->Lists());
    EXPECT_EQ(Titles(), (QStringList{"one", "three"}));
    fav->AddAlbum(collection->Lists());
    EXPECT_EQ(Titles(), (QStringList{"one", "three", "one", "two", "three"}));
    // The album's unchecked song comes in checked; song texts stay behind.
    EXPECT_TRUE(fav->EntryAtRow(3)->Enabled);
    EXPECT_TRUE(fav->EntryAtRow(3)->TextPath.isEmpty());
    EXPECT_EQ(Numbers(), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(TitlesOnDisc(), Titles());
    EXPECT_EQ(fav->CountText(), "Всего - 5");

    // No checked song: nothing added, but the list is written and counted again.
    MainList({"x", "y"}, {"x", "y"});
    labels = 0;
    QFile::remove(fav->Store().File().Path());
    fav->AddChecked(collection->Lists());
    EXPECT_EQ(fav->RowCount(), 5);
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(TitlesOnDisc(), Titles());

    // An empty main list adds and writes nothing.
    SetList({});
    QFile::remove(fav->Store().File().Path());
    fav->AddAlbum(collection->Lists());
    EXPECT_FALSE(QFile::exists(fav->Store().File().Path()));
}

TEST_F(FavouritesListTest, DropsInsertBeforeTheRowOrAppendAndKeepTheCheckMark) {
    MainList({"a", "b"});
    fav->AddAlbum(collection->Lists());
    struct Case {
        const char* title;
        bool enabled;
        int row;
        QStringList after;
    };
    const Case cases[] = {
        {"first", true, 0, {"first", "a", "b"}},
        {"off", false, 2, {"first", "a", "off", "b"}},
        {"below", true, -1, {"first", "a", "off", "b", "below"}},
        {"far", true, 99, {"first", "a", "off", "b", "below", "far"}},
    };
    for (const Case& c : cases) {
        fav->DropFromMain(Plain("ogg", c.enabled, c.title), c.row);
        EXPECT_EQ(Titles(), c.after) << c.title;
    }
    EXPECT_FALSE(fav->EntryAtRow(2)->Enabled);
    EXPECT_EQ(Numbers(), (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(TitlesOnDisc(), Titles());

    // Without numbering the numbers stay as they were.
    session->Settings().numerationPls = false;
    fav->DropFromMain(Plain("ogg", true, "top"), 0);
    EXPECT_EQ(Numbers().mid(0, 3), (QStringList{"", "1", "2"}));
}

TEST_F(FavouritesListTest, MovingAndDeletingRewriteTheListButKeepTheNumbers) {
    MainList({"a", "b", "c"});
    fav->AddAlbum(collection->Lists());
    EXPECT_TRUE(fav->MoveRow(0, 2));
    EXPECT_EQ(Titles(), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(Numbers(), (QStringList{"2", "3", "1"}));
    EXPECT_EQ(TitlesOnDisc(), Titles());
    EXPECT_FALSE(fav->MoveRow(0, -1));  // dropped below the last row
    EXPECT_FALSE(fav->MoveRow(5, 0));
    EXPECT_EQ(Titles(), (QStringList{"b", "c", "a"}));

    EXPECT_FALSE(fav->DeleteRow(-1));
    EXPECT_TRUE(fav->DeleteRow(1));
    EXPECT_EQ(Titles(), (QStringList{"b", "a"}));
    EXPECT_EQ(Numbers(), (QStringList{"2", "1"}));
    EXPECT_EQ(TitlesOnDisc(), Titles());
    EXPECT_TRUE(questions.empty());

    // A check mark is written right away (off the window's thread); a new
    // run reads it.
    fav->ToggleEnabled(1);
    fav->FlushWrites();
    FavouritesStore again(session->Layout());
    again.Scope = fav->Scope();
    again.PerformerItem = fav->PerformerItem();
    again.LoadFavourites();
    ASSERT_EQ(again.RowCount(), 2);
    EXPECT_FALSE(again.EntryAtRow(1)->Enabled);
    EXPECT_EQ(again.EntryAtRow(1)->Number, "2");  // every load numbers 1 to n
}

TEST_F(FavouritesListTest, DeletingAroundThePlayingRowKeepsTheSongThatPlays) {
    PlayFavouritesFrom(2);
    // The row above: no question, the position follows the playing song.
    EXPECT_TRUE(fav->DeleteRow(0));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(session->FavouritePosition, 1);
    EXPECT_TRUE(fav->IsPlayingRow(1));
    EXPECT_EQ(fav->EntryAtRow(1)->Title, "c");
    // A moved playing row takes the position along.
    fav->MoveRow(1, 2);
    EXPECT_EQ(session->FavouritePosition, 2);
    EXPECT_TRUE(fav->IsPlayingRow(2));

    // The playing row: "no" keeps everything, "yes" stops and removes it.
    answer = false;
    EXPECT_FALSE(fav->DeleteRow(2));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions.back(), FavouritesList::Question::DeletePlayingEntry);
    EXPECT_TRUE(engine->IsPlaying());
    EXPECT_EQ(Titles(), (QStringList{"b", "d", "c"}));
    answer = true;
    EXPECT_TRUE(fav->DeleteRow(2));
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_FALSE(engine->IsPlaying());
    EXPECT_EQ(Titles(), (QStringList{"b", "d"}));
    EXPECT_EQ(TitlesOnDisc(), Titles());
}

TEST_F(FavouritesListTest, ClearingAsksOnlyWhileTheFavouritesPlay) {
    PlayFavouritesFrom(0);
    answer = false;
    EXPECT_FALSE(fav->Clear());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions.back(), FavouritesList::Question::ClearWhilePlaying);
    EXPECT_EQ(fav->RowCount(), 4);
    EXPECT_TRUE(engine->IsPlaying());

    // The main list plays: neither clearing nor deleting asks.
    collection->RowDoubleClicked(0);
    ASSERT_FALSE(engine->FavouritesPlayMode());
    ASSERT_TRUE(engine->IsPlaying());
    EXPECT_TRUE(fav->DeleteRow(0));
    EXPECT_TRUE(fav->Clear());
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(engine->IsPlaying());
    EXPECT_EQ(fav->RowCount(), 0);
    EXPECT_EQ(fav->CountText(), "Всего - 0");
    EXPECT_TRUE(TitlesOnDisc().isEmpty());

    // Favourites that play are cleared after "yes" and the player stops.
    PlayFavouritesFrom(1);
    answer = true;
    EXPECT_TRUE(fav->Clear());
    EXPECT_FALSE(engine->IsPlaying());
    EXPECT_EQ(fav->RowCount(), 0);
}

TEST_F(FavouritesListTest, ScopesLoadTheirOwnListsAndThePerformerFollowsTheSelector) {
    EXPECT_EQ(fav->Scope(), FavouritesScope::Common);
    EXPECT_EQ(fav->HeadingText(), "Общее избранное");
    MainList({"common song"});
    fav->AddAlbum(collection->Lists());

    int reset = 0;
    QObject::connect(fav.get(), &FavouritesList::RowsReset, [&] { ++reset; });
    fav->SwitchScope(FavouritesScope::Common);  // already common: nothing
    EXPECT_EQ(reset, 0);
    fav->SwitchScope(FavouritesScope::Performer);
    EXPECT_EQ(session->Settings().CommonPls, 0);
    EXPECT_EQ(fav->HeadingText(), "Избранное для - Performer");
    EXPECT_EQ(fav->RowCount(), 0);
    MainList({"p1", "p2"});
    fav->AddAlbum(collection->Lists());
    EXPECT_EQ(fav->Store().FavouritesSection(), "Музыкальная коллекция-Performer");

    // Another performer without favourites: an empty list, counted 0.
    EXPECT_TRUE(fav->SetPerformerItem("Other"));
    EXPECT_EQ(fav->RowCount(), 0);
    EXPECT_EQ(fav->CountText(), "Всего - 0");
    EXPECT_TRUE(fav->SetPerformerItem("Performer"));
    EXPECT_EQ(Titles(), (QStringList{"p1", "p2"}));

    fav->SwitchScope(FavouritesScope::Common);
    EXPECT_EQ(session->Settings().CommonPls, 1);
    EXPECT_EQ(Titles(), QStringList{"common song"});
    // In common scope the performer only changes the heading's source.
    EXPECT_FALSE(fav->SetPerformerItem("Other"));
    EXPECT_EQ(Titles(), QStringList{"common song"});
}

TEST_F(FavouritesListTest, AReloadKeepsThePlayingMarkOnTheSameSong) {
    PlayFavouritesFrom(3);
    fav->DeleteRow(0);  // entry indexes and rows no longer agree
    fav->Load();        // the array is read again from the file
    EXPECT_EQ(Titles(), (QStringList{"b", "c", "d"}));
    EXPECT_EQ(session->FavouritePosition, 2);
    EXPECT_TRUE(fav->IsPlayingRow(2));
    EXPECT_FALSE(fav->IsPlayingRow(1));
    // A list without the song marks nothing.
    fav->SwitchScope(FavouritesScope::Performer);
    MainList({"a", "b", "c", "d"});
    fav->AddAlbum(collection->Lists());
    for (int r = 0; r < fav->RowCount(); ++r) EXPECT_FALSE(fav->IsPlayingRow(r)) << r;
}

TEST_F(FavouritesListTest, AFailedWriteIsReportedAndTheOldListStaysOnDisc) {
    MainList({"kept"});
    fav->AddAlbum(collection->Lists());
    int failed = 0;
    QObject::connect(fav.get(), &FavouritesList::SaveFailed, [&] { ++failed; });
    FavouritesStore::SetBeforeReplaceHook([] { return false; });
    MainList({"lost"});
    fav->AddAlbum(collection->Lists());
    fav->Clear();
    FavouritesStore::SetBeforeReplaceHook({});
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(TitlesOnDisc(), QStringList{"kept"});
}

// Check marks of a long list: the window's thread only flips the mark and
// hands the list on; the file is written on another thread, at most once per
// half second, and always ends with the last state, also when the list goes
// (the window closes) right after a click.
TEST_F(FavouritesListTest, CheckMarksAreWrittenOffTheWindowsThreadAtMostTwiceASecond) {
    constexpr int kFavourites = 20000;
    for (int i = 0; i < kFavourites; ++i) {
        TPList e = Plain("wav", true, QStringLiteral("song %1").arg(i));
        e.Path = session->Layout().MusicPath() + QStringLiteral("P/A/%1.wav").arg(i);
        fav->Store().AddEntry(e);
    }
    ASSERT_TRUE(fav->Store().SaveFavourites());
    fav->Load();
    ASSERT_EQ(fav->RowCount(), kFavourites);
    std::atomic<int> writes{0};
    std::atomic<int> writesOnTheWindowsThread{0};
    QThread* const window = QThread::currentThread();
    FavouritesStore::SetBeforeReplaceHook([&writes, &writesOnTheWindowsThread, window] {
        ++writes;
        if (QThread::currentThread() == window) ++writesOnTheWindowsThread;
        return true;
    });

    // 60 clicks on ten rows, one every 20 ms, the event loop running between.
    QElapsedTimer clock;
    clock.start();
    for (int click = 0; click < 60; ++click) {
        fav->ToggleEnabled(click % 10 * 997);
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 20) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const qint64 clicking = clock.elapsed();
    while (fav->Writer().Pending() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(fav->Writer().Pending());
    // The whole list is written by the writer's thread, never by the one
    // that handles the clicks.
    EXPECT_EQ(writesOnTheWindowsThread.load(), 0);
    EXPECT_GE(writes.load(), 2);
    EXPECT_LE(writes.load(), clicking / CoalescedWriter::kIntervalMs + 2);

    // The file holds the last state (each of the ten rows flipped six times,
    // so as it was), and so it does after a click right before the close.
    const FavouritesScope scope = fav->Scope();
    const QString performer = fav->PerformerItem();
    auto onDisc = [&](int row) {
        FavouritesStore again(session->Layout());
        again.Scope = scope;
        again.PerformerItem = performer;
        again.LoadFavourites();
        EXPECT_EQ(again.RowCount(), kFavourites);
        return again.EntryAtRow(row) && again.EntryAtRow(row)->Enabled;
    };
    EXPECT_TRUE(onDisc(997));
    fav->ToggleEnabled(997);
    fav->ToggleEnabled(1994);
    fav->ToggleEnabled(1994);
    fav.reset();
    FavouritesStore::SetBeforeReplaceHook({});
    EXPECT_FALSE(onDisc(997));
    EXPECT_TRUE(onDisc(1994));
}

// ---- Copies of song files ------------------------------------------------------------------

TEST(SongFileCopy, FilterAndProposedNames) {
    EXPECT_EQ(SaveFileFilter("Звуковые файлы"),
              "Звуковые файлы (*.mp3 *.wma *.ogg *.wav *.ape *.flac);;mp3 (*.mp3);;wma (*.wma);;ogg (*.ogg);;"
              "wav (*.wav);;ape (*.ape);;flac (*.flac)");
    TPList e;
    e.Path = "/disc/Sounds/A/B/01 - Song.mp3";
    EXPECT_EQ(ProposedFavouriteName(e), "01 - Song.mp3");
    struct Case {
        const char* title;
        const char* proposed;
    };
    for (const Case& c : {Case{"Song", "Song.mp3"}, Case{"A\\B\\Song", "Song.mp3"}, Case{"C:Song.MP3", "Song.MP3"},
                          Case{"AC/DC", "DC.mp3"}}) {
        e.Title = c.title;
        EXPECT_EQ(ProposedSongName(e), c.proposed) << c.title;
    }
}

TEST(SongFileCopy, CopiesReplacesAndReportsFailuresWithoutHarm) {
    QTemporaryDir dir;
    const QString from = dir.filePath("song.mp3");
    const QString to = dir.filePath("copy.mp3");
    QByteArray data(3 * 1024 * 1024 + 17, 'x');
    data[5] = 'y';
    {
        QFile f(from);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(CopySongFile(from, to), QString());
    EXPECT_EQ(read(to), data);
    // The dialog asked: an existing file is replaced whole.
    {
        QFile f(to);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    EXPECT_EQ(CopySongFile(from, to), QString());
    EXPECT_EQ(read(to), data);
    EXPECT_EQ(CopySongFile(from, from), QString());
    EXPECT_EQ(read(from), data);

    // Failures are reported and leave the target as it was.
    EXPECT_NE(CopySongFile(dir.filePath("gone.mp3"), to), QString());
    EXPECT_EQ(read(to), data);
    EXPECT_NE(CopySongFile(from, dir.filePath("no/such/folder/x.mp3")), QString());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"copy.mp3", "song.mp3"}));
}

}  // namespace
