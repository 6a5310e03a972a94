// SPDX-License-Identifier: GPL-3.0-or-later
// The favourites file: line format, sections, order, relative paths, damaged
// files and interrupted writes.
#include "favourites/Favourites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace tb;

// Tests the favourites file through its free line functions and FavouritesStore. It covers the
// nine-field bar-separated line, the mapping between a CommonPls value and a scope, and a store
// that keeps one section per scope under numbered keys. A fixture gives each test a temporary
// folder holding the file and a music root. Tests build entries with Song, save or load through
// stores built with the same arguments, then read the raw bytes back to check the exact text.
// Later cases write damaged, oversized or unreadable files by hand, and a forked child exits
// inside a save to show the old file survives.
const QString kTitle = QStringLiteral("Музыкальная коллекция");

// Returns an empty array when the file cannot be opened, so a missing file and an empty file read
// the same.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper only returns from this helper on failure; the calling test goes on
// and fails later on the missing content.
void WriteAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// The default duration starts with a blank, and the line format trims it, so saved lines read
// "04:21".
TPList Song(const QString& path, const QString& title, const QString& duration = QStringLiteral(" 04:21")) {
    TPList e;
    e.Enabled = true;
    e.Path = path;
    e.Title = title;
    e.Duration = duration;
    return e;
}

class FavouritesFixture : public ::testing::Test {
protected:
    // Each test gets a fresh temporary directory, removed with the fixture, so no file outlives a
    // test.
    QTemporaryDir dir;
    QString file() const { return dir.filePath(kFavouritesFileName); }
    QString music() const { return dir.filePath("disc/Sounds"); }
    // An empty musicPath falls back to music(). Two stores built alike address the same file and
    // section, which is how a test rereads what another store saved.
    FavouritesStore Store(const QString& musicPath = {}) const {
        return FavouritesStore(file(), musicPath.isEmpty() ? music() : musicPath, kTitle);
    }
    // Collects titles in row order, which follows the order of lines in the file, not their key
    // numbers.
    QStringList Titles(const FavouritesStore& s) const {
        QStringList t;
        for (int r = 0; r < s.RowCount(); ++r) t << s.EntryAtRow(r)->Title;
        return t;
    }
};

// ---- the line format ---------------------------------------------------------

TEST(FavouriteLineFormat, WritesAndReadsEveryField) {
    // Paths under this prefix are written relative to it, and decoding puts it back in front.
    const QString prefix = "/media/disc/Sounds/";
    struct Case {
        const char* name;
        TPList entry;
        QString line;
        QString titleBack, durationBack;
    };
    TPList cue;
    cue.IsCue = true;
    cue.Enabled = false;
    cue.Path = prefix + "Performer/Album/Album.flac";
    cue.Title = "Track title";
    cue.Duration = "05:10";
    cue.Performer = "Singer";
    cue.CueStart = 310;
    cue.CueEnd = 620;
    cue.CueSheet = "Performer/Album/Album.cue";
    TPList empty = Song(prefix + "A/B/x.mp3", "", "");
    TPList unknownEnd = cue;
    unknownEnd.CueEnd = -1;
    unknownEnd.Performer.clear();
    unknownEnd.CueSheet.clear();
    // Each case gives the exact line the entry must encode to. It also gives the title and
    // duration expected after decoding, since encoding drops blanks and replaces bars and line
    // breaks.
    const Case cases[] = {
        {"plain file, duration with a leading blank", Song(prefix + "Performer/Album/01 - Song.mp3", "01 - Song"),
         "1|Performer/Album/01 - Song.mp3|01 - Song|04:21|0|`|0|0|`|", "01 - Song", "04:21"},
        {"CUE track, disabled", cue,
         "0|Performer/Album/Album.flac|Track title|05:10|1|Singer|310|620|Performer/Album/Album.cue|",
         "Track title", "05:10"},
        {"every empty text", empty, "1|A/B/x.mp3|`|`|0|`|0|0|`|", "", ""},
        {"unknown image length, empty performer and sheet", unknownEnd,
         "0|Performer/Album/Album.flac|Track title|05:10|1|`|310|-1|`|", "Track title", "05:10"},
        {"duration of blanks only", Song(prefix + "x.mp3", "x", "   "), "1|x.mp3|x|`|0|`|0|0|`|", "x", ""},
        {"bar and line break in texts", Song(prefix + "x.mp3", "A|B\nC", " 01:00"),
         QString::fromUtf8("1|x.mp3|A¦B C|01:00|0|`|0|0|`|"), QString::fromUtf8("A¦B C"), "01:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FavouriteLine(c.entry, prefix), c.line);
        const auto back = DecodeFavouriteLine(c.line, prefix);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->Enabled, c.entry.Enabled);
        EXPECT_EQ(back->Path, c.entry.Path);
        EXPECT_EQ(back->Title, c.titleBack);
        EXPECT_EQ(back->Duration, c.durationBack);
        EXPECT_EQ(back->IsCue, c.entry.IsCue);
        EXPECT_EQ(back->Performer, c.entry.Performer);
        EXPECT_EQ(back->CueStart, c.entry.CueStart);
        EXPECT_EQ(back->CueEnd, c.entry.CueEnd);
        EXPECT_EQ(back->CueSheet, c.entry.CueSheet);
        // TextPath is not one of the nine fields, so a decoded entry always leaves it empty.
        EXPECT_TRUE(back->TextPath.isEmpty());
    }
}

TEST(FavouriteLineFormat, RejectsLinesThatAreNotNineFieldsWithWholeCueTimes) {
    const char* bad[] = {
        "",
        "пусто",
        "1|a.mp3|t|01:00|0|`|0|0|",              // eight fields
        "1|a.mp3|t|01:00|0|`|0|0|`|extra|",      // ten (a bar in a text)
        "1|a.mp3|t|01:00|0|`|x|0|`|",            // CUE start not a number
        "1|a.mp3|t|01:00|0|`|0|1.5|`|",          // CUE end not whole
        "1|a.mp3|t|01:00|0|`|0|99999999999|`|",  // beyond an integer
        "1|a.mp3||01:00|0|`|0|0|`|",             // an empty field vanishes
    };
    // Every bad line must decode to no value rather than to a partly filled entry.
    for (const char* line : bad)
        EXPECT_FALSE(DecodeFavouriteLine(QString::fromUtf8(line), "/m/").has_value()) << line;
    // Blanks and control characters around fields go; "1" alone enables.
    const auto e = DecodeFavouriteLine(" 1 |\ta.mp3 | t\x01|01:00|true|`|+3|-1|`|", "/m/");
    ASSERT_TRUE(e.has_value());
    EXPECT_TRUE(e->Enabled);
    EXPECT_EQ(e->Path, "/m/a.mp3");
    EXPECT_EQ(e->Title, "t");
    // "true" in the fifth field leaves IsCue false, so that flag, too, is set only by "1".
    EXPECT_FALSE(e->IsCue);
    // "+3" counts as a whole number; "-1" is accepted for the end, as for an image of unknown
    // length.
    EXPECT_EQ(e->CueStart, 3);
}

TEST(FavouritesScopeValue, CommonPlsMapsToTheScope) {
    // With no stored value the scope is Common; 1 maps to Common and 0 to Performer.
    EXPECT_EQ(ScopeFromCommonPls(std::nullopt), FavouritesScope::Common);
    EXPECT_EQ(ScopeFromCommonPls(1), FavouritesScope::Common);
    EXPECT_EQ(ScopeFromCommonPls(0), FavouritesScope::Performer);
    EXPECT_EQ(CommonPlsOf(FavouritesScope::Common), 1);
    EXPECT_EQ(CommonPlsOf(FavouritesScope::Performer), 0);
}

// ---- the store ---------------------------------------------------------------

TEST_F(FavouritesFixture, SavesRowsInRowOrderAndLoadsThemBack) {
    FavouritesStore s = Store();
    s.AddEntry(Song(music() + "/A/One/1.mp3", "one"));
    s.AddEntry(Song(music() + "/A/One/2.mp3", "two"));
    s.AddEntry(Song(music() + "/B/Two/3.mp3", "three"), 0);   // dropped before the first row
    ASSERT_TRUE(s.SaveFavourites());
    // Keys restart at 0 in row order on each save, whatever position an entry was inserted at.
    EXPECT_EQ(QString::fromUtf8(ReadAll(file())),
              "[" + kTitle + "]\n"
              "0=1|B/Two/3.mp3|three|04:21|0|`|0|0|`|\n"
              "1=1|A/One/1.mp3|one|04:21|0|`|0|0|`|\n"
              "2=1|A/One/2.mp3|two|04:21|0|`|0|0|`|\n");

    FavouritesStore again = Store();
    again.LoadFavourites();
    EXPECT_EQ(Titles(again), QStringList({"three", "one", "two"}));
    EXPECT_EQ(again.EntryCount, 3);
    // Number is the row's position counted from one, as text: row 0 gets "1" and row 2 gets "3".
    EXPECT_EQ(again.EntryAtRow(0)->Number, "1");
    EXPECT_EQ(again.EntryAtRow(2)->Number, "3");
    EXPECT_EQ(again.EntryAtRow(0)->Path, music() + "/B/Two/3.mp3");
}

TEST_F(FavouritesFixture, KeysLoadInFileOrderAndDeletingRenumbersKeysOnly) {
    WriteAll(file(), ("[" + kTitle + "]\n"
                      "0=1|a.mp3|a|01:00|0|`|0|0|`|\n"
                      "2=1|c.mp3|c|01:00|0|`|0|0|`|\n"
                      "1=1|b.mp3|b|01:00|0|`|0|0|`|\n").toUtf8());
    FavouritesStore s = Store();
    s.LoadFavourites();
    ASSERT_EQ(Titles(s), QStringList({"a", "c", "b"}));
    // The line under key "2" is row 1, so its number is "2" though its key is out of sequence.
    EXPECT_EQ(s.EntryAtRow(1)->Number, "2");

    // Toggling the check mark of row 1 must not overwrite the line stored
    // under key "1" (row 2's line).
    s.EntryAtRow(1)->Enabled = false;
    ASSERT_TRUE(s.SaveFavouriteRow(1));
    FavouritesStore reread = Store();
    reread.LoadFavourites();
    EXPECT_EQ(Titles(reread), QStringList({"a", "c", "b"}));
    EXPECT_FALSE(reread.EntryAtRow(1)->Enabled);

    // Deleting the second row: keys "0" and "1"; numbers stay until renumber.
    s.Rows.removeAt(1);
    ASSERT_TRUE(s.SaveFavourites());
    EXPECT_EQ(QString::fromUtf8(ReadAll(file())),
              "[" + kTitle + "]\n0=1|a.mp3|a|01:00|0|`|0|0|`|\n1=1|b.mp3|b|01:00|0|`|0|0|`|\n");
    // Removing from Rows leaves Entries with three items, and the row keeps its old number "3"
    // until renumber() runs.
    EXPECT_EQ(s.EntryAtRow(1)->Number, "3");
    EXPECT_EQ(s.Entries.size(), 3);
    s.renumber();
    EXPECT_EQ(s.EntryAtRow(1)->Number, "2");

    EXPECT_FALSE(Store().SaveFavouriteRow(0));   // an empty list writes nothing
}

TEST_F(FavouritesFixture, PathsFollowTheDiscToAnotherPlace) {
    FavouritesStore first = Store(dir.filePath("E/Sounds"));
    TPList cue = Song(dir.filePath("E/SOUNDS/A/B/x.flac"), "x");   // letter case of the folder ignored
    cue.IsCue = true;
    cue.CueSheet = "A/B/x.cue";
    first.AddEntry(cue);
    first.AddEntry(Song("/elsewhere/y.mp3", "y"));
    ASSERT_TRUE(first.SaveFavourites());
    // The root is stripped even though its letter case differs, leaving "A/B/x.flac".
    EXPECT_TRUE(ReadAll(file()).contains("0=1|A/B/x.flac|x|"));

    FavouritesStore moved = Store(dir.filePath("F/Sounds/"));
    moved.LoadFavourites();
    ASSERT_EQ(moved.RowCount(), 2);
    // A trailing slash on the new root gives no doubled slash for paths that were stored relative.
    EXPECT_EQ(moved.EntryAtRow(0)->Path, dir.filePath("F/Sounds/A/B/x.flac"));
    // CueSheet is stored and returned as written, relative, without the root in front.
    EXPECT_EQ(moved.EntryAtRow(0)->CueSheet, "A/B/x.cue");
    EXPECT_EQ(moved.EntryAtRow(1)->Path, dir.filePath("F/Sounds//elsewhere/y.mp3"));
}

TEST_F(FavouritesFixture, ScopesKeepTheirOwnSections) {
    FavouritesStore s = Store();
    EXPECT_EQ(s.FavouritesSection(), kTitle);
    s.AddEntry(Song(music() + "/c.mp3", "common"));
    ASSERT_TRUE(s.SaveFavourites());

    s.Scope = FavouritesScope::Performer;
    s.PerformerItem = "ABBA";
    // A performer section is the title, a hyphen and PerformerItem.
    EXPECT_EQ(s.FavouritesSection(), kTitle + "-ABBA");
    s.LoadFavourites();
    EXPECT_EQ(s.RowCount(), 0);   // a performer without favourites
    EXPECT_EQ(s.EntryCount, 0);
    s.AddEntry(Song(music() + "/ABBA/p.mp3", "abba"));
    ASSERT_TRUE(s.SaveFavourites());

    s.PerformerItem = QStringLiteral("Весь диск");   // the whole-disc item
    EXPECT_EQ(s.FavouritesSection(), kTitle + QStringLiteral("-Весь диск"));
    s.AddEntry(Song(music() + "/w.mp3", "whole"));   // appended to the ABBA list in memory
    // Keeping only the last row gives the whole-disc section just "whole", not the ABBA rows still
    // in memory.
    s.Rows = {s.Rows.last()};
    ASSERT_TRUE(s.SaveFavourites());

    s.Scope = FavouritesScope::Common;
    s.LoadFavourites();
    EXPECT_EQ(Titles(s), QStringList({"common"}));
    s.Scope = FavouritesScope::Performer;
    s.PerformerItem = "abba";     // section names ignore letter case, as INI files do
    s.LoadFavourites();
    EXPECT_EQ(Titles(s), QStringList({"abba"}));
    s.PerformerItem = QStringLiteral("Весь диск");
    s.LoadFavourites();
    EXPECT_EQ(Titles(s), QStringList({"whole"}));

    // Clearing one list removes its section and nothing else.
    s.ClearList();
    // After ClearList, erasing removes only the current section, here the whole-disc one.
    ASSERT_TRUE(s.EraseFavourites());
    const QString text = QString::fromUtf8(ReadAll(file()));
    EXPECT_FALSE(text.contains(QStringLiteral("Весь диск")));
    EXPECT_TRUE(text.contains("[" + kTitle + "-ABBA]\n0=1|ABBA/p.mp3|abba|"));
    EXPECT_TRUE(text.startsWith("[" + kTitle + "]\n0=1|c.mp3|common|"));
}

TEST_F(FavouritesFixture, DamagedFileLoadsWhatIsGoodAndLosesNothing) {
    // A line of a million characters still splits into only two fields, so it is skipped. hugeGood
    // shows a 200000-character title is still loaded.
    const QByteArray huge = "7=1|" + QByteArray(1024 * 1024, 'z') + "|\n";   // one field only
    const QByteArray hugeGood = "8=1|big.mp3|" + QByteArray(200000, 't') + "|01:00|0|`|0|0|`|\n";
    // The explicit length keeps the zero byte and the byte after it in the data.
    const QByteArray junk("\x01\x02\xff\xfe binary junk \x00\x9f\n", 20);
    const QByteArray before =
        "; kept comment\r\n"
        "[Other disc]\n"
        "0=1|x.mp3|other|01:00|0|`|0|0|`|\n"
        "\n"
        "[" + kTitle.toUtf8() + "]\n"
        "0=1|a.mp3|a|01:00|0|`|0|0|`|\n"
        "1=1|b.mp3|missing fields|\n"
        + junk +
        "2=\n"
        "0=1|dup.mp3|duplicate key|01:00|0|`|0|0|`|\n"
        "3=1|c.mp3|c|01:00|1|`|zero|0|`|\n" +
        huge + hugeGood +
        "[Third]\n"
        "k=v";   // no final line break
    WriteAll(file(), before);
    FavouritesStore s = Store();
    s.LoadFavourites();
    // Only "a", the second line with key "0" and hugeGood decode. A repeated key becomes another
    // row instead of replacing the first.
    EXPECT_EQ(s.RowCount(), 3);
    EXPECT_EQ(s.EntryAtRow(0)->Title, "a");
    EXPECT_EQ(s.EntryAtRow(1)->Title, "duplicate key");
    EXPECT_EQ(s.EntryAtRow(2)->Title.size(), 200000);
    EXPECT_EQ(s.SkippedLines().size(), 4);   // missing fields, empty, CUE start, huge

    // Saving rewrites the good lines; everything else stays byte for byte.
    s.Rows.removeAt(2);
    // The row of hugeGood is dropped, so its line must vanish from the file.
    ASSERT_TRUE(s.SaveFavourites());
    const QByteArray after = ReadAll(file());
    for (const QByteArray& kept :
         {QByteArray("; kept comment\r\n[Other disc]\n0=1|x.mp3|other|01:00|0|`|0|0|`|\n\n"),
          QByteArray("1=1|b.mp3|missing fields|\n"), junk,
          QByteArray("2=\n"), QByteArray("3=1|c.mp3|c|01:00|1|`|zero|0|`|\n"), huge, QByteArray("[Third]\nk=v")})
        EXPECT_TRUE(after.contains(kept)) << kept.left(40).constData();
    EXPECT_FALSE(after.contains("big.mp3"));
    // Rewritten lines are renumbered 0 and 1 and end in "\r\n", as the file's first line does.
    EXPECT_TRUE(after.contains("0=1|a.mp3|a|01:00|0|`|0|0|`|\r\n1=1|dup.mp3|duplicate key|"));
    FavouritesStore reread = Store();
    reread.LoadFavourites();
    EXPECT_EQ(Titles(reread), QStringList({"a", "duplicate key"}));

    // Clearing keeps the lines it did not understand, and their section.
    reread.ClearList();
    ASSERT_TRUE(reread.EraseFavourites());
    const QByteArray cleared = ReadAll(file());
    // The section header stays because a line that did not decode is still under it.
    EXPECT_TRUE(cleared.contains(("[" + kTitle + "]\n1=1|b.mp3|missing fields|\n").toUtf8()));
    EXPECT_TRUE(cleared.contains(huge));
    EXPECT_FALSE(cleared.contains("a.mp3"));
    reread.LoadFavourites();
    EXPECT_EQ(reread.RowCount(), 0);
}

TEST_F(FavouritesFixture, MissingFileOrSectionGivesAnEmptyListAndANewSection) {
    FavouritesStore s = Store();
    s.LoadFavourites();
    EXPECT_EQ(s.RowCount(), 0);
    EXPECT_TRUE(s.EraseFavourites());
    // With no file, erasing succeeds and leaves either no file or an empty one; ReadAll cannot
    // tell these apart.
    EXPECT_EQ(ReadAll(file()), QByteArray());

    WriteAll(file(), "[Other]\r\nx=1");
    s.LoadFavourites();
    EXPECT_EQ(s.RowCount(), 0);
    s.AddEntry(Song(music() + "/a.mp3", "a"));
    ASSERT_TRUE(s.SaveFavourites());
    EXPECT_EQ(QString::fromUtf8(ReadAll(file())),
              "[Other]\r\nx=1\r\n[" + kTitle + "]\r\n0=1|a.mp3|a|04:21|0|`|0|0|`|\r\n");
}

TEST_F(FavouritesFixture, WriterKilledBeforeTheRenameLeavesTheOldList) {
    FavouritesStore s = Store();
    s.AddEntry(Song(music() + "/old.mp3", "old"));
    ASSERT_TRUE(s.SaveFavourites());
    const QByteArray before = ReadAll(file());

    // Forking lets the hook's _exit end only the child, while the parent checks the file
    // afterwards.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The hook runs just before the new file replaces the old one, so exiting there stands for
        // a crash in the middle of a save; the return is never reached.
        FavouritesStore::SetBeforeReplaceHook([] { _exit(3); return true; });
        FavouritesStore child = Store();
        child.AddEntry(Song(music() + "/new.mp3", "new"));
        child.SaveFavourites();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);   // died inside the write
    EXPECT_EQ(ReadAll(file()), before);
    FavouritesStore after = Store();
    after.LoadFavourites();
    EXPECT_EQ(Titles(after), QStringList({"old"}));

    // A failed write reports it and changes nothing; the lock of the dead
    // writer does not block the next one.
    FavouritesStore::SetBeforeReplaceHook([] { return false; });
    after.AddEntry(Song(music() + "/x.mp3", "x"));
    EXPECT_FALSE(after.SaveFavourites());
    FavouritesStore::SetBeforeReplaceHook({});
    EXPECT_EQ(ReadAll(file()), before);
    EXPECT_TRUE(after.SaveFavourites());
    // The new entry follows "old", so it is saved under key "1".
    EXPECT_TRUE(ReadAll(file()).contains("1=1|x.mp3|x|"));
}

TEST_F(FavouritesFixture, UnreadableFileIsNeverReplaced) {
    // Too large to be a favourites file (sparse, so it costs no disc space).
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit is enough for the store to refuse to read the file.
        ASSERT_TRUE(f.resize(FavouritesFile::kMaxFileSize + 1));
    }
    FavouritesStore s = Store();
    s.LoadFavourites();
    EXPECT_EQ(s.RowCount(), 0);
    s.AddEntry(Song(music() + "/b.mp3", "b"));
    // Neither saving nor erasing may replace a file the store could not read, or its contents
    // would be lost.
    EXPECT_FALSE(s.SaveFavourites());
    EXPECT_FALSE(s.EraseFavourites());
    EXPECT_EQ(QFileInfo(file()).size(), FavouritesFile::kMaxFileSize + 1);

    if (geteuid() == 0) return;   // root reads every file
    WriteAll(file(), "[" + kTitle.toUtf8() + "]\n0=1|a.mp3|a|01:00|0|`|0|0|`|\n");
    // Write permission only, so loading fails while a write could still succeed; the save must
    // still refuse.
    QFile(file()).setPermissions(QFileDevice::WriteOwner);
    s.LoadFavourites();
    EXPECT_EQ(s.RowCount(), 0);
    s.AddEntry(Song(music() + "/b.mp3", "b"));
    EXPECT_FALSE(s.SaveFavourites());
    // Read permission comes back so ReadAll can check that the old line survived.
    QFile(file()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(ReadAll(file()).contains("a.mp3"));
}

}  // namespace
