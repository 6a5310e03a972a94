// SPDX-License-Identifier: GPL-3.0-or-later
// Performer pages: which "index.*" a folder has, the navigation record of
// the web view and where disc pages may go.
#include "media/PerformerPage.h"

#include "TempDisc.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tb;

TEST(PerformerPage, FindsTheFirstIndexOfAKindTheTabShows) {
    tbtest::TempDisc disc;
    const QString about = disc.Folder() + "About/";
    struct Case {
        const char* name;
        QStringList files;
        PerformerPage::Kind kind;
        QString page;
    } cases[] = {
        {"index.html", {"index.html", "other.html"}, PerformerPage::Kind::Html, "index.html"},
        {"extension in capitals", {"index.HTM"}, PerformerPage::Kind::Html, "index.HTM"},
        {"a rich text page", {"index.rtf", "photo.jpg"}, PerformerPage::Kind::Text, "index.rtf"},
        {"a plain text page", {"Index.TXT"}, PerformerPage::Kind::Text, "Index.TXT"},
        {"the first of several in the sorted listing", {"index.txt", "index.htm"}, PerformerPage::Kind::Html,
         "index.htm"},
        {"a type the tab cannot show", {"index.pdf"}, PerformerPage::Kind::None, ""},
        {"no index at all", {"about.html", "indexes.html"}, PerformerPage::Kind::None, ""},
        {"an empty folder", {}, PerformerPage::Kind::None, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString folder = about + QString::number(++n);
        disc.MakeFolder("About/" + QString::number(n));
        for (const QString& f : c.files) disc.Write("About/" + QString::number(n) + "/" + f, "x");
        const PerformerPage p = FindPerformerPage(folder);
        EXPECT_EQ(p.Type, c.kind) << c.name;
        EXPECT_EQ(p.Path, c.page.isEmpty() ? QString() : folder + "/" + c.page) << c.name;
    }
    EXPECT_EQ(FindPerformerPage(about + "missing").Type, PerformerPage::Kind::None);
}

TEST(PerformerPage, NavigationRecordKeepsTheCurrentPageWhenTrimming) {
    const QUrl a("file:///d/a.html"), b("file:///d/b.html"), c("file:///d/c.html"), d("file:///d/d.html");
    NavigationHistory h;
    EXPECT_EQ(h.Position(), -1);
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_FALSE(h.CanGoForward());

    h.Record(a);  // the page itself
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_FALSE(h.CanGoForward());
    h.Record(b);  // a link
    h.Record(c);
    EXPECT_TRUE(h.CanGoBack());
    EXPECT_FALSE(h.CanGoForward());
    EXPECT_EQ(h.BackTarget(), b);

    // Back twice: the record moves the position, adding nothing.
    h.Record(h.BackTarget());
    h.Record(h.BackTarget());
    EXPECT_EQ(h.Position(), 0);
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_TRUE(h.CanGoForward());
    EXPECT_EQ(h.ForwardTarget(), b);
    h.Record(h.ForwardTarget());
    EXPECT_EQ(h.Position(), 1);

    // A link already in the history moves the position there.
    h.Record(c);
    EXPECT_EQ(h.Entries(), (QList<QUrl>{a, b, c}));
    EXPECT_EQ(h.Position(), 2);

    // A new page after going back keeps the page we were on and drops what
    // came after it.
    h.Record(a);
    h.Record(d);
    EXPECT_EQ(h.Entries(), (QList<QUrl>{a, d}));
    EXPECT_EQ(h.Position(), 1);
    EXPECT_EQ(h.BackTarget(), a);

    h.Clear();
    EXPECT_TRUE(h.Entries().isEmpty());
    EXPECT_EQ(h.Position(), -1);
}

// Where disc pages may go, decided after resolving links: a link on the disc
// that points out of it (".r -> /", a file linked from elsewhere) leads
// nowhere, whatever its name reads.
TEST(PerformerPage, DiscPagesStayOnTheDisc) {
    tbtest::TempDisc disc;
    const QString root = disc.Folder() + "Disc";
    const QString about = root + "/About";
    disc.Write("Disc/About/P/index.html", "x");
    disc.Write("Disc/About/Other/page.html", "x");
    disc.Write("Disc/Pictures/P/01.jpg", "x");
    const QString secret = disc.Write("secret.txt", "x");
    const QString p = about + "/P/";
    struct Link {
        const char* name;
        QString target;
    } links[] = {
        {".r", "/"},                          // the whole file system
        {".s", disc.Folder()},                // the folder around the disc
        {"key.html", secret},                 // one file from outside
        {"pics", "../../Pictures"},           // a folder of the disc itself
        {"loop", p + "loop"},                 // a link to itself
        {"gone", disc.Folder() + "missing"},  // dangling
    };
    for (const Link& l : links) ASSERT_TRUE(QFile::link(l.target, p + l.name)) << l.name;
    // The disc opened through a link to it: the same disc.
    ASSERT_TRUE(QFile::link(root, disc.Folder() + "DiscLink"));

    const QUrl inside = QUrl::fromLocalFile(p + "index.html");
    QUrl part = QUrl::fromLocalFile(about + "/Other/page.html");
    part.setFragment("part");
    struct Case {
        QUrl url;
        NavigationVerdict verdict;
        bool resource;
    } cases[] = {
        {inside, NavigationVerdict::Allow, true},
        {part, NavigationVerdict::Allow, true},
        {QUrl::fromLocalFile(root + "/Pictures/P/01.jpg"), NavigationVerdict::Allow, true},
        {QUrl::fromLocalFile(p + "pics/P/01.jpg"), NavigationVerdict::Allow, true},
        {QUrl::fromLocalFile(p + "../../About/P/index.html"), NavigationVerdict::Allow, true},
        {QUrl::fromLocalFile(disc.Folder() + "DiscLink/About/P/index.html"), NavigationVerdict::Allow, true},
        // Out through "..", links and encodings.
        {QUrl::fromLocalFile(p + "../../../secret.txt"), NavigationVerdict::Refuse, false},
        {QUrl("file://" + p + "%2E%2E/%2E%2E/%2E%2E/secret.txt"), NavigationVerdict::Refuse, false},
        {QUrl::fromLocalFile(p + ".r/etc/passwd"), NavigationVerdict::Refuse, false},
        {QUrl::fromLocalFile(p + ".r" + secret), NavigationVerdict::Refuse, false},
        {QUrl::fromLocalFile(p + ".s/secret.txt"), NavigationVerdict::Refuse, false},
        {QUrl::fromLocalFile(p + "key.html"), NavigationVerdict::Refuse, false},
        {QUrl::fromLocalFile(p + "loop"), NavigationVerdict::Refuse, false},
        {QUrl::fromLocalFile(p + "gone"), NavigationVerdict::Refuse, false},
        {QUrl::fromLocalFile(p + "missing.html"), NavigationVerdict::Refuse, false},
        {QUrl::fromLocalFile(disc.Folder() + "Disc2/x.html"), NavigationVerdict::Refuse, false},
        {QUrl("file:///etc/passwd"), NavigationVerdict::Refuse, false},
        {QUrl("file://server" + p + "index.html"), NavigationVerdict::Refuse, false},
        // Other schemes: the internet and mail are for the browser, data
        // and blobs are the page's own, the rest is refused.
        {QUrl("https://example.org/band"), NavigationVerdict::OpenOutside, false},
        {QUrl("HTTP://example.org/"), NavigationVerdict::OpenOutside, false},
        {QUrl("mailto:band@example.org"), NavigationVerdict::OpenOutside, false},
        {QUrl("ws://127.0.0.1:1/"), NavigationVerdict::Refuse, false},
        {QUrl("ftp://example.org/x"), NavigationVerdict::Refuse, false},
        {QUrl("javascript:alert(1)"), NavigationVerdict::Refuse, false},
        {QUrl("qrc:/index.html"), NavigationVerdict::Refuse, false},
        {QUrl("chrome://gpu"), NavigationVerdict::Refuse, false},
        {QUrl("view-source:" + inside.toString()), NavigationVerdict::Refuse, false},
        {QUrl("filesystem:" + inside.toString()), NavigationVerdict::Refuse, false},
        {QUrl("data:image/png;base64,AAAA"), NavigationVerdict::Refuse, true},
        {QUrl("blob:file:///0c1d2e3f"), NavigationVerdict::Refuse, true},
    };
    for (const DiscRoot& at : {DiscRoot(root), DiscRoot(disc.Folder() + "DiscLink/")}) {
        for (const Case& c : cases) {
            EXPECT_EQ(JudgeNavigation(c.url, at), c.verdict) << c.url.toString().toStdString();
            EXPECT_EQ(MayLoadResource(c.url, at), c.resource) << c.url.toString().toStdString();
        }
    }
}
