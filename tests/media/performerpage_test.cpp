// Performer pages: which "index.*" a folder has, the navigation record of
// the web view and where disc pages may go.
#include "media/PerformerPage.h"

#include "TempDisc.h"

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

TEST(PerformerPage, DiscPagesStayOnTheDisc) {
    tbtest::TempDisc disc;
    const QString root = disc.Folder() + "Disc";
    const QString about = root + "/About";
    disc.Write("Disc/About/P/index.html", "x");
    disc.Write("secret.txt", "x");
    const QUrl inside = QUrl::fromLocalFile(about + "/P/index.html");
    struct Case {
        QUrl url;
        NavigationVerdict verdict;
        bool resource;
    } cases[] = {
        {inside, NavigationVerdict::Allow, true},
        {QUrl::fromLocalFile(about + "/Other/page.html#part"), NavigationVerdict::Allow, true},
        {QUrl::fromLocalFile(root + "/Pictures/P/01.jpg"), NavigationVerdict::Allow, true},
        {QUrl::fromLocalFile(about + "/P/../../../secret.txt"), NavigationVerdict::Refuse, false},
        {QUrl::fromLocalFile(disc.Folder() + "Disc2/x.html"), NavigationVerdict::Refuse, false},
        {QUrl("file:///etc/passwd"), NavigationVerdict::Refuse, false},
        {QUrl("https://example.org/band"), NavigationVerdict::OpenOutside, false},
        {QUrl("HTTP://example.org/"), NavigationVerdict::OpenOutside, false},
        {QUrl("mailto:band@example.org"), NavigationVerdict::OpenOutside, false},
        {QUrl("ftp://example.org/x"), NavigationVerdict::Refuse, false},
        {QUrl("javascript:alert(1)"), NavigationVerdict::Refuse, false},
        {QUrl("data:image/png;base64,AAAA"), NavigationVerdict::Refuse, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JudgeNavigation(c.url, root), c.verdict) << c.url.toString().toStdString();
        EXPECT_EQ(MayLoadResource(c.url, root), c.resource) << c.url.toString().toStdString();
    }
}
