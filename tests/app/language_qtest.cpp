// SPDX-License-Identifier: GPL-3.0-or-later
// Every window in the chosen language. After switching to a language file
// whose every text carries a mark, each caption, hint, menu item, list item
// and message of every window and dialog shows the mark: a text without it
// did not come from the language table. And in Russian, English and German
// every caption fits its place, at the window's full and compact widths.
#include "app/ui/Splash.h"
#include "app/ui/tunebrook.h"
#include "collection/Collection.h"
#include "collection/ui/SelectorBar.h"
#include "collection/ui/SongListView.h"
#include "i18n/BuiltinLanguage.h"
#include "i18n/LanguageChoice.h"
#include "i18n/TextRole.h"
#include "media/PhotoAlbum.h"
#include "media/Wallpaper.h"
#include "media/ui/FullScreenViewer.h"
#include "media/ui/PhotosTab.h"
#include "media/ui/PictureView.h"
#include "media/ui/VisTab.h"
#include "playback/ui/DeleteEqPreset.h"
#include "playback/ui/EqualiserPanel.h"
#include "playback/ui/SaveEqPreset.h"
#include "playback/ui/SelectEqPreset.h"
#include "playback/ui/StandartEqPreset.h"
#include "playback/ui/TagInfo.h"
#include "settings/AboutInfo.h"
#include "settings/ui/AboutForm.h"
#include "settings/ui/ConfirmForm.h"
#include "settings/ui/Options.h"

#include "../media/picture_fixtures.h"
#include "AudioFixtures.h"
#include "TempDisc.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace tb;

namespace {

const QString kMark = QStringLiteral("§");

// The texts that stay as they are in every language: the product's name and
// the maker line of the about box (a name and a date, in the script the
// about box chooses).
QStringList FixedTexts() {
    return {QStringLiteral("Tunebrook"), MakeAboutInfo(false).Maker, MakeAboutInfo(true).Maker};
}

// A text with no letter in it (a number, a time, "◀", "★") is not a caption.
bool HasLetter(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// The built-in table with every text marked, as a language file.
QByteArray DemoLanguageFile(const char* name) {
    QFile f(QStringLiteral(TB_SOURCE_DIR "/scripts/demo-disc/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every key of the built-in table, and the newer keys only the language files
// carry (their English fallback would show otherwise), each text marked.
QByteArray MarkedLanguageFile() {
    QStringList lines{QStringLiteral("//every text marked"), QStringLiteral("ver=102"), QString()};
    const LanguageTable& builtin = BuiltinLanguageTable();
    QStringList source = builtin.Lines();
    LanguageTable english;
    english.LoadFromBytes(DemoLanguageFile("English.lng"));
    for (const QString& line : english.Lines()) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !builtin.HasKey(line.left(eq))) source << line;
    }
    for (const QString& line : source) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        lines << (eq < 0 ? line : line.left(eq + 1) + kMark + line.mid(eq + 1));
    }
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8();
}

// Names a widget for a finding: its class and the chain of named parents.
QString Describe(const QObject* o) {
    QStringList parts;
    for (const QObject* p = o; p; p = p->parent()) {
        QString part = QString::fromLatin1(p->metaObject()->className());
        if (!p->objectName().isEmpty()) part += QLatin1Char('#') + p->objectName();
        parts.prepend(part);
        if (p->isWidgetType() && static_cast<const QWidget*>(p)->isWindow()) break;
    }
    return parts.join(QLatin1Char('/'));
}

QList<QWidget*> WidgetsOf(QWidget* root) {
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    return all;
}

// Collects texts that did not come from the marked table.
struct MarkWalk {
    QStringList unmarked;

    void Check(const QObject* where, const char* what, const QString& text) {
        if (text.isEmpty() || !HasLetter(text) || text.contains(kMark) || FixedTexts().contains(text)) return;
        unmarked << Describe(where) + QLatin1Char(' ') + QLatin1String(what) + QStringLiteral(": ") + text;
    }

    void Menu(const QMenu* menu) {
        if (IsMarkedAsData(menu)) return;
        for (const QAction* a : menu->actions())
            if (!a->isSeparator()) Check(menu, "menu item", a->text());
    }

    // Every widget of the window `root` (shown or not), every menu below it;
    // the texts of other windows are theirs (dialogs read their texts when
    // they are shown, and are walked then). `ownTitle`: the window's title
    // is a caption (the main window's is the disc's title).
    void Window(QWidget* root, bool ownTitle = true) {
        for (QWidget* w : WidgetsOf(root)) {
            if (auto* menu = qobject_cast<QMenu*>(w)) {
                Menu(menu);
                continue;
            }
            if (w->window() != root) continue;
            Check(w, "hint", w->toolTip());
            if (w == root && ownTitle) Check(w, "title", w->windowTitle());
            if (IsMarkedAsData(w)) continue;
            if (auto* l = qobject_cast<QLabel*>(w)) Check(w, "label", l->text());
            else if (auto* b = qobject_cast<QAbstractButton*>(w)) Check(w, "button", b->text());
            else if (auto* g = qobject_cast<QGroupBox*>(w)) Check(w, "group", g->title());
            else if (auto* c = qobject_cast<QComboBox*>(w)) {
                for (int i = 0; i < c->count(); ++i) Check(w, "list item", c->itemText(i));
            } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
                for (int i = 0; i < t->count(); ++i) Check(w, "tab", t->tabText(i));
            } else if (auto* list = qobject_cast<QListWidget*>(w)) {
                for (int i = 0; i < list->count(); ++i) Check(w, "list item", list->item(i)->text());
            }
        }
    }
};

bool ShownIn(const QWidget* w, const QWidget* window) {
    return w->isVisibleTo(const_cast<QWidget*>(window)) && w->width() > 0 && w->height() > 0;
}

// Finds captions cut by their places, and captions that lie over each other.
struct FitWalk {
    QStringList cut;
    QString context;

    void Add(const QWidget* w, const QString& text, int needed, int has) {
        cut << QStringLiteral("%1 %2: \"%3\" needs %4, has %5").arg(context, Describe(w), text).arg(needed).arg(has);
    }

    static bool IsCaption(const QWidget* w) {
        if (IsMarkedAsData(w)) return false;
        if (auto* l = qobject_cast<const QLabel*>(w)) return HasLetter(l->text());
        if (auto* b = qobject_cast<const QAbstractButton*>(w)) return HasLetter(b->text());
        return qobject_cast<const QComboBox*>(w) != nullptr;
    }

    void Label(const QLabel* l) {
        const QString text = l->text();
        const QRect r = l->contentsRect();
        if (l->wordWrap()) {
            const int needed = l->heightForWidth(l->width());
            if (needed > l->height()) Add(l, text, needed, l->height());
            return;
        }
        const int needed = l->fontMetrics().boundingRect(QRect(0, 0, 10000, 1000), int(l->alignment()), text).width();
        if (needed > r.width()) Add(l, text, needed, r.width());
    }

    void Button(const QAbstractButton* b) {
        const int needed = b->sizeHint().width();
        if (needed > b->width()) Add(b, b->text(), needed, b->width());
    }

    void Combo(const QComboBox* c) {
        // Every item must fit the text area: the box less its frame, padding
        // and drop-down arrow.
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        const int room =
            c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
        for (int i = 0; i < c->count(); ++i) {
            const int needed = c->fontMetrics().horizontalAdvance(c->itemText(i));
            if (HasLetter(c->itemText(i)) && needed > room) Add(c, c->itemText(i), needed, room);
        }
    }

    void Window(QWidget* root) {
        for (QWidget* w : WidgetsOf(root)) {
            if (w->window() != root || !ShownIn(w, root) || !IsCaption(w)) continue;
            if (auto* l = qobject_cast<QLabel*>(w)) Label(l);
            else if (auto* b = qobject_cast<QAbstractButton*>(w)) Button(b);
            else if (auto* c = qobject_cast<QComboBox*>(w)) Combo(c);
            // Captions side by side must not lie over each other.
            for (QObject* o : w->parent() ? w->parent()->children() : QObjectList()) {
                auto* other = qobject_cast<QWidget*>(o);
                if (!other || other <= w || !ShownIn(other, root) || !IsCaption(other)) continue;
                if (w->geometry().intersects(other->geometry()))
                    cut << QStringLiteral("%1 %2 overlaps %3").arg(context, Describe(w), Describe(other));
            }
        }
        for (auto* group : root->findChildren<QGroupBox*>()) {
            if (group->window() != root || !ShownIn(group, root)) continue;
            const int needed = group->fontMetrics().horizontalAdvance(group->title()) + 16;
            if (needed > group->width()) Add(group, group->title(), needed, group->width());
        }
        for (auto* tabs : root->findChildren<QTabWidget*>()) {
            if (tabs->window() != root || !ShownIn(tabs, root)) continue;
            const int needed = tabs->tabBar()->sizeHint().width();
            if (needed > tabs->width()) Add(tabs, QStringLiteral("tab captions"), needed, tabs->width());
        }
    }
};

// Records every message instead of showing it.
struct Messages {
    QStringList texts;
    Messages() {
        TForm1::SetMessageHook([this](const QString& t) { texts << t; });
    }
    ~Messages() { TForm1::SetMessageHook({}); }
};

class RefusingDesktop : public DesktopWallpaper {
public:
    bool Apply(const QString&, WallpaperStyle) override { return false; }
};

}  // namespace

class LanguageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<tbtest::TempDisc> disc_;

    std::unique_ptr<TForm1> Open() {
        return std::make_unique<TForm1>(std::make_unique<Session>(disc_->Folder(), disc_->SettingsPath()));
    }

    // Shows the window and waits for its song list and first photo.
    static bool ShowReady(TForm1& w) {
        w.show();
        return QTest::qWaitForWindowExposed(&w) && QTest::qWaitFor([&w] {
                   return w.Songs().Lists().RowCount() == 2 && !w.PhotosPage()->View->Image().isNull();
               });
    }

    // Picks the language submenu's entry named `name` as a user would.
    // An empty name picks the built-in entry.
    static void Choose(TForm1& w, const QString& name) {
        const QList<QAction*> entries = w.LanguageMenuWidget()->actions();
        for (QAction* a : entries)
            if (a->text() == name || (name.isEmpty() && a == entries.first())) {
                a->trigger();
                return;
            }
        QFAIL(qPrintable(QStringLiteral("no language entry ") + name));
    }

    // Lets the layouts take the texts just set, as the event loop does
    // before a window is drawn.
    static void Settle() { QTest::qWait(20); }

    // The dialogs of the main window, each shown (without its modal loop)
    // so that it sets its texts, handed to `visit`, and closed again.
    static void WithEachDialog(TForm1& w, const std::function<void(QWidget*)>& visit) {
        EqualiserPanel* eq = w.EqPanel();
        for (QDialog* d : std::initializer_list<QDialog*>{eq->StandardDialog, eq->UserDialog, eq->SaveDialog,
                                                          eq->DeleteDialog, w.About()}) {
            d->show();
            Settle();
            visit(d);
            d->hide();
        }
        auto* confirm = w.findChild<TConfirmForm*>();
        QVERIFY(confirm);
        for (auto mode : {TConfirmForm::Mode::PresetExists, TConfirmForm::Mode::ListPlaying,
                          TConfirmForm::Mode::EntryPlaying}) {
            confirm->SetMode(mode);
            confirm->show();
            Settle();
            visit(confirm);
            confirm->hide();
        }
        // The options dialog, page by page and tab by tab.
        w.OpenOptions();
        TForm9* options = w.OptionsDialog();
        QVERIFY(options->isVisible());
        for (int page = 0; page < options->Pages->count(); ++page) {
            options->Navigation->setCurrentRow(page);
            options->Pages->setCurrentIndex(page);
            auto* tabs = options->Pages->currentWidget()->findChild<QTabWidget*>();
            for (int tab = 0; tab < (tabs ? tabs->count() : 1); ++tab) {
                if (tabs) tabs->setCurrentIndex(tab);
                Settle();
                visit(options);
            }
        }
        options->reject();
        w.SongList()->selectionModel()->clear();
        w.SongList()->setCurrentIndex(w.SongList()->model()->index(0, 0));
        w.ShowTrackInfo();
        QVERIFY(w.TrackInfoDialog()->isVisible());
        Settle();
        visit(w.TrackInfoDialog());
        w.TrackInfoDialog()->hide();
    }

private slots:
    void initTestCase() {
        if (!tbtest::HaveFfmpeg()) QSKIP("ffmpeg is not installed");
        disc_ = std::make_unique<tbtest::TempDisc>();
        disc_->WriteText("Config.ini", "[Title]\nTitleText=Language Disc\n");
        const QString song = tbtest::MakeTone("language_song", "wav", 1.0, 440);
        QFile in(song);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        disc_->Write("Sounds/Alpha/2001 - One/01 - First.wav", bytes);
        disc_->Write("Sounds/Alpha/2001 - One/02 - Second.wav", bytes);
        disc_->Write("Pictures/Alpha/1.png", tbtest::EncodedPicture({320, 240}, "PNG", Qt::darkCyan));
        disc_->Write("Pictures/Alpha/2.png", tbtest::EncodedPicture({320, 240}, "PNG", Qt::darkRed));
        disc_->WriteText("Texts/Alpha/2001 - One/01 - First.txt", "la la la");
        disc_->WriteText("About/Alpha/index.txt", "Alpha biography");
        disc_->Write("Languages/Marked.lng", MarkedLanguageFile());
        const QByteArray english = DemoLanguageFile("English.lng"), german = DemoLanguageFile("German.lng");
        QVERIFY(!english.isEmpty());
        QVERIFY(!german.isEmpty());
        disc_->Write("Languages/English.lng", english);
        disc_->Write("Languages/German.lng", german);
    }

    void everyTextComesFromTheTable() {
        Messages messages;
        auto w = Open();
        QVERIFY(ShowReady(*w));

        // Windows open in the built-in language change at once with the menu.
        w->FullScreenPhotos()->Open(w.get());
        QVERIFY(w->FullScreenPhotos()->IsOpen());
        w->About()->show();
        Choose(*w, QStringLiteral("Marked"));
        QVERIFY(messages.texts.isEmpty());  // a file of the current version

        MarkWalk walk;
        walk.Window(w.get(), false);
        walk.Window(w->FullScreenPhotos());
        walk.Window(w->About());
        walk.Window(w->VisPage()->FullScreenWindow());
        w->FullScreenPhotos()->close();
        w->About()->hide();

        // The items the program adds to the performer's and the album's names.
        QCOMPARE(w->Selectors()->PerformerBox->itemText(w->Selectors()->PerformerBox->count() - 1),
                 kMark + BuiltinLanguageTable().LookUpText("AllDisk"));
        QCOMPARE(w->Selectors()->AlbumBox->itemText(w->Selectors()->AlbumBox->count() - 1),
                 kMark + BuiltinLanguageTable().LookUpText("AllArtAlbums"));
        QCOMPARE(w->LanguageMenuWidget()->actions().at(0)->text(),
                 kMark + BuiltinLanguageTable().LookUpText("LangSubPum1"));

        // The dialogs, and the splash window of the next start.
        WithEachDialog(*w, [&](QWidget* d) { walk.Window(d); });
        TSplashForm splash(SplashCaption(w->Core().Layout().FullPath(w->Core().Layout().LanguagesFolder),
                                         QStringLiteral("Marked"), QString()));
        walk.Window(&splash);

        // Messages.
        w->SongList()->selectionModel()->clear();
        w->SaveSongFile();  // nothing selected
        w->SongList()->setCurrentIndex(w->SongList()->model()->index(0, 0));
        const QString nowhere = disc_->Folder() + "no such folder/copy";
        TForm1::SetSaveNameHook([&](const QString&, const QString&, const QString&) { return nowhere; });
        w->SaveSongFile();
        w->SaveShownPicture();
        TForm1::SetSaveNameHook({});
        w->SetDesktopWallpaper(std::make_unique<RefusingDesktop>());
        w->SetPictureWallpaper(WallpaperStyle::Centre);
        QCOMPARE(messages.texts.size(), 4);
        for (const QString& m : messages.texts) walk.Check(w.get(), "message", m);

        walk.unmarked.removeDuplicates();
        if (!walk.unmarked.isEmpty()) qWarning().noquote() << walk.unmarked.join(QLatin1Char('\n'));
        QVERIFY2(walk.unmarked.isEmpty(), "texts that do not come from the language table");

        // And back to the built-in table: the same places show its texts.
        Choose(*w, QString());
        QCOMPARE(w->Tabs()->tabText(0), BuiltinLanguageTable().LookUpText("PhotoPage"));
        QCOMPARE(w->OpenDiscAction()->text(), BuiltinLanguageTable().LookUpText("OpenDiscPum"));
        QCOMPARE(w->MainMenu()->actions().at(3)->text(), BuiltinLanguageTable().LookUpText("PlayPum"));
    }

    void captionsFitInEveryLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("Russian") << QString();
        QTest::newRow("English") << QStringLiteral("English");
        QTest::newRow("German") << QStringLiteral("German");
    }

    void captionsFitInEveryLanguage() {
        QFETCH(QString, language);
        Messages messages;
        auto w = Open();
        QVERIFY(ShowReady(*w));
        Choose(*w, language);
        if (!w->EqPanel()->isVisible()) w->EqPanel()->ToggleVisible();

        FitWalk fit;
        QCOMPARE(w->width(), TForm1::kFullWidth);
        for (int tab = 0; tab < w->Tabs()->count(); ++tab) {
            w->Tabs()->setCurrentIndex(tab);
            Settle();
            fit.context = language + QStringLiteral(" full, ") + w->Tabs()->tabText(tab);
            fit.Window(w.get());
        }
        w->ToggleCompactWidth();
        QCOMPARE(w->width(), TForm1::kCompactWidth);
        QCOMPARE(w->minimumWidth(), TForm1::kCompactWidth);
        fit.context = language + QStringLiteral(" compact");
        Settle();
        fit.Window(w.get());
        w->ToggleCompactWidth();

        fit.context = language;
        WithEachDialog(*w, [&](QWidget* d) { fit.Window(d); });
        w->FullScreenPhotos()->Open(w.get());
        w->FullScreenPhotos()->StripPanel->show();
        Settle();
        fit.Window(w->FullScreenPhotos());
        w->FullScreenPhotos()->close();

        fit.cut.removeDuplicates();
        if (!fit.cut.isEmpty()) qWarning().noquote() << fit.cut.join(QLatin1Char('\n'));
        QVERIFY2(fit.cut.isEmpty(), "captions cut or overlapping");
    }
};

QTEST_MAIN(LanguageTest)
#include "language_qtest.moc"
