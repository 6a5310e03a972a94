// SPDX-License-Identifier: GPL-3.0-or-later
// The player in the main window on the offscreen platform: image buttons and
// lamps, the meters, clicks on the bars, the title line's two places, track
// information from the display, the keys, and random order from the last run.
#include "app/ui/Pictures.h"
#include "app/ui/tunebrook.h"
#include "collection/Collection.h"
#include "collection/ui/SongListView.h"
#include "collection/ui/TotalTimeLabel.h"
#include "controls/kvButton.h"
#include "controls/kvLed.h"
#include "controls/kvLevel.h"
#include "controls/kvRunningString.h"
#include "controls/kvSpectrum.h"
#include "favourites/ui/FavouritesTab.h"
#include "media/ui/VisPanel.h"
#include "media/ui/VisTab.h"
#include "playback/PlaybackEngine.h"
#include "playback/ui/PlayerPanel.h"
#include "playback/ui/TagInfo.h"

#include "AudioFixtures.h"
#include "TempDisc.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QTest>

using namespace tb;

namespace {

const char* const kWidePerformer = "The Extraordinarily Long Named Orchestra";

// Three 8-second songs: the first two by a short-named performer, the third
// by one whose name does not fit beside the title line.
QString SongFile(int i) {
    tbtest::ToneTags tags;
    tags.title = QStringLiteral("Song %1").arg(i + 1);
    tags.artist = i == 2 ? QString::fromLatin1(kWidePerformer) : QStringLiteral("Band");
    return tbtest::MakeTone(QStringLiteral("player_window_%1").arg(i), "mp3", 8.0, 330 + 110 * i, tags);
}

// Counts the timer events that reach any object of the program while it
// lives, by the receiver's class (and its parent's).
class TimerEvents : public QObject {
public:
    TimerEvents() { QCoreApplication::instance()->installEventFilter(this); }
    ~TimerEvents() override { QCoreApplication::instance()->removeEventFilter(this); }
    int Total() const {
        int n = 0;
        for (int v : byReceiver_) n += v;
        return n;
    }
    QString Report() const {
        QStringList lines;
        for (auto it = byReceiver_.begin(); it != byReceiver_.end(); ++it)
            lines << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
        return lines.join(QStringLiteral(", "));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Timer) {
            QString who = QString::fromLatin1(o->metaObject()->className());
            if (o->parent()) who += QStringLiteral(" in ") + QString::fromLatin1(o->parent()->metaObject()->className());
            ++byReceiver_[who];
        }
        return false;
    }

private:
    QMap<QString, int> byReceiver_;
};

// The timer events of `ms` milliseconds of waiting.
int WakesWhileWaiting(int ms, QString* report) {
    TimerEvents events;
    QTest::qWait(ms);
    *report = events.Report();
    return events.Total();
}

// The middle of a widget's rectangle in the panel, `dy` pixels from its bottom.
QColor PixelAt(PlayerPanel* p, const QWidget* w, int dy) {
    const QImage img = p->grab().toImage();
    return img.pixelColor(w->geometry().center().x(), w->geometry().bottom() - dy);
}

}  // namespace

class PlayerWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<tbtest::TempDisc> disc_;

    std::unique_ptr<TForm1> Open(std::initializer_list<std::pair<const char*, int>> options = {}) {
        {
            SettingsStore store(disc_->SettingsPath());
            SettingsTransaction tx;
            for (const auto& [name, value] : options)
                tx.WriteInteger(DiscLayout::SettingsKeyFor(kDefaultDiscTitle, "Options"), name, value);
            if (!store.Commit(tx)) return nullptr;
        }
        auto w = std::make_unique<TForm1>(std::make_unique<Session>(disc_->Folder(), disc_->SettingsPath()));
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
        w->Songs().WaitForBuild();
        QCoreApplication::processEvents();
        return w;
    }

private slots:
    void initTestCase() { TForm1::SetMessageHook([](const QString&) {}); }

    void init() {
        if (!tbtest::HaveFfmpeg()) QSKIP("ffmpeg is not installed");
        disc_ = std::make_unique<tbtest::TempDisc>();
        disc_->MakeFolder("Sounds/Band/Album");
        for (int i = 0; i < 3; ++i) {
            const QString song = SongFile(i);
            QVERIFY(!song.isEmpty());
            QVERIFY(QFile::copy(song, disc_->Folder() + QStringLiteral("Sounds/Band/Album/%1.mp3").arg(i + 1)));
        }
    }

    void buttonsAreImageButtonsWithTipsAndLampsBehind() {
        auto w = Open();
        QVERIFY(w);
        PlayerPanel* p = w->Player();
        const QList<TkvButton*> transport{p->PrevButton, p->PlayButton, p->StopButton, p->PauseButton,
                                          p->NextButton};
        const int widths[] = {24, 26, 25, 24, 24};
        for (int i = 0; i < transport.size(); ++i)
            QCOMPARE(transport.at(i)->size(), QSize(widths[i], 19));
        for (TkvButton* b : {p->EqButton, p->LoopButton, p->RandomButton}) QCOMPARE(b->size(), QSize(17, 17));
        for (QWidget* b : std::initializer_list<QWidget*>{p->PrevButton, p->PlayButton, p->StopButton, p->PauseButton,
                                                          p->NextButton, p->EqButton, p->LoopButton, p->RandomButton,
                                                          p->MuteImage, p->VolumeBar, p->PositionBar, p->kvLed1})
            QVERIFY2(!b->toolTip().isEmpty(), b->metaObject()->className());

        // Nothing plays: lamps out, meters hidden.
        QVERIFY(!p->PlayLamp->isVisible() && !p->PauseLamp->isVisible());
        QVERIFY(!p->kvSpectrum1->isVisible() && !p->kvLevel1->isVisible());
        const QColor unlit = PixelAt(p, p->PlayButton, 3);

        QTest::mouseClick(p->PlayButton, Qt::LeftButton);
        QVERIFY(w->Engine().IsPlaying());
        QVERIFY(p->kvSpectrum1->isVisible());
        // The lime lamp shines through the Play button's lamp window.
        const QColor lit = PixelAt(p, p->PlayButton, 3);
        QVERIFY2(lit.green() > 200 && lit.red() < 80 && lit.blue() < 80, qPrintable(lit.name()));
        QVERIFY(lit != unlit);

        QTest::mouseClick(p->PauseButton, Qt::LeftButton);
        QVERIFY(!p->PlayLamp->isVisible());
        const QColor paused = PixelAt(p, p->PauseButton, 3);
        QVERIFY2(paused.green() > 200 && paused.blue() > 200 && paused.red() < 80, qPrintable(paused.name()));

        QTest::mouseClick(p->StopButton, Qt::LeftButton);
        QVERIFY(!p->PauseLamp->isVisible() && !p->kvSpectrum1->isVisible());

        // A mode button shows its mode with the other strip.
        const QImage plain = p->LoopButton->CurrentImage();
        QTest::mouseClick(p->LoopButton, Qt::LeftButton);
        QVERIFY(w->Engine().LoopOn());
        QCOMPARE(p->LoopButton->Image(), LoadPictureImage("loopPress").convertToFormat(QImage::Format_ARGB32_Premultiplied));
        QVERIFY(p->LoopButton->CurrentImage() != plain);
    }

    void storedMeterModeOfThreeShowsTheLevelMetersUntilAClick() {
        auto w = Open({{"SpectrumRect", 3}});
        QVERIFY(w);
        PlayerPanel* p = w->Player();
        QTest::mouseClick(p->PlayButton, Qt::LeftButton);
        QVERIFY(p->kvLevel1->isVisible() && p->kvLevel2->isVisible());
        QVERIFY(!p->kvSpectrum1->isVisible());
        QTest::mouseClick(p->kvLevel1, Qt::LeftButton);
        QCOMPARE(w->Core().Settings().SpectrumRect, 0);
        QVERIFY(p->kvSpectrum1->isVisible() && !p->kvSpectrum1->ShowSegments());
        QVERIFY(!p->kvLevel1->isVisible());
    }

    void aPressOnTheBarsJumpsThere() {
        auto w = Open();
        QVERIFY(w);
        PlayerPanel* p = w->Player();
        PlaybackEngine& e = w->Engine();
        QTest::mouseClick(p->PlayButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(p->PositionBar->maximum(), 8, 2000);

        // Position bar: the handle jumps under the pointer, the stream goes
        // there on release.
        const QPoint nearEnd(p->PositionBar->width() - 12, p->PositionBar->height() / 2);
        QTest::mousePress(p->PositionBar, Qt::LeftButton, {}, nearEnd);
        QVERIFY(e.PositionHeld());
        const int at = p->PositionBar->value();
        QVERIFY2(at >= 6, qPrintable(QString::number(at)));
        QTest::mouseRelease(p->PositionBar, Qt::LeftButton, {}, nearEnd);
        QVERIFY(!e.PositionHeld());
        QCOMPARE(e.Position(), at);

        // Volume bar: the volume follows at once, its read-out shows while
        // the bar is held, and the volume is kept for unmuting.
        const QPoint quarter(p->VolumeBar->width() / 4, p->VolumeBar->height() / 2);
        QTest::mousePress(p->VolumeBar, Qt::LeftButton, {}, quarter);
        const int v = p->VolumeBar->value();
        QVERIFY2(v > 5 && v < 50, qPrintable(QString::number(v)));
        QCOMPARE(e.Volume(), v);
        QVERIFY(p->VolumeLabel->isVisible());
        QCOMPARE(p->VolumeLabel->text(), QStringLiteral("Громкость - %1").arg(v));
        QTest::mouseRelease(p->VolumeBar, Qt::LeftButton, {}, quarter);
        QVERIFY(!p->VolumeLabel->isVisible());
        QCOMPARE(e.SavedVolume(), v);
    }

    void titleLineAndPerformerSitAsDesignedAndOpenTrackInfo() {
        auto w = Open();
        QVERIFY(w);
        PlayerPanel* p = w->Player();
        QTest::mouseClick(p->PlayButton, Qt::LeftButton);
        const int spectrumTop = p->kvSpectrum1->y();
        QCOMPARE(p->kvRunningString1->y(), spectrumTop - 17);
        QVERIFY(p->ArtistLabel->isVisible());
        QCOMPARE(p->ArtistLabel->text(), QStringLiteral("Band"));

        // A double click on the performer line: the playing song's information.
        QTest::mouseDClick(p->ArtistLabel, Qt::LeftButton);
        QVERIFY(w->TrackInfoDialog()->isVisible());
        QCOMPARE(w->TrackInfoDialog()->SongEdit->text(), QStringLiteral("Song 1"));
        w->TrackInfoDialog()->close();

        // A wide performer rides in the title line, which moves up.
        w->SongList()->setCurrentIndex(w->SongList()->model()->index(2, 0));
        QTest::keyClick(w.get(), Qt::Key_Return);
        QCOMPARE(w->Engine().PerformerLine(), QString::fromLatin1(kWidePerformer));
        QCOMPARE(p->kvRunningString1->y(), spectrumTop - 25);
        QVERIFY(!p->ArtistLabel->isVisible());
        QTest::mouseDClick(p->kvRunningString1, Qt::LeftButton);
        QVERIFY(w->TrackInfoDialog()->isVisible());
        QCOMPARE(w->TrackInfoDialog()->SongEdit->text(), QStringLiteral("Song 3"));
        w->TrackInfoDialog()->close();
    }

    void formatLineIsNeverClipped() {
        PlayerPanel panel;
        for (const QString& text : {QStringLiteral("186 Kbps-wma"), QStringLiteral("1411 Kbps-flac"),
                                    QStringLiteral("44100 Hz-wav")}) {
            panel.ShowFormat(text);
            const QFontMetrics fm(panel.FormatLabel->font());
            QVERIFY2(fm.horizontalAdvance(text) <= panel.FormatLabel->contentsRect().width(), qPrintable(text));
            QVERIFY2(fm.horizontalAdvance(text) <= PlayerPanel::kFormatWidth, qPrintable(text));
        }
    }

    void keysDriveThePlayer() {
        auto w = Open();
        QVERIFY(w);
        PlaybackEngine& e = w->Engine();
        QTest::keyClick(w.get(), Qt::Key_Space);  // nothing loaded: the album starts
        QVERIFY(e.TickRunning() && e.PlayLamp());
        QTest::keyClick(w.get(), Qt::Key_Space);
        QVERIFY(e.PauseLamp());
        QTest::keyClick(w.get(), Qt::Key_MediaPlay);
        QVERIFY(e.PlayLamp());
        QTest::keyClick(w.get(), Qt::Key_Right);
        QCOMPARE(e.Position(), 5);
        QTest::keyClick(w.get(), Qt::Key_Right);
        QCOMPARE(e.Position(), 8);  // held at the end of the song
        QTest::keyClick(w.get(), Qt::Key_Left);
        QTest::keyClick(w.get(), Qt::Key_Left);
        QCOMPARE(e.Position(), 0);
        QTest::keyClick(w.get(), Qt::Key_MediaNext);
        QCOMPARE(e.PlayingEntry().Title, w->Songs().Lists().Songs.at(1).Title);
        QTest::keyClick(w.get(), Qt::Key_MediaStop);
        QVERIFY(!e.TickRunning());
        QTest::keyClick(w.get(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!w->isVisible());
    }

    // The visualisation draws while music plays and waits while none does:
    // paused, stopped, or the list played out.
    void visualisationFollowsWhetherMusicPlays() {
        auto w = Open();
        QVERIFY(w);
        PlaybackEngine& e = w->Engine();
        PlayerPanel* p = w->Player();
        auto drawing = [&w] {
            const bool tab = w->VisPage()->Panel()->MusicPlaying();
            if (tab != w->VisPage()->FullScreenWindow()->Panel()->MusicPlaying()) qFatal("the panels disagree");
            return tab;
        };
        QVERIFY(!drawing());
        QTest::mouseClick(p->PlayButton, Qt::LeftButton);
        QVERIFY(drawing());
        QTest::mouseClick(p->PauseButton, Qt::LeftButton);
        QVERIFY(!drawing());
        QTest::mouseClick(p->PauseButton, Qt::LeftButton);
        QVERIFY(drawing());
        QTest::mouseClick(p->StopButton, Qt::LeftButton);
        QVERIFY(!drawing());

        // Paused, then another song: it plays (the pause flag waits for the
        // next press of Pause), so the visualisation draws it.
        QTest::mouseClick(p->PlayButton, Qt::LeftButton);
        QTest::mouseClick(p->PauseButton, Qt::LeftButton);
        QVERIFY(!drawing());
        e.StartPlaying(1);
        QVERIFY(e.Paused());
        QVERIFY(drawing());
        QTest::mouseClick(p->StopButton, Qt::LeftButton);
        QVERIFY(!drawing());

        // The last song, near its end: the list plays out.
        e.StartPlaying(2);
        QVERIFY(drawing());
        e.SeekPressed();
        e.SeekReleased(7);
        QTRY_VERIFY_WITH_TIMEOUT(!e.TickRunning(), 10000);
        QVERIFY(!drawing());
    }

    // Stopped, the window wakes for nothing: the meter feed, the
    // visualisation, the title line and the performer page's buttons all wait
    // while no music is heard (and the meters keep their last frame). Playing
    // starts the meter feed again; the list played out, everything waits again.
    void aStoppedWindowWakesForNothing() {
        auto w = Open();
        QVERIFY(w);
        PlaybackEngine& e = w->Engine();
        PlayerPanel* p = w->Player();
        QTest::qWait(300);   // what the start asked for once has come
        QString report;
        // Fired at 33 ms or 100 ms, the old timers came 15 to 45 times here.
        QVERIFY2(WakesWhileWaiting(1500, &report) <= 1, qPrintable(report));

        QTest::mouseClick(p->PlayButton, Qt::LeftButton);
        QVERIFY(e.MusicHeard());
        QVERIFY2(WakesWhileWaiting(500, &report) >= 5, qPrintable(report));   // meters and play tick
        QTest::mouseClick(p->StopButton, Qt::LeftButton);
        QVERIFY(!e.MusicHeard());
        QTest::qWait(300);
        QVERIFY2(WakesWhileWaiting(1500, &report) <= 1, qPrintable(report));

        // The last song, near its end: the list plays out.
        e.StartPlaying(2);
        e.SeekPressed();
        e.SeekReleased(7);
        QTRY_VERIFY_WITH_TIMEOUT(!e.TickRunning(), 10000);
        QVERIFY(!e.MusicHeard());
        QTest::qWait(300);
        QVERIFY2(WakesWhileWaiting(1500, &report) <= 1, qPrintable(report));
    }

    // The clock under the song list changes its text every second, and wakes
    // only for that.
    void theClockWakesOnceASecond() {
        auto w = Open({{"TimeOn", 1}});
        QVERIFY(w);
        const QString first = w->StatusLine()->text();
        QVERIFY2(first.contains(QLatin1Char(':')), qPrintable(first));
        QString report;
        const int wakes = WakesWhileWaiting(2500, &report);
        QVERIFY2(wakes >= 1 && wakes <= 4, qPrintable(report));
        QVERIFY(w->StatusLine()->text() != first);
    }

    void randomOrderOfTheLastRunShufflesTheFirstList() {
        auto w = Open({{"RndPlayOn", 1}});
        QVERIFY(w);
        const SongLists& lists = w->Songs().Lists();
        QVERIFY(lists.RandomOn);
        QCOMPARE(lists.SavedSongOrder.size(), 3);  // the list's own order, kept for switching off
        QCOMPARE(w->Player()->RandomButton->Image(),
                 LoadPictureImage("randomPress").convertToFormat(QImage::Format_ARGB32_Premultiplied));
        QTest::mouseClick(w->Player()->RandomButton, Qt::LeftButton);
        QVERIFY(!lists.RandomOn);
        QCOMPARE(w->Core().Settings().RndPlayOn, 0);
    }
};

QTEST_MAIN(PlayerWindowTest)
#include "player_qtest.moc"
