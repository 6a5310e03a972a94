// SPDX-License-Identifier: GPL-3.0-or-later
// The discs opened before: newest first, each once, a bounded list that
// survives a damaged file.
#include "app/RecentDiscs.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tb::RecentDisc;
using tb::RecentDiscs;

// Each Add and Remove in this test is expected to return an empty string.
TEST(RecentDiscs, NewestFirstEachOnceAndBounded) {
    QTemporaryDir dir;
    // The file is placed in a subfolder that does not exist yet, so the first write has to create
    // that folder before it can save the list.
    RecentDiscs recent(dir.filePath("sub/recent.json"));
    EXPECT_TRUE(recent.Entries().isEmpty());
    EXPECT_EQ(recent.Add("/media/a/", "A"), "");
    EXPECT_EQ(recent.Add("/media/b", "B"), "");
    // "/media/x/../a" resolves to "/media/a", the same path as the first Add once its trailing
    // slash is dropped. So it replaces that entry with the new title and moves it to the front,
    // and the list still holds two discs.
    EXPECT_EQ(recent.Add("/media/x/../a", "A again"), "");
    EXPECT_EQ(recent.Entries(), (QList<RecentDisc>{{"/media/a", "A again"}, {"/media/b", "B"}}));

    // This makes seventeen distinct paths. d14 to d5 are ten entries and must equal kMaxEntries,
    // so the oldest seven are dropped: a, b and d0 to d4.
    for (int i = 0; i < 15; ++i) recent.Add(QString("/media/d%1").arg(i), "D");
    const QList<RecentDisc> all = recent.Entries();
    ASSERT_EQ(all.size(), RecentDiscs::kMaxEntries);
    EXPECT_EQ(all.first().path, "/media/d14");
    EXPECT_EQ(all.last().path, "/media/d5");

    // Remove normalises its path the same way, so the trailing slash still matches "/media/d14".
    EXPECT_EQ(recent.Remove("/media/d14/"), "");
    EXPECT_EQ(recent.Entries().first().path, "/media/d13");
    // Another list object on the same file sees the same.
    EXPECT_EQ(RecentDiscs(dir.filePath("sub/recent.json")).Entries(), recent.Entries());
}

TEST(RecentDiscs, ADamagedFileIsAnEmptyListAndIsReplaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath("recent.json");
    const QByteArray damaged[] = {
        "{\"discs\": [",                                                       // cut short
        "[1, 2, 3]",                                                           // not ours
        "{\"discs\": [{\"path\": \"relative/x\"}, {\"path\": 5}, \"text\"]}",  // bad entries
    };
    // Each damaged content has to load as an empty list. The Add that follows must then leave a
    // readable file holding only the new disc.
    for (const QByteArray& bytes : damaged) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        RecentDiscs recent(path);
        EXPECT_TRUE(recent.Entries().isEmpty()) << bytes.constData();
        EXPECT_EQ(recent.Add("/media/disc", "Disc"), "");
        EXPECT_EQ(recent.Entries(), (QList<RecentDisc>{{"/media/disc", "Disc"}}));
    }
}

}  // namespace
