// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the offscreen platform: layout, width modes, language,
// settings across two runs, restore at the first activation only.
#include "app/ui/tunebrook.h"
#include "collection/ui/SelectorBar.h"
#include "collection/ui/TotalTimeLabel.h"
#include "controls/kvButton.h"
#include "controls/kvLevel.h"
#include "controls/kvSpectrum.h"
#include "playback/Equaliser.h"
#include "playback/PlaybackEngine.h"
#include "controls/kvLed.h"
#include "controls/kvRunningString.h"
#include "playback/ui/EqualiserPanel.h"
#include "playback/ui/PlayerPanel.h"

#include "AudioFixtures.h"
#include "TempDisc.h"
#include "collection/Collection.h"
#include "collection/ui/SongListView.h"
#include "playback/ui/TagInfo.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QDesktopServices>
#include <QMenu>
#include <QPushButton>
#include <QUrl>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace tb;

// Qt Test fixture in which each private slot is one case, run on its own TempDisc. Qt Test calls
// init before every case, so messages_ holds only what the current case raised. opened_ collects
// the URLs that QDesktopServices passes to openUrl while the file handler is set.
class MainWindowTest : public QObject {
    Q_OBJECT

    QStringList messages_;
    // Not cleared in init. The handler is registered only inside
    // helpAndBrowseOpenTheDiscsPageAndFolder and removed at its end, so that case starts from an
    // empty list and can check isEmpty before its first real open.
    QList<QUrl> opened_;

    // Builds a window over a new Session on the disc's folder and settings path. The restart cases
    // call this twice on one disc, so the second window reads whatever the first wrote when it
    // closed. The unique_ptr deletes the window when it goes out of scope.
    std::unique_ptr<TForm1> Open(const tbtest::TempDisc& disc) {
        return std::make_unique<TForm1>(std::make_unique<Session>(disc.Folder(), disc.SettingsPath()));
    }
    // Collects the tab captions in tab order, so a single QCOMPARE checks the whole set of
    // translated captions at once.
    static QStringList TabTexts(const TForm1& w) {
        QStringList texts;
        for (int i = 0; i < w.Tabs()->count(); ++i) texts << w.Tabs()->tabText(i);
        return texts;
    }

public slots:
    // A public slot so that setUrlHandler can invoke it by name. It records the URL instead of
    // launching anything, and the test compares the recorded list afterwards.
    void openUrl(const QUrl& url) { opened_ << url; }

private slots:
    // Every message text the window raises goes through the hook into messages_, so cases assert
    // on the exact list and its count.
    void init() {
        messages_.clear();
        TForm1::SetMessageHook([this](const QString& text) { messages_ << text; });
    }

    // Fresh disc with no Config.ini and no Sounds folder. It checks the built-in captions, the
    // fixed full width pinned at 820, the player at the origin at 259x139, and the performer box
    // geometry.
    void opensAsDesignedInTheBuiltInLanguage() {
        tbtest::TempDisc disc;
        auto w = Open(disc);
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Музыкальная коллекция"));
        QCOMPARE(TabTexts(*w), (QStringList{"Фото", "Тексты", "Информация об исполнителе", "Видео",
                                            "Визуализация", "Избранное"}));
        QCOMPARE(w->width(), TForm1::kFullWidth);
        QCOMPARE(TForm1::kFullWidth, 820);
        QCOMPARE(w->Player()->geometry(), QRect(0, 0, 259, 139));
        QCOMPARE(w->Selectors()->PerformerBox->geometry(), QRect(1, 2, 258, 20));
        QCOMPARE(w->StatusLine()->text(), QStringLiteral("Общее время звучания - 00:00:00"));
        // No music folder: only the two special items, and the layout warning once.
        QCOMPARE(w->Selectors()->PerformerBox->itemText(0), QStringLiteral("Весь диск"));
        // With no music folder the album box holds just one item.
        QCOMPARE(w->Selectors()->AlbumBox->count(), 1);
        // The layout warning is raised exactly once, with \r separating its lines as the window
        // emits them.
        QCOMPARE(messages_, QStringList{QStringLiteral(
            "ВНИМАНИЕ !!!\rВы неправильно заполнили папку Sounds.\rДля нормальной работы программы эту "
            "папку следует заполнить\rв следующем виде: Sounds\\Имя исполнителя\\Название альбома\\*.mp3. "
            "\rПример: Sounds\\The doors\\1971-L.A. Woman\\01- The Changeling.mp3")});

        // The language submenu: only the built-in entry, checked.
        const QList<QAction*> langs = w->LanguageMenuWidget()->actions();
        QCOMPARE(langs.size(), 1);
        QCOMPARE(langs.at(0)->text(), QStringLiteral("Русский (встроенный)"));
        QVERIFY(langs.at(0)->isChecked());

        // The first click switches to compact width and hides the tabs. The second click restores
        // the full width and visible tabs, so the toggle goes both ways.
        QTest::mouseClick(w->CompactToggle(), Qt::LeftButton);
        QCOMPARE(w->width(), TForm1::kCompactWidth);
        QVERIFY(!w->Tabs()->isVisible());
        QTest::mouseClick(w->CompactToggle(), Qt::LeftButton);
        QCOMPARE(w->width(), TForm1::kFullWidth);
        QVERIFY(w->Tabs()->isVisible());
    }

    // Two windows open on one disc. The first reads Config.ini and English.lng, switches language,
    // width mode, tab and volume, then closes. The second must come back with those values.
    void settingsAndLanguageSurviveARestart() {
        tbtest::TempDisc disc;
        // Video=0 hides the video tab. LanguageFile names the file in Languages that is active at
        // the first start.
        disc.WriteText("Config.ini",
                       "[Title]\nTitleText=Two Runs\n[TabView]\nVideo=0\n[Language]\nLanguageFile=English.lng\n");
        // English.lng carries ver=102 and raises no warning. Old.lng has no ver line, and choosing
        // it raises the old-version warning checked below.
        disc.WriteText("Languages/English.lng",
                       "ver=102\nPhotoPage=Photos\nTextsPage=Texts\nAboutArtPage=Artist\nVideoPage=Video\n"
                       "VisPage=Visuals\nFavorPage=Favourites\nTotalTime=Total time\nLangSubPum1=Russian (built in)\n");
        disc.WriteText("Languages/Old.lng", "PhotoPage=Old photos\n");
        // A folder in the expected Sounds\performer\album shape, so no layout warning is raised.
        // The single message counted later is then the language warning.
        disc.MakeFolder("Sounds/Performer/Album");
        {
            auto w = Open(disc);
            w->show();
            QCOMPARE(TabTexts(*w).first(), QStringLiteral("Photos"));
            QVERIFY(!w->Tabs()->isTabVisible(kTabVideo));
            QCOMPARE(w->StatusLine()->text(), QStringLiteral("Total time - 00:00:00"));
            // Choosing the old file warns once and still uses it.
            const QList<QAction*> langs = w->LanguageMenuWidget()->actions();
            // Three entries: the built-in one, whose caption comes from LangSubPum1 of the active
            // file, and then the two files. Index 2 is Old.lng, as the warning text confirms.
            QCOMPARE(langs.size(), 3);
            QCOMPARE(langs.at(0)->text(), QStringLiteral("Russian (built in)"));
            langs.at(2)->trigger();
            QCOMPARE(messages_.size(), 1);
            QVERIFY(messages_.first().startsWith("Вы используете старую версию файла локализации Old.lng, "));
            QCOMPARE(TabTexts(*w).first(), QStringLiteral("Old photos"));
            // A key the file lacks comes from the built-in table.
            QCOMPARE(TabTexts(*w).at(1), QStringLiteral("Тексты"));
            // Back to the built-in table.
            w->LanguageMenuWidget()->actions().at(0)->trigger();
            QCOMPARE(TabTexts(*w).first(), QStringLiteral("Фото"));
            QVERIFY(w->LanguageMenuWidget()->actions().at(0)->isChecked());

            // Compact mode, the favourites tab and volume 42 are set before close, so the second
            // window can be checked against each of them.
            QTest::mouseClick(w->CompactToggle(), Qt::LeftButton);
            w->Tabs()->setCurrentIndex(kTabFavourites);
            w->Player()->VolumeBar->setValue(42);
            w->close();
        }
        // messages_ is not cleared between the two windows. The size check of 1 at the end
        // therefore proves the restart raised no new warning.
        auto w = Open(disc);
        w->show();
        QCOMPARE(w->width(), TForm1::kCompactWidth);
        QVERIFY(w->IsCompact());
        QCOMPARE(w->Tabs()->currentIndex(), int(kTabFavourites));
        QCOMPARE(w->Player()->VolumeBar->value(), 42);
        // The last language chosen was the built-in table, so that comes back, not English.lng
        // from Config.ini.
        QCOMPARE(TabTexts(*w).first(), QStringLiteral("Фото"));  // "Internal" was stored
        QVERIFY(!w->Tabs()->isTabVisible(kTabVideo));
        QCOMPARE(messages_.size(), 1);
    }

    // The remembered names are written in lower case while the folders are Beta and B2, so restore
    // must match names ignoring case: "beta" selects Beta and "b2" selects B2.
    void selectorsListTheDiscAndRestoreTheRememberedNames() {
        tbtest::TempDisc disc;
        for (const char* f : {"Sounds/Beta/B1", "Sounds/Beta/B2", "Sounds/alpha/A1"}) disc.MakeFolder(f);
        {
            // Written into the store before any window exists, under the per-disc Options key, and
            // committed as one transaction.
            SettingsStore store(disc.SettingsPath());
            SettingsTransaction tx;
            const QString key = DiscLayout::SettingsKeyFor(kDefaultDiscTitle, "Options");
            tx.WriteInteger(key, "RestoreArtStat", 1);
            tx.WriteString(key, "ArtPos", "beta");
            tx.WriteString(key, "AlbPos", "b2");
            QVERIFY(store.Commit(tx));
        }
        auto w = Open(disc);
        QComboBox* performers = w->Selectors()->PerformerBox;
        QComboBox* albums = w->Selectors()->AlbumBox;
        // Two performer folders plus one special item. Index 0 turns out to be alpha, as the
        // stored ArtPos shows after close.
        QCOMPARE(performers->count(), 3);
        QCOMPARE(performers->currentText(), QStringLiteral("Beta"));
        QCOMPARE(albums->currentText(), QStringLiteral("B2"));
        // B1 and B2 come first, then the item for all of the performer's albums at index 2.
        QCOMPARE(albums->itemText(2), QStringLiteral("Все Альбомы Исполнителя"));
        QVERIFY(messages_.isEmpty());
        // Picking another performer lists its albums, with no restore.
        performers->setCurrentIndex(0);
        emit performers->activated(0);
        // alpha has one album, A1, so the count of 2 is A1 plus the all-albums item. Index 0 shows
        // that no remembered album was applied.
        QCOMPARE(albums->count(), 2);
        QCOMPARE(albums->currentIndex(), 0);
        w->close();
        // Closing writes the current performer back, and the stored value is the folder name
        // exactly as listed.
        SettingsStore after(disc.SettingsPath());
        QCOMPARE(after.ReadString(DiscLayout::SettingsKeyFor(kDefaultDiscTitle, "Options"), "ArtPos"),
                 std::optional<QString>("alpha"));
    }

    // Across a restart, the panel's open state, the value of band 3 and the on switch must all
    // persist.
    void equaliserPanelOpensFromThePlayerAndIsKept() {
        tbtest::TempDisc disc;
        disc.MakeFolder("Sounds/P/A");
        {
            SettingsStore store(disc.SettingsPath());
            SettingsTransaction tx;
            tx.WriteBool(DiscLayout::SettingsKeyFor(kDefaultDiscTitle, "Options"), "StatusEQ", true);
            QVERIFY(store.Commit(tx));
        }
        {
            auto w = Open(disc);
            w->show();
            QVERIFY(w->EqPanel()->isHidden());
            QTest::mouseClick(w->Player()->EqButton, Qt::LeftButton);
            QVERIFY(w->EqPanel()->isVisible());
            // Band 3 is set to 27 and the volume to 30 before the equaliser is switched on, so
            // that the volume can be compared afterwards.
            w->Eq().SetSliderValue(3, 27);
            w->Player()->VolumeBar->setValue(30);
            w->Eq().SetOn(true);  // switching shows the mode and leaves the rest of the player alone
            QCOMPARE(w->Player()->VolumeBar->value(), 30);
            w->close();
        }
        auto w = Open(disc);
        w->show();
        QVERIFY(w->EqPanel()->isVisible());
        QCOMPARE(w->Eq().Value(3), 27);
        QVERIFY(w->Eq().IsOn());
        // One click on the player's button hides the open panel, so the button toggles it.
        QTest::mouseClick(w->Player()->EqButton, Qt::LeftButton);
        QVERIFY(w->EqPanel()->isHidden());
    }

    // The equaliser panel takes the top of the song list's place: the
    // playing row stays in sight below it wherever it is in the list,
    // whether the panel opens while a song plays or a song starts under it.
    void playingRowStaysInSightBelowTheEqualiser() {
        // Forty copies of one 10-second tone, named with two zero-padded digits, so 7 becomes
        // 07.mp3.
        if (!tbtest::HaveFfmpeg()) QSKIP("ffmpeg is not installed");
        const QString song = tbtest::MakeTone("window_rows", "mp3", 10.0, 440);
        QVERIFY(!song.isEmpty());
        tbtest::TempDisc disc;
        disc.MakeFolder("Sounds/P/A");
        for (int i = 1; i <= 40; ++i)
            QVERIFY(QFile::copy(song, disc.Folder() + QStringLiteral("Sounds/P/A/%1.mp3").arg(i, 2, 10, QChar('0'))));
        auto w = Open(disc);
        w->show();
        // Rows are counted only after WaitForBuild returns.
        w->Songs().WaitForBuild();
        SongListView* list = w->SongList();
        QCOMPARE(list->model()->rowCount(), 40);
        const QRect listPlace = list->geometry();
        // A row counts as in sight when its rect is non-empty and lies fully inside the viewport
        // vertically. While the panel is visible, that rect, mapped to window coordinates, must
        // also not overlap the panel.
        auto rowInSight = [&](int row) {
            QTest::qWait(20);  // the list lays out its rows late
            const QRect r = list->visualRect(list->model()->index(row, 0));
            if (r.isEmpty() || r.top() < 0 || r.bottom() >= list->viewport()->height()) return false;
            const QRect onWindow(list->viewport()->mapTo(w.get(), r.topLeft()), r.size());
            return !w->EqPanel()->isVisible() || !w->EqPanel()->geometry().intersects(onWindow);
        };

        // Opened while a song plays.
        for (int row : {0, 30}) {
            w->Songs().RowDoubleClicked(row);
            QVERIFY(w->Engine().TickRunning());
            QVERIFY(rowInSight(row));
            QTest::mouseClick(w->Player()->EqButton, Qt::LeftButton);
            QVERIFY(w->EqPanel()->isVisible());
            QVERIFY2(rowInSight(row), qPrintable(QString::number(row)));
            QTest::mouseClick(w->Player()->EqButton, Qt::LeftButton);
            QCOMPARE(list->geometry(), listPlace);
        }
        // Songs started while it is open, at the top, far down and back up.
        QTest::mouseClick(w->Player()->EqButton, Qt::LeftButton);
        // With the panel open throughout, playback jumps to row 35 and then back up to row 2.
        for (int row : {0, 35, 2}) {
            w->Songs().RowDoubleClicked(row);
            QVERIFY2(rowInSight(row), qPrintable(QString::number(row)));
        }
        // A taller window: still below the panel, down to the status line.
        w->resize(w->width(), w->height() + 100);
        QVERIFY(rowInSight(2));
        QCOMPARE(list->geometry().bottom() + 1, w->StatusLine()->geometry().top());
        // Closed with its own button: the list has its place back.
        QTest::mouseClick(w->EqPanel()->CloseButton, Qt::LeftButton);
        QCOMPARE(list->geometry().top(), listPlace.top());
        QVERIFY(rowInSight(2));
    }

    // The meters stay hidden until playback starts. Clicks then cycle from the plain spectrum to
    // the segmented spectrum to the two level meters, and back to the plain spectrum. A last click
    // selects segments, and the stored SpectrumRect becomes 1.
    void aClickOnTheMetersCyclesTheirModes() {
        if (!tbtest::HaveFfmpeg()) QSKIP("ffmpeg is not installed");
        const QString song = tbtest::MakeTone("window_play", "mp3", 3.0, 440);
        QVERIFY(!song.isEmpty());
        tbtest::TempDisc disc;
        disc.MakeFolder("Sounds/P/A");
        QVERIFY(QFile::copy(song, disc.Folder() + "Sounds/P/A/01.mp3"));
        auto w = Open(disc);
        w->show();
        w->Songs().WaitForBuild();
        PlayerPanel* p = w->Player();
        QVERIFY(!p->kvSpectrum1->isVisible());  // the meters wait for a song
        QTest::mouseClick(p->PlayButton, Qt::LeftButton);
        QVERIFY(p->kvSpectrum1->isVisible());
        QVERIFY(!p->kvSpectrum1->ShowSegments());
        QTest::mouseClick(p->kvSpectrum1, Qt::LeftButton);
        QVERIFY(p->kvSpectrum1->ShowSegments());
        QTest::mouseClick(p->kvSpectrum1, Qt::LeftButton);
        QVERIFY(!p->kvSpectrum1->isVisible());
        QVERIFY(p->kvLevel1->isVisible() && p->kvLevel2->isVisible());
        QTest::mouseClick(p->kvLevel2, Qt::LeftButton);
        QVERIFY(p->kvSpectrum1->isVisible());
        QVERIFY(!p->kvSpectrum1->ShowSegments());
        QTest::mouseClick(p->kvSpectrum1, Qt::LeftButton);
        w->close();
        QCOMPARE(SettingsStore(disc.SettingsPath())
                     .ReadInteger(DiscLayout::SettingsKeyFor(kDefaultDiscTitle, "Options"), "SpectrumRect"),
                 std::optional<qint32>(1));
    }

    // Routes file-scheme opens to openUrl. Help does nothing while bin/help.htm is missing. Once
    // the file exists, Help opens it and Browse opens the disc folder, in that order.
    void helpAndBrowseOpenTheDiscsPageAndFolder() {
        QDesktopServices::setUrlHandler("file", this, "openUrl");
        tbtest::TempDisc disc;
        disc.MakeFolder("Sounds/P/A");
        auto w = Open(disc);
        w->show();
        QTest::mouseClick(w->Selectors()->HelpButton, Qt::LeftButton);
        QVERIFY(opened_.isEmpty());  // no help page on this disc: nothing happens
        disc.WriteText("bin/help.htm", "<p>Help</p>");
        QTest::mouseClick(w->Selectors()->HelpButton, Qt::LeftButton);
        QTest::mouseClick(w->Selectors()->BrowseButton, Qt::LeftButton);
        QCOMPARE(opened_, (QList<QUrl>{QUrl::fromLocalFile(disc.Folder() + "bin/help.htm"),
                                        QUrl::fromLocalFile(disc.Folder())}));
        // Removed so the handler does not outlive this case.
        QDesktopServices::unsetUrlHandler("file");
    }

    // LS and a skin file are stored beforehand. Choosing the built-in skin and closing must then
    // store an empty SkinFile.
    void builtInSkinIsRememberedAsNoSkinFile() {
        tbtest::TempDisc disc;
        disc.MakeFolder("Sounds/P/A");
        const QString key = DiscLayout::SettingsKeyFor(kDefaultDiscTitle, "Options");
        {
            SettingsStore store(disc.SettingsPath());
            SettingsTransaction tx;
            tx.WriteBool(key, "LS", true);
            tx.WriteString(key, "SkinFile", "Dark.skn");
            QVERIFY(store.Commit(tx));
        }
        auto w = Open(disc);
        QMenu* menu = w->MainMenu();
        QAction* skin = nullptr;
        // The skin submenu is found as a main-menu entry whose submenu has exactly two actions. If
        // several match, the last one wins.
        for (QAction* a : menu->actions())
            if (a->menu() && a->menu()->actions().size() == 2) skin = a;
        QVERIFY(skin);
        QVERIFY(!skin->menu()->actions().at(0)->isEnabled());  // loading skin files is never offered
        skin->menu()->actions().at(1)->trigger();
        w->close();
        QCOMPARE(SettingsStore(disc.SettingsPath()).ReadString(key, "SkinFile"), std::optional<QString>(""));
    }

    // One mp3 tagged with a title and an artist. ShowTrackInfo with no current index shows
    // nothing; after row 0 is made current, the dialog shows both tags.
    void trackInformationOfTheSelectedSong() {
        if (!tbtest::HaveFfmpeg()) QSKIP("ffmpeg is not installed");
        tbtest::ToneTags tags;
        tags.title = QStringLiteral("Тихая гавань");
        tags.artist = QStringLiteral("Band");
        const QString song = tbtest::MakeTone("window_trackinfo", "mp3", 1.0, 440, tags);
        QVERIFY(!song.isEmpty());
        tbtest::TempDisc disc;
        // The tone's bytes are copied into the disc. An empty QByteArray is written if the tone
        // cannot be opened.
        disc.Write("Sounds/Band/Album/01.mp3", [&] {
            QFile f(song);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }());
        auto w = Open(disc);
        w->show();
        w->Songs().WaitForBuild();
        // Lets any queued events run before the case acts on the built list.
        QCoreApplication::processEvents();
        w->ShowTrackInfo();  // nothing selected: nothing shown
        QVERIFY(!w->TrackInfoDialog()->isVisible());
        w->SongList()->setCurrentIndex(w->SongList()->model()->index(0, 0));
        w->ShowTrackInfo();
        QVERIFY(w->TrackInfoDialog()->isVisible());
        QCOMPARE(w->TrackInfoDialog()->SongEdit->text(), QStringLiteral("Тихая гавань"));
        QCOMPARE(w->TrackInfoDialog()->ArtistEdit->text(), QStringLiteral("Band"));
        w->TrackInfoDialog()->close();
    }

    // Play shows the format label, running string and play lamp. Pause toggles the engine's paused
    // state. Stop halts the tick, hides the format label and empties the LED text.
    void playButtonsDriveThePlayerDisplay() {
        if (!tbtest::HaveFfmpeg()) QSKIP("ffmpeg is not installed");
        const QString song = tbtest::MakeTone("window_play", "mp3", 3.0, 440);
        QVERIFY(!song.isEmpty());
        tbtest::TempDisc disc;
        disc.MakeFolder("Sounds/Band/Album");
        QVERIFY(QFile::copy(song, disc.Folder() + "Sounds/Band/Album/01 - Song.mp3"));
        auto w = Open(disc);
        w->show();
        w->Songs().WaitForBuild();
        QCoreApplication::processEvents();
        PlayerPanel* p = w->Player();
        QTest::mouseClick(p->PlayButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(w->Engine().IsPlaying());
        QVERIFY(p->FormatLabel->isVisible());
        QVERIFY(p->FormatLabel->text().endsWith(QStringLiteral("mp3")));
        QVERIFY(p->kvRunningString1->isVisible());
        QVERIFY(p->PlayLamp->isVisible());
        QVERIFY(!p->PauseLamp->isVisible());
        // Polls for up to 2000 ms, since the position bar's maximum may be set only after the
        // click has returned.
        QTRY_VERIFY_WITH_TIMEOUT(p->PositionBar->maximum() > 0, 2000);
        QTest::mouseClick(p->PauseButton, Qt::LeftButton);
        QVERIFY(w->Engine().Paused());
        QTest::mouseClick(p->PauseButton, Qt::LeftButton);
        QVERIFY(!w->Engine().Paused());
        QTest::mouseClick(p->StopButton, Qt::LeftButton);
        QVERIFY(!w->Engine().TickRunning());
        QVERIFY(!p->FormatLabel->isVisible());
        QCOMPARE(p->kvLed1->Text(), QString());
    }

    // Stored settings ask to resume row 2 at 75 seconds. The first WindowActivate loads these into
    // Core. A second activation after PlayRow becomes 5 must leave it at 5, proving the restore
    // runs once.
    void restoresThePreviousRunAtTheFirstActivationOnly() {
        tbtest::TempDisc disc;
        {
            SettingsStore store(disc.SettingsPath());
            SettingsTransaction tx;
            const QString key = DiscLayout::SettingsKeyFor(kDefaultDiscTitle, "Options");
            tx.WriteInteger(key, "RestorePlay", 1);
            tx.WriteInteger(key, "RestorePls", 0);
            tx.WriteInteger(key, "RestorePlayNum", 2);
            tx.WriteInteger(key, "RestorePlayPos", 75);
            QVERIFY(store.Commit(tx));
        }
        auto w = Open(disc);
        w->show();
        // sendEvent delivers the event synchronously, so Core's fields can be checked right after
        // the call.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(w.get(), &activate);
        QCOMPARE(w->Core().PlayRow, 2);
        QCOMPARE(w->Core().ResumeSeconds, 75);
        QVERIFY(w->Core().ResumePending);
        w->Core().PlayRow = 5;  // the user moved on
        QApplication::sendEvent(w.get(), &activate);
        QCOMPARE(w->Core().PlayRow, 5);
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_qtest.moc"
