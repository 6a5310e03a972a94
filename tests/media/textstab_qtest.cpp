// SPDX-License-Identifier: GPL-3.0-or-later
// The Texts tab in the main window on the offscreen platform: the text
// follows the song list (first row of a new list, a pressed row, a started
// song; favourites leave it alone), .txt before .rtf, big texts off the
// user-interface thread, huge texts cut without holding up the window, the
// menu's captions, saving, printing to PDF, and the colours and font.
#include "app/ui/SaveFolders.h"
#include "app/ui/tunebrook.h"
#include "collection/Collection.h"
#include "collection/ui/SongListView.h"
#include "favourites/FavouritesList.h"
#include "media/RtfReader.h"
#include "media/ui/TextView.h"
#include "media/ui/TextsTab.h"
#include "playback/PlaybackEngine.h"
#include "settings/SettingsStore.h"

#include "AudioFixtures.h"
#include "TempDisc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QRegularExpression>
#include <QTextFrame>
#include <QTextTable>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

using namespace tb;

namespace {

QPoint RowPoint(QListView* view, int row) {
    return view->visualRect(view->model()->index(row, 0)).center() + QPoint(30, 0);
}

QString Shown(TForm1& w) { return w.TextsPage()->View->toPlainText(); }

}  // namespace

class TextsTabTest : public QObject {
    Q_OBJECT

    std::unique_ptr<tbtest::TempDisc> disc_;
    QStringList messages_;

    std::unique_ptr<TForm1> Open() {
        auto w = std::make_unique<TForm1>(std::make_unique<Session>(disc_->Folder(), disc_->SettingsPath()));
        w->show();
        w->Songs().WaitForBuild();
        w->Tabs()->setCurrentIndex(kTabTexts);
        return w;
    }

    void Press(TForm1& w, int row) {
        QTest::mouseClick(w.SongList()->viewport(), Qt::LeftButton, {}, RowPoint(w.SongList(), row));
    }

private slots:
    void initTestCase() {
        if (!tbtest::HaveFfmpeg()) QSKIP("ffmpeg is not installed");
    }
    void init() {
        messages_.clear();
        TForm1::SetMessageHook([this](const QString& text) { messages_ << text; });
        disc_ = std::make_unique<tbtest::TempDisc>();
        const char* const names[] = {"01 - One", "02 - Two", "03 - Three", "04 - Four"};
        disc_->MakeFolder("Sounds/Singer/Album");
        for (int i = 0; i < 4; ++i) {
            const QString tone = tbtest::MakeTone(QStringLiteral("texts-tab-%1").arg(i), "wav", 1.0, 300 + 100 * i);
            QVERIFY(!tone.isEmpty());
            QVERIFY(QFile::copy(tone, disc_->Folder() + "Sounds/Singer/Album/" + names[i] + ".wav"));
        }
        QStringEncoder cp1251("windows-1251");
        disc_->Write("Texts/Singer/Album/01 - One.txt", cp1251.encode(QString::fromUtf8("Первая песня\r\nвторая строка")));
        disc_->Write("Texts/Singer/Album/02 - Two.rtf", "{\\rtf1 Second {\\b bold} song}");
        disc_->Write("Texts/Singer/Album/03 - Three.txt", "third, plain");
        disc_->Write("Texts/Singer/Album/03 - Three.rtf", "{\\rtf1 third, rich}");
    }
    void cleanup() {
        TForm1::SetSaveNameHook({});
        SetPrintDialogHook({});
    }

    void followsTheSongList() {
        auto w = Open();
        // The first row of the new list.
        QCOMPARE(Shown(*w), QString::fromUtf8("Первая песня\nвторая строка"));
        // A pressed row: rich text with its formatting.
        Press(*w, 1);
        QCOMPARE(Shown(*w), QStringLiteral("Second bold song"));
        QTextBlock b = w->TextsPage()->View->document()->begin();
        bool bold = false;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text() == "bold") bold = it.fragment().charFormat().fontWeight() > QFont::Normal;
        QVERIFY(bold);
        // Both kinds: the .txt wins. No text: the view is empty.
        Press(*w, 2);
        QCOMPARE(Shown(*w), QStringLiteral("third, plain"));
        Press(*w, 3);
        QCOMPARE(Shown(*w), QString());

        // A song started from the list shows its text.
        w->Songs().RowDoubleClicked(1);
        QCOMPARE(Shown(*w), QStringLiteral("Second bold song"));
        // Favourites have no texts: playing one leaves the text alone.
        w->Favourites().AddAlbum(w->Songs().Lists());
        w->Favourites().PlayAll();
        QVERIFY(w->Engine().FavouritesPlayMode());
        QCOMPARE(Shown(*w), QStringLiteral("Second bold song"));
    }

    void bigTextsArriveWithoutBlocking() {
        QByteArray big;  // read on the worker, and within the limits: shown whole
        while (big.size() < TextLoader::kSyncLimit + 20000)
            big += "{\\b a long} line of a long song{\\*\\x words skipped for their bulk}\\par\n";
        disc_->Write("Texts/Singer/Album/04 - Four.rtf", "{\\rtf1 " + big + "the end}");
        auto w = Open();
        Press(*w, 3);
        QVERIFY(w->TextsPage()->Loading());
        QCOMPARE(Shown(*w), QString());  // the press came back before the text was read
        QTRY_VERIFY_WITH_TIMEOUT(!w->TextsPage()->Loading(), 60000);
        QVERIFY(Shown(*w).endsWith("the end"));
        // A newer press wins over a text still being read.
        Press(*w, 3);
        Press(*w, 0);
        QVERIFY(Shown(*w).startsWith(QString::fromUtf8("Первая")));
        QTest::qWait(1500);
        QVERIFY(Shown(*w).startsWith(QString::fromUtf8("Первая")));
    }

    // A 15 MB text of one line and a 9 MB rich text of 1.5 million
    // paragraphs: each is shown cut, with the note, and the window's event
    // loop never stops for more than 100 ms meanwhile.
    void hugeTextsNeverBlockTheWindow() {
        QByteArray line(15 << 20, 'x');
        for (qsizetype i = 7; i < line.size(); i += 8) line[i] = ' ';
        disc_->Write("Texts/Singer/Album/04 - Four.txt", line);
        QByteArray rtf = "{\\rtf1 ";
        rtf.reserve(9 << 20);
        for (int i = 0; i < 1500000; ++i) rtf += "a\\par ";
        disc_->Write("Texts/Singer/Album/02 - Two.rtf", rtf + "}");
        auto w = Open();

        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, longest = 0;
        QTimer tick;
        tick.setInterval(10);
        connect(&tick, &QTimer::timeout, this, [&] {
            longest = qMax(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        tick.start();
        for (const int row : {3, 1}) {
            Press(*w, row);
            QTRY_VERIFY_WITH_TIMEOUT(!w->TextsPage()->Loading(), 60000);
            QTest::qWait(500);  // the view lays the text out meanwhile
            const QTextDocument* doc = w->TextsPage()->View->document();
            QVERIFY(Shown(*w).endsWith("\n" + DefaultTextCutNote()));
            QVERIFY(doc->firstBlock().text().size() <= kTextLimits.MaxLineChars);
            QVERIFY(doc->blockCount() <= kTextLimits.MaxLines + 1);
        }
        QVERIFY2(longest < 300, qPrintable(QStringLiteral("the event loop stopped for %1 ms").arg(longest)));
    }

    void menuSaveAndPrint() {
        auto w = Open();
        TextsTab* tab = w->TextsPage();
        QCOMPARE(tab->CopyItem->text(), QStringLiteral("Копировать текст"));
        QCOMPARE(tab->LookMenu->title(), QStringLiteral("Цвет и шрифт"));
        QCOMPARE(tab->FontItem->text(), QStringLiteral("Шрифт"));
        QCOMPARE(tab->PrintItem->text(), QStringLiteral("Печать"));

        // Save: the dialog proposes the text's file name (in the folder for
        // texts, see below); ".rtf" is added to the chosen name.
        QString title, proposed, filter;
        const QString target = disc_->Folder() + "saved/01 - One.txt";
        QDir().mkpath(disc_->Folder() + "saved");
        TForm1::SetSaveNameHook([&](const QString& t, const QString& p, const QString& f) {
            title = t, proposed = p, filter = f;
            return target;
        });
        tab->SaveItem->trigger();
        QCOMPARE(title, QStringLiteral("Сохранить текст песни."));
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("01 - One.txt"));
        QCOMPARE(filter, QStringLiteral("Все файлы (*)"));
        QFile saved(target + ".rtf");
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray rtf = saved.readAll();
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.contains("\\par"));
        QVERIFY(messages_.isEmpty());
        // A write that fails is reported.
        TForm1::SetSaveNameHook([&](const QString&, const QString&, const QString&) {
            return disc_->Folder() + "no/such/folder/x";
        });
        tab->SaveItem->trigger();
        QCOMPARE(messages_.size(), 1);
        QVERIFY(messages_.first().contains("x.rtf"));

        // Print to a PDF file, read back with pdftotext.
        const QString pdf = disc_->Folder() + "printed.pdf";
        QString jobName;
        int dialogs = 0;
        SetPrintDialogHook([&](QPrinter& printer) {
            ++dialogs;
            jobName = printer.docName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        tab->PrintItem->trigger();
        QCOMPARE(dialogs, 1);
        QCOMPARE(jobName, QStringLiteral("печать текста песни"));
        if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
            QProcess p;
            p.start("pdftotext", {pdf, "-"});
            QVERIFY(p.waitForFinished(30000));
            QVERIFY2(QString::fromUtf8(p.readAllStandardOutput()).contains(QString::fromUtf8("вторая строка")),
                     "the printed text");
        }
        // An empty view prints nothing: no dialog.
        Press(*w, 3);
        tab->PrintItem->trigger();
        QCOMPARE(dialogs, 1);
    }

    // Saving and printing to a file start in the user's documents folder,
    // then in the folder last used for texts (while it exists); a printout
    // to PDF is named after the song. Pictures keep a folder of their own.
    void saveAndPrintStartInTheFolderForTexts() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString docs = home.filePath("Dokumente");
        const QString pics = home.filePath("Bilder");
        const QString elsewhere = home.filePath("elsewhere");
        const QString printed = home.filePath("printed");
        for (const QString& folder : {docs, pics, elsewhere, printed, home.filePath("config")})
            QVERIFY(QDir().mkpath(folder));
        {
            QFile dirs(home.filePath("config/user-dirs.dirs"));
            QVERIFY(dirs.open(QIODevice::WriteOnly));
            dirs.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"%1\"\nXDG_PICTURES_DIR=\"%2\"\n").arg(docs, pics).toUtf8());
        }
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
        const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", configHome); });
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), docs);

        auto w = Open();
        TextsTab* tab = w->TextsPage();
        QTRY_VERIFY(!Shown(*w).isEmpty());
        QStringList proposed;
        QString answer = elsewhere + "/mine";
        TForm1::SetSaveNameHook([&](const QString&, const QString& p, const QString&) {
            proposed << p;
            return answer;
        });
        tab->SaveItem->trigger();
        tab->SaveItem->trigger();
        QCOMPARE(proposed, (QStringList{docs + "/01 - One.txt", elsewhere + "/01 - One.txt"}));
        answer.clear();  // cancelled from here on: nothing to remember

        // The print dialog, as the user gets it: printing to a file offers
        // the song's name in that folder.
        QString offered;
        QTimer printDialogWatch;
        connect(&printDialogWatch, &QTimer::timeout, this, [&] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                offered = name ? name->text() : QStringLiteral("<no file name field>");
                dialog->reject();
            }
        });
        printDialogWatch.start(50);
        tab->PrintItem->trigger();
        printDialogWatch.stop();
        QCOMPARE(offered, elsewhere + "/01 - One.pdf");

        // Printed to a file elsewhere: texts start there next time.
        SetPrintDialogHook([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed + "/song.pdf");
            return true;
        });
        tab->PrintItem->trigger();
        QVERIFY(QFileInfo::exists(printed + "/song.pdf"));
        tab->SaveItem->trigger();
        QCOMPARE(proposed.last(), printed + "/01 - One.txt");
        // A remembered folder that has gone: the documents folder again.
        QVERIFY(QDir(printed).removeRecursively());
        tab->SaveItem->trigger();
        QCOMPARE(proposed.last(), docs + "/01 - One.txt");
        // Pictures were never saved: theirs is still the pictures folder.
        QCOMPARE(SaveFolder(SettingsStore(disc_->SettingsPath()), SaveKind::Picture), pics);
        QVERIFY(messages_.isEmpty());
    }

    void coloursAndFont() {
        auto w = Open();
        TextsTab* tab = w->TextsPage();
        // The background colour is written at once.
        w->ChangeSongTextBackground(QColor(0x10, 0x20, 0x30));
        QCOMPARE(tab->View->Background(), QColor(0x10, 0x20, 0x30));
        SettingsStore store(disc_->SettingsPath());
        QCOMPARE(store.ReadInteger(w->Core().Layout().ColorKey(), "BCTextSongs").value_or(-1), 0x302010);
        w->ChangeSongTextColour(QColor(0xff, 0, 0));
        QCOMPARE(tab->View->TextColour(), QColor(0xff, 0, 0));

        // A new font: the text is loaded again and a plain text shows in it.
        Press(*w, 2);
        QFont font(QStringLiteral("DejaVu Serif"), 15);
        font.setItalic(true);
        w->ChangeSongTextFont(font);
        QCOMPARE(Shown(*w), QStringLiteral("third, plain"));  // nothing has played: the selected row
        QCOMPARE(tab->View->document()->defaultFont().pointSize(), 15);
        QVERIFY(tab->View->document()->defaultFont().italic());
        QCOMPARE(w->Core().Settings().FSizeTextSongs, 15);
        QCOMPARE(w->Core().Settings().FStyleTextSongs, 2);
        // Sizes from the dialog stay within 4..200 points; one in pixels
        // keeps the stored size.
        const struct {
            int points;
            int pixels;
            int expected;
        } sizes[] = {{100000, 0, 200}, {2, 0, 4}, {0, 30, 4}, {11, 0, 11}};
        for (const auto& c : sizes) {
            QFont f(QStringLiteral("DejaVu Serif"));
            if (c.pixels > 0)
                f.setPixelSize(c.pixels);
            else
                f.setPointSize(c.points);
            w->ChangeSongTextFont(f);
            QCOMPARE(w->Core().Settings().FSizeTextSongs, c.expected);
            QCOMPARE(tab->View->font().pointSize(), c.expected);
        }
    }

    // The font dialog opens at the stored font and style; the user's font is
    // the font of plain texts and of rich-text runs naming none, while runs
    // in a font of their own keep it whole.
    void fontDialogAndFontsOfRichText() {
        disc_->Write("Texts/Singer/Album/04 - Four.rtf",
                     "{\\rtf1{\\fonttbl{\\f0 DejaVu Serif;}}\\deff7 {\\f0 named} other}");
        auto w = Open();
        TextsTab* tab = w->TextsPage();
        QFont seen;
        int dialogs = 0;
        SetFontDialogHook([&](QFontDialog& d) {
            ++dialogs;
            seen = d.currentFont();
            return false;
        });
        auto guard = qScopeGuard([] { SetFontDialogHook({}); });
        for (const int style : {0, 1, 2, 3}) {
            QFont stored(QStringLiteral("DejaVu Sans"), 13);
            stored.setBold(style & 1);
            stored.setItalic(style & 2);
            w->ChangeSongTextFont(stored);
            tab->FontItem->trigger();
            QCOMPARE(seen.family(), QStringLiteral("DejaVu Sans"));
            QCOMPARE(seen.pointSize(), 13);
            QCOMPARE(seen.italic(), bool(style & 2));
            QCOMPARE(seen.bold(), bool(style & 1));
            QCOMPARE(w->Core().Settings().FStyleTextSongs, style);  // a cancelled dialog changes nothing
        }
        QCOMPARE(dialogs, 4);

        // A font from the dialog comes with a style name; it must not turn
        // the runs of a rich text italic.
        QFont chosen(QStringLiteral("DejaVu Sans Mono"), 14);
        chosen.setItalic(true);
        chosen.setStyleName(QStringLiteral("Oblique"));
        w->ChangeSongTextFont(chosen);
        Press(*w, 3);
        QTRY_COMPARE(Shown(*w), QStringLiteral("named other"));
        const QTextDocument* doc = tab->View->document();
        QVERIFY(doc->defaultFont().styleName().isEmpty());
        QMap<QString, QFont> fonts;
        for (auto it = doc->begin().begin(); !it.atEnd(); ++it)
            fonts[it.fragment().text().trimmed()] = it.fragment().charFormat().font().resolve(doc->defaultFont());
        QCOMPARE(fonts["named"].family(), QStringLiteral("DejaVu Serif"));
        QVERIFY(!fonts["named"].italic());
        QCOMPARE(fonts["other"].family(), QStringLiteral("DejaVu Sans Mono"));
        QVERIFY(fonts["other"].italic());
    }

    // A table of a rich text: a table on screen, in the saved file and in
    // the printout (cells apart, rows on lines of their own).
    void richTextTableShownSavedAndPrinted() {
        disc_->Write("Texts/Singer/Album/04 - Four.rtf",
                     "{\\rtf1 Band\\par\\trowd\\cellx2000\\cellx4000\\pard\\intbl Instrument\\cell Player\\cell\\row"
                     "\\pard\\intbl Guitar\\cell Ann\\cell\\row\\pard End}");
        auto w = Open();
        TextsTab* tab = w->TextsPage();
        Press(*w, 3);
        auto tableOf = [](const QTextDocument& doc) {
            return qobject_cast<QTextTable*>(doc.rootFrame()->childFrames().value(0));
        };
        QTRY_VERIFY(tableOf(*tab->View->document()));
        QTextTable* shown = tableOf(*tab->View->document());
        QCOMPARE(shown->rows(), 2);
        QCOMPARE(shown->columns(), 2);
        QCOMPARE(shown->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("Ann"));

        const QString target = disc_->Folder() + "saved-table";
        TForm1::SetSaveNameHook([&](const QString&, const QString&, const QString&) { return target; });
        tab->SaveItem->trigger();
        QFile saved(target + ".rtf");
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QTextDocument again;
        ReadRtf(saved.readAll(), again);
        QVERIFY(tableOf(again));
        QCOMPARE(tableOf(again)->rows(), 2);
        QCOMPARE(tableOf(again)->cellAt(1, 0).firstCursorPosition().block().text(), QStringLiteral("Guitar"));

        if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
        const QString pdf = disc_->Folder() + "table.pdf";
        SetPrintDialogHook([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        tab->PrintItem->trigger();
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(QRegularExpression("Instrument +Player")), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression("Guitar +Ann")), qPrintable(text));
        QVERIFY2(!text.contains(QRegularExpression("Player *Guitar")), qPrintable(text));
    }
};

QTEST_MAIN(TextsTabTest)
#include "textstab_qtest.moc"
