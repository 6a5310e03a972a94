// SPDX-License-Identifier: GPL-3.0-or-later
// The Video tab on the offscreen platform, over a recording player: the title
// display's decorations, check marks, double click and drag in the list, the
// keys and double click of the video window, full screen, mute and the
// unplayable clip's message.
#include "controls/kvColor.h"
#include "controls/kvRunningString.h"
#include "i18n/BuiltinLanguage.h"
#include "media/VideoList.h"
#include "media/ui/VideoTab.h"
#include "playback/ui/PlayerPanel.h"
#include "settings/UserSettings.h"

#include "TempDisc.h"
#include "fake_video_player.h"

#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QTest>
#include <QToolButton>

using namespace tb;

namespace {

QPoint RowPoint(QListView* view, int row) {
    // The centre of the row's rectangle, moved 30 px to the right.
    return view->visualRect(view->model()->index(row, 0)).center() + QPoint(30, 0);
}

}  // namespace

class VideoTabTest : public QObject {
    Q_OBJECT

    tbtest::TempDisc disc_;
    // Player, list and window are rebuilt by init and released by cleanup, so no test sees
    // another's state.
    std::unique_ptr<tbtest::FakeVideoPlayer> player_;
    std::unique_ptr<VideoList> list_;
    std::unique_ptr<QWidget> window_;
    VideoTab* tab_ = nullptr;
    // Counts how often the main window's own Space shortcut fires.
    int windowSpace_ = 0;

private slots:
    // Qt Test runs this before each test function, with three one-byte clips in the performer's
    // folder.
    void init() {
        for (const char* name : {"First clip.mp4", "Second clip.webm", "Third clip.mkv"})
            disc_.Write(QStringLiteral("video/P/") + QLatin1String(name), "x");
        player_ = std::make_unique<tbtest::FakeVideoPlayer>();
        list_ = std::make_unique<VideoList>(*player_);
        // The main window's own Space shortcut must not see the video window's keys.
        window_ = std::make_unique<QWidget>();
        windowSpace_ = 0;
        // The shortcut belongs to the outer window, so a Space that reaches it would be counted by
        // windowSpace_.
        connect(new QShortcut(QKeySequence(Qt::Key_Space), window_.get()), &QShortcut::activated, this,
                [this] { ++windowSpace_; });
        tab_ = new VideoTab(*list_, new QWidget, window_.get());
        tab_->ApplySettings(UserSettings{});
        // The built-in language table supplies the texts that the full screen and failure checks
        // compare with.
        tab_->ApplyLanguage(BuiltinLanguageTable());
        window_->resize(551, 500);
        tab_->resize(551, 500);
        window_->show();
        // Mouse and key events are sent only once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        list_->ScanVideos(disc_.Folder() + QStringLiteral("video/P"));
    }
    void cleanup() {
        // The window goes first because it holds the tab, which refers to the list; the list goes
        // before the player it drives.
        window_.reset();
        list_.reset();
        player_.reset();
    }

    void titleIsDecoratedOnlyWhenItScrolls() {
        TkvRunningString line;
        line.resize(161, 18);
        // The short title fits in 161 px, so it is shown bare and does not scroll.
        ShowVideoTitle(&line, QStringLiteral("Short"));
        QCOMPARE(line.Text1(), QString());
        QCOMPARE(line.Text2(), QStringLiteral("Short"));
        QCOMPARE(line.Text4(), QString());
        QVERIFY(!line.IsScrolling());
        const QString longTitle = QStringLiteral("A clip title far too long for the title display of the tab");
        ShowVideoTitle(&line, longTitle);
        // A title too long to fit scrolls and gets an ornament on each side.
        QCOMPARE(line.Text1(), QStringLiteral("   .:: "));
        QCOMPARE(line.Text2(), longTitle);
        QCOMPARE(line.Text4(), QStringLiteral(" ::.   "));
        QVERIFY(line.IsScrolling());
    }

    void listPlaysOnDoubleClickAndTogglesMarks() {
        QListView* view = tab_->List;
        // A click at x = 5 on a row's line toggles its check mark, so row 1 becomes disabled.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, RowPoint(view, 1).y()));
        QVERIFY(!list_->EntryAt(1)->Enabled);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowPoint(view, 0));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, RowPoint(view, 0));
        QCOMPARE(player_->Loaded, QStringList{"First clip"});
        QVERIFY(tab_->PlayLamp->isVisible());
        QVERIFY(!tab_->PauseLamp->isVisible());
        QVERIFY(tab_->TimeLabel->isVisible());
        QCOMPARE(tab_->kvRunningString2->Text2(), QStringLiteral("First clip"));
        // The end passes over the unchecked second row, and the view's current row follows to the
        // third.
        player_->End();  // the unchecked second clip is passed over
        QCOMPARE(player_->Loaded, (QStringList{"First clip", "Third clip"}));
        QCOMPARE(view->currentIndex().row(), 2);
    }

    void draggedRowsKeepThePlayingClip() {
        QListView* view = tab_->List;
        list_->DoubleClick(0);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, RowPoint(view, 0));
        // The press moves through row 1 before it is released on row 2.
        QTest::mouseMove(view->viewport(), RowPoint(view, 1));
        QTest::mouseMove(view->viewport(), RowPoint(view, 2));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, RowPoint(view, 2));
        QCOMPARE(list_->EntryAt(2)->Title, QStringLiteral("First clip"));
        // The moved clip keeps its number, and the cursor and the view's current row follow it to
        // row 2.
        QCOMPARE(list_->EntryAt(2)->Number, QStringLiteral("1"));
        QVERIFY(list_->IsPlayingRow(2));
        QCOMPARE(view->currentIndex().row(), 2);
        QCOMPARE(list_->Cursor(), 2);
    }

    void videoWindowKeysAndFullScreen() {
        QWidget* video = tab_->VideoWindow();
        list_->DoubleClick(1);
        video->setFocus();
        // Space on the focused video window pauses and then resumes the clip, and the main
        // window's Space shortcut never fires.
        QTest::keyClick(video, Qt::Key_Space);
        QVERIFY(list_->PauseLamp());
        QCOMPARE(windowSpace_, 0);
        QTest::keyClick(video, Qt::Key_Space);
        QVERIFY(list_->PlayLamp());

        // A double click on the video puts it into a separate full-screen window that it fills,
        // and the menu item's text changes.
        QTest::mouseDClick(video, Qt::LeftButton);
        QVERIFY(list_->FullScreen());
        QVERIFY(tab_->FullScreenWindow());
        QCOMPARE(video->window(), tab_->FullScreenWindow());
        QVERIFY(video->window()->isFullScreen());
        QCOMPARE(video->geometry(), video->window()->rect());
        QCOMPARE(tab_->FullScreenItem->text(), QStringLiteral("Нормальный размер"));
        QTest::keyClick(video, Qt::Key_Escape);
        QVERIFY(!list_->FullScreen());
        QVERIFY(!tab_->FullScreenWindow());
        // Escape hands the video back to the tab; a second Escape outside full screen changes
        // nothing.
        QCOMPARE(video->parentWidget(), static_cast<QWidget*>(tab_));
        QVERIFY(!tab_->window()->isFullScreen());
        QCOMPARE(tab_->FullScreenItem->text(), QStringLiteral("Во весь экран"));
        QTest::keyClick(video, Qt::Key_Escape);  // outside full screen: nothing
        QVERIFY(!list_->FullScreen());
    }

    void muteButtonAndVolumeBar() {
        tab_->VolumeBar->setValue(4000);
        QCOMPARE(player_->VolumeSet, 4000);
        // Muting moves the volume bar to 0 and shows the sound-off icon.
        tab_->MuteButton->click();
        QCOMPARE(tab_->VolumeBar->value(), 0);
        QCOMPARE(player_->VolumeSet, 0);
        // QIcon has no equality, so the icons are compared as 16 by 16 images.
        QCOMPARE(tab_->MuteButton->icon().pixmap(16, 16).toImage(),
                 QIcon(QStringLiteral(":/pictures/sound_off.png")).pixmap(16, 16).toImage());
        tab_->VolumeBar->setValue(100);  // moving up un-mutes
        QCOMPARE(tab_->MuteButton->icon().pixmap(16, 16).toImage(),
                 QIcon(QStringLiteral(":/pictures/sound_on.png")).pixmap(16, 16).toImage());
    }

    void unplayableClipIsNamedAndDrawnUnchecked() {
        list_->DoubleClick(0);
        player_->Fail();
        // The title display names the failed clip after the failure message.
        QVERIFY(tab_->kvRunningString2->Text2().startsWith(QStringLiteral("Не удаётся воспроизвести: ")));
        QVERIFY(tab_->kvRunningString2->Text2().endsWith(QStringLiteral("First clip")));
        // The row reads in the unchecked colour.
        const QImage rows = tab_->List->viewport()->grab().toImage();
        const QRect r = tab_->List->visualRect(tab_->List->model()->index(0, 0));
        // Some pixel of the row's text, looked for from 20 to 120 px into the row over its full
        // height, must have the colour of unchecked rows.
        const QColor disabled = ColorFromRgbValue(0x595959);
        bool found = false;
        for (int x = r.left() + 20; x < r.left() + 120 && !found; ++x)
            for (int y = r.top(); y <= r.bottom() && !found; ++y) found = rows.pixelColor(x, y) == disabled;
        QVERIFY(found);
        // When the hold ends, the second clip plays and its own title replaces the failure
        // message.
        list_->FailureHoldEnded();
        QCOMPARE(player_->Loaded, (QStringList{"First clip", "Second clip"}));
        QCOMPARE(tab_->kvRunningString2->Text2(), QStringLiteral("Second clip"));
    }
};

// The class has Q_OBJECT in this source file, so its moc output is included at the end.
QTEST_MAIN(VideoTabTest)
#include "videotab_qtest.moc"
