// The performer information tab in the main window on the offscreen
// platform, with a real web view: the view is made on first use, the page
// of each performer (HTML, rich text, none), back and forward from the
// navigation record, links to the internet handed to the browser, pages
// kept off the network, and the text view's menu.
#include "app/ui/tunebrook.h"
#include "collection/Collection.h"
#include "media/ui/PerformerTab.h"
#include "media/ui/TextView.h"
#include "media/ui/WebPane.h"

#include "AudioFixtures.h"
#include "TempDisc.h"

#include <QDesktopServices>
#include <QFile>
#include <QMenu>
#include <QPrinter>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace tb;

// Receives what the program hands to the desktop (instead of a browser).
class DesktopCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Opened;
public slots:
    void Open(const QUrl& url) { Opened << url; }
};

class PerformerTabTest : public QObject {
    Q_OBJECT

    std::unique_ptr<tbtest::TempDisc> disc_;
    QStringList messages_;
    DesktopCatcher desktop_;

    std::unique_ptr<TForm1> Open() {
        auto w = std::make_unique<TForm1>(std::make_unique<Session>(disc_->Folder(), disc_->SettingsPath()));
        w->show();
        w->Songs().WaitForBuild();
        return w;
    }

    static QString RunJs(WebPane* web, const QString& js) {
        QString result;
        bool done = false;
        web->RunScript(js, [&](const QVariant& v) {
            result = v.toString();
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 10000)) return QStringLiteral("<no answer>");
        return result;
    }

    // Every test page has a heading with the id "h".
    static bool WaitForPage(WebPane* web, const QString& file) {
        return QTest::qWaitFor(
            [&] {
                // The document's own address: the view's changes before its page does.
                const QString js = QStringLiteral("String(location.pathname.endsWith('/%1') && "
                                                  "document.readyState == 'complete' && "
                                                  "!!document.getElementById('h'))")
                                       .arg(file);
                return RunJs(web, js) == QLatin1String("true");
            },
            20000);
    }

private slots:
    void initTestCase() {
        if (!tbtest::HaveFfmpeg()) QSKIP("ffmpeg is not installed");
        QDesktopServices::setUrlHandler("https", &desktop_, "Open");
        QDesktopServices::setUrlHandler("file", &desktop_, "Open");
    }
    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("file");
    }
    void init() {
        messages_.clear();
        desktop_.Opened.clear();
        TForm1::SetMessageHook([this](const QString& text) { messages_ << text; });
        disc_ = std::make_unique<tbtest::TempDisc>();
        const QString tone = tbtest::MakeTone("performer-tab", "wav", 1.0, 440);
        QVERIFY(!tone.isEmpty());
        for (const char* p : {"Alpha", "Beta", "Gamma"}) {
            disc_->MakeFolder(QStringLiteral("Sounds/%1/Album").arg(p));
            QVERIFY(QFile::copy(tone, disc_->Folder() + QStringLiteral("Sounds/%1/Album/01 - Song.wav").arg(p)));
        }
        disc_->Write("About/Alpha/index.HTM",
                     "<html><body><h1 id='h'>Alpha</h1><img id='pic' src='pic.svg'>"
                     "<img id='remote' src='https://example.org/x.png'>"
                     "<a id='next' href='second.html'>next</a> <a id='out' href='https://example.org/alpha'>site</a>"
                     "</body></html>");
        disc_->Write("About/Alpha/pic.svg",
                     "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'><rect width='40' height='30' "
                     "fill='red'/></svg>");
        disc_->Write("About/Alpha/second.html", "<html><body><h1 id='h'>Second</h1>"
                                                "<a id='home' href='index.HTM'>home</a></body></html>");
        disc_->Write("About/Beta/index.rtf", "{\\rtf1 Beta {\\b biography}\\par more}");
    }
    void cleanup() { SetPrintDialogHook({}); }

    void webViewMadeOnFirstUseAndNavigated() {
        auto w = Open();
        PerformerTab* tab = w->PerformerInfoPage();
        // Alpha is selected, but the tab was never shown: no browser engine yet.
        QCOMPARE(w->Songs().Performers().Text(), QStringLiteral("Alpha"));
        QVERIFY(!tab->Web());
        QCOMPARE(tab->BrowserButton->text(), QStringLiteral("Открыть в браузере"));
        QCOMPARE(tab->BackButton->toolTip(), QStringLiteral("Назад"));

        w->Tabs()->setCurrentIndex(kTabAbout);
        QVERIFY(tab->Web());
        WebPane* web = tab->Web();
        QVERIFY(WaitForPage(web, "index.HTM"));
        QVERIFY(tab->Bar->isVisible());
        QVERIFY(!tab->Text->isVisible());
        QCOMPARE(RunJs(web, "document.getElementById('h').textContent"), QStringLiteral("Alpha"));
        // Its own picture loads; the one from the internet does not.
        QTRY_COMPARE(RunJs(web, "String(document.getElementById('pic').naturalWidth)"), QStringLiteral("40"));
        QCOMPARE(RunJs(web, "String(document.getElementById('remote').naturalWidth)"), QStringLiteral("0"));
        QTRY_VERIFY(!tab->BackButton->isEnabled());
        QVERIFY(!tab->ForwardButton->isEnabled());

        // A link: back is enabled (by the 100 ms timer).
        RunJs(web, "document.getElementById('next').click()");
        QVERIFY(WaitForPage(web, "second.html"));
        QTRY_VERIFY(tab->BackButton->isEnabled());
        QVERIFY(!tab->ForwardButton->isEnabled());
        // Back: forward is enabled.
        QTest::mouseClick(tab->BackButton, Qt::LeftButton);
        QVERIFY(WaitForPage(web, "index.HTM"));
        QTRY_VERIFY(tab->ForwardButton->isEnabled());
        QVERIFY(!tab->BackButton->isEnabled());
        // A link already in the history moves there, adding nothing.
        RunJs(web, "document.getElementById('next').click()");
        QVERIFY(WaitForPage(web, "second.html"));
        QCOMPARE(tab->History().Entries().size(), 2);
        QCOMPARE(tab->History().Position(), 1);

        // A link to the internet opens in the browser; the tab stays.
        QTest::mouseClick(tab->BackButton, Qt::LeftButton);
        QVERIFY(WaitForPage(web, "index.HTM"));
        RunJs(web, "document.getElementById('out').click()");
        QTRY_COMPARE(desktop_.Opened, QList<QUrl>{QUrl("https://example.org/alpha")});
        QTest::qWait(300);
        QCOMPARE(web->Url().fileName(), QStringLiteral("index.HTM"));

        // Open in browser: the performer's page file.
        QTest::mouseClick(tab->BrowserButton, Qt::LeftButton);
        QCOMPARE(desktop_.Opened.last(), QUrl::fromLocalFile(disc_->Folder() + "About/Alpha/index.HTM"));
        QVERIFY(messages_.isEmpty());
    }

    void textPageAndNoPage() {
        auto w = Open();
        PerformerTab* tab = w->PerformerInfoPage();
        w->Tabs()->setCurrentIndex(kTabAbout);
        QVERIFY(WaitForPage(tab->Web(), "index.HTM"));

        // Beta has index.rtf: the text view, no buttons.
        w->Songs().PerformerPicked(1);
        QCOMPARE(w->Songs().Performers().Text(), QStringLiteral("Beta"));
        QVERIFY(tab->Text->isVisible());
        QVERIFY(!tab->Bar->isVisible());
        QVERIFY(!tab->Web()->Widget()->isVisible());
        QCOMPARE(tab->Text->toPlainText(), QStringLiteral("Beta biography\nmore"));
        QCOMPARE(tab->TextMenu->actions().at(0)->text(), QStringLiteral("Копировать текст"));

        // Its menu: save proposes the performer's name, print names the job.
        QString proposed, title;
        TForm1::SetSaveNameHook([&](const QString& t, const QString& p, const QString&) {
            title = t, proposed = p;
            return disc_->Folder() + "beta";
        });
        tab->SaveItem->trigger();
        TForm1::SetSaveNameHook({});
        QCOMPARE(title, QStringLiteral("Сохранить информацию об исполнителе в файл"));
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("Beta"));
        QVERIFY(QFileInfo::exists(disc_->Folder() + "beta.rtf"));
        QString job;
        SetPrintDialogHook([&](QPrinter& printer) {
            job = printer.docName();
            return false;
        });
        tab->PrintItem->trigger();
        QCOMPARE(job, QStringLiteral("Печать информации об исполнителе"));

        // Gamma has no page: an empty view, not Beta's text under Gamma's name.
        w->Songs().PerformerPicked(2);
        QCOMPARE(w->Songs().Performers().Text(), QStringLiteral("Gamma"));
        QVERIFY(tab->Text->isVisible());
        QVERIFY(tab->Text->IsEmpty());
        QVERIFY(!tab->Bar->isVisible());
        // Printing the empty text does nothing.
        job.clear();
        tab->PrintItem->trigger();
        QVERIFY(job.isEmpty());

        // Back to Alpha: the web view again with a fresh history.
        w->Songs().PerformerPicked(0);
        QVERIFY(WaitForPage(tab->Web(), "index.HTM"));
        QVERIFY(tab->Bar->isVisible());
        QTRY_COMPARE(tab->History().Entries().size(), 1);
    }
};

int main(int argc, char** argv) {
    // As in the program: the web view's module is loaded after the
    // application exists and makes the shared OpenGL context as it loads.
    QApplication app(argc, argv);
    PerformerTabTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "performertab_qtest.moc"
