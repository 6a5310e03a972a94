// SPDX-License-Identifier: GPL-3.0-or-later
// The Photos tab and the full-screen viewer in the main window on the
// offscreen platform: pictures following the selection with the fall-back to
// covers, files that are not pictures, previous and next, the slide show and
// its lamps, thumbnails on demand, the strip panel, full screen with its keys,
// caption and hand-back, and the picture actions (colour, save, print,
// wallpaper).
#include "app/ui/tunebrook.h"
#include "collection/Collection.h"
#include "controls/kvColor.h"
#include "media/PhotoAlbum.h"
#include "media/PictureDecoding.h"
#include "media/Wallpaper.h"
#include "media/ui/FullScreenViewer.h"
#include "media/ui/PhotosTab.h"
#include "media/ui/PictureView.h"
#include "media/ui/ThumbnailStrip.h"
#include "playback/PlaybackEngine.h"
#include "settings/SettingsStore.h"

#include "TempDisc.h"
#include "picture_fixtures.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QProcess>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tb;

namespace {

// Every picture defaults to 800 x 600, which later checks rely on: (400, 300) is the centre of
// 1.jpg, and the print test fits 800 x 600 to its page.
QByteArray Encoded(QColor colour, const char* format, QSize size = {800, 600}) {
    return tbtest::EncodedPicture(size, format, colour);
}

// JPEG gives red back as #fe0000.
bool Red(QColor c) { return c.red() > 240 && c.green() < 16 && c.blue() < 16; }

// Records every file it is asked to apply into the caller's list and returns the success it was
// built with, so a test can check which path reached the desktop and trigger the failure message
// without changing the real desktop.
class FakeDesktop : public DesktopWallpaper {
public:
    explicit FakeDesktop(QStringList* files, bool works) : files_(files), works_(works) {}
    bool Apply(const QString& file, WallpaperStyle) override {
        *files_ << file;
        return works_;
    }

private:
    // Not owned: the list must outlive the fake, which holds for the local `applied` in
    // backgroundSaveAndWallpaper because it is declared before the fake is handed to the window.
    QStringList* files_;
    bool works_;
};

}  // namespace

// One object runs every test, so data_ (the XDG_DATA_HOME used for wallpaper copies) is shared by
// all tests, while init gives each test a fresh disc and an empty message list.
class PhotosTest : public QObject {
    Q_OBJECT

    QTemporaryDir data_;
    // XDG_DATA_HOME from before the tests, put back in cleanupTestCase.
    QByteArray oldData_;
    // Every text passed to the message hook; cleared in init, so the counts in
    // backgroundSaveAndWallpaper start from zero.
    QStringList messages_;
    std::unique_ptr<tbtest::TempDisc> disc_;

    // Performers: Alpha (4 photos, one not a picture; covers for one album),
    // Beta (covers only), Gamma (nothing).
    std::unique_ptr<TForm1> Open() {
        // Each call builds a new Session on the test disc folder and settings file, so settings
        // written by an earlier window are read back here.
        auto w = std::make_unique<TForm1>(std::make_unique<Session>(disc_->Folder(), disc_->SettingsPath()));
        w->show();
        w->Tabs()->setCurrentIndex(kTabPhotos);
        // A zero wait runs the pending events, so the tab's first load has started before the
        // caller checks anything.
        QTest::qWait(0);
        return w;
    }
    // Pictures decode asynchronously; this waits up to 5 s and returns false on timeout, so
    // callers wrap it in QVERIFY.
    static bool WaitReady(PhotoAlbum& a) { return QTest::qWaitFor([&] { return a.CurrentReady(); }, 5000); }
    // Gives -1 for an unknown name, and PerformerPicked receives that value unchanged.
    static int PerformerRow(TForm1& w, const QString& name) { return w.Songs().Performers().Items.indexOf(name); }

private slots:
    void initTestCase() { oldData_ = qgetenv("XDG_DATA_HOME"); }
    void init() {
        qputenv("XDG_DATA_HOME", data_.path().toLocal8Bit());
        messages_.clear();
        // The hook captures this; cleanupTestCase removes it.
        TForm1::SetMessageHook([this](const QString& text) { messages_ << text; });
        // A new disc per test keeps files written by one test, such as the Delta folders, out of
        // the others.
        disc_ = std::make_unique<tbtest::TempDisc>();
        for (const char* album : {"Sounds/Alpha/2001 - One", "Sounds/Alpha/2002 - Two", "Sounds/Beta/2003 - Three",
                                  "Sounds/Gamma/2004 - Four"})
            disc_->MakeFolder(album);
        // Alpha lists four files: red 800 x 600, green 300 x 600 (tall), blue, and a text file
        // named .jpg. Upper- and mixed-case extensions are still listed, and notes.txt is not, so
        // Count is 4.
        disc_->Write("Pictures/Alpha/1.jpg", Encoded(Qt::red, "JPEG"));
        disc_->Write("Pictures/Alpha/2.PNG", Encoded(Qt::green, "PNG", {300, 600}));
        disc_->Write("Pictures/Alpha/3.Bmp", Encoded(Qt::blue, "BMP"));
        disc_->Write("Pictures/Alpha/4 not a picture.jpg", "text, not a picture");
        disc_->Write("Pictures/Alpha/notes.txt", "not listed");
        // Only the first Alpha album has a cover; AlbumPicked(1) relies on "2002 - Two" having
        // none.
        disc_->Write("Covers/Alpha/2001 - One/front.png", Encoded(Qt::yellow, "PNG"));
        // Beta has no photos but two covers, which gives the fall-back its count of 2.
        disc_->Write("Covers/Beta/2003 - Three/a.jpg", Encoded(Qt::cyan, "JPEG"));
        disc_->Write("Covers/Beta/2003 - Three/b.jpeg", Encoded(Qt::magenta, "JPEG"));
    }
    // The save-name lambdas capture locals of one test, so the hook is cleared before they go out
    // of scope.
    void cleanup() { TForm1::SetSaveNameHook({}); }
    void cleanupTestCase() {
        qputenv("XDG_DATA_HOME", oldData_);
        TForm1::SetMessageHook({});
    }

    void picturesFollowTheSelectionWithFallBack() {
        // The window opens on Alpha, with its four listed photos.
        auto w = Open();
        PhotoAlbum& album = w->Photos();
        PhotosTab* tab = w->PhotosPage();
        QCOMPARE(album.Count(), 4);
        QVERIFY(WaitReady(album));
        QVERIFY(Red(tab->View->Image().pixelColor(400, 300)));
        // Index 0 of the selector is photos and 1 is covers, as the checks below show.
        QCOMPARE(tab->ViewTypeBox->currentIndex(), 0);
        QVERIFY(tab->NextButton->isEnabled());
        // Thumbnails are off by default: the note and its button show.
        QVERIFY(tab->LoadThumbsButton->isVisible());
        QCOMPARE(tab->Strip->count(), 0);

        // No photos: the covers of the selected album, and the selector says so.
        w->Songs().PerformerPicked(PerformerRow(*w, "Beta"));
        QCOMPARE(album.Source(), PictureSource::Covers);
        QCOMPARE(tab->ViewTypeBox->currentIndex(), 1);
        QCOMPARE(album.Count(), 2);
        // Neither: back on photos, the placeholder, the controls off.
        w->Songs().PerformerPicked(PerformerRow(*w, "Gamma"));
        QCOMPARE(album.Source(), PictureSource::Photos);
        QCOMPARE(album.Count(), 0);
        QVERIFY(tab->View->ShowsPlaceholder());
        // With nothing to show, every control is off except the source selector.
        for (QWidget* c : {(QWidget*)tab->PrevButton, (QWidget*)tab->NextButton, (QWidget*)tab->StartButton,
                           (QWidget*)tab->PauseButton, (QWidget*)tab->IntervalField, (QWidget*)tab->ColourButton,
                           (QWidget*)tab->View})
            QVERIFY(!c->isEnabled());
        QVERIFY(tab->ViewTypeBox->isEnabled());

        // Covers chosen by the user follow the album selector.
        w->Songs().PerformerPicked(PerformerRow(*w, "Alpha"));
        QCOMPARE(album.Count(), 4);
        tab->ViewTypeBox->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, so the test emits it to act as a user's choice.
        emit tab->ViewTypeBox->activated(1);
        QCOMPARE(album.Pictures(), QStringList{disc_->Folder() + "Covers/Alpha/2001 - One/front.png"});
        w->Songs().AlbumPicked(1);  // "2002 - Two" has no covers: the photos again
        QCOMPARE(album.Source(), PictureSource::Photos);
        QCOMPARE(album.Count(), 4);
    }

    void previousNextAndAFileThatIsNotAPicture() {
        auto w = Open();
        PhotoAlbum& album = w->Photos();
        PhotosTab* tab = w->PhotosPage();
        QVERIFY(WaitReady(album));
        // Wraps from index 0 to 3, the text file that is not a picture.
        QTest::mouseClick(tab->PrevButton, Qt::LeftButton);  // from the first: the last
        QCOMPARE(album.Current(), 3);
        QVERIFY(WaitReady(album));
        // A file that fails to decode gives a null image, yet the view draws the broken look and
        // not the empty placeholder.
        QVERIFY(tab->View->Image().isNull());
        QVERIFY(!tab->View->ShowsPlaceholder());  // drawn as the broken picture
        QTest::mouseClick(tab->NextButton, Qt::LeftButton);  // from the last: the first
        QCOMPARE(album.Current(), 0);
        QVERIFY(WaitReady(album));
        QVERIFY(Red(tab->View->Image().pixelColor(1, 1)));
        // A change while a transition runs ends that one at once.
        QVERIFY(tab->View->Animating());
        QTest::mouseClick(tab->NextButton, Qt::LeftButton);
        QVERIFY(WaitReady(album));
        QCOMPARE(tab->View->Image().size(), QSize(300, 600));
    }

    // Tiny files declaring huge pictures: each is shown as a broken picture
    // and gets the error thumbnail, and nothing is decoded at their size.
    void picturesDeclaringHugeSizesAreBroken() {
        // Delta is written before Open so the window lists it. Each file is only a few bytes but
        // declares a size the decoder refuses.
        disc_->MakeFolder("Sounds/Delta/2005 - Five");
        disc_->Write("Pictures/Delta/1.jpg", tbtest::DeclaredJpeg({20000, 20000}, true));
        disc_->Write("Pictures/Delta/2.png", tbtest::EncodedPicture({1000000, 1}, "PNG"));
        disc_->Write("Pictures/Delta/3.png", tbtest::EncodedPicture({40000, 10}, "PNG"));
        auto w = Open();
        PhotoAlbum& album = w->Photos();
        w->Songs().PerformerPicked(PerformerRow(*w, "Delta"));
        QCOMPARE(album.Count(), 3);
        // Thumbnails are turned on so that error thumbnails are produced for all three.
        QTest::mouseClick(w->PhotosPage()->LoadThumbsButton, Qt::LeftButton);
        for (int i = 0; i < 3; ++i) {
            album.Select(i);
            QVERIFY(WaitReady(album));
            QVERIFY(album.CurrentImage().isNull());
        }
        // Thumbnails arrive asynchronously, so this waits until each one equals the error
        // thumbnail.
        QVERIFY(QTest::qWaitFor([&] {
            for (const QImage& t : album.Thumbnails())
                if (t != ErrorThumbnail()) return false;
            return true;
        }));
    }

    void slideShowRunsOnItsTimerAndKeepsGoingOnOnePicture() {
        auto w = Open();
        PhotoAlbum& album = w->Photos();
        PhotosTab* tab = w->PhotosPage();
        QCOMPARE(tab->IntervalField->value(), 3);
        // The default is 3 s; at 1 s the first advance is due well within the 2.5 s wait below.
        tab->IntervalField->setValue(1);
        QVERIFY(!tab->RunningLamp->isVisible() && !tab->PausedLamp->isVisible());
        QTest::mouseClick(tab->PauseButton, Qt::LeftButton);  // never started: nothing
        QVERIFY(!tab->PausedLamp->isVisible());
        // Each lamp big enough to be seen, beside the buttons, and saying what it shows.
        auto lampSeen = [tab](QLabel* lamp, const QString& hint) {
            QVERIFY(lamp->isVisible());
            QVERIFY2(lamp->width() >= 12 && lamp->height() >= 12,
                     qPrintable(QStringLiteral("%1x%2").arg(lamp->width()).arg(lamp->height())));
            const QRect place(lamp->mapTo(tab, QPoint()), lamp->size());
            QVERIFY(tab->rect().contains(place));
            for (QWidget* b : {static_cast<QWidget*>(tab->StartButton), static_cast<QWidget*>(tab->PauseButton)})
                QVERIFY(!QRect(b->mapTo(tab, QPoint()), b->size()).intersects(place));
            QCOMPARE(lamp->toolTip(), hint);
        };
        QTest::mouseClick(tab->StartButton, Qt::LeftButton);
        lampSeen(tab->RunningLamp, QStringLiteral("Слайд-шоу идёт"));
        QTRY_COMPARE_WITH_TIMEOUT(album.Current(), 1, 2500);
        QTest::mouseClick(tab->PauseButton, Qt::LeftButton);
        QVERIFY(tab->PausedLamp->isVisible() && !tab->RunningLamp->isVisible());
        lampSeen(tab->PausedLamp, QStringLiteral("Слайд-шоу приостановлено"));
        // 1.3 s is more than one 1 s interval, so an unchanged index shows the pause holds.
        QTest::qWait(1300);
        QCOMPARE(album.Current(), 1);
        // A second Pause resumes the show, so the running lamp is lit again.
        QTest::mouseClick(tab->PauseButton, Qt::LeftButton);
        QVERIFY(tab->RunningLamp->isVisible());

        // A performer with one picture: the show keeps running on it.
        album.ChooseSource(PictureSource::Covers);
        QCOMPARE(album.Count(), 1);
        QVERIFY(album.Show().Running());
        QTest::qWait(1300);
        QCOMPARE(album.Current(), 0);
        // None: the show stops and the lamps go out.
        w->Songs().PerformerPicked(PerformerRow(*w, "Gamma"));
        QVERIFY(!album.Show().Running());
        QVERIFY(!tab->RunningLamp->isVisible() && !tab->PausedLamp->isVisible());
    }

    void thumbnailsOnDemandAndTheStripPanel() {
        auto w = Open();
        PhotoAlbum& album = w->Photos();
        PhotosTab* tab = w->PhotosPage();
        // The strip stays disabled until thumbnails are loaded.
        QVERIFY(!tab->Strip->isEnabled());
        QTest::mouseClick(tab->LoadThumbsButton, Qt::LeftButton);
        QVERIFY(!tab->LoadThumbsButton->isVisible());
        QVERIFY(tab->Strip->isEnabled());
        QCOMPARE(tab->Strip->count(), 4);
        QVERIFY(QTest::qWaitFor([&] {
            for (const QImage& t : album.Thumbnails())
                if (t.isNull()) return false;
            return true;
        }));
        // (32, 24) is the centre of a 64 x 48 thumbnail.
        QVERIFY(Red(album.Thumbnails().at(0).pixelColor(32, 24)));
        // The 300 x 600 picture scaled to height 48 is 24 wide, centred at x 20 to 44, so column 3
        // is black.
        QCOMPARE(album.Thumbnails().at(1).pixelColor(3, 24), QColor(Qt::black));  // tall: black sides
        QCOMPARE(tab->Strip->iconSize(), QSize(64, 48));
        QCOMPARE(tab->Strip->gridSize().width(), 78);
        const QRect item2 = tab->Strip->visualItemRect(tab->Strip->item(2));
        // The rect is in viewport coordinates, so the click goes to the viewport; the album
        // follows it, and the strip's current row follows the album.
        QTest::mouseClick(tab->Strip->viewport(), Qt::LeftButton, {}, item2.center());
        QCOMPARE(album.Current(), 2);
        QCOMPARE(tab->Strip->currentRow(), 2);
        // The next load hides them again ("LoadThumb" is off).
        w->Songs().PerformerPicked(PerformerRow(*w, "Beta"));
        QCOMPARE(tab->Strip->count(), 0);
        QVERIFY(tab->LoadThumbsButton->isVisible());

        // The strip panel folds away and the view takes the room.
        const int viewHeight = tab->View->height();
        QTest::mouseClick(tab->StripToggle, Qt::LeftButton);
        QVERIFY(!tab->StripPanel->isVisible());
        QTRY_VERIFY(tab->View->height() > viewHeight);
        QCOMPARE(w->Core().Settings().ShowThumbPanel, 0);
    }

    void fullScreenKeysCaptionAndHandBack() {
        auto w = Open();
        PhotoAlbum& album = w->Photos();
        PhotosTab* tab = w->PhotosPage();
        TForm4* fs = w->FullScreenPhotos();
        QVERIFY(WaitReady(album));
        // 12 s matches no interval item, so none is checked.
        tab->IntervalField->setValue(12);
        QTest::mouseDClick(tab->View, Qt::LeftButton);
        QVERIFY(fs->IsOpen());
        QVERIFY(fs->isVisible());
        QCOMPARE(fs->geometry(), w->screen()->geometry());
        for (QAction* a : fs->IntervalItems) QVERIFY(!a->isChecked());  // 12 s has no item
        QCOMPARE(fs->SlideShowItem->text(), QStringLiteral("Запустить слайд-шоу"));
        QCOMPARE(fs->IntervalItems.at(2)->text(), QStringLiteral("3 сек."));

        // Space advances from 0 to 1; full screen shows the tall picture, while the tab keeps the
        // red one until full screen closes.
        QTest::keyClick(fs, Qt::Key_Space);
        QCOMPARE(album.Current(), 1);
        QVERIFY(WaitReady(album));
        QCOMPARE(fs->View->Image().size(), QSize(300, 600));
        QVERIFY(!tab->View->Image().isNull());
        QVERIFY(Red(tab->View->Image().pixelColor(1, 1)));  // the tab waits
        // PageDown and Right each step forward (1, 2, 3); Left and PageUp step back to 1.
        QTest::keyClick(fs, Qt::Key_PageDown);
        QTest::keyClick(fs, Qt::Key_Right);
        QCOMPARE(album.Current(), 3);
        QTest::keyClick(fs, Qt::Key_Left);
        QTest::keyClick(fs, Qt::Key_PageUp);
        QCOMPARE(album.Current(), 1);
        QVERIFY(WaitReady(album));

        // An interval item sets the tab's field; the slide-show item flips.
        fs->IntervalItems.at(4)->trigger();
        QCOMPARE(tab->IntervalField->value(), 5);
        // The first trigger starts the show; the second pauses it, which lights the paused lamp on
        // the tab.
        fs->SlideShowItem->trigger();
        QVERIFY(album.Show().Running());
        QCOMPARE(fs->SlideShowItem->text(), QStringLiteral("Остановить слайд-шоу"));
        fs->SlideShowItem->trigger();
        QVERIFY(tab->PausedLamp->isVisible());

        // The caption of a starting song shows for three ticks.
        emit w->Engine().CaptionRequested(QStringLiteral("Alpha - Song"));
        QVERIFY(fs->Caption->isVisible());
        QCOMPARE(fs->Caption->text(), QStringLiteral("Alpha - Song"));
        QVERIFY(fs->CaptionTimer().isActive());
        QCOMPARE(fs->CaptionTimer().interval(), 2000);
        fs->CaptionTick();
        fs->CaptionTick();
        QVERIFY(fs->Caption->isVisible());
        fs->CaptionTick();
        QVERIFY(!fs->Caption->isVisible());
        QVERIFY(!fs->CaptionTimer().isActive());

        // The bottom strip shows while the pointer is in the lowest 90 pixels.
        QTest::mouseMove(fs->View, QPoint(50, fs->height() - 20));
        QTRY_VERIFY(fs->StripPanel->isVisible());
        QTest::mouseMove(fs->View, QPoint(50, fs->height() / 2));
        QTRY_VERIFY(!fs->StripPanel->isVisible());

        // Escape closes and the tab shows the picture full screen ended on.
        QTest::keyClick(fs, Qt::Key_Escape);
        QVERIFY(!fs->IsOpen());
        QCOMPARE(tab->View->Image().size(), QSize(300, 600));
        QVERIFY(!tab->View->Animating());

        // One picture: Space changes nothing; an empty list opens nothing.
        album.ChooseSource(PictureSource::Covers);
        QVERIFY(WaitReady(album));
        // With a single cover, Space leaves the index at 0; CloseItem closes, and with Gamma's
        // empty list Open does not open.
        fs->Open(w.get());
        QTest::keyClick(fs, Qt::Key_Space);
        QCOMPARE(album.Current(), 0);
        fs->CloseItem->trigger();
        QVERIFY(!fs->IsOpen());
        w->Songs().PerformerPicked(PerformerRow(*w, "Gamma"));
        fs->Open(w.get());
        QVERIFY(!fs->IsOpen());
    }

    void backgroundSaveAndWallpaper() {
        auto w = Open();
        PhotoAlbum& album = w->Photos();
        QVERIFY(WaitReady(album));
        // Stored with red in the low byte: 0x20, 0x40 and 0x60 give 0x604020.
        w->ChangePictureBackground(QColor(0x20, 0x40, 0x60));
        QCOMPARE(w->PhotosPage()->View->Background(), QColor(0x20, 0x40, 0x60));
        SettingsStore stored(disc_->SettingsPath());
        QCOMPARE(stored.ReadInteger(w->Core().Layout().ColorKey(), "BCPicture").value_or(-1), 0x604020);

        QTemporaryDir out;
        QString proposed;
        // Picks the copy only when the filter offers *.jpeg, and returns an empty name (no save)
        // otherwise. The .png name makes the copy PNG even though the source is JPEG.
        TForm1::SetSaveNameHook([&](const QString&, const QString& p, const QString& filter) {
            proposed = p;
            return filter.contains("*.jpeg") ? out.filePath("copy.png") : QString();
        });
        w->SaveShownPicture();
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("1.jpg"));
        QCOMPARE(QImageReader(out.filePath("copy.png")).format(), QByteArray("png"));
        // Printing to a file offers the picture's name, in the folder the
        // picture was just saved in.
        QString offered;
        // The print dialog is modal, so trigger blocks; the timer fires inside the dialog's event
        // loop every 50 ms, reads its file name field and rejects it. A missing field yields a
        // marker text, so the compare fails with a readable value.
        QTimer printDialogWatch;
        connect(&printDialogWatch, &QTimer::timeout, this, [&] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                offered = name ? name->text() : QStringLiteral("<no file name field>");
                dialog->reject();
            }
        });
        printDialogWatch.start(50);
        w->PhotosPage()->PrintItem->trigger();
        printDialogWatch.stop();
        // The folder comes from the save just made and the name from the picture: 1.jpg gives
        // 1.pdf.
        QCOMPARE(offered, out.filePath("1.pdf"));
        // The folder does not exist, so the save fails and exactly one message is shown.
        TForm1::SetSaveNameHook([&](const QString&, const QString&, const QString&) {
            return out.filePath("missing/copy.png");
        });
        w->SaveShownPicture();
        QCOMPARE(messages_.size(), 1);

        QStringList applied;
        w->SetDesktopWallpaper(std::make_unique<FakeDesktop>(&applied, true));
        w->SetPictureWallpaper(WallpaperStyle::Stretch);
        // The copy goes to the per-test-case data folder as a PNG named after the picture; a
        // desktop that accepts it adds no message.
        const QString copy = data_.filePath("Tunebrook/1.png");
        QCOMPARE(applied, QStringList{copy});
        QVERIFY(QFile::exists(copy));
        QCOMPARE(messages_.size(), 1);
        w->SetDesktopWallpaper(std::make_unique<FakeDesktop>(&applied, false));
        w->SetPictureWallpaper(WallpaperStyle::Tile);
        QCOMPARE(messages_.size(), 2);  // no desktop took it: said so
    }

    void printFitsThePictureToThePage() {
        // pdftoppm turns the PDF into pixels; without it the test is skipped.
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) QSKIP("pdftoppm is not installed");
        auto w = Open();
        PhotoAlbum& album = w->Photos();
        QVERIFY(WaitReady(album));
        QTemporaryDir out;
        // 800 x 600 red on a page of 4800 x 6600 pixels: 4800 x 3600 at the top left.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.filePath("page.pdf"));
        printer.setResolution(600);
        printer.setPageLayout(QPageLayout(QPageSize(QSizeF(8, 11), QPageSize::Inch), QPageLayout::Portrait, QMarginsF()));
        QCOMPARE(printer.pageRect(QPrinter::DevicePixel).size().toSize(), QSize(4800, 6600));
        w->PrintShownPicture(printer);
        // At 30 dpi the page becomes 240 x 330, and the picture 240 x 180.
        QCOMPARE(QProcess::execute("pdftoppm", {"-r", "30", "-png", "-singlefile", out.filePath("page.pdf"),
                                                out.filePath("page")}),
                 0);
        const QImage page(out.filePath("page.png"));
        QCOMPARE(page.size(), QSize(240, 330));
        QRect red;
        // red is the union of all strongly red pixels; the checks allow one pixel either way for
        // edge blending.
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (page.pixelColor(x, y).red() > 200 && page.pixelColor(x, y).green() < 60) red |= QRect(x, y, 1, 1);
        QVERIFY2(qAbs(red.left()) <= 1 && qAbs(red.top()) <= 1, qPrintable(QString::number(red.left())));
        QVERIFY2(qAbs(red.width() - 240) <= 1 && qAbs(red.height() - 180) <= 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(red.width()).arg(red.height())));
    }
};

QTEST_MAIN(PhotosTest)
#include "photos_qtest.moc"
