// SPDX-License-Identifier: GPL-3.0-or-later
// Synced lyrics in the Texts tab of the main window on the offscreen
// platform: the lit line follows a playing song (and a seek, a pause), it is
// drawn in the playing colour, nothing repaints while the line stays, a
// click on a line seeks there (not when switched off), the view returns
// after the user scrolled away, and lyrics inside a song file show when it
// has no text file.
#include "app/ui/tunebrook.h"
#include "collection/Collection.h"
#include "collection/ui/SongListView.h"
#include "media/ui/LyricsView.h"
#include "media/ui/TextView.h"
#include "media/ui/TextsTab.h"
#include "playback/PlaybackEngine.h"
#include "settings/SettingsStore.h"

#include "AudioFixtures.h"
#include "TempDisc.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tb;

namespace {

// The lyrics of the first song: a line every 0.6 s, the last one long.
const char* const kLrc =
    "[ar:Singer]\n[00:00.00]Zero\n[00:00.60]One\n[00:01.20]Two\n[00:01.80]Three\n[00:02.40]Four\n"
    "[00:03.00]Five\n[00:03.60]Six\n[00:04.20]Seven\n[00:04.80]Eight\n";

// True when the view shows a pixel near `colour` within `rect`.
bool HasColour(LyricsView* view, const QRect& rect, const QColor& colour) {
    const QImage image = view->viewport()->grab().toImage();
    for (int y = std::max(rect.top(), 0); y <= std::min(rect.bottom(), image.height() - 1); ++y)
        for (int x = std::max(rect.left(), 0); x <= std::min(rect.right(), image.width() - 1); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40 &&
                qAbs(c.blue() - colour.blue()) < 40)
                return true;
        }
    return false;
}

}  // namespace

class LyricsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<tbtest::TempDisc> disc_;

    std::unique_ptr<TForm1> Open() {
        auto w = std::make_unique<TForm1>(std::make_unique<Session>(disc_->Folder(), disc_->SettingsPath()));
        w->resize(900, 640);
        w->show();
        w->Songs().WaitForBuild();
        w->Tabs()->setCurrentIndex(kTabTexts);
        return w;
    }

private slots:
    void initTestCase() {
        if (!tbtest::HaveFfmpeg()) QSKIP("ffmpeg is not installed");
    }
    void init() {
        disc_ = std::make_unique<tbtest::TempDisc>();
        disc_->MakeFolder("Sounds/Singer/Album");
        const QString tone = tbtest::MakeTone("lyrics-tab", "wav", 8.0, 330);
        QVERIFY(!tone.isEmpty());
        QVERIFY(QFile::copy(tone, disc_->Folder() + "Sounds/Singer/Album/01 - Synced.wav"));
        QVERIFY(QFile::copy(tone, disc_->Folder() + "Sounds/Singer/Album/03 - Plain.wav"));
        disc_->Write("Texts/Singer/Album/01 - Synced.lrc", kLrc);
        disc_->Write("Texts/Singer/Album/03 - Plain.txt", "just words");
        QVERIFY(tbtest::RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=d=3", "-metadata",
                                              "lyrics=[00:00.00]Inside one\n[00:01.00]Inside two",
                                              disc_->Folder() + "Sounds/Singer/Album/02 - Inside.mp3"}));
    }

    void litLineFollowsThePlayingSongAndAClickSeeks() {
        auto w = Open();
        TextsTab* tab = w->TextsPage();
        LyricsView* lyrics = tab->Lyrics;
        // The first row's .lrc is shown before anything plays: nothing lit.
        QVERIFY(tab->ShowingSynced());
        QVERIFY(lyrics->isVisible());
        QCOMPARE(lyrics->Current().Line, -1);
        // What is copied, saved and printed: the plain lines.
        QCOMPARE(tab->Document()->toPlainText(), QStringLiteral("Zero\nOne\nTwo\nThree\nFour\nFive\nSix\nSeven\nEight"));

        w->Songs().RowDoubleClicked(0);
        PlaybackEngine& engine = w->Engine();
        QTRY_VERIFY_WITH_TIMEOUT(engine.IsPlaying(), 5000);
        // The line follows the position: each line is lit in turn.
        QTRY_COMPARE_WITH_TIMEOUT(lyrics->Current().Line, 1, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(lyrics->Current().Line, 2, 3000);
        const double at = engine.ElapsedSeconds();
        QVERIFY2(at >= 1.1 && at < 1.9, qPrintable(QString::number(at)));
        // Drawn in the playing colour (the options' play colour), centred
        // once the scroll settles.
        QTRY_VERIFY_WITH_TIMEOUT(!lyrics->Scrolling(), 2000);
        const QRect sung = lyrics->LineRect(lyrics->Current().Line);
        QVERIFY(qAbs(sung.center().y() - lyrics->viewport()->height() / 2) <= sung.height());
        const QColor playing(Qt::red);  // PlayColor 0x0000FF is BGR red
        QVERIFY(HasColour(lyrics, sung, playing));
        QVERIFY(!HasColour(lyrics, lyrics->LineRect(lyrics->Current().Line + 1), playing));

        // Paused: the line stays and nothing repaints.
        engine.TogglePause();
        QVERIFY(engine.Paused());
        const int line = lyrics->Current().Line;
        QTRY_VERIFY_WITH_TIMEOUT(!lyrics->Scrolling(), 2000);
        QTest::qWait(300);  // a position sent just before the pause may still arrive
        const int paints = lyrics->Paints();
        QTest::qWait(500);
        QCOMPARE(lyrics->Current().Line, line);
        QCOMPARE(lyrics->Paints(), paints);
        engine.TogglePause();

        // A click on "Seven" (4.2 s) moves the song there.
        QTest::mouseClick(lyrics->viewport(), Qt::LeftButton, {}, lyrics->LineRect(7).center());
        QTRY_COMPARE_WITH_TIMEOUT(lyrics->Current().Line, 7, 2000);
        QVERIFY2(engine.ElapsedSeconds() >= 4.2 && engine.ElapsedSeconds() < 4.8,
                 qPrintable(QString::number(engine.ElapsedSeconds())));
        // Playing on within one line ("Eight", 4.8 s to the end): the play
        // ticks go on, nothing repaints.
        engine.SeekWithinTrack(4.9);
        QCOMPARE(lyrics->Current().Line, 8);
        QTRY_VERIFY_WITH_TIMEOUT(!lyrics->Scrolling(), 2000);
        const int steady = lyrics->Paints();
        QTest::qWait(600);
        QVERIFY(engine.IsPlaying() && !engine.Paused());
        QCOMPARE(lyrics->Current().Line, 8);
        QCOMPARE(lyrics->Paints(), steady);
        // A seek back by the position bar: the line follows at once.
        engine.SeekPressed();
        engine.SeekReleased(1);
        QCOMPARE(lyrics->Current().Line, 1);

        // Switched off in the text menu: a click leaves the song alone, and
        // the choice is stored with the settings.
        tab->ClickSeekItem->trigger();
        QVERIFY(!lyrics->ClickSeeks());
        QTest::mouseClick(lyrics->viewport(), Qt::LeftButton, {}, lyrics->LineRect(8).center());
        QTest::qWait(300);
        QVERIFY(lyrics->Current().Line < 8);
        QCOMPARE(SettingsStore(disc_->SettingsPath())
                     .ReadBool(w->Core().Layout().OptionsKey(), QStringLiteral("LyricsClickSeek")),
                 std::optional<bool>(false));
        tab->ClickSeekItem->trigger();
        QVERIFY(lyrics->ClickSeeks());

        // Scrolled away by the user: the view stays there until a double
        // click brings the sung line back.
        QTRY_VERIFY_WITH_TIMEOUT(!lyrics->Scrolling(), 2000);
        lyrics->verticalScrollBar()->setValue(lyrics->verticalScrollBar()->maximum());
        QVERIFY(lyrics->ScrolledAway());
        QTest::qWait(300);
        QCOMPARE(lyrics->verticalScrollBar()->value(), lyrics->verticalScrollBar()->maximum());
        QTest::mouseDClick(lyrics->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!lyrics->ScrolledAway());
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(lyrics->LineRect(lyrics->Current().Line).center().y() -
                                      lyrics->viewport()->height() / 2) <= lyrics->LineRect(0).height(),
                                 2000);
        engine.StopPlay();
    }

    void lyricsInsideTheSongAndPlainTexts() {
        auto w = Open();
        TextsTab* tab = w->TextsPage();
        auto press = [&](int row) {
            QListView* list = w->SongList();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(row, 0)).center() + QPoint(30, 0));
        };
        // No text file: the lyrics inside the MP3 file, synced.
        press(1);
        QTRY_VERIFY_WITH_TIMEOUT(tab->ShowingSynced(), 5000);
        QCOMPARE(tab->Document()->toPlainText(), QStringLiteral("Inside one\nInside two"));
        QVERIFY(tab->Lyrics->isVisible());
        // A .txt: the text view as before.
        press(2);
        QTRY_COMPARE_WITH_TIMEOUT(tab->View->toPlainText(), QStringLiteral("just words"), 3000);
        QVERIFY(!tab->ShowingSynced());
        QVERIFY(tab->View->isVisible());
        QVERIFY(!tab->Lyrics->isVisible());
        // Back to the .lrc.
        press(0);
        QVERIFY(tab->ShowingSynced());
        QVERIFY(tab->Lyrics->isVisible());

        // Saved as LRC: ".lrc" added, the stamps and tags kept.
        QTemporaryDir out;
        QString proposed;
        TForm1::SetSaveNameHook([&](const QString&, const QString& p, const QString&) {
            proposed = p;
            return out.filePath("saved");
        });
        tab->SaveItem->trigger();
        TForm1::SetSaveNameHook({});
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("01 - Synced"));
        QFile saved(out.filePath("saved.lrc"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const LrcText back = ReadLrc(saved.readAll());
        QCOMPARE(back.Tag("ar"), QStringLiteral("Singer"));
        QCOMPARE(back.PlainText(), tab->ShownLyrics().PlainText());
        QCOMPARE(back.Lines.at(8).TimeMs, 4800);

        // Printed: the whole text, plain.
        const QString pdf = out.filePath("lyrics.pdf");
        SetPrintDialogHook([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        tab->PrintItem->trigger();
        SetPrintDialogHook({});
        QByteArray text;
        if (!tbtest::RunProgram("pdftotext", {pdf, "-"}, &text)) QSKIP("pdftotext is not installed");
        QVERIFY2(QString::fromUtf8(text).simplified().startsWith("Zero One Two Three Four Five Six Seven Eight"),
                 text.constData());  // then the page number
    }

    // A CUE track's lyrics count from the track's INDEX 01, not from the
    // start of the image: lit at the track's own times, and a click seeks
    // within the track.
    void cueTrackOnItsOwnScale() {
        disc_ = std::make_unique<tbtest::TempDisc>();
        disc_->MakeFolder("Sounds/Singer/Image");
        const QString image = tbtest::MakeTone("lyrics-image", "wav", 12.0, 440);
        QVERIFY(!image.isEmpty());
        QVERIFY(QFile::copy(image, disc_->Folder() + "Sounds/Singer/Image/Image.wav"));
        disc_->Write("Sounds/Singer/Image/Image.cue",
                     "FILE \"Image.wav\" WAVE\n"
                     "  TRACK 01 AUDIO\n    TITLE \"First\"\n    INDEX 01 00:00:00\n"
                     "  TRACK 02 AUDIO\n    TITLE \"Second\"\n    INDEX 01 00:04:00\n");
        disc_->Write("Texts/Singer/Image/Second.lrc", "[00:00.00]A\n[00:02.50]B\n[00:05.00]C\n");
        auto w = Open();
        LyricsView* lyrics = w->TextsPage()->Lyrics;
        PlaybackEngine& engine = w->Engine();
        w->Songs().RowDoubleClicked(1);
        QTRY_VERIFY_WITH_TIMEOUT(engine.IsPlaying(), 5000);
        QVERIFY(w->TextsPage()->ShowingSynced());
        // 4 s into the image, 0 s into the track: "A", not "B".
        QTRY_COMPARE_WITH_TIMEOUT(lyrics->Current().Line, 0, 2000);
        QVERIFY(engine.ElapsedSeconds() < 2.0);
        // A click on "C" goes to 5 s of the track (9 s of the image).
        QTRY_VERIFY_WITH_TIMEOUT(!lyrics->Scrolling(), 2000);
        QTest::mouseClick(lyrics->viewport(), Qt::LeftButton, {}, lyrics->LineRect(2).center());
        QTRY_COMPARE_WITH_TIMEOUT(lyrics->Current().Line, 2, 2000);
        QVERIFY2(engine.ElapsedSeconds() >= 5.0 && engine.ElapsedSeconds() < 6.0,
                 qPrintable(QString::number(engine.ElapsedSeconds())));
        engine.StopPlay();
    }
};

QTEST_MAIN(LyricsTest)
#include "lyrics_qtest.moc"
