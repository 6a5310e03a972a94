// SPDX-License-Identifier: GPL-3.0-or-later
#include "disc/DiscFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates an empty file at path; a failed ASSERT_TRUE here returns only from this helper, and
// gtest still records the test as failed.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(DiscFiles, ListsInDiscOrderWithoutHiddenEntries) {
    QTemporaryDir tmp;
    QDir d(tmp.path());
    for (const char* name : {"beta", "Alpha", "alpha", "10 Ten", "2 Two", ".hidden"})
        d.mkdir(name);
    touch(d.filePath("song.MP3"));
    touch(d.filePath("cover.jpg"));
    touch(d.filePath(".secret.mp3"));

    // Expected order: names starting with digits come first and are compared as text, so "10 Ten"
    // precedes "2 Two". Capitals precede lowercase, and dot-named entries are left out.
    EXPECT_EQ(tb::ListFolder(tmp.path(), tb::ListKind::Folders),
              (QStringList{"10 Ten", "2 Two", "Alpha", "alpha", "beta"}));
    // The "mp3" filter matches "song.MP3" despite the case and still drops the hidden
    // ".secret.mp3".
    EXPECT_EQ(tb::ListFolder(tmp.path(), tb::ListKind::Files, {"mp3"}), QStringList{"song.MP3"});
    EXPECT_EQ(tb::ListFolder(tmp.path(), tb::ListKind::Files),
              (QStringList{"cover.jpg", "song.MP3"}));
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(tb::ListFolder(d.filePath("missing"), tb::ListKind::Both).isEmpty());
}

}  // namespace
