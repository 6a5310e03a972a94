// SPDX-License-Identifier: GPL-3.0-or-later
// The Favourites tab in the main window on the offscreen platform: adding from
// the toolbar, dragging songs in from the song list and within the list,
// check marks, playing, deleting the playing row, scopes, the panel, saving a
// song file, the hint of cut titles, and the list across a restart.
#include "app/ui/tunebrook.h"
#include "collection/Collection.h"
#include "collection/ui/SelectorBar.h"
#include "collection/ui/SongListView.h"
#include "favourites/FavouritesList.h"
#include "favourites/ui/FavouritesTab.h"
#include "playback/PlaybackEngine.h"
#include "settings/ui/ConfirmForm.h"

#include "AudioFixtures.h"
#include "TempDisc.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tb;

namespace {

const char* const kLongTitle = "A title far too long to stand in one row of the favourites list beside the panel";

QPoint RowPoint(QListView* view, int row) {
    return view->visualRect(view->model()->index(row, 0)).center() + QPoint(30, 0);
}

QStringList Titles(FavouritesList& fav) {
    QStringList t;
    for (int r = 0; r < fav.RowCount(); ++r) t << fav.EntryAtRow(r)->Title;
    return t;
}

}  // namespace

class FavouritesTabTest : public QObject {
    Q_OBJECT

    QTemporaryDir data_;
    QByteArray oldData_;
    QStringList messages_;
    std::unique_ptr<tbtest::TempDisc> disc_;

    std::unique_ptr<TForm1> Open() {
        auto w = std::make_unique<TForm1>(std::make_unique<Session>(disc_->Folder(), disc_->SettingsPath()));
        w->show();
        w->Songs().WaitForBuild();
        w->Tabs()->setCurrentIndex(kTabFavourites);
        return w;
    }
    // Answers the confirmation dialog that is about to open.
    static void AnswerNextQuestion(TForm1& w, bool yes, QString* question) {
        QTimer::singleShot(0, &w, [&w, yes, question] {
            auto* confirm = w.findChild<TConfirmForm*>();
            QVERIFY(confirm && confirm->isVisible());
            *question = confirm->Question->text();
            QTest::mouseClick(yes ? confirm->YesButton : confirm->NoButton, Qt::LeftButton);
        });
    }

private slots:
    void initTestCase() {
        if (!tbtest::HaveFfmpeg()) QSKIP("ffmpeg is not installed");
        oldData_ = qgetenv("XDG_DATA_HOME");
    }
    void init() {
        qputenv("XDG_DATA_HOME", data_.path().toLocal8Bit());
        QFile::remove(data_.filePath("Tunebrook/tunebrookPls.ini"));
        messages_.clear();
        TForm1::SetMessageHook([this](const QString& text) { messages_ << text; });
        disc_ = std::make_unique<tbtest::TempDisc>();
        const char* const names[] = {"01 - One", "02 - Two", "03 - Three"};
        disc_->MakeFolder("Sounds/Singer/Album");
        for (int i = 0; i < 3; ++i) {
            const QString tone = tbtest::MakeTone(QStringLiteral("fav-tab-%1").arg(i), "wav", 1.0, 300 + 100 * i);
            QVERIFY(!tone.isEmpty());
            QVERIFY(QFile::copy(tone, disc_->Folder() + "Sounds/Singer/Album/" + names[i] + ".wav"));
        }
        const QString tone = tbtest::MakeTone("fav-tab-long", "wav", 1.0, 700);
        disc_->MakeFolder("Sounds/Singer/Other");
        QVERIFY(QFile::copy(tone, disc_->Folder() + "Sounds/Singer/Other/" + kLongTitle + ".wav"));
    }
    void cleanupTestCase() { qputenv("XDG_DATA_HOME", oldData_); }

    void buildReorderPlayAndKeepAcrossARestart() {
        auto w = Open();
        FavouritesList& fav = w->Favourites();
        FavouritesTab* tab = w->FavouritesPage();
        FavouritesView* view = tab->View;
        QCOMPARE(tab->Heading->text(), QStringLiteral("Общее избранное"));
        QCOMPARE(tab->Count->text(), QStringLiteral("Всего - 0"));
        QCOMPARE(tab->PlayButton->text(), QStringLiteral("Проиграть"));

        // The toolbar adds the whole album.
        QTest::mouseClick(w->Selectors()->AddAlbumButton, Qt::LeftButton);
        QCOMPARE(Titles(fav), (QStringList{"01 - One", "02 - Two", "03 - Three"}));
        QCOMPARE(tab->Count->text(), QStringLiteral("Всего - 3"));

        // A song dragged out of the song list onto row 1 is inserted there.
        QWidget* songs = w->SongList()->viewport();
        const QPoint onFav = songs->mapFromGlobal(view->viewport()->mapToGlobal(RowPoint(view, 1)));
        QTest::mousePress(songs, Qt::LeftButton, {}, RowPoint(w->SongList(), 2));
        QTest::mouseMove(songs, RowPoint(w->SongList(), 1));
        QTest::mouseMove(songs, onFav);
        QCOMPARE(view->SelectedRow(), 1);
        QTest::mouseRelease(songs, Qt::LeftButton, {}, onFav);
        QCOMPARE(Titles(fav), (QStringList{"01 - One", "03 - Three", "02 - Two", "03 - Three"}));
        QCOMPARE(w->Songs().Lists().RowCount(), 3);  // the song list is as it was
        QCOMPARE(tab->Count->text(), QStringLiteral("Всего - 4"));

        // A favourite dragged within the list moves; below the last row nothing moves.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, RowPoint(view, 0));
        QTest::mouseMove(view->viewport(), RowPoint(view, 1));
        QTest::mouseMove(view->viewport(), RowPoint(view, 3));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, RowPoint(view, 3));
        QCOMPARE(Titles(fav), (QStringList{"03 - Three", "02 - Two", "03 - Three", "01 - One"}));
        const QPoint below(40, view->viewport()->height() - 3);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, RowPoint(view, 1));
        QTest::mouseMove(view->viewport(), RowPoint(view, 3));
        QTest::mouseMove(view->viewport(), below);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(Titles(fav), (QStringList{"03 - Three", "02 - Two", "03 - Three", "01 - One"}));

        // A press at the left edge unchecks; the player passes over that row.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(3, RowPoint(view, 0).y()));
        QVERIFY(!fav.EntryAtRow(0)->Enabled);
        QTest::mouseClick(tab->PlayButton, Qt::LeftButton);
        QVERIFY(w->Engine().FavouritesPlayMode());
        QCOMPARE(w->Engine().PlayingEntry().Title, QStringLiteral("02 - Two"));
        QCOMPARE(view->SelectedRow(), 1);

        // A double click plays that row; deleting it asks, "no" keeps it.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, RowPoint(view, 3));
        QCOMPARE(w->Engine().PlayingEntry().Title, QStringLiteral("01 - One"));
        QCOMPARE(w->Core().FavouritePosition, 3);
        QString question;
        AnswerNextQuestion(*w, false, &question);
        QTest::mouseClick(tab->DeleteButton, Qt::LeftButton);
        QCOMPARE(question, QStringLiteral("В данный момент этот трэк воспроизводится, если вы его сотрёте, то воспроизведение остановится. Стереть?"));
        QCOMPARE(fav.RowCount(), 4);
        QVERIFY(w->Engine().IsPlaying());
        // The row above goes without a question; the playing song keeps its mark.
        view->SelectRow(0);
        QTest::mouseClick(tab->DeleteButton, Qt::LeftButton);
        QCOMPARE(Titles(fav), (QStringList{"02 - Two", "03 - Three", "01 - One"}));
        QCOMPARE(w->Core().FavouritePosition, 2);
        QVERIFY(fav.IsPlayingRow(2));

        // The panel: narrow leaves the list the room, wide brings the scope buttons back.
        QVERIFY(tab->CommonButton->isVisible());
        QTest::mouseClick(tab->PanelToggle, Qt::LeftButton);
        QVERIFY(!tab->CommonButton->isVisible());
        QCOMPARE(tab->Panel->width(), FavouritesTab::kToggleWidth + 1);
        QCOMPARE(view->width(), tab->Panel->x());
        QCOMPARE(tab->Panel->x(), tab->width() - 2 * FavouritesTab::kToggleWidth + 2);

        // Performer scope: its own empty list.
        QTest::mouseClick(tab->PanelToggle, Qt::LeftButton);
        QTest::mouseClick(tab->PerformerButton, Qt::LeftButton);
        QCOMPARE(tab->Heading->text(), QStringLiteral("Избранное для - Singer"));
        QCOMPARE(tab->Count->text(), QStringLiteral("Всего - 0"));
        QVERIFY(tab->PerformerButton->isChecked() && !tab->CommonButton->isChecked());
        QTest::mouseClick(tab->PanelToggle, Qt::LeftButton);  // narrow again, for the restart
        w->close();
        w.reset();

        // A new run: the scope, the panel and both lists are as they were left.
        w = Open();
        FavouritesList& again = w->Favourites();
        QCOMPARE(again.Scope(), FavouritesScope::Performer);
        QVERIFY(!w->FavouritesPage()->PanelWide());
        QCOMPARE(again.RowCount(), 0);
        w->FavouritesPage()->SetPanelWide(true);
        QTest::mouseClick(w->FavouritesPage()->CommonButton, Qt::LeftButton);
        QCOMPARE(Titles(again), (QStringList{"02 - Two", "03 - Three", "01 - One"}));
        QCOMPARE(w->FavouritesPage()->Count->text(), QStringLiteral("Всего - 3"));
        QVERIFY(messages_.isEmpty());
    }

    void saveFileCopiesTheSelectedSongAndReportsFailures() {
        auto w = Open();
        QList<QStringList> asked;
        QString answer;
        TForm1::SetSaveNameHook([&](const QString& title, const QString& proposed, const QString& filter) {
            asked << QStringList{title, QFileInfo(proposed).fileName(), filter.section(QStringLiteral(";;"), 0, 0),
                                 QFileInfo(proposed).path()};
            return answer;
        });
        // Nothing selected: the hint to select a file first.
        w->SongList()->clearSelection();
        w->SaveSongFile();
        QCOMPARE(messages_, QStringList{QStringLiteral("Выделите нужный файл курсором и повторите.")});
        QVERIFY(asked.isEmpty());

        QTemporaryDir out;
        answer = out.filePath("copy.wav");
        w->SongList()->setCurrentIndex(w->SongList()->model()->index(1, 0));
        w->SaveSongFile();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.last().mid(0, 3), (QStringList{"Сохранить файл", "02 - Two.wav",
                                                      "Звуковые файлы (*.mp3 *.wma *.ogg *.wav *.ape *.flac)"}));
        QVERIFY(QFile::exists(answer));
        QCOMPARE(QFileInfo(answer).size(), QFileInfo(w->Songs().Lists().EntryAt(1)->Path).size());

        // From the favourites: the file's own name; a copy that fails is reported.
        QTest::mouseClick(w->Selectors()->AddAlbumButton, Qt::LeftButton);
        w->FavouritesPage()->View->SelectRow(2);
        answer = out.filePath("missing/folder/x.wav");
        messages_.clear();
        w->FavouritesPage()->SaveFileItem->trigger();
        QCOMPARE(asked.last().at(1), QStringLiteral("03 - Three.wav"));
        // ... in the folder the last song was saved in.
        QCOMPARE(asked.last().at(3), out.path());
        QCOMPARE(messages_.size(), 1);
        QVERIFY(messages_.first().contains(answer));
    }

    void cutTitlesShowTheirWholeTitleAsHint() {
        auto w = Open();
        // The album with the long file name is the second one.
        w->Songs().AlbumPicked(1);
        w->Songs().WaitForBuild();
        QTest::mouseClick(w->Selectors()->AddAlbumButton, Qt::LeftButton);
        w->Songs().AlbumPicked(0);
        w->Songs().WaitForBuild();
        QTest::mouseClick(w->Selectors()->AddAlbumButton, Qt::LeftButton);
        FavouritesView* view = w->FavouritesPage()->View;
        QCOMPARE(w->Favourites().EntryAtRow(0)->Title, QString(kLongTitle));
        view->viewport()->repaint();

        auto hintAt = [&](int row) { return view->HintAt(RowPoint(view, row)); };
        QCOMPARE(hintAt(0), QString(kLongTitle));
        QCOMPARE(hintAt(1), QString());
    }
};

QTEST_MAIN(FavouritesTabTest)
#include "favouritestab_qtest.moc"
