// SPDX-License-Identifier: GPL-3.0-or-later
// A start without a disc: the start page, the recent discs, the discs on
// mounted drives, and changing discs in a running program.
#include "app/DiscVolumes.h"
#include "app/RecentDiscs.h"
#include "app/ui/DiscWindows.h"
#include "app/ui/StartPage.h"
#include "app/ui/tunebrook.h"
#include "collection/Collection.h"
#include "collection/ui/SelectorBar.h"
#include "playback/PlaybackEngine.h"
#include "settings/SettingsStore.h"

#include "AudioFixtures.h"
#include "TempDisc.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tb;

namespace {

// Volumes a test mounts and unmounts by hand.
class TestVolumes : public VolumeSource {
public:
    // roots is public so a test can clear it and emit Changed itself, which is how
    // aVolumeThatAppearsIsListedWithItsDiscs unmounts a drive.
    QStringList roots;
    QStringList Roots() const override { return roots; }
    // The root is appended before Changed is emitted, so a listener that calls Roots on the signal
    // already sees it.
    void Mount(const QString& root) {
        roots.append(root);
        emit Changed();
    }
};

// A disc with one real song, its own title and settings file.
struct SongDisc {
    tbtest::TempDisc disc;
    QString song;
    // Track 02 is a 20-second tone at hz, and track 01 is a 2-second 330 Hz tone. Because hz is
    // part of the tone's name, two discs built with different hz get different files.
    explicit SongDisc(const QString& title, int hz) {
        disc.WriteText("Config.ini", "[Title]\nTitleText=" + title + "\n");
        disc.MakeFolder("Sounds/Band/Album");
        song = disc.Folder() + "Sounds/Band/Album/02 - Two.mp3";
        QFile::copy(tbtest::MakeTone("startpage_" + QString::number(hz), "mp3", 20.0, hz), song);
        QFile::copy(tbtest::MakeTone("startpage_short", "mp3", 2.0, 330), disc.Folder() + "Sounds/Band/Album/01 - One.mp3");
    }
    // TempDisc::Folder ends in a separator, as the concatenations above show. absolutePath drops
    // it, giving the form the recent list and DiscChosen report.
    QString Folder() const { return QDir(disc.Folder()).absolutePath(); }
};

// Paths are read from kPathRole, because an item's text shows the disc's title rather than its
// folder.
QStringList PathsOf(const QListWidget* list) {
    QStringList paths;
    for (int i = 0; i < list->count(); ++i) paths << list->item(i)->data(StartPage::kPathRole).toString();
    return paths;
}

}  // namespace

class StartPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    QString settings_;
    QStringList messages_;

    // DiscWindows builds each main window through this factory, so every window the test opens
    // uses settings_.
    std::unique_ptr<DiscWindows> MakeWindows(RecentDiscs& recent, VolumeSource& volumes) {
        auto windows = std::make_unique<DiscWindows>(recent, volumes);
        // Every disc of a test shares one settings file of the test's own.
        windows->SetWindowFactory([this](const QString& folder) {
            return std::make_unique<TForm1>(std::make_unique<Session>(folder, settings_));
        });
        return windows;
    }

private slots:
    void init() {
        // The settings file is named after the test function, so a volume or layout saved by one
        // test is never read by another.
        settings_ = home_.filePath(QStringLiteral("settings-%1.json").arg(QTest::currentTestFunction()));
        messages_.clear();
        // Both hooks collect messages instead of showing them, so a test can require that no
        // warning appeared.
        TForm1::SetMessageHook([this](const QString& text) { messages_ << text; });
        DiscWindows::SetMessageHook([this](const QString& text) { messages_ << text; });
    }

    void aFolderThatIsNoDiscKeepsTheStartPageWithAPlainMessage() {
        tbtest::TempDisc plain;
        plain.Write("Album/01.mp3", "not really");
        RecentDiscs recent(home_.filePath("recent1.json"));
        TestVolumes volumes;
        auto windows = MakeWindows(recent, volumes);
        windows->ShowStartPage();
        // A music folder and a song inside it both lack Config.ini. Each is refused, and the
        // page's message must name the given path, Config.ini and disc-authoring.md.
        for (const QString& given : {plain.Folder() + "Album", plain.Folder() + "Album/01.mp3"}) {
            QCOMPARE(windows->Open(given), DiscWindows::Outcome::StartPage);
            QVERIFY(!windows->Window());
            QVERIFY(windows->Page()->isVisible());
            QVERIFY(windows->Page()->Message().contains(given));
            QVERIFY(windows->Page()->Message().contains("Config.ini"));
            QVERIFY(windows->Page()->Message().contains("disc-authoring.md"));
        }
        // A refused folder is never added to the recent discs.
        QVERIFY(recent.Entries().isEmpty());
        QVERIFY(messages_.isEmpty());  // no warning about music folders

        // Closing the page (Ctrl+Q, as in the main window) ends the program.
        QSignalSpy closed(windows.get(), &DiscWindows::AllClosed);
        // The key click is only delivered once the page is the active window, so the test waits
        // for that first.
        QApplication::setActiveWindow(windows->Page());
        QVERIFY(QTest::qWaitForWindowActive(windows->Page()));
        QTest::keyClick(windows->Page(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(closed.size(), 1);
    }

    void aRecentDiscThatHasGoneIsGreyedAndRemovable() {
        tbtest::TempDisc here;
        here.WriteText("Config.ini", "[Title]\nTitleText=Here\n");
        RecentDiscs recent(home_.filePath("recent2.json"));
        // This folder is never created, so the page must mark its entry as missing.
        const QString gone = home_.filePath("gone-disc");
        QCOMPARE(recent.Add(gone, "Gone"), QString());
        QCOMPARE(recent.Add(here.Folder(), "Here"), QString());
        TestVolumes volumes;
        StartPage page(recent, volumes);
        QListWidget* list = page.RecentList();
        // "here" was added last, so it comes first.
        QCOMPARE(PathsOf(list), (QStringList{QDir(here.Folder()).absolutePath(), gone}));
        QVERIFY(!list->item(0)->data(StartPage::kMissingRole).toBool());
        QVERIFY(list->item(1)->data(StartPage::kMissingRole).toBool());
        // Greyed out here means a foreground colour that differs from a present disc's.
        QVERIFY(list->item(1)->foreground().color() != list->item(0)->foreground().color());
        QVERIFY(list->item(1)->text().contains("Gone"));

        list->setCurrentRow(1);
        QVERIFY(page.RemoveButton()->isEnabled());
        // Removing the entry updates both the list widget and the file behind recent.
        QTest::mouseClick(page.RemoveButton(), Qt::LeftButton);
        QCOMPARE(PathsOf(list), QStringList{QDir(here.Folder()).absolutePath()});
        QCOMPARE(recent.Entries().size(), 1);  // gone from the file too

        QSignalSpy chosen(&page, &StartPage::DiscChosen);
        // Activating an item has to emit DiscChosen with that item's path.
        emit list->itemActivated(list->item(0));
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QDir(here.Folder()).absolutePath());
    }

    void aVolumeThatAppearsIsListedWithItsDiscs() {
        QTemporaryDir drive;
        // The drive layout is "Music Disc" with a lowercase config.ini, a hidden folder holding
        // Config.ini, and Config.ini two levels down under Photos. Only "Music Disc" may be
        // listed.
        QDir(drive.path()).mkpath("Music Disc/Sounds");
        QFile ini(drive.filePath("Music Disc/config.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Title]\nTitleText=On the stick\n");
        ini.close();
        QDir(drive.path()).mkpath(".hidden");
        QFile::copy(drive.filePath("Music Disc/config.ini"), drive.filePath(".hidden/Config.ini"));
        QDir(drive.path()).mkpath("Photos/Deeper");
        QFile::copy(drive.filePath("Music Disc/config.ini"), drive.filePath("Photos/Deeper/Config.ini"));

        RecentDiscs recent(home_.filePath("recent3.json"));
        TestVolumes volumes;
        StartPage page(recent, volumes);
        QSignalSpy listed(&page, &StartPage::VolumesListed);
        // VolumesListed arrives after construction even when there are no volumes, so the test
        // waits for it before counting.
        QVERIFY(listed.wait(5000));
        QCOMPARE(page.VolumeList()->count(), 0);

        volumes.Mount(drive.path());
        QVERIFY(listed.wait(5000));
        // One level down only, hidden folders skipped.
        QCOMPARE(PathsOf(page.VolumeList()), QStringList{drive.filePath("Music Disc")});
        // The item text starts with the disc's title followed by a line break.
        QVERIFY(page.VolumeList()->item(0)->text().startsWith("On the stick\n"));

        // Clearing roots and emitting Changed by hand acts as unmounting the drive.
        volumes.roots.clear();
        emit volumes.Changed();
        QVERIFY(listed.wait(5000));
        QCOMPARE(page.VolumeList()->count(), 0);
    }

    void aDroppedFolderOrFileIsChosen() {
        RecentDiscs recent(home_.filePath("recent4.json"));
        TestVolumes volumes;
        StartPage page(recent, volumes);
        QSignalSpy chosen(&page, &StartPage::DiscChosen);
        QMimeData data;
        // The web URL is passed over. The local file's path is chosen exactly as given, not turned
        // into its disc folder.
        data.setUrls({QUrl("https://example.org/x"), QUrl::fromLocalFile("/some/disc/Sounds/a.mp3")});
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The call goes through QObject, whose event is public, and still reaches the page's own
        // handler.
        static_cast<QObject&>(page).event(&drop);  // straight to the page, as a drag ends on it
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QString("/some/disc/Sounds/a.mp3"));
    }

    // From the start page to a disc, then to another disc from the main menu
    // while the first one plays; each disc keeps its own settings.
    void discsOpenFromThePageAndFromTheMenu() {
        // The songs are tones made by MakeTone, so this test is skipped when ffmpeg is missing.
        if (!tbtest::HaveFfmpeg()) QSKIP("ffmpeg is not installed");
        SongDisc first("First Disc", 440), second("Second Disc", 660);
        RecentDiscs recent(home_.filePath("recent5.json"));
        TestVolumes volumes;
        auto windows = MakeWindows(recent, volumes);
        windows->ShowStartPage();
        QPointer<StartPage> page = windows->Page();

        // The choice is handled later, so the window and the page's removal are waited for with
        // QTRY.
        emit page->DiscChosen(first.Folder());  // queued
        QTRY_VERIFY(windows->Window());
        TForm1* w = windows->Window();
        QTRY_VERIFY(page.isNull());  // the page went away
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QString("First Disc"));
        w->Songs().WaitForBuild();
        // Row 1 is track 02, the 20-second tone, so it is still playing when the menu is opened.
        w->Songs().RowDoubleClicked(1);
        QTRY_VERIFY(w->Engine().IsPlaying());
        // This volume is what the settings store must hold for the first disc at the end.
        w->Engine().SetVolume(40);

        // The main menu lists the other discs opened before.
        QCOMPARE(recent.Add(second.Folder(), "Second Disc"), QString());
        // Re-adding the first disc puts it back in front. The menu leaves out the disc that is
        // already open, so only "Second Disc" is listed.
        recent.Add(first.Folder(), "First Disc");
        // Emitting aboutToShow fills the menu without having to pop it up.
        emit w->MainMenu()->aboutToShow();
        const QList<QAction*> entries = w->RecentDiscsMenu()->actions();
        QCOMPARE(entries.size(), 1);
        QVERIFY(entries.at(0)->text().contains("Second Disc"));

        QPointer<TForm1> old = w;
        // Switching discs closes the old window. The new one starts silent, and its disc becomes
        // the newest recent entry.
        entries.at(0)->trigger();
        QTRY_VERIFY(old.isNull());
        QVERIFY(windows->Window());
        QCOMPARE(windows->Window()->windowTitle(), QString("Second Disc"));
        QVERIFY(!windows->Window()->Engine().IsPlaying());
        QCOMPARE(recent.Entries().first().path, second.Folder());
        windows->Window()->close();

        // Both discs' settings are in the store: the first one's volume as it was left.
        SettingsStore store(settings_);
        // 40 is the value set while the first disc was playing, and -1 makes a missing key fail
        // the comparison.
        QCOMPARE(store.ReadInteger(DiscLayout::SettingsKeyFor("First Disc", "Options"), "VolumeLevel").value_or(-1), 40);
        QVERIFY(store.ReadInteger(DiscLayout::SettingsKeyFor("Second Disc", "Options"), "VolumeLevel").has_value());
        QVERIFY(messages_.isEmpty());
    }

    void aSongGivenOpensItsDiscAndPlaysIt() {
        if (!tbtest::HaveFfmpeg()) QSKIP("ffmpeg is not installed");
        SongDisc disc("Song Disc", 550);
        // An album listed before the song's own.
        disc.disc.MakeFolder("Sounds/Band/Aardvark");
        QVERIFY(QFile::copy(tbtest::MakeTone("startpage_short", "mp3", 2.0, 330),
                            disc.disc.Folder() + "Sounds/Band/Aardvark/01 - Other.mp3"));
        RecentDiscs recent(home_.filePath("recent6.json"));
        TestVolumes volumes;
        auto windows = MakeWindows(recent, volumes);
        // Given a song file, Open finds its disc, opens it, and plays that song.
        QCOMPARE(windows->Open(disc.song), DiscWindows::Outcome::Opened);
        TForm1* w = windows->Window();
        QTRY_VERIFY_WITH_TIMEOUT(w->Engine().IsPlaying(), 10000);
        // In song order, 01 - One is row 0 and 02 - Two is row 1.
        QCOMPARE(w->Core().PlayRow, 1);
        QCOMPARE(w->Selectors()->PerformerBox->currentText(), QString("Band"));
        QCOMPARE(w->Selectors()->AlbumBox->currentText(), QString("Album"));
        QCOMPARE(w->Songs().Lists().Songs.at(w->Songs().Lists().SongOrder.at(1).Index).Path,
                 QDir(disc.disc.Folder()).filePath("Sounds/Band/Album/02 - Two.mp3"));
        w->close();
    }
};

// QTEST_MAIN creates the application and runs every private slot, calling init before each test.
QTEST_MAIN(StartPageTest)
#include "startpage_qtest.moc"
