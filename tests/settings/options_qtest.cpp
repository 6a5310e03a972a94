// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog driven on the real main window: every check box, list
// and swatch with its effect and its stored value, the dialog's edge cases,
// settings that cannot be written, and the options kept across a restart.
#include "app/ui/tunebrook.h"
#include "collection/Collection.h"
#include "collection/ui/SelectorBar.h"
#include "collection/ui/SongListView.h"
#include "external/RemoteTrust.h"
#include "controls/kvButton.h"
#include "controls/kvLed.h"
#include "controls/kvLevel.h"
#include "controls/kvRunningString.h"
#include "controls/kvShapeBtn.h"
#include "controls/kvSpectrum.h"
#include "favourites/FavouritesList.h"
#include "favourites/ui/FavouritesTab.h"
#include "i18n/BuiltinLanguage.h"
#include "media/PhotoAlbum.h"
#include "media/ui/FullScreenViewer.h"
#include "media/ui/PhotosTab.h"
#include "media/ui/PictureView.h"
#include "media/ui/ThumbnailStrip.h"
#include "media/ui/VideoTab.h"
#include "playback/Equaliser.h"
#include "playback/PlaybackEngine.h"
#include "playback/ui/EqualiserPanel.h"
#include "playback/ui/PlayerPanel.h"
#include "settings/Options.h"
#include "settings/SettingsStore.h"
#include "settings/ui/Options.h"

#include "AudioFixtures.h"
#include "TempDisc.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUuid>

using namespace tb;

namespace {

// Drives the options dialog (TForm9) through the real main window (TForm1) with mouse clicks, and
// checks what the window shows and what the settings file holds. Two static tables, one for check
// boxes and one for colour swatches, feed data-driven tests. Those tests share one temporary disc
// and one window, so each row runs on the state the rows before it left. A colour chooser that
// returns `answer_` replaces the real colour dialog, and a message hook collects every message the
// window would show. Later tests open windows of their own on fresh discs, to cover restarts,
// unwritable settings and values outside the lists.
QString Text(const char* key) { return BuiltinLanguageTable().LookUpText(QLatin1String(key)); }
// The settings section `sub` of the default disc title, which is the section the shared window and
// most fresh discs read and write.
QString Key(const char* sub) { return DiscLayout::SettingsKeyFor(kDefaultDiscTitle, QLatin1String(sub)); }
// A label's text colour is its palette's WindowText role, which is what the colour swatches are
// expected to set.
QColor TextColour(const QWidget* w) { return w->palette().color(QPalette::WindowText); }
// Unpacks a stored colour with red in the low byte, green in the next and blue in the third. For
// example, 0x563412 gives QColor(0x12, 0x34, 0x56), the reverse of the packing in the swatch test.
QColor Colour(quint32 bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// The order must match the dialog's navigation rows and stacked pages. A Page is used as a row
// index, as a page index, and as the integer stored for the last page shown.
enum Page { Main, Playlist, Player, Photo, Video, Tabs, Favourites };

// A check box of the dialog: its page (and tab), caption, the stored value and
// what the window shows of it.
struct CheckCase {
    // Data row tag only.
    const char* name;
    Page page;
    // Index of the inner tab on the Player or Video page; -1 where the page has no tabs to pick.
    int tab;
    // Language key of the check box text, looked up through Text().
    const char* caption;
    // Value name under the "Options" section. "Tabs" marks the six tab boxes, which share one
    // string value instead of one bool each.
    const char* value;
    // Reads back what the window shows; it is called after OK and compared with the state the box
    // was switched to.
    std::function<bool(TForm1&)> effect;
};

// Built once on first call. Data rows carry only an index into this vector, so its order fixes the
// row numbers.
const std::vector<CheckCase>& CheckCases() {
    static const std::vector<CheckCase> cases = {
        {"FormSize", Main, -1, "SettDlgMain2", "FormSize", [](TForm1& w) { return w.Core().Settings().FormSize; }},
        {"LS", Main, -1, "SettDlgMain3", "LS", [](TForm1& w) { return w.Core().Settings().LS; }},
        {"StatusEQ", Main, -1, "SettDlgMain4", "StatusEQ", [](TForm1& w) { return w.Core().Settings().StatusEQ; }},
        {"AnimOnStart", Main, -1, "SettDlgMain5", "AnimOnStart",
         [](TForm1& w) { return w.Core().Settings().AnimOnStart == 1; }},
        {"Magnetic", Main, -1, "SettDlgMain6", "Magnetic",
         [](TForm1& w) {
             // Moved 6 and 4 pixels off the work area's corner: snapped or not.
             const QPoint corner = w.screen()->availableGeometry().topLeft();
             // The window first moves clear of the corner, then to 6, 4 pixels from it. With
             // snapping off it stays there, so pos() differs from the corner and the effect reads
             // false.
             w.move(corner + QPoint(40, 40));
             w.move(corner + QPoint(6, 4));
             // Lets the window handle the queued move before its position is read.
             QCoreApplication::processEvents();
             return w.pos() == corner;
         }},
        {"RestoreArtStat", Main, -1, "SettDlgMain7", "RestoreArtStat",
         [](TForm1& w) { return w.Core().Settings().RestoreArtStat == 1; }},
        {"AllTime", Playlist, -1, "SettDlgPls2", "AllTime", [](TForm1& w) { return w.SongList()->Look().Lengths; }},
        {"NameFromTag", Playlist, -1, "SettDlgPls4", "NameFromTag",
         [](TForm1& w) { return w.Core().Settings().NameFromTag; }},
        {"Checkbox", Playlist, -1, "SettDlgPls6", "Checkbox",
         [](TForm1& w) {
             // The add-ticked button follows the check boxes; a button that
             // does not reads as the wrong state.
             const bool shown = w.SongList()->Look().Checkboxes;
             // When the button's visibility matches the check boxes, the result is the check box
             // state. For example, with check boxes on but the button hidden, it returns false, so
             // a row that wanted true fails.
             return w.Selectors()->AddCheckedButton->isVisible() == shown ? shown : !shown;
         }},
        {"numeration", Playlist, -1, "SettDlgPls10", "numeration",
         [](TForm1& w) { return w.SongList()->Look().Numbers; }},
        {"RestorePlay", Player, 1, "SettDlgPlay3", "RestorePlay",
         [](TForm1& w) { return w.Core().Settings().RestorePlay == 1; }},
        {"Peaks", Player, 2, "SettDlgPlaySpect9", "Peaks",
         [](TForm1& w) {
             const PlayerPanel* p = w.Player();
             // Every meter must show peaks for true, while one meter without peaks already gives
             // false.
             return p->kvSpectrum1->ShowPeaks() && p->kvLevel1->ShowPeaks() && p->kvLevel2->ShowPeaks();
         }},
        {"ShowInactive", Player, 2, "SettDlgPlaySpect10", "ShowInactive",
         [](TForm1& w) {
             const PlayerPanel* p = w.Player();
             return p->kvSpectrum1->ShowInactive() && p->kvLevel1->ShowInactive() && p->kvLevel2->ShowInactive();
         }},
        {"TransOn", Photo, -1, "SettDlgPhoto2", "TransOn", [](TForm1& w) { return w.PhotosPage()->View->Transitions; }},
        {"StretchImage", Photo, -1, "SettDlgPhoto3", "StretchImage",
         [](TForm1& w) { return w.PhotosPage()->View->Stretch() && w.FullScreenPhotos()->View->Stretch(); }},
        {"AutoLoadCovers", Photo, -1, "SettDlgPhoto4", "AutoLoadCovers",
         [](TForm1& w) { return w.Photos().Settings.AutoLoadCovers; }},
        {"LoadThumb", Photo, -1, "SettDlgPhoto5", "LoadThumb",
         [](TForm1& w) { return w.Photos().ThumbnailsOn() && w.PhotosPage()->Strip->isEnabled(); }},
        {"CheckboxVid", Video, 1, "SettDlgPls6", "CheckboxVid",
         [](TForm1& w) { return w.VideoPage()->List->Look().Checkboxes; }},
        {"numerationVid", Video, 1, "SettDlgPls10", "numerationVid",
         [](TForm1& w) { return w.VideoPage()->List->Look().Numbers; }},
        {"TabPhotos", Tabs, -1, "SettDlgTabs2", "Tabs", [](TForm1& w) { return w.Tabs()->isTabVisible(0); }},
        {"TabTexts", Tabs, -1, "SettDlgTabs3", "Tabs", [](TForm1& w) { return w.Tabs()->isTabVisible(1); }},
        {"TabAbout", Tabs, -1, "SettDlgTabs4", "Tabs", [](TForm1& w) { return w.Tabs()->isTabVisible(2); }},
        {"TabVideo", Tabs, -1, "SettDlgTabs5", "Tabs", [](TForm1& w) { return w.Tabs()->isTabVisible(3); }},
        {"TabVisual", Tabs, -1, "SettDlgTabs6", "Tabs", [](TForm1& w) { return w.Tabs()->isTabVisible(4); }},
        {"TabFavourites", Tabs, -1, "SettDlgTabs7", "Tabs", [](TForm1& w) { return w.Tabs()->isTabVisible(5); }},
        {"TabsBut", Tabs, -1, "SettDlgTabs9", "TabsBut", [](TForm1& w) { return w.Tabs()->tabsClosable(); }},
        {"Checkboxpls", Favourites, -1, "SettDlgPls6", "Checkboxpls",
         [](TForm1& w) { return w.FavouritesPage()->View->Look().Checkboxes; }},
        {"numerationPls", Favourites, -1, "SettDlgPls10", "numerationPls",
         [](TForm1& w) { return w.FavouritesPage()->View->Look().Numbers; }},
        {"PlsTime", Favourites, -1, "SettDlgPls2", "PlsTime",
         [](TForm1& w) { return w.FavouritesPage()->View->Look().Lengths; }},
    };
    return cases;
}

// A swatch: its page and label, where its colour is stored, and the colours
// of what it changes (all of them must take the chosen colour).
struct SwatchCase {
    // Value name in the settings file and the data row tag.
    const char* setting;
    Page page;
    int tab;
    const char* label;
    // Settings section the colour is stored under: "Color" for most swatches, "Font" for the list
    // text colours.
    const char* key;
    // All colours this returns must equal the chosen one right after the swatch is clicked, before
    // OK.
    std::function<QList<QColor>(TForm1&)> shown;
};

// Calls the same getter, through a pointer to member, on the spectrum and on both level meters, in
// that order.
QList<QColor> MeterColours(TForm1& w, QColor (TkvMeter::*get)() const) {
    const PlayerPanel* p = w.Player();
    return {(p->kvSpectrum1->*get)(), (p->kvLevel1->*get)(), (p->kvLevel2->*get)()};
}
// The list looks hold colours as packed integers, so they go through the same unpacking as stored
// values.
QColor LookColour(quint32 value) { return Colour(value); }

// Holds one entry for each of the dialog's 25 swatches, the count the language test checks.
const std::vector<SwatchCase>& SwatchCases() {
    static const std::vector<SwatchCase> cases = {
        {"ArtistColor", Player, 0, "SettDlgPlayDisp2", "Color",
         [](TForm1& w) {
             return QList<QColor>{TextColour(w.Player()->ArtistLabel), w.Player()->kvRunningString1->FontColor2()};
         }},
        {"TittleColor", Player, 0, "SettDlgPlayDisp3", "Color",
         [](TForm1& w) { return QList<QColor>{w.Player()->kvRunningString1->FontColor3()}; }},
        {"KovColor", Player, 0, "SettDlgPlayDisp4", "Color",
         [](TForm1& w) {
             return QList<QColor>{w.Player()->kvRunningString1->FontColor1(), w.Player()->kvRunningString1->FontColor4()};
         }},
        {"TimeColor", Player, 0, "SettDlgPlayDisp5", "Color",
         [](TForm1& w) { return QList<QColor>{w.Player()->kvLed1->Color()}; }},
        {"BitColor", Player, 0, "SettDlgPlayDisp6", "Color",
         [](TForm1& w) { return QList<QColor>{TextColour(w.Player()->FormatLabel)}; }},
        {"VolumeColor", Player, 0, "SettDlgPlayDisp7", "Color",
         [](TForm1& w) { return QList<QColor>{TextColour(w.Player()->VolumeLabel)}; }},
        {"spectrumColorLow1", Player, 2, "SettDlgPlaySpect2", "Color",
         [](TForm1& w) { return MeterColours(w, &TkvMeter::ActiveMinColor); }},
        {"spectrumColorLow2", Player, 2, "SettDlgPlaySpect3", "Color",
         [](TForm1& w) { return MeterColours(w, &TkvMeter::InactiveMinColor); }},
        {"spectrumColorMid1", Player, 2, "SettDlgPlaySpect4", "Color",
         [](TForm1& w) { return MeterColours(w, &TkvMeter::ActiveMidColor); }},
        {"spectrumColorMid2", Player, 2, "SettDlgPlaySpect5", "Color",
         [](TForm1& w) { return MeterColours(w, &TkvMeter::InactiveMidColor); }},
        {"spectrumColorHigh1", Player, 2, "SettDlgPlaySpect6", "Color",
         [](TForm1& w) { return MeterColours(w, &TkvMeter::ActiveMaxColor); }},
        {"spectrumColorHigh2", Player, 2, "SettDlgPlaySpect7", "Color",
         [](TForm1& w) { return MeterColours(w, &TkvMeter::InactiveMaxColor); }},
        {"spectrumPeakColor", Player, 2, "SettDlgPlaySpect8", "Color",
         [](TForm1& w) { return MeterColours(w, &TkvMeter::PeakColor); }},
        {"FColorAlbumSongs", Playlist, -1, "SettDlgPls7", "Font",
         [](TForm1& w) { return QList<QColor>{LookColour(w.SongList()->Look().TextColor)}; }},
        {"PlayColor", Playlist, -1, "SettDlgPls8", "Color",
         [](TForm1& w) { return QList<QColor>{LookColour(w.SongList()->Look().PlayColor)}; }},
        {"DisabledSongColor", Playlist, -1, "SettDlgPls9", "Color",
         [](TForm1& w) { return QList<QColor>{LookColour(w.SongList()->Look().DisabledColor)}; }},
        {"TittleVideoColor", Video, 0, "SettDlgVideoDisp1", "Color",
         [](TForm1& w) { return QList<QColor>{w.VideoPage()->kvRunningString2->FontColor2()}; }},
        {"TimeVideoColor", Video, 0, "SettDlgVideoDisp2", "Color",
         [](TForm1& w) { return QList<QColor>{TextColour(w.VideoPage()->TimeLabel)}; }},
        {"KovColorVideo", Video, 0, "SettDlgVideoDisp8", "Color",
         [](TForm1& w) {
             return QList<QColor>{w.VideoPage()->kvRunningString2->FontColor1(),
                                  w.VideoPage()->kvRunningString2->FontColor4()};
         }},
        {"FColorVideoList", Video, 1, "SettDlgVideoPls3", "Font",
         [](TForm1& w) { return QList<QColor>{LookColour(w.VideoPage()->List->Look().TextColor)}; }},
        {"PlayColorVid", Video, 1, "SettDlgVideoPls4", "Color",
         [](TForm1& w) { return QList<QColor>{LookColour(w.VideoPage()->List->Look().PlayColor)}; }},
        {"DisabledVideoColor", Video, 1, "SettDlgVideoPls5", "Color",
         [](TForm1& w) { return QList<QColor>{LookColour(w.VideoPage()->List->Look().DisabledColor)}; }},
        {"FColorPls", Favourites, -1, "SettDlgFavorPls2", "Font",
         [](TForm1& w) { return QList<QColor>{LookColour(w.FavouritesPage()->View->Look().TextColor)}; }},
        {"PlayColorPls", Favourites, -1, "SettDlgFavorPls3", "Color",
         [](TForm1& w) { return QList<QColor>{LookColour(w.FavouritesPage()->View->Look().PlayColor)}; }},
        {"DisabledSongPlsColor", Favourites, -1, "SettDlgFavorPls4", "Color",
         [](TForm1& w) { return QList<QColor>{LookColour(w.FavouritesPage()->View->Look().DisabledColor)}; }},
    };
    return cases;
}

// Looks for the settings command among the main menu's own actions by its language text; returns
// nullptr when no action has it.
QAction* SettingsCommand(TForm1& w) {
    for (QAction* a : w.MainMenu()->actions())
        if (a->text() == Text("SettingsPum")) return a;
    return nullptr;
}

// Opens the dialog with the main menu's settings command.
TForm9* OpenFromMenu(TForm1& w) {
    // A missing or disabled command gives nullptr, which every caller's QVERIFY turns into a
    // failure.
    QAction* settings = SettingsCommand(w);
    if (!settings || !settings->isEnabled()) return nullptr;
    settings->trigger();
    // The test goes on clicking the dialog while it is visible, so triggering must show it without
    // blocking. Null also covers a trigger that left it hidden.
    return w.OptionsDialog()->isVisible() ? w.OptionsDialog() : nullptr;
}

// Clicks a check box on its box (the rest of its row is not the button).
void Tick(QCheckBox* check) { QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2)); }

// Shows `page` (and its tab) by clicking the navigation list.
void GoTo(TForm9* d, Page page, int tab) {
    // The row index in the navigation list is the Page value, so the click lands on the centre of
    // that page's row.
    QListWidget* nav = d->Navigation;
    QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(nav->item(page)).center());
    // Inner tabs are set directly rather than clicked. Any page other than Player with tab ≥ 0
    // selects on the video tabs.
    if (tab >= 0) (page == Player ? d->PlayerTabs : d->VideoTabs)->setCurrentIndex(tab);
}

// Searching only inside one page matters because some captions repeat: "SettDlgPls6" names check
// boxes on the Playlist, Video and Favourites pages. The first match on the page wins.
QCheckBox* FindCheck(TForm9* d, Page page, const char* caption) {
    for (QCheckBox* c : d->Pages->widget(page)->findChildren<QCheckBox*>())
        if (c->text() == Text(caption)) return c;
    return nullptr;
}

// The swatch on the row of the label with `label`'s text.
TkvShapeBtn* FindSwatch(TForm9* d, Page page, const char* label) {
    // A swatch qualifies only if it is a direct child of the label's parent, its centre lies
    // within 4 px of the label's vertically, and it sits to the left with under 20 px between its
    // right edge and the label. For example, a label at x 40 and a swatch ending at 28 leave a 12
    // px gap.
    for (QLabel* l : d->Pages->widget(page)->findChildren<QLabel*>()) {
        if (l->text() != Text(label)) continue;
        for (TkvShapeBtn* s : l->parentWidget()->findChildren<TkvShapeBtn*>(Qt::FindDirectChildrenOnly))
            if (qAbs(s->geometry().center().y() - l->geometry().center().y()) <= 4 && s->x() < l->x() &&
                l->x() - s->geometry().right() < 20)
                return s;
    }
    return nullptr;
}

}  // namespace

// Check box and swatch rows, and the tests before the "windows of their own" mark, all act on
// `window_` and `disc_`. Each depends on the settings the earlier ones stored.
class OptionsDialogTest : public QObject {
    Q_OBJECT

    QStringList messages_;
    // An invalid colour stands for the colour dialog being cancelled.
    QColor answer_;              // what the colour dialog answers
    // Counts chooser calls; reset before every test so a single click must ask exactly once.
    int asked_ = 0;
    std::unique_ptr<tbtest::TempDisc> disc_;   // shared by the tables of cases
    // Declared after `disc_`, so it is destroyed before the disc it reads.
    std::unique_ptr<TForm1> window_;

    // An empty `settings` uses the disc's own settings path. Another path lets a test point the
    // session at a place that cannot be written.
    static std::unique_ptr<TForm1> Open(const tbtest::TempDisc& disc, const QString& settings = {}) {
        auto w = std::make_unique<TForm1>(
            std::make_unique<Session>(disc.Folder(), settings.isEmpty() ? disc.SettingsPath() : settings));
        w->show();
        return w;
    }
    // Reads the file afresh on each call, so it sees only what the window has already written.
    std::optional<qint32> Stored(const tbtest::TempDisc& disc, const char* key, const char* value) {
        return SettingsStore(disc.SettingsPath()).ReadInteger(Key(key), QLatin1String(value));
    }

private slots:
    void initTestCase() {
        // Installed once for the whole run, so every dialog the tests open, on any window, asks
        // this hook instead of showing a colour dialog.
        TForm9::SetColourChooser([this](const QColor&, QWidget*) {
            ++asked_;
            return answer_;
        });
        disc_ = std::make_unique<tbtest::TempDisc>();
        // One album folder and two pictures give the song list and photo album content on the
        // shared disc.
        disc_->MakeFolder("Sounds/Band/Album");
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        disc_->MakeFolder("Pictures/Band");
        QVERIFY(picture.save(disc_->Folder() + "Pictures/Band/one.png"));
        QVERIFY(picture.save(disc_->Folder() + "Pictures/Band/two.png"));
        window_ = Open(*disc_);
    }
    void cleanupTestCase() { window_.reset(); }

    // Every message a window would show is recorded here. Tests expect either none or exactly one,
    // so the list starts empty each time.
    void init() {
        messages_.clear();
        asked_ = 0;
        TForm1::SetMessageHook([this](const QString& text) { messages_ << text; });
    }

    void everyCheckBoxActsAndIsStored_data() {
        QTest::addColumn<int>("row");
        // One row per check box case, tagged by its name and carrying its index.
        for (int i = 0; i < int(CheckCases().size()); ++i) QTest::addRow("%s", CheckCases()[i].name) << i;
    }
    void everyCheckBoxActsAndIsStored() {
        QFETCH(int, row);
        const CheckCase& c = CheckCases()[row];
        TForm1& w = *window_;
        // Switched over and back: the window shows each state and OK stores it.
        for (int round = 0; round < 2; ++round) {
            TForm9* d = OpenFromMenu(w);
            QVERIFY(d);
            GoTo(d, c.page, c.tab);
            QCOMPARE(d->Pages->currentIndex(), int(c.page));
            QCheckBox* check = FindCheck(d, c.page, c.caption);
            QVERIFY(check);
            QVERIFY(check->isVisible());
            // The target is the opposite of what the dialog shows on opening, which is the current
            // stored state.
            const bool wanted = !check->isChecked();
            Tick(check);
            QCOMPARE(check->isChecked(), wanted);
            QTest::mouseClick(d->OkButton, Qt::LeftButton);
            QVERIFY(!d->isVisible());
            QCOMPARE(c.effect(w), wanted);
            SettingsStore store(disc_->SettingsPath());
            // The six tab boxes share one string value. It must equal the formatted tab flags and
            // parse back to the same flags.
            if (QLatin1String(c.value) == QLatin1String("Tabs")) {
                const QString tabs = store.ReadString(Key("Options"), "Tabs").value_or(QString());
                QCOMPARE(tabs, FormatTabsValue(w.Core().Settings().Tabs));
                QCOMPARE(ParseTabsValue(tabs), w.Core().Settings().Tabs);
            } else {
                // Other boxes store a bool under "Options" with their own value name; a missing
                // value gives an empty optional and fails.
                QCOMPARE(store.ReadBool(Key("Options"), QLatin1String(c.value)), std::optional<bool>(wanted));
            }
        }
        // Neither stores nor applying may raise a message on the writable disc.
        QVERIFY(messages_.isEmpty());
    }

    void everySwatchActsAtOnceAndIsStoredByOk_data() {
        QTest::addColumn<int>("row");
        // One row per swatch case, tagged by its setting name.
        for (int i = 0; i < int(SwatchCases().size()); ++i) QTest::addRow("%s", SwatchCases()[i].setting) << i;
    }
    void everySwatchActsAtOnceAndIsStoredByOk() {
        QFETCH(int, row);
        const SwatchCase& c = SwatchCases()[row];
        TForm1& w = *window_;
        TForm9* d = OpenFromMenu(w);
        QVERIFY(d);
        GoTo(d, c.page, c.tab);
        TkvShapeBtn* swatch = FindSwatch(d, c.page, c.label);
        QVERIFY(swatch);
        // Green rises with the row, so each row picks a colour no earlier row set. Row 0 gives
        // (0x12, 0x34, 0x56), row 3 gives (0x12, 0x37, 0x56).
        answer_ = QColor(0x12, 0x34 + row, 0x56);
        // Packs red low, then green, then blue, as Colour() unpacks. For row 0 that is 0x563412,
        // or 5649426.
        const qint32 value = answer_.red() | (answer_.green() << 8) | (answer_.blue() << 16);
        QTest::mouseClick(swatch, Qt::LeftButton);
        QCOMPARE(asked_, 1);
        QCOMPARE(swatch->Brush().color(), answer_);
        for (const QColor& shown : c.shown(w)) QCOMPARE(shown, answer_);  // at once
        // The window already shows the colour, but the file must not hold it until OK.
        QVERIFY(Stored(*disc_, c.key, c.setting) != std::optional<qint32>(value));  // not yet
        QTest::mouseClick(d->OkButton, Qt::LeftButton);
        QCOMPARE(Stored(*disc_, c.key, c.setting), std::optional<qint32>(value));
        // The colour dialog cancelled: nothing changes.
        d = OpenFromMenu(w);
        answer_ = QColor();
        QTest::mouseClick(FindSwatch(d, c.page, c.label), Qt::LeftButton);
        for (const QColor& shown : c.shown(w)) QCOMPARE(shown, QColor(0x12, 0x34 + row, 0x56));
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    }

    void speedAndTypeListsSetTheTitleLines() {
        TForm1& w = *window_;
        // Index 0 is the player's title line and index 1 the video's, matching the SpeedBoxes and
        // TypeBoxes order.
        TkvRunningString* lines[2] = {w.Player()->kvRunningString1, w.VideoPage()->kvRunningString2};
        const char* speeds[2] = {"ScrollSpeed", "ScrollSpeedVideo"};
        const char* types[2] = {"ScrollDirect", "ScrollDirectVideo"};
        // Indexed by the type box item: 0 edge to edge, 1 infinite, 2 ping-pong.
        const TDirection directions[3] = {TDirection::tdEdgeToEdge, TDirection::tdInfinite, TDirection::tdPingPong};
        for (int line = 0; line < 2; ++line) {
            // Each tuple is speed item, expected interval in ms, type item. Item 0 gives 110 ms,
            // item 5 gives 10 ms, item 3 gives 50 ms.
            for (const auto& [item, ms, type] : {std::tuple{0, 110, 2}, std::tuple{5, 10, 0}, std::tuple{3, 50, 1}}) {
                TForm9* d = OpenFromMenu(w);
                QVERIFY(d);
                GoTo(d, line == 0 ? Player : Video, 0);
                // On opening, the speed box must show the item of the line's current interval,
                // which checks that the previous pass applied its value.
                QCOMPARE(d->SpeedBoxes[line]->currentIndex(), OptionsState::SpeedItemOf(lines[line]->SpeedScroll()));
                d->SpeedBoxes[line]->setCurrentIndex(item);
                d->TypeBoxes[line]->setCurrentIndex(type);
                // The type captions are not in key order: type 0 is caption 11 (player) or 6
                // (video), type 1 is 10 or 5, type 2 is 12 or 7.
                QCOMPARE(d->TypeBoxes[line]->currentText(),
                         Text(line == 0 ? (const char*[]){"SettDlgPlayDisp11", "SettDlgPlayDisp10",
                                                          "SettDlgPlayDisp12"}[type]
                                        : (const char*[]){"SettDlgVideoDisp6", "SettDlgVideoDisp5",
                                                          "SettDlgVideoDisp7"}[type]));
                QTest::mouseClick(d->OkButton, Qt::LeftButton);
                QCOMPARE(lines[line]->SpeedScroll(), ms);
                QCOMPARE(lines[line]->ScrollDirection(), directions[type]);
                // Both the interval in ms and the type item are stored as integers under
                // "Options".
                QCOMPARE(Stored(*disc_, "Options", speeds[line]), std::optional<qint32>(ms));
                QCOMPARE(Stored(*disc_, "Options", types[line]), std::optional<qint32>(type));
            }
        }
    }

    void textsComeFromTheLanguage() {
        TForm1& w = *window_;
        TForm9* d = OpenFromMenu(w);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), Text("SettDlg"));
        // Seven navigation rows, one per Page value; row 6 is the Favourites page.
        QCOMPARE(d->Navigation->count(), 7);
        QCOMPARE(d->Navigation->item(6)->text(), Text("SettDlgNav7"));
        QCOMPARE(d->OkButton->text(), Text("SettDlgOk"));
        QCOMPARE(d->CancelButton->text(), Text("SettDlgCan"));
        QCOMPARE(d->PlayerTabs->tabText(2), Text("SettDlgPlaySpect1"));
        // Six tab boxes plus the closable-tabs box.
        QCOMPARE(d->Pages->widget(Tabs)->findChildren<QCheckBox*>().size(), 7);
        // Must match the number of rows in SwatchCases.
        QCOMPARE(d->Swatches.size(), 25);
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    }

    // The discs whose remote-control library the user allowed are listed on
    // the main page; "Remove" takes one back at once (that disc asks again),
    // discs that were refused are not listed.
    void allowedRemoteLibrariesAreListedAndRevoked() {
        TForm1& w = *window_;
        QTemporaryDir home;
        tbtest::TempDisc first, second, refused;
        RemoteTrust answers(home.filePath("remote-libraries.json"));
        for (tbtest::TempDisc* d : {&first, &second, &refused}) {
            // Random contents make each disc's library file differ from the others'.
            d->Write("bin/remote.so", QUuid::createUuid().toByteArray());   // never loaded here
            // Only `refused` is remembered as not allowed, so two discs are allowed and one is
            // refused.
            QVERIFY(answers.Remember(d->Folder(), RemoteLibraryFile::Open(d->Folder() + "bin"), d != &refused));
        }
        w.OptionsDialog()->Remotes() = answers;
        TForm9* d = OpenFromMenu(w);
        QVERIFY(d);
        QVERIFY(d->RemoteGroup->isVisibleTo(d->Pages->widget(Main)));
        QCOMPARE(d->RemoteGroup->title(), QStringLiteral("Discs whose remote-control library may run"));
        // The list shows canonical paths, so temporary folders reached through links compare
        // equal.
        auto resolved = [](const tbtest::TempDisc& disc) { return QFileInfo(disc.Folder()).canonicalFilePath(); };
        QCOMPARE(d->RemoteDiscs->count(), 2);
        QCOMPARE(d->RemoteDiscs->item(0)->text(), resolved(first));
        QCOMPARE(d->RemoteDiscs->item(1)->text(), resolved(second));
        // Remove stays disabled until a row is selected.
        QVERIFY(!d->RemoteRevoke->isEnabled());   // nothing chosen yet

        // The list is on the Main page, which must be showing for the click on its row to land.
        GoTo(d, Main, -1);
        QListWidget* list = d->RemoteDiscs;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QVERIFY(d->RemoteRevoke->isEnabled());
        QTest::mouseClick(d->RemoteRevoke, Qt::LeftButton);
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), resolved(second));
        // Written at once, whatever the dialog's buttons do next.
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        const RemoteLibraryFile library = RemoteLibraryFile::Open(first.Folder() + "bin");
        // Cancel does not undo the removal: the first disc is back to being asked, one disc
        // remains allowed, and the refused entry is still there, making two entries.
        QCOMPARE(int(answers.Verdict(first.Folder(), library, QString())), int(RemoteVerdict::Ask));
        QCOMPARE(answers.AllowedDiscs().size(), 1);
        QCOMPARE(answers.Entries().size(), 2);   // the refused disc stays refused
        d = OpenFromMenu(w);
        // A fresh opening lists only the remaining allowed disc.
        QCOMPARE(d->RemoteDiscs->count(), 1);
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    }

    void photoMenuOpensThePhotoPageAndTheNextCommandTheLastPage() {
        TForm1& w = *window_;
        // The photo page's own command opens the dialog on the Photo page, with the navigation row
        // following.
        w.PhotosPage()->OptionsItem->trigger();
        TForm9* d = w.OptionsDialog();
        QVERIFY(d->isVisible());
        QCOMPARE(d->Pages->currentIndex(), int(Photo));
        QCOMPARE(d->Navigation->currentRow(), int(Photo));
        GoTo(d, Tabs, -1);
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        // Cancel still stores the last page shown, as its Page number (Tabs is 5).
        QCOMPARE(Stored(*disc_, "Options", "Options"), std::optional<qint32>(Tabs));
        d = OpenFromMenu(w);
        // The main menu command opens on the stored page.
        QCOMPARE(d->Pages->currentIndex(), int(Tabs));
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        // The full-screen viewer's command as well, over the viewer.
        w.FullScreenPhotos()->Open(&w);
        w.FullScreenPhotos()->OptionsItem->trigger();
        QVERIFY(d->isVisible());
        QCOMPARE(d->Pages->currentIndex(), int(Photo));
        QCOMPARE(d->parentWidget(), static_cast<QWidget*>(w.FullScreenPhotos()));
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        w.FullScreenPhotos()->close();
    }

    // Checks that Cancel discards every kind of change, and that opening again shows the values as
    // they were.
    void cancelLeavesTheSettingsAsTheyWere() {
        TForm1& w = *window_;
        const UserSettings before = w.Core().Settings();
        TForm9* d = OpenFromMenu(w);
        // toggle() flips every check box on every page without clicking, including ones on pages
        // never shown.
        for (QCheckBox* c : d->findChildren<QCheckBox*>()) c->toggle();
        d->SpeedBoxes[0]->setCurrentIndex(0);
        d->TypeBoxes[1]->setCurrentIndex(2);
        GoTo(d, Favourites, -1);
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        const UserSettings& after = w.Core().Settings();
        QCOMPARE(after.Checkbox, before.Checkbox);
        QCOMPARE(after.Tabs, before.Tabs);
        QCOMPARE(after.ScrollSpeed, before.ScrollSpeed);
        QCOMPARE(after.ScrollDirectVideo, before.ScrollDirectVideo);
        QCOMPARE(w.Tabs()->isTabVisible(0), before.Tabs[0]);
        // Only the page was written.
        SettingsStore store(disc_->SettingsPath());
        // Favourites is 6, the page shown when Cancel was pressed; it is the one value Cancel
        // writes.
        QCOMPARE(store.ReadInteger(Key("Options"), "Options"), std::optional<qint32>(Favourites));
        d = OpenFromMenu(w);
        QCOMPARE(FindCheck(d, Playlist, "SettDlgPls6")->isChecked(), before.Checkbox == 1);
        QCOMPARE(d->SpeedBoxes[0]->currentIndex(), OptionsState::SpeedItemOf(before.ScrollSpeed));
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    }

    void closingATabHidesItAsItsCheckBoxWould() {
        TForm1& w = *window_;
        w.Tabs()->setTabsClosable(true);
        for (int i = 0; i < kTabCount; ++i) w.Tabs()->setTabVisible(i, true);
        // Tab 1 is the Texts tab, whose box is "SettDlgTabs3"; its close button exists only while
        // tabs are closable.
        QWidget* close = w.Tabs()->tabBar()->tabButton(1, QTabBar::RightSide);
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!w.Tabs()->isTabVisible(1));
        // Closing clears the same flag the box stores, so the dialog opens with that box
        // unchecked.
        QVERIFY(!w.Core().Settings().Tabs[1]);
        TForm9* d = OpenFromMenu(w);
        QVERIFY(!FindCheck(d, Tabs, "SettDlgTabs3")->isChecked());
        QVERIFY(FindCheck(d, Tabs, "SettDlgTabs9")->isChecked());
        Tick(FindCheck(d, Tabs, "SettDlgTabs3"));
        QTest::mouseClick(d->OkButton, Qt::LeftButton);
        // Ticking the box and pressing OK shows the closed tab again.
        QVERIFY(w.Tabs()->isTabVisible(1));
    }

    // Windows of their own from here on.

    void cancelAfterAColourKeepsItUntilTheNextStart() {
        tbtest::TempDisc disc;
        disc.MakeFolder("Sounds/Band/Album");
        QColor designed;
        {
            auto w = Open(disc);
            // The colour the fresh window starts with, before any stored colour exists.
            designed = w->Player()->kvLed1->Color();
            TForm9* d = OpenFromMenu(*w);
            GoTo(d, Player, 0);
            answer_ = QColor(200, 10, 10);
            QTest::mouseClick(FindSwatch(d, Player, "SettDlgPlayDisp5"), Qt::LeftButton);
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
            // The swatch changes the window at once, and Cancel does not take the change back for
            // this run.
            QCOMPARE(w->Player()->kvLed1->Color(), QColor(200, 10, 10));
            // OK next time without a swatch: still no colour is written.
            d = OpenFromMenu(*w);
            // OK without touching a swatch must not write the colour the swatch set before Cancel.
            QTest::mouseClick(d->OkButton, Qt::LeftButton);
            w->close();
        }
        SettingsStore store(disc.SettingsPath());
        // No colour values at all under "Color", and none of the list text colours under "Font".
        QVERIFY(store.ValueNames(Key("Color")).isEmpty());
        QVERIFY(!store.ValueExists(Key("Font"), "FColorPls"));
        auto w = Open(disc);
        // Nothing was stored, so the restart shows the starting colour again.
        QCOMPARE(w->Player()->kvLed1->Color(), designed);
    }

    void anIntervalNotInTheListLeavesTheSpeedList() {
        tbtest::TempDisc disc;
        disc.MakeFolder("Sounds/Band/Album");
        {
            SettingsStore store(disc.SettingsPath());
            SettingsTransaction tx;
            // 40 ms matches no item in the speed list.
            tx.WriteInteger(Key("Options"), "ScrollSpeed", 40);
            QVERIFY(store.Commit(tx));
        }
        auto w = Open(disc);
        QCOMPARE(w->Player()->kvRunningString1->SpeedScroll(), 40);
        TForm9* d = OpenFromMenu(*w);
        // The player line's box selects nothing. The video box shows item 3, the 50 ms entry from
        // the speed test.
        QCOMPARE(d->SpeedBoxes[0]->currentIndex(), -1);
        QCOMPARE(d->SpeedBoxes[1]->currentIndex(), 3);
        QTest::mouseClick(d->OkButton, Qt::LeftButton);
        // OK with no item selected keeps the interval as it was.
        QCOMPARE(w->Player()->kvRunningString1->SpeedScroll(), 40);
        // A choice cancelled stays in the list; 40 ms still selects nothing new.
        d = OpenFromMenu(*w);
        d->SpeedBoxes[0]->setCurrentIndex(1);
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        d = OpenFromMenu(*w);
        // With 40 ms matching no item, reopening does not reset the box, so the cancelled item 1
        // still shows while the line keeps 40 ms.
        QCOMPARE(d->SpeedBoxes[0]->currentIndex(), 1);
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        QCOMPARE(w->Player()->kvRunningString1->SpeedScroll(), 40);
    }

    void okWithFavouritesNumberingRenumbers() {
        if (!tbtest::HaveFfmpeg()) QSKIP("ffmpeg is not installed");
        const QString song = tbtest::MakeTone("options_song", "mp3", 1.0, 440);
        QVERIFY(!song.isEmpty());
        tbtest::TempDisc disc;
        // A title of its own: the favourites of a title live in the user's file.
        const QString title = "Numbering " + QUuid::createUuid().toString(QUuid::WithoutBraces);
        disc.WriteText("Config.ini", "[Title]\nTitleText=" + title + "\n");
        disc.MakeFolder("Sounds/Band/Album");
        for (const char* name : {"01 One.mp3", "02 Two.mp3", "03 Three.mp3"})
            QVERIFY(QFile::copy(song, disc.Folder() + "Sounds/Band/Album/" + name));
        {
            SettingsStore store(disc.SettingsPath());
            SettingsTransaction tx;
            // Numbering starts off for this title, so the tick in the dialog switches it on.
            tx.WriteBool(DiscLayout::SettingsKeyFor(title, "Options"), "numerationPls", false);
            QVERIFY(store.Commit(tx));
        }
        auto w = Open(disc);
        w->Songs().WaitForBuild();
        FavouritesList& fav = w->Favourites();
        fav.AddAlbum(w->Songs().Lists());
        QCOMPARE(fav.RowCount(), 3);
        // Moving row 2 to the top puts the numbers out of order.
        QVERIFY(fav.MoveRow(2, 0));
        const auto numbers = [&] {
            QStringList n;
            for (int i = 0; i < fav.RowCount(); ++i) n << fav.EntryAtRow(i)->Number;
            return n;
        };
        QVERIFY(numbers() != (QStringList{"1", "2", "3"}));
        TForm9* d = OpenFromMenu(*w);
        GoTo(d, Favourites, -1);
        Tick(FindCheck(d, Favourites, "SettDlgPls10"));
        QTest::mouseClick(d->OkButton, Qt::LeftButton);
        // OK renumbers in the new order: "03 Three" stays first and gets "1".
        QCOMPARE(numbers(), (QStringList{"1", "2", "3"}));
        QVERIFY(fav.EntryAtRow(0)->Path.endsWith("03 Three.mp3"));
    }

    void aSettingsFileThatCannotBeWrittenIsReportedOnce() {
        tbtest::TempDisc disc;
        disc.MakeFolder("Sounds/Band/Album");
        // The settings folder's place is taken by a file: nothing can be written.
        disc.WriteText("blocked", "not a folder");
        const QString path = disc.Folder() + "blocked/settings.json";
        auto w = Open(disc, path);
        QVERIFY(messages_.isEmpty());
        TForm9* d = OpenFromMenu(*w);
        GoTo(d, Playlist, -1);
        QCheckBox* check = FindCheck(d, Playlist, "SettDlgPls6");
        const bool wanted = !check->isChecked();
        Tick(check);
        QTest::mouseClick(d->OkButton, Qt::LeftButton);
        QCOMPARE(messages_.size(), 1);
        // The message is the language's failure text, a line break, then the path, which ends with
        // the file name.
        QVERIFY(messages_.first().startsWith(Text("SettWriteFail") + "\n"));
        QVERIFY(messages_.first().endsWith("settings.json"));
        // The choice holds for the run.
        QCOMPARE(w->SongList()->Look().Checkboxes, wanted);
        // The window and the in-memory settings keep the choice, though it was not stored.
        QCOMPARE(w->Core().Settings().Checkbox == 1, wanted);
        // Later writes fail quietly: the photo menu's page, a background
        // colour, the exit.
        w->PhotosPage()->OptionsItem->trigger();
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        w->ChangePictureBackground(Qt::darkRed);
        w->ChangeSongTextBackground(Qt::darkBlue);
        w->close();
        // Page, background colours and exit all fail to write, yet the count stays at the first
        // message.
        QCOMPARE(messages_.size(), 1);
        // No write along the way managed to create the file.
        QVERIFY(!QFile::exists(path));
    }

    void aWriteFailureAtExitIsReported() {
        tbtest::TempDisc disc;
        disc.MakeFolder("Sounds/Band/Album");
        disc.WriteText("blocked", "not a folder");
        // Without any dialog, closing writes the settings, and that single failure is reported.
        auto w = Open(disc, disc.Folder() + "blocked/settings.json");
        w->close();
        QCOMPARE(messages_.size(), 1);
        QVERIFY(messages_.first().startsWith(Text("SettWriteFail")));
    }

    // Options switched on in the dialog, kept across a restart on the same
    // settings.

    void theEqualiserAndTheSkinAreKeptWhenAsked() {
        tbtest::TempDisc disc;
        disc.MakeFolder("Sounds/Band/Album");
        {
            auto w = Open(disc);
            TForm9* d = OpenFromMenu(*w);
            GoTo(d, Main, -1);
            // StatusEQ keeps the equaliser, LS the skin, across a restart.
            Tick(FindCheck(d, Main, "SettDlgMain4"));  // StatusEQ
            Tick(FindCheck(d, Main, "SettDlgMain3"));  // LS
            QTest::mouseClick(d->OkButton, Qt::LeftButton);
            QTest::mouseClick(w->Player()->EqButton, Qt::LeftButton);
            w->Eq().SetSliderValue(3, 27);
            w->Eq().SetOn(true);
            // Every top-level submenu with exactly two actions has its second action triggered.
            for (QAction* a : w->MainMenu()->actions())
                if (a->menu() && a->menu()->actions().size() == 2) a->menu()->actions().at(1)->trigger();
            w->close();
        }
        {
            auto w = Open(disc);
            QVERIFY(w->EqPanel()->isVisible());
            QCOMPARE(w->Eq().Value(3), 27);
            QVERIFY(w->Eq().IsOn());
            w->close();  // the kept skin is written again
        }
        // The skin value is written on exit, as an empty string.
        QCOMPARE(SettingsStore(disc.SettingsPath()).ReadString(Key("Options"), "SkinFile"),
                 std::optional<QString>(""));
        // Switched off again: the next start is flat.
        {
            auto w = Open(disc);
            TForm9* d = OpenFromMenu(*w);
            GoTo(d, Main, -1);
            Tick(FindCheck(d, Main, "SettDlgMain4"));
            QTest::mouseClick(d->OkButton, Qt::LeftButton);
            w->close();
        }
        auto w = Open(disc);
        // 15 is what slider 3 shows on a start that restores nothing.
        QCOMPARE(w->Eq().Value(3), 15);
        QVERIFY(!w->Eq().IsOn());
        QVERIFY(w->EqPanel()->isHidden());
    }

    void theLoudnessGroupIsStoredAndShownAgain() {
        tbtest::TempDisc disc;
        disc.MakeFolder("Sounds/Band/Album");
        {
            auto w = Open(disc);
            TForm9* d = OpenFromMenu(*w);
            QVERIFY(d);
            GoTo(d, Player, 1);
            QVERIFY(d->LoudnessGroup->isVisible());
            // The defaults: auto, no pre-amp, clipping prevented.
            QCOMPARE(d->LoudnessMode->currentIndex(), 3);
            QCOMPARE(d->LoudnessPreamp->value(), 0.0);
            QVERIFY(d->LoudnessNoClip->isChecked());
            // Cancel keeps them.
            d->LoudnessMode->setCurrentIndex(0);
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
            // The cancelled choice of item 0 does not reach the settings.
            QCOMPARE(w->Core().Settings().Levelling.mode, LevellingMode::Auto);

            d = OpenFromMenu(*w);
            QCOMPARE(d->LoudnessMode->currentIndex(), 3);
            d->LoudnessMode->setCurrentIndex(1);
            d->LoudnessPreamp->setValue(-4.5);
            Tick(d->LoudnessNoClip);
            QTest::mouseClick(d->OkButton, Qt::LeftButton);
            QCOMPARE(w->Engine().Levelling().mode, LevellingMode::Track);
            QCOMPARE(w->Engine().Levelling().preampDb, -4.5);
            QVERIFY(!w->Engine().Levelling().preventClipping);
            QCOMPARE(Stored(disc, "Options", "LoudnessMode"), std::optional<qint32>(1));
            // The pre-amp is stored in tenths of a decibel: -4.5 becomes -45.
            QCOMPARE(Stored(disc, "Options", "LoudnessPreamp"), std::optional<qint32>(-45));
            w->close();
        }
        auto w = Open(disc);
        QCOMPARE(w->Core().Settings().Levelling.preampDb, -4.5);
        TForm9* d = OpenFromMenu(*w);
        QVERIFY(d);
        QCOMPARE(d->LoudnessMode->currentIndex(), 1);
        QCOMPARE(d->LoudnessPreamp->value(), -4.5);
        QVERIFY(!d->LoudnessNoClip->isChecked());
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    }

    void performerAndAlbumAreRestoredWhenAsked() {
        tbtest::TempDisc disc;
        for (const char* f : {"Sounds/Alpha/A1", "Sounds/Beta/B1", "Sounds/Beta/B2"}) disc.MakeFolder(f);
        {
            auto w = Open(disc);
            TForm9* d = OpenFromMenu(*w);
            GoTo(d, Main, -1);
            Tick(FindCheck(d, Main, "SettDlgMain7"));
            QTest::mouseClick(d->OkButton, Qt::LeftButton);
            QComboBox* performers = w->Selectors()->PerformerBox;
            const int beta = performers->findText("Beta");
            performers->setCurrentIndex(beta);
            // setCurrentIndex alone does not emit activated(), which Qt sends only for user
            // choices, so it is emitted by hand to make the window follow.
            emit performers->activated(beta);
            QComboBox* albums = w->Selectors()->AlbumBox;
            const int b2 = albums->findText("B2");
            albums->setCurrentIndex(b2);
            emit albums->activated(b2);
            QCOMPARE(albums->currentText(), QStringLiteral("B2"));
            w->close();
        }
        auto w = Open(disc);
        // RestoreArtStat, ticked in the first run, brings back both the performer and the album
        // chosen there.
        QCOMPARE(w->Selectors()->PerformerBox->currentText(), QStringLiteral("Beta"));
        QCOMPARE(w->Selectors()->AlbumBox->currentText(), QStringLiteral("B2"));
    }

    void theLastSongResumesAtItsPositionWhenAsked() {
        if (!tbtest::HaveFfmpeg()) QSKIP("ffmpeg is not installed");
        // An 8 second tone leaves room to seek to 4 s and still be short of the end.
        const QString song = tbtest::MakeTone("options_resume", "mp3", 8.0, 440);
        QVERIFY(!song.isEmpty());
        tbtest::TempDisc disc;
        disc.MakeFolder("Sounds/Band/Album");
        for (const char* name : {"01 One.mp3", "02 Two.mp3"})
            QVERIFY(QFile::copy(song, disc.Folder() + "Sounds/Band/Album/" + name));
        {
            auto w = Open(disc);
            w->Songs().WaitForBuild();
            TForm9* d = OpenFromMenu(*w);
            GoTo(d, Player, 1);
            Tick(FindCheck(d, Player, "SettDlgPlay3"));
            QTest::mouseClick(d->OkButton, Qt::LeftButton);
            // Row 1 is "02 Two.mp3", the second of the two copies.
            w->Engine().StartPlaying(1);
            QTRY_VERIFY_WITH_TIMEOUT(w->Engine().IsPlaying(), 3000);
            w->Engine().SeekPressed();
            w->Engine().SeekReleased(4);
            QTRY_VERIFY_WITH_TIMEOUT(w->Engine().Position() >= 4, 3000);
            w->close();
        }
        auto w = Open(disc);
        QEvent activate(QEvent::WindowActivate);
        // The activation event is sent by hand before the list is awaited; the test then expects
        // playback to start.
        QApplication::sendEvent(w.get(), &activate);
        w->Songs().WaitForBuild();
        QTRY_VERIFY_WITH_TIMEOUT(w->Engine().IsPlaying(), 3000);
        QCOMPARE(w->Core().PlayRow, 1);
        QVERIFY(w->Engine().PlayingEntry().Path.endsWith("02 Two.mp3"));
        QTRY_VERIFY_WITH_TIMEOUT(w->Engine().Position() >= 4, 3000);
        // Below 7 of the 8 seconds, so playback resumed near the stored 4 s rather than running on
        // toward the end.
        QVERIFY(w->Engine().Position() < 7);
    }
};

// Creates the application and runs every private slot in order, the data functions included.
QTEST_MAIN(OptionsDialogTest)
#include "options_qtest.moc"
