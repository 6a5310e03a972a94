// SPDX-License-Identifier: GPL-3.0-or-later
// Which files are pictures, where they are looked for, the fall-back between
// photos and covers, and moving through the list.
#include "app/DiscLayout.h"
#include "media/PictureList.h"

#include "TempDisc.h"

#include <gtest/gtest.h>

using namespace tb;

namespace {

using PS = PictureSource;

// A name counts as a picture only by its last suffix, in any letter case: jpg, jpeg, png and bmp
// pass, so "g.tar.PNG" is a picture and "f.jpg.txt" is not. A bare "jpg" with no dot, "gif" and
// "jpe" are all refused.
TEST(PictureList, PictureNamesInAnyLetterCase) {
    const struct {
        const char* name;
        bool picture;
    } cases[] = {
        {"a.JPG", true},  {"b.jpeg", true},   {"c.Png", true},     {"d.bmp", true},    {"e.gif", false},
        {"jpg", false},   {"f.jpg.txt", false}, {"g.tar.PNG", true}, {"h.jpe", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPictureName(QString::fromUtf8(c.name)), c.picture) << c.name;
}

// Only picture files directly in the folder are listed, sorted without regard to case, so "A.jpg"
// comes before "b.PNG". The text file, the gif, the file in "sub" and the folder named
// "folder.jpg" are all left out, and a missing folder gives an empty list.
TEST(PictureList, ScanListsFilesOfTheFolderOnlyInDiscOrder) {
    tbtest::TempDisc disc;
    for (const char* name : {"b.PNG", "A.jpg", "c.bmp", "notes.txt", "e.gif", "sub/inner.jpg"})
        disc.Write(QStringLiteral("P/") + QLatin1String(name), "x");
    disc.MakeFolder(QStringLiteral("P/folder.jpg"));
    const QString folder = disc.Folder() + QStringLiteral("P");
    EXPECT_EQ(ScanPictureFolder(folder),
              (QStringList{folder + "/A.jpg", folder + "/b.PNG", folder + "/c.bmp"}));
    EXPECT_TRUE(ScanPictureFolder(disc.Folder() + QStringLiteral("missing")).isEmpty());
}

TEST(PictureList, FoldersOfPhotosAndCoversAndNamesThatWouldLeaveThem) {
    DiscLayout layout;
    layout.ProgramFolder = QStringLiteral("/disc/");
    layout.PicturesFolder = QStringLiteral("Pics");
    // Photos sit under ProgramFolder plus PicturesFolder plus the artist alone; covers sit under a
    // fixed "Covers" folder plus artist plus album.
    EXPECT_EQ(PictureFolder(layout, PS::Photos, "Band", "2020 - One"), QStringLiteral("/disc/Pics/Band"));
    EXPECT_EQ(PictureFolder(layout, PS::Covers, "Band", "2020 - One"), QStringLiteral("/disc/Covers/Band/2020 - One"));
    // An empty name, a dot name, or one holding a forward slash or a backslash could point outside
    // its folder, so any of them makes the whole path empty.
    for (const char* bad : {"", "..", ".", "../x", "a/b", "a\\b"}) {
        EXPECT_TRUE(PictureFolder(layout, PS::Photos, QString::fromUtf8(bad), "A").isEmpty()) << bad;
        EXPECT_TRUE(PictureFolder(layout, PS::Covers, "Band", QString::fromUtf8(bad)).isEmpty()) << bad;
    }
}

// The scans column records the order in which sources were asked. For example, when photos are
// wanted with fallback and neither source has pictures, the order is P, C, then P again, and the
// set ends as an empty Photos set. When covers are wanted, the same case stops after CP and also
// ends as Photos. Without fallback only the wanted source is scanned, and it stays the source even
// when empty.
TEST(PictureList, FallBackBetweenPhotosAndCovers) {
    const struct {
        PS wanted;
        bool fallback, photos, covers;
        PS source;
        const char* first;
        const char* scans;
    } cases[] = {
        {PS::Photos, true, true, true, PS::Photos, "p", "P"},
        {PS::Photos, true, false, true, PS::Covers, "c", "PC"},
        {PS::Photos, true, false, false, PS::Photos, "", "PCP"},
        {PS::Covers, true, true, true, PS::Covers, "c", "C"},
        {PS::Covers, true, true, false, PS::Photos, "p", "CP"},
        {PS::Covers, true, false, false, PS::Photos, "", "CP"},
        {PS::Photos, false, false, true, PS::Photos, "", "P"},
        {PS::Covers, false, true, false, PS::Covers, "", "C"},
    };
    for (const auto& c : cases) {
        QString scans;
        // This scanner takes the place of the disk: it logs which source was asked and returns the
        // single path "p" or "c" when that source is marked as having pictures.
        const PictureSet set = FindPictures(c.wanted, c.fallback, [&](PS s) {
            scans += s == PS::Photos ? 'P' : 'C';
            const bool has = s == PS::Photos ? c.photos : c.covers;
            return has ? QStringList{s == PS::Photos ? "p" : "c"} : QStringList{};
        });
        const QString at = QStringLiteral("wanted %1 fallback %2 photos %3 covers %4")
                               .arg(int(c.wanted)).arg(c.fallback).arg(c.photos).arg(c.covers);
        EXPECT_EQ(set.Source, c.source) << at.toStdString();
        // value(0) gives an empty string for an empty list, so an expected "" means nothing was
        // found.
        EXPECT_EQ(set.Paths.value(0), QString::fromUtf8(c.first)) << at.toStdString();
        EXPECT_EQ(scans, QString::fromUtf8(c.scans)) << at.toStdString();
    }
}

TEST(PictureCursor, NextAndPreviousWrapAndOnePictureStays) {
    PictureCursor c;
    // From index 0 in a three-picture list, Previous wraps to 2 and Next wraps back to 0. Select
    // accepts only 0 to 2, and a refused Select leaves the current index where it was.
    c.Reset({"a", "b", "c"});
    EXPECT_TRUE(c.Previous());
    EXPECT_EQ(c.Current(), 2);
    EXPECT_TRUE(c.Next());
    EXPECT_EQ(c.Current(), 0);
    EXPECT_TRUE(c.Select(2));
    EXPECT_FALSE(c.Select(3));
    EXPECT_FALSE(c.Select(-1));
    EXPECT_EQ(c.Current(), 2);

    // With no picture or only one, every move returns false and the index stays 0, even in random
    // order.
    for (const QStringList& few : {QStringList{}, QStringList{"only"}}) {
        c.Reset(few);
        c.RandomOrder = true;
        EXPECT_FALSE(c.Next());
        EXPECT_FALSE(c.Previous());
        EXPECT_FALSE(c.RndPicture());
        EXPECT_EQ(c.Current(), 0);
    }
}

TEST(PictureCursor, RandomOrderNeverRepeatsTheCurrentPicture) {
    PictureCursor c;
    c.Reset({"a", "b"});
    c.RandomOrder = true;
    // With two pictures and the current one never repeated, a random move has only one choice, so
    // Next and Previous alternate between 1 and 0.
    for (int i = 1; i <= 6; ++i) {
        ASSERT_TRUE(i % 2 ? c.Next() : c.Previous());
        EXPECT_EQ(c.Current(), i % 2);  // two pictures alternate
    }
    // Draws equal to the current picture are drawn again.
    QList<int> draws{2, 2, 0, 2, 4};
    c.Reset({"a", "b", "c", "d", "e"});
    c.Select(2);
    // The injected generator is always asked with the list size, 5. Starting at 2, Next draws 2,
    // then 2 again (both redrawn because they equal the current index), then 0, so the current
    // index becomes 0. RndPicture then draws 2, which is kept, and 4 is left unused.
    c.SetRandom([&](int bound) {
        EXPECT_EQ(bound, 5);
        return draws.takeFirst();
    });
    EXPECT_TRUE(c.Next());
    EXPECT_EQ(c.Current(), 0);
    EXPECT_TRUE(c.RndPicture());
    EXPECT_EQ(c.Current(), 2);
    EXPECT_TRUE(draws == QList<int>{4});
}

}  // namespace
