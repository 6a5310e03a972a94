// SPDX-License-Identifier: GPL-3.0-or-later
// The main song list on the offscreen platform: drawing, the check-box zone,
// hints, drags, double clicks and the context menu.
#include "app/Session.h"
#include "collection/Collection.h"
#include "collection/ui/SelectorSync.h"
#include "collection/ui/SongListView.h"
#include "collection/ui/TotalTimeLabel.h"

#include "TempDisc.h"

#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QtTest>

#include <cmath>

using namespace tb;

namespace {

// Stands in for playback: `playing` is whatever the test sets, and every row passed to
// StartPlaying is appended in order, so a test can compare `started` with a list such as {3}.
struct FakePlayback : PlaybackPort {
    bool playing = false;
    QList<int> started;
    bool IsPlaying() const override { return playing; }
    void StartPlaying(int row) override { started.append(row); }
};

// Counts pixels of `img` inside `r` whose colour is dominated by one channel.
int Dominated(const QImage& img, const QRect& r, char channel) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            const int v[3] = {c.red(), c.green(), c.blue()};
            // 'r' picks index 0 and 'g' index 1; any other character falls through to 2, blue.
            const int i = channel == 'r' ? 0 : channel == 'g' ? 1 : 2;
            // A pixel counts only when the chosen channel is above 120 and both others are below
            // 60. For 'g', (30, 200, 40) counts but (100, 200, 40) does not, so antialiased edges
            // mostly drop out and callers test thresholds rather than exact totals.
            if (v[i] > 120 && v[(i + 1) % 3] < 60 && v[(i + 2) % 3] < 60) ++n;
        }
    return n;
}

// Contrast ratio of two colours (1 to 21), from their relative luminance.
double Contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        // Standard sRGB linearisation: components at or below 0.03928 scale linearly, larger ones
        // follow the 2.4 power curve.
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        // The weights sum to 1, so white has luminance 1 and black 0.
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The 0.05 offsets bound the ratio: white against black gives 1.05 / 0.05 = 21, and equal
    // colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// Session, collection and view are rebuilt for each test in init, but disc_ is never recreated, so
// folders one test makes stay on disc for later tests.
class SongListViewTest : public QObject {
    Q_OBJECT

    tbtest::TempDisc disc_;
    std::unique_ptr<Session> session_;
    FakePlayback playback_;
    std::unique_ptr<Collection> c_;
    std::unique_ptr<SongListView> view_;

    // Replaces the shown list with n entries and emits RowsReset so the view rebuilds its rows.
    // The third entry (i == 2) gets a long title for the clipping test. Numbers and text paths are
    // 1-based, and durations carry a leading space, so i = 3 gives "4", "/texts/4" and " 03:00".
    void Fill(int n) {
        c_->Lists().ClearShown();
        for (int i = 0; i < n; ++i) {
            TPList e;
            e.Title = i == 2 ? QStringLiteral("A rather long title of the third song") : QStringLiteral("Song %1").arg(i + 1);
            e.Number = QString::number(i + 1);
            e.Duration = QStringLiteral(" 0%1:00").arg(i);
            e.Enabled = true;
            e.TextPath = QStringLiteral("/texts/%1").arg(i + 1);
            c_->Lists().AppendShown(e);
        }
        emit c_->RowsReset();
    }
    // Returns the vertical centre of a row. The default x of 60 lies past the 15-pixel check zone,
    // so a click there selects rather than toggles.
    QPoint RowPoint(int row, int x = 60) const {
        const QRect r = view_->visualRect(view_->Model()->index(row));
        return QPoint(x, r.center().y());
    }
    // Lists the Index of each SongOrder item, i.e. which original entry now sits in each row.
    QList<int> Order() const {
        QList<int> out;
        for (const OrderItem& o : c_->Lists().SongOrder) out << o.Index;
        return out;
    }

private slots:
    // The session is loaded and its language started before the Collection is built over it.
    void init() {
        session_ = std::make_unique<Session>(disc_.Folder(), disc_.SettingsPath());
        session_->Load();
        session_->StartLanguage();
        playback_ = FakePlayback{};
        c_ = std::make_unique<Collection>(*session_, &playback_);
        view_ = std::make_unique<SongListView>(*c_);
        SongListLook look;
        // Look colours are 0x00BBGGRR: text 0x00FF00 is green, play 0x0000FF is red and disabled
        // 0xFF0000 is blue, which is what the Dominated checks look for.
        look.TextColor = 0x00FF00;
        look.PlayColor = 0x0000FF;
        look.DisabledColor = 0xFF0000;
        view_->SetLook(look);
        view_->resize(258, 200);
        view_->show();
        // Grabs and synthetic mouse events only work on a window that is already exposed.
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        Fill(6);
    }
    void cleanup() {
        // Teardown runs in reverse order of construction: the view holds the collection, and the
        // collection was built over the session.
        view_.reset();
        c_.reset();
        session_.reset();
    }

    void drawsCheckBoxesNumbersLengthsAndColours() {
        playback_.playing = true;
        c_->Lists().PlayingIndex = 1;
        c_->Lists().Songs[3].Enabled = false;
        // Forces a repaint so the grab below shows the new playing and disabled state; the short
        // wait lets the paint happen.
        view_->viewport()->update();
        QTest::qWait(20);
        QImage img = view_->viewport()->grab().toImage();
        const QRect row0 = view_->visualRect(view_->Model()->index(0));
        const QRect row1 = view_->visualRect(view_->Model()->index(1));
        const QRect row3 = view_->visualRect(view_->Model()->index(3));
        QCOMPARE(row0.height(), 20);
        // Normal, playing and unchecked rows in their colours.
        QVERIFY(Dominated(img, row0.adjusted(20, 0, 0, 0), 'g') > 20);
        // Row 1 is the playing entry while playback runs, so its text is red, and the next check
        // confirms that no green is left on it.
        QVERIFY(Dominated(img, row1.adjusted(20, 0, 0, 0), 'r') > 20);
        QCOMPARE(Dominated(img, row1.adjusted(20, 0, 0, 0), 'g'), 0);
        // Row 3 was disabled above, so its text uses the blue disabled colour. Each text rectangle
        // skips the first 20 pixels, where the check box sits.
        QVERIFY(Dominated(img, row3.adjusted(20, 0, 0, 0), 'b') > 20);
        QCOMPARE(session_->PlayRow, 1);   // drawing keeps PlayRow on the playing entry
        // The check box glyphs differ between a checked and an unchecked row.
        const QImage box0 = img.copy(QRect(row0.left() + 2, row0.top() + 2, 9, 9));
        // Both crops cover the same 9 x 9 square, 2 pixels in from the row's corner.
        const QImage box3 = img.copy(QRect(row3.left() + 2, row3.top() + 2, 9, 9));
        QVERIFY(box0 != box3);
        // The length sits at the right edge.
        const int w = view_->fontMetrics().horizontalAdvance(" 00:00") + 5;
        QVERIFY(Dominated(img, QRect(row0.right() - w, row0.top(), w, row0.height()), 'g') > 5);
        // Checking the class name first makes the static_cast below sound.
        QCOMPARE(view_->itemDelegate()->metaObject()->className(), "tb::SongListDelegate");
        auto* d = static_cast<SongListDelegate*>(view_->itemDelegate());
        QCOMPARE(d->RowText(2), QStringLiteral("3. A rather long title of the third song"));

        // Browsing: no playing colour.
        session_->ShowBrowse = true;
        // While browsing, the collection reports no playing highlight.
        QVERIFY(!c_->PlayingHighlight());
        session_->ShowBrowse = false;
    }

    void selectedPlayingRowStaysReadable() {
        // The playing colour may be the highlight colour itself (the demo
        // disc's light blue): the selected row must not hide it.
        const QColor highlight = view_->palette().highlight().color();
        // Runs once with the play colour equal to the palette's highlight and once with plain red.
        for (const QColor& play : {highlight, QColor(Qt::red)}) {
            SongListLook look = view_->Look();
            // Packs the QColor into the 0x00BBGGRR form: red (255, 0, 0) becomes 0x0000FF.
            look.PlayColor = quint32(play.blue()) << 16 | quint32(play.green()) << 8 | quint32(play.red());
            view_->SetLook(look);
            playback_.playing = true;
            c_->Lists().PlayingIndex = 1;
            view_->setCurrentIndex(view_->Model()->index(1));
            QTest::qWait(20);
            const QImage img = view_->viewport()->grab().toImage();
            const QRect row = view_->visualRect(view_->Model()->index(1));
            // Samples the bar behind the row at x = 14, near its bottom. It must reach a contrast
            // of at least 3:1 with the play colour.
            const QColor bar = img.pixelColor(row.left() + 14, row.bottom() - 2);
            QVERIFY2(Contrast(bar, play) >= 3.0, qPrintable(bar.name() + " under " + play.name()));
            int playPixels = 0;
            for (int x = row.left() + 20; x < row.right(); ++x)
                for (int y = row.top(); y <= row.bottom(); ++y) playPixels += img.pixelColor(x, y) == play;
            // More than 10 text pixels must be exactly the play colour.
            QVERIFY(playPixels > 10);
        }
    }

    void totalTimeLabelLooksAsDesigned() {
        TotalTimeLabel label;
        label.resize(259, 18);
        label.SetTextColor(0x0000FF);  // red, 0x00BBGGRR
        label.setText(QStringLiteral("01:02:03"));
        QCOMPARE(label.alignment(), Qt::AlignCenter);
        QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
        const QImage img = label.grab().toImage();
        // At (4, 9), left of the centred text, the background is black.
        QCOMPARE(img.pixelColor(4, 9), QColor(Qt::black));
        // The red text lies within the middle band, x 100 to 159.
        QVERIFY(Dominated(img, QRect(100, 0, 60, 18), 'r') > 10);
        QCOMPARE(Dominated(img, QRect(0, 0, 80, 18), 'r'), 0);  // centred: both ends are empty
        // This band covers x 180 to 258, the right end of the 259-pixel label.
        QCOMPARE(Dominated(img, QRect(180, 0, 79, 18), 'r'), 0);
        QSignalSpy clicked(&label, &TotalTimeLabel::Clicked);
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void narrowRowsAreCutAtWordsAndHinted() {
        const QFontMetrics fm = view_->fontMetrics();
        // The width would fit "alpha beta gam...", but the cut falls back to the last whole word
        // plus "...".
        const QString cut = SongListDelegate::WordElided("alpha beta gamma delta", fm,
                                                          fm.horizontalAdvance("alpha beta gam..."));
        QCOMPARE(cut, QStringLiteral("alpha beta..."));
        // Text that fits is returned unchanged.
        QCOMPARE(SongListDelegate::WordElided("short", fm, 500), QStringLiteral("short"));

        // At 170 pixels the third song's long title no longer fits. The synchronous repaint sets
        // TitleClipped during painting.
        view_->resize(170, 200);
        view_->viewport()->repaint();
        QVERIFY(c_->Lists().Songs[2].TitleClipped);
        QVERIFY(!c_->Lists().Songs[0].TitleClipped);
        // Only a clipped row gets a tooltip, and it holds the full title; an unclipped row returns
        // an empty string.
        QCOMPARE(view_->Model()->data(view_->Model()->index(2), Qt::ToolTipRole).toString(),
                 c_->Lists().Songs[2].Title);
        QCOMPARE(view_->Model()->data(view_->Model()->index(0), Qt::ToolTipRole).toString(), QString());
    }

    void pressInTheCheckZoneToggles() {
        QSignalSpy texts(view_.get(), &SongListView::SongTextRequested);
        // The zone is 15 pixels wide, so x = 14 is inside it and x = 40 is outside.
        QCOMPARE(view_->CheckZone(), 15);
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, RowPoint(1, 14));
        QVERIFY(!c_->Lists().Songs[1].Enabled);
        // Outside the zone the entry is not toggled. The click requests the row's text instead,
        // and row 1's path is "/texts/2".
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, RowPoint(1, 40));
        QVERIFY(!c_->Lists().Songs[1].Enabled);
        QCOMPARE(texts.last().at(0).toString(), QStringLiteral("/texts/2"));
        // Without check boxes the zone still toggles.
        SongListLook look = view_->Look();
        look.Checkboxes = false;
        view_->SetLook(look);
        // With check boxes hidden, a click at x = 3 still toggles, turning the entry back on.
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, RowPoint(1, 3));
        QVERIFY(c_->Lists().Songs[1].Enabled);
    }

    void dragMovesRowsAndKeepsNumbers() {
        // Dragging row 4 up past row 2 onto row 0 moves entry 4 to the front and shifts the others
        // down, giving {4, 0, 1, 2, 3, 5}.
        QTest::mousePress(view_->viewport(), Qt::LeftButton, {}, RowPoint(4));
        QTest::mouseMove(view_->viewport(), RowPoint(2));
        QTest::mouseMove(view_->viewport(), RowPoint(0));
        QTest::mouseRelease(view_->viewport(), Qt::LeftButton, {}, RowPoint(0));
        QCOMPARE(Order(), (QList<int>{4, 0, 1, 2, 3, 5}));
        // The moved entry keeps its own number, "5"; rows are not renumbered.
        QCOMPARE(c_->Lists().EntryAt(0)->Number, QStringLiteral("5"));
        // The current row follows the dropped entry.
        QCOMPARE(view_->currentIndex().row(), 0);

        // Dropped below the last row: nothing moves.
        const QPoint below(60, view_->visualRect(view_->Model()->index(5)).bottom() + 30);
        // Releases 30 pixels below the last row, which leaves the order as it was.
        QTest::mousePress(view_->viewport(), Qt::LeftButton, {}, RowPoint(1));
        QTest::mouseMove(view_->viewport(), RowPoint(3));
        QTest::mouseMove(view_->viewport(), below);
        QTest::mouseRelease(view_->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(Order(), (QList<int>{4, 0, 1, 2, 3, 5}));
    }

    void doubleClickPlaysTheRow() {
        // The single click selects row 3; the double click then starts it once and sets PlayRow.
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, RowPoint(3));
        QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {}, RowPoint(3));
        QCOMPARE(playback_.started, QList<int>{3});
        QCOMPARE(session_->PlayRow, 3);
        // Below the last row: nothing.
        QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {}, QPoint(60, 190));
        QCOMPARE(playback_.started.size(), 1);
    }

    void randomOrderReplacesTheRows() {
        QSignalSpy resets(view_->Model(), &QAbstractItemModel::modelReset);
        c_->ToggleRandomOrder();
        // Switching to random order replaces the rows with a single model reset, keeping all six.
        QCOMPARE(resets.size(), 1);
        QCOMPARE(view_->Model()->rowCount(), 6);
        c_->ToggleRandomOrder();
        // A second toggle restores the original order, 0 to 5.
        QCOMPARE(Order(), (QList<int>{0, 1, 2, 3, 4, 5}));
    }

    void contextMenuItemsInOrder() {
        SongListMenu menu(*c_, view_.get());
        // Action texts come from the session's language table.
        menu.ApplyLanguage(session_->Language().Table());
        menu.Attach(view_.get());
        QStringList titles;
        // Separators are recorded as "-" so their positions can be checked.
        for (QAction* a : menu.Menu()->actions()) titles << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(titles.size(), 12);
        QCOMPARE(titles.at(0), QStringLiteral("Проиграть"));
        QCOMPARE(titles.at(3), QStringLiteral("-"));
        QCOMPARE(menu.Play->actions().size(), 3);
        QVERIFY(!menu.SkinLoad->isEnabled());
        // Hiding the check boxes disables the action that adds checked songs to favourites.
        menu.SetCheckboxesShown(false);
        QVERIFY(!menu.FavouritesAddChecked->isEnabled());
        // Triggering PlayAlbum starts playback at row 0.
        menu.PlayAlbum->trigger();
        QCOMPARE(playback_.started, QList<int>{0});
        QCOMPARE(view_->contextMenuPolicy(), Qt::CustomContextMenu);
    }

    void selectorsMirrorTheCollection() {
        // Performer P gets albums A and B, and performer Q gets album C.
        disc_.MakeFolder("Sounds/P/A");
        disc_.MakeFolder("Sounds/P/B");
        disc_.MakeFolder("Sounds/Q/C");
        // Scanning builds in the background, so the test waits before mirroring the selectors.
        c_->ScanPerformers();
        c_->WaitForBuild();
        QComboBox performers, albums;
        MirrorSelectors(&performers, &albums, *c_);
        // Three performer items: P, Q and the whole-disc entry in last place.
        QCOMPARE(performers.count(), 3);
        QCOMPARE(performers.itemText(2), session_->Texts().AllDisk);
        QCOMPARE(albums.count(), 3);
        QCOMPARE(albums.currentText(), QStringLiteral("A"));
        // Takes the first album icon before marking, to compare afterwards.
        const QImage plain = albums.itemIcon(0).pixmap(16, 16).toImage();
        c_->PlayAlbumCommand();   // marks P and A as playing
        ApplySelectorMarkers(&performers, &albums, *c_);
        QVERIFY(albums.itemIcon(0).pixmap(16, 16).toImage() != plain);
        QVERIFY(MarkerPicture(2).toImage() != MarkerPicture(3).toImage());
        // Index 2 is the whole-disc entry, so the collection is rebuilt and mirrored again.
        c_->PerformerPicked(2);   // the whole disc: the album selector is disabled
        c_->WaitForBuild();
        MirrorSelectors(&performers, &albums, *c_);
        QVERIFY(!albums.isEnabled());
        // The disabled album selector is left on its last item.
        QCOMPARE(albums.currentIndex(), albums.count() - 1);
        QCOMPARE(performers.currentIndex(), 2);
    }

    void totalTimeLabelModes() {
        QVERIFY(!c_->ClockMode());
        // Outside clock mode, the status text ignores the time passed in and shows the total time.
        // In clock mode it shows the session's clock text for that time, and two toggles bring the
        // first mode back.
        QCOMPARE(c_->StatusText("12:00:00"), c_->TotalTimeText());
        c_->ToggleTimeMode();
        QCOMPARE(c_->StatusText("12:00:00"), session_->ClockText("12:00:00"));
        c_->ToggleTimeMode();
        QVERIFY(!c_->ClockMode());
    }
};

// QTEST_MAIN supplies main(), which creates the application and runs every private slot.
QTEST_MAIN(SongListViewTest)
#include "songlistview_qtest.moc"
