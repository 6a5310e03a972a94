// SPDX-License-Identifier: GPL-3.0-or-later
#include "disc/DiscRoot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void Touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// A disc with a page, a picture in a sub-folder, links inside and links out,
// beside a "secret" file that is not on the disc.
struct LinkedDisc {
    QTemporaryDir tmp;
    QString disc, outside;
    LinkedDisc() {
        QDir d(tmp.path());
        d.mkpath("disc/About/P");
        d.mkpath("elsewhere");
        disc = d.filePath("disc");
        outside = d.filePath("elsewhere");
        Touch(disc + "/About/P/index.htm");
        Touch(disc + "/About/P/photo.jpg");
        Touch(outside + "/secret.txt");
        QFile::link(QStringLiteral("/"), disc + "/About/P/.r");
        QFile::link(outside, disc + "/About/P/out");
        QFile::link(outside + "/secret.txt", disc + "/About/P/secret.txt");
        QFile::link(disc + "/About/P/photo.jpg", disc + "/About/P/same.jpg");
        QFile::link(disc + "/missing", disc + "/About/P/dangling");
        QFile::link(disc + "/About/P/loop", disc + "/About/P/loop");
    }
};

TEST(DiscRoot, JudgesPathsAfterResolvingLinks) {
    LinkedDisc f;
    const tb::DiscRoot root(f.disc);
    const QString p = f.disc + "/About/P/";
    const struct {
        QString path;
        bool inside;
    } cases[] = {
        {f.disc, true},
        {p + "index.htm", true},
        {p + "same.jpg", true},                      // a link that stays on the disc
        {p + "../P/photo.jpg", true},
        {p + ".r/etc/passwd", false},                // a link to "/" leads out
        {p + ".r" + f.disc + "/About/P/photo.jpg", true},  // ... and back in
        {p + "out/secret.txt", false},
        {p + "secret.txt", false},
        {p + "../../../elsewhere/secret.txt", false},  // ".." out
        {p + "dangling", false},
        {p + "loop", false},                         // a link to itself resolves to nothing
        {p + "index.htm" + QChar(0) + "x", false},
        {p + "missing.htm", false},
        {f.outside + "/secret.txt", false},
        {f.disc + "x", false},                       // a sibling sharing the prefix
        {QString(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(root.Contains(c.path), c.inside) << c.path.toStdString();
}

TEST(DiscRoot, OnlyLocalFileAddressesAreContained) {
    LinkedDisc f;
    // The root is taken through a link of its own: it is resolved once.
    QFile::link(f.disc, f.tmp.path() + "/disc-link");
    const tb::DiscRoot root(f.tmp.path() + "/disc-link");
    EXPECT_EQ(root.Folder(), QDir(f.disc).canonicalPath());
    const QString page = f.disc + "/About/P/index.htm";
    EXPECT_TRUE(root.ContainsUrl(QUrl::fromLocalFile(page)));
    EXPECT_FALSE(root.ContainsUrl(QUrl::fromLocalFile(f.disc + "/About/P/.r/etc/hostname")));
    for (const char* url : {"http://127.0.0.1/", "https://example.org/a", "data:text/html,x", "qrc:/x",
                            "ftp://localhost/etc/passwd", "file://otherhost/etc/passwd", ""})
        EXPECT_FALSE(root.ContainsUrl(QUrl(QString::fromLatin1(url)))) << url;
    EXPECT_FALSE(tb::DiscRoot(f.disc + "/missing").Contains(page));
    EXPECT_TRUE(tb::DiscRoot(QStringLiteral("/")).Contains(page));
}

}  // namespace
