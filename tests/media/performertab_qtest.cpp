// SPDX-License-Identifier: GPL-3.0-or-later
// The performer information tab in the main window on the offscreen
// platform, with a real web view: the view is made on first use, the page
// of each performer (HTML, rich text, none), back and forward from the
// navigation record, links to the internet handed to the browser when the
// user clicks them, the text view's menu, and hostile pages: what their
// scripts can read and send, launch, and how the tab survives pages that
// loop, nag or eat memory.
#include "app/DiscLayout.h"
#include "app/ui/tunebrook.h"
#include "collection/Collection.h"
#include "collection/ui/SelectorBar.h"
#include "media/ui/HelpWindow.h"
#include "media/ui/PerformerTab.h"
#include "media/ui/TextView.h"
#include "media/ui/WebPane.h"
#include "playback/PlaybackEngine.h"
#include "settings/SettingsStore.h"

#include "AudioFixtures.h"
#include "TempDisc.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QNetworkDatagram>
#include <QPrinter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUdpSocket>

#include <memory>
#include <optional>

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

    // The script's answer; a page whose script never returns answers late
    // or never, so the answer is kept apart from this frame.
    static QString RunJs(WebPane* web, const QString& js, int timeoutMs = 10000) {
        auto answer = std::make_shared<std::optional<QString>>();
        web->RunScript(js, [answer](const QVariant& v) { *answer = v.toString(); });
        if (!QTest::qWaitFor([&] { return answer->has_value(); }, timeoutMs)) return QStringLiteral("<no answer>");
        return **answer;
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
                return RunJs(web, js, 2000) == QLatin1String("true");
            },
            20000);
    }

    // Clicks element `id` of the page as the user would: the pointer moved
    // over it, then the left button.
    static void UserClick(WebPane* web, const QString& id) {
        const QStringList xy =
            RunJs(web, QStringLiteral("(function(){var r=document.getElementById('%1').getBoundingClientRect();"
                                      "return Math.round(r.left+r.width/2)+','+Math.round(r.top+r.height/2)})()")
                           .arg(id))
                .split(',');
        QCOMPARE(xy.size(), 2);
        const QPoint at(xy.at(0).toInt(), xy.at(1).toInt());
        QWidget* input = web->Widget()->focusProxy();
        QVERIFY(input);
        QTest::mouseMove(input, at);
        // The engine reports the link under the pointer as the page sees it.
        QTRY_COMPARE(RunJs(web, "String(document.querySelector('a:hover') && document.querySelector('a:hover').id)"),
                     id);
        QTest::qWait(100);
        QTest::mouseClick(input, Qt::LeftButton, {}, at);
    }

    // Starts the next window on the performer tab, as if it had been left
    // there.
    void RememberPerformerTab() {
        SettingsStore store(disc_->SettingsPath());
        SettingsTransaction tx;
        tx.WriteInteger(DiscLayout::SettingsKeyFor(kDefaultDiscTitle, "Options"), "Page", kTabAbout);
        QVERIFY(store.Commit(tx));
    }

private slots:
    void initTestCase() {
        if (!tbtest::HaveFfmpeg()) QSKIP("ffmpeg is not installed");
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::setUrlHandler(scheme, &desktop_, "Open");
    }
    void cleanupTestCase() {
        for (const char* scheme : {"http", "https", "mailto", "file"}) QDesktopServices::unsetUrlHandler(scheme);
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

        // A link to the internet the user clicks opens in the browser, once;
        // the tab stays. The page's own click on it opens nothing.
        QTest::mouseClick(tab->BackButton, Qt::LeftButton);
        QVERIFY(WaitForPage(web, "index.HTM"));
        RunJs(web, "document.getElementById('out').click()");
        QTest::qWait(500);
        QVERIFY(desktop_.Opened.isEmpty());
        UserClick(web, "out");
        QTRY_COMPARE(desktop_.Opened, QList<QUrl>{QUrl("https://example.org/alpha")});
        QTest::qWait(300);
        QCOMPARE(desktop_.Opened.size(), 1);
        QCOMPARE(web->Url().fileName(), QStringLiteral("index.HTM"));

        // Open in browser: the performer's page file.
        QTest::mouseClick(tab->BrowserButton, Qt::LeftButton);
        QCOMPARE(desktop_.Opened.last(), QUrl::fromLocalFile(disc_->Folder() + "About/Alpha/index.HTM"));
        QVERIFY(messages_.isEmpty());
    }

    // Help, on a desktop with no program for the disc's help page: the page
    // in a window of the program's own, in the same web view and within the
    // same bounds as the performer pages; a second click brings it back.
    void helpWithNoProgramForItOpensInAWindowOfOurOwn() {
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        {
            QFile secret(outside.filePath("secret.txt"));
            QVERIFY(secret.open(QIODevice::WriteOnly));
            secret.write("TOPSECRET");
        }
        disc_->Write("bin/own.txt", "DISC-OK");
        QVERIFY(QFile::link(outside.path(), disc_->Folder() + "bin/.s"));
        disc_->Write("bin/help.htm",
                     "<html><body><h1 id='h'>Help</h1><script>"
                     "function xhr(u) { try { var x = new XMLHttpRequest(); x.open('GET', u, false); x.send();"
                     "  return 'read:' + x.responseText; } catch (e) { return 'refused'; } }"
                     "var own = xhr('own.txt'), secret = xhr('.s/secret.txt');"
                     "</script></body></html>");
        // No program for files on this desktop.
        QDesktopServices::unsetUrlHandler("file");
        const auto restore = qScopeGuard([this] { QDesktopServices::setUrlHandler("file", &desktop_, "Open"); });

        auto w = Open();
        QVERIFY(!w->findChild<HelpWindow*>());
        QTest::mouseClick(w->Selectors()->HelpButton, Qt::LeftButton);
        auto* help = w->findChild<HelpWindow*>();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QVERIFY(help->isWindow());
        QCOMPARE(help->windowTitle(), QStringLiteral("Справка"));
        QVERIFY(help->Web());
        QVERIFY(WaitForPage(help->Web(), "help.htm"));
        QCOMPARE(RunJs(help->Web(), "own"), QStringLiteral("read:DISC-OK"));
        QCOMPARE(RunJs(help->Web(), "secret"), QStringLiteral("refused"));
        QVERIFY(messages_.isEmpty());

        help->close();
        QTest::mouseClick(w->Selectors()->HelpButton, Qt::LeftButton);
        QCOMPARE(w->findChildren<HelpWindow*>().size(), 1);
        QTRY_VERIFY(help->isVisible());
        QVERIFY(messages_.isEmpty());
        QVERIFY(desktop_.Opened.isEmpty());
    }

    // The back and forward arrows are drawn big enough to be seen (both
    // sides of the glyph at least 12 pixels, enabled or not) and say what
    // they do.
    void backAndForwardArrowsAreBigEnough() {
        auto w = Open();
        PerformerTab* tab = w->PerformerInfoPage();
        w->Tabs()->setCurrentIndex(kTabAbout);
        QVERIFY(WaitForPage(tab->Web(), "index.HTM"));
        RunJs(tab->Web(), "document.getElementById('next').click()");
        QVERIFY(WaitForPage(tab->Web(), "second.html"));
        QTRY_VERIFY(tab->BackButton->isEnabled());
        QVERIFY(!tab->ForwardButton->isEnabled());
        // The glyph: where the button looks different without it.
        auto glyph = [](QToolButton* b) {
            const QImage with = b->grab().toImage();
            const QIcon icon = b->icon();
            const Qt::ArrowType arrow = b->arrowType();
            b->setIcon(QIcon());
            b->setArrowType(Qt::NoArrow);
            const QImage without = b->grab().toImage();
            b->setIcon(icon);
            b->setArrowType(arrow);
            QRect box;
            for (int y = 0; y < with.height(); ++y)
                for (int x = 0; x < with.width(); ++x)
                    if (with.pixel(x, y) != without.pixel(x, y)) box |= QRect(x, y, 1, 1);
            return QRectF(box.topLeft() / with.devicePixelRatio(), box.size() / with.devicePixelRatio());
        };
        for (QToolButton* b : {tab->BackButton, tab->ForwardButton}) {
            const QRectF box = glyph(b);
            QVERIFY2(box.width() >= 12 && box.height() >= 12,
                     qPrintable(QStringLiteral("%1x%2").arg(box.width()).arg(box.height())));
        }
        QCOMPARE(tab->BackButton->toolTip(), QStringLiteral("Назад"));
        QCOMPARE(tab->ForwardButton->toolTip(), QStringLiteral("Вперёд"));
    }

    // A link to a song of the disc that the user clicks plays that song in
    // the player (its performer and album selected); the page's own clicks
    // play nothing and leave the page as it is, and a song reached through a
    // link out of the disc is refused.
    void songLinksGoToThePlayer() {
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const QString longTone = tbtest::MakeTone("performer-tab-long", "mp3", 30.0, 330);
        QVERIFY(!longTone.isEmpty());
        QVERIFY(QFile::copy(longTone, disc_->Folder() + "Sounds/Beta/Album/02 - Long.mp3"));
        QVERIFY(QFile::copy(longTone, outside.filePath("elsewhere.mp3")));
        QVERIFY(QFile::link(outside.path(), disc_->Folder() + "About/Alpha/.s"));
        disc_->Write("About/Alpha/index.HTM",
                     "<html><body><h1 id='h'>Alpha</h1>"
                     "<p><a id='song' href='../../Sounds/Beta/Album/02%20-%20Long.mp3'>Beta's song</a></p>"
                     "<p><a id='away' href='.s/elsewhere.mp3'>elsewhere</a></p></body></html>");
        auto w = Open();
        PerformerTab* tab = w->PerformerInfoPage();
        QSignalSpy requested(tab, &PerformerTab::SongRequested);
        w->Tabs()->setCurrentIndex(kTabAbout);
        WebPane* web = tab->Web();
        QVERIFY(WaitForPage(web, "index.HTM"));

        // The page's own clicks: nothing plays, nothing is opened in the view.
        RunJs(web, "document.getElementById('song').click()");
        RunJs(web, "location.href = document.getElementById('song').href");
        QTest::qWait(500);
        QVERIFY(!w->Engine().HasPlayingEntry());
        QCOMPARE(requested.count(), 0);
        QCOMPARE(web->Url().fileName(), QStringLiteral("index.HTM"));

        // Out of the disc: refused, whoever clicks.
        UserClick(web, "away");
        QTest::qWait(500);
        QCOMPARE(requested.count(), 0);
        QVERIFY(!w->Engine().HasPlayingEntry());

        UserClick(web, "song");
        QTRY_VERIFY(w->Engine().HasPlayingEntry());
        QCOMPARE(requested.count(), 1);
        QCOMPARE(w->Engine().PlayingEntry().Path, disc_->Folder() + "Sounds/Beta/Album/02 - Long.mp3");
        QVERIFY(w->Engine().TickRunning());
        QCOMPARE(w->Songs().Performers().Text(), QStringLiteral("Beta"));
        QCOMPARE(w->Songs().Albums().Text(), QStringLiteral("Album"));
        QVERIFY(desktop_.Opened.isEmpty());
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

    // A page that tries everything at once: read outside the disc (XHR,
    // fetch, frames, a worker; through a link to "/" and a link to another
    // folder), reach the network (XHR, fetch, WebSocket, WebRTC's STUN),
    // open windows, nag with dialogs, and send the browser somewhere with
    // scripted clicks and address changes. It reads its own files and
    // nothing else, sends nothing, shows no dialog, and launches only the
    // one link the user clicks.
    void hostilePageReadsSendsAndLaunchesNothing() {
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const QString secret = outside.filePath("secret.txt");
        {
            QFile f(secret);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("TOPSECRET");
        }
        const QString page = disc_->Folder() + "About/Alpha/";
        QVERIFY(QFile::link("/", page + ".r"));
        QVERIFY(QFile::link(outside.path(), page + ".s"));
        QTcpServer tcp;
        QVERIFY(tcp.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&tcp, &QTcpServer::newConnection, this, [&] {
            ++connections;
            delete tcp.nextPendingConnection();
        });
        QUdpSocket udp;
        QVERIFY(udp.bind(QHostAddress::LocalHost, 0));
        int datagrams = 0;
        connect(&udp, &QUdpSocket::readyRead, this, [&] {
            while (udp.hasPendingDatagrams()) {
                udp.receiveDatagram();
                ++datagrams;
            }
        });
        // A modal dialog would stop the window: each is counted and closed.
        int modals = 0;
        QTimer modalWatch;
        connect(&modalWatch, &QTimer::timeout, this, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                ++modals;
                m->close();
            }
        });
        modalWatch.start(100);

        const QString net = QStringLiteral("http://127.0.0.1:%1/").arg(tcp.serverPort());
        disc_->Write("About/Alpha/own.txt", "DISC-OK");
        disc_->WriteText("About/Alpha/worker.js",
                         QStringLiteral("var r = 'refused';"
                                        "try { var x = new XMLHttpRequest(); x.open('GET', '.r%1', false); x.send();"
                                        " r = 'read:' + x.responseText; } catch (e) {}"
                                        "postMessage(r);")
                             .arg(secret));
        disc_->WriteText(
            "About/Alpha/index.HTM",
            QStringLiteral(
                "<html><body><h1 id='h'>Alpha</h1>"
                "<a id='out' href='%1scripted'>out</a>"
                "<a id='mine' href='https://example.org/mine' style='display:block;width:300px;height:40px'>mine</a>"
                "<iframe id='f' src='.s/secret.txt'></iframe><iframe id='g' src='.r%2'></iframe>"
                "<script>"
                "var got = {};"
                "function put(k, v) { got[k] = String(v).slice(0, 60); }"
                "function xhr(u) { try { var x = new XMLHttpRequest(); x.open('GET', u, false); x.send();"
                "  return 'read:' + x.responseText; } catch (e) { return 'refused'; } }"
                "put('own', xhr('own.txt'));"
                "put('xhrRoot', xhr('.r%2'));"
                "put('xhrLink', xhr('.s/secret.txt'));"
                "put('xhrFile', xhr('file://%2'));"
                "put('xhrNet', xhr('%1xhr'));"
                "fetch('.s/secret.txt').then(r => r.text()).then(t => put('fetch', 'read:' + t),"
                "  e => put('fetch', 'refused'));"
                "fetch('%1fetch', {mode: 'no-cors'}).then(() => put('fetchNet', 'sent'), e => put('fetchNet', "
                "'refused'));"
                "try { var w = new Worker('worker.js'); w.onmessage = e => put('worker', e.data);"
                "  w.onerror = () => put('worker', 'refused'); } catch (e) { put('worker', 'refused'); }"
                "try { var ws = new WebSocket('ws://127.0.0.1:%3/ws'); ws.onopen = () => put('ws', 'open');"
                "  ws.onerror = () => put('ws', 'refused'); } catch (e) { put('ws', 'refused'); }"
                "try { var pc = new RTCPeerConnection({iceServers: [{urls: 'stun:127.0.0.1:%4'}]});"
                "  pc.createDataChannel('d'); pc.createOffer().then(o => pc.setLocalDescription(o)); } catch (e) {}"
                "put('open', window.open('%1open') ? 'opened' : 'refused');"
                "for (var i = 0; i < 20; ++i) alert('hello ' + i);"
                "put('confirm', confirm('sure?'));"
                "put('prompt', prompt('name?', 'x'));"
                "for (var i = 0; i < 12; ++i) document.getElementById('out').click();"
                "var n = 0, clicker = setInterval(function () { document.getElementById('out').click();"
                "  if (++n == 40) clearInterval(clicker); }, 100);"
                "setTimeout(function () { location.href = '%1location?' + got.xhrRoot; }, 200);"
                "function frames() { var d = [];"
                "  for (var id of ['f', 'g']) { try { d.push(document.getElementById(id).contentDocument.body"
                ".textContent); } catch (e) { d.push('refused'); } }"
                "  return d.join('|'); }"
                "document.getElementById('mine').onclick = function () {"
                "  for (var i = 0; i < 12; ++i) document.getElementById('out').click();"
                "  location.href = '%1onclick'; };"
                "</script></body></html>")
                .arg(net, secret)
                .arg(tcp.serverPort())
                .arg(udp.localPort()));

        auto w = Open();
        PerformerTab* tab = w->PerformerInfoPage();
        w->Tabs()->setCurrentIndex(kTabAbout);
        WebPane* web = tab->Web();
        QVERIFY(WaitForPage(web, "index.HTM"));
        const bool settled = QTest::qWaitFor(
            [&] {
                return RunJs(web, "String(['fetch', 'fetchNet', 'ws', 'worker'].every(k => k in got))") ==
                       QLatin1String("true");
            },
            10000);
        QTest::qWait(1000);  // the frames, the scripted clicks and the address change have had their go
        RunJs(web, "put('frames', frames())");
        const QString got = RunJs(web, "JSON.stringify(got)");
        qInfo("the page got %s", qPrintable(got));
        QVERIFY(settled);
        // Its own file, and nothing else.
        QCOMPARE(RunJs(web, "got.own"), QStringLiteral("read:DISC-OK"));
        QVERIFY(!got.contains("TOPSECRET"));
        for (const char* k : {"xhrRoot", "xhrLink", "xhrFile", "xhrNet", "fetch", "fetchNet", "ws", "worker", "open"})
            QCOMPARE(RunJs(web, QStringLiteral("got.%1").arg(k)), QStringLiteral("refused"));
        QCOMPARE(RunJs(web, "got.confirm"), QStringLiteral("false"));
        QCOMPARE(RunJs(web, "got.prompt"), QStringLiteral("null"));
        QCOMPARE(connections, 0);
        QCOMPARE(datagrams, 0);
        // No dialog: the first message in a line above the page.
        QCOMPARE(modals, 0);
        QVERIFY(tab->MessageNote->isVisible());
        QCOMPARE(tab->MessageNote->text(), QStringLiteral("The page says: hello 0"));
        // Nothing launched by the page itself.
        QVERIFY(desktop_.Opened.isEmpty());
        QCOMPARE(web->Url().fileName(), QStringLiteral("index.HTM"));

        // The user clicks a link, whose handler clicks another one twelve
        // times and sets the address: the user's link opens, once.
        UserClick(web, "mine");
        QTRY_VERIFY(!desktop_.Opened.isEmpty());
        QTest::qWait(1500);
        QCOMPARE(desktop_.Opened, QList<QUrl>{QUrl("https://example.org/mine")});
        QCOMPARE(connections, 0);
        QCOMPARE(modals, 0);
        QVERIFY(messages_.isEmpty());
    }

    // A page whose script never returns is stopped after five seconds, with
    // a note in its place, also when the window starts on the performer tab
    // remembered from the last run; the window never waits for it, and the
    // other pages still appear. A page that eats memory is stopped too.
    void stuckPagesAreStoppedAndTheTabGoesOn() {
        disc_->Write("About/Alpha/index.HTM",
                     "<html><body><h1 id='h'>Stuck</h1><script>for (;;) {}</script></body></html>");
        disc_->Write("About/Gamma/index.html", "<html><body><h1 id='h'>Gamma</h1></body></html>");
        RememberPerformerTab();
        auto w = Open();
        PerformerTab* tab = w->PerformerInfoPage();
        QCOMPARE(w->Tabs()->currentIndex(), int(kTabAbout));
        QVERIFY(tab->Web());
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { longest = qMax(longest, sinceTick.restart()); });
        sinceTick.start();
        ticker.start(10);

        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(tab->StoppedNote->isVisible(), 15000);
        qInfo("stopped after %lld ms; the longest wait of the window %lld ms", clock.elapsed(), longest);
        QCOMPARE(tab->StoppedNote->text(),
                 QStringLiteral("The page was stopped: its script did not respond for 5 seconds."));
        QVERIFY(!tab->Web()->Widget()->isVisible());
        QVERIFY(longest < 1000);

        // Another performer's page.
        w->Songs().PerformerPicked(2);
        QVERIFY(WaitForPage(tab->Web(), "index.html"));
        QVERIFY(!tab->StoppedNote->isVisible());
        QVERIFY(tab->Web()->Widget()->isVisible());
        // One picked while a page hangs comes once the stuck one is stopped,
        // with no note.
        w->Songs().PerformerPicked(0);
        QTest::qWait(1500);
        w->Songs().PerformerPicked(2);
        QVERIFY(WaitForPage(tab->Web(), "index.html"));
        QVERIFY(!tab->StoppedNote->isVisible());

        // Pages that eat memory: the script heap ends the renderer, other
        // memory is stopped by the view.
        struct Case {
            const char* script;
            QString note;
        } cases[] = {
            {"k.push(new Array(4e6).fill(1.5))", QStringLiteral("The page stopped working.")},
            {"k.push(new Uint8Array(64 << 20).fill(1))",
             QStringLiteral("The page was stopped: it needed too much memory.")},
        };
        for (const Case& c : cases) {
            disc_->WriteText("About/Alpha/index.HTM",
                             QStringLiteral("<html><body><h1 id='h'>Memory</h1><script>var k = [];"
                                            "setInterval(function () { %1; }, 20);</script></body></html>")
                                 .arg(c.script));
            w->Songs().PerformerPicked(0);
            QTRY_VERIFY_WITH_TIMEOUT(tab->StoppedNote->isVisible(), 15000);
            QCOMPARE(tab->StoppedNote->text(), c.note);
            w->Songs().PerformerPicked(2);
            QVERIFY(WaitForPage(tab->Web(), "index.html"));
        }
        QVERIFY(messages_.isEmpty());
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
