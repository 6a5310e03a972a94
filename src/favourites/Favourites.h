// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The favourites store: one common favourites list per disc and one per
// performer, kept in "tunebrookPls.ini" in the user's data folder. Exactly one
// list is loaded at a time; the scope (common or the current performer)
// decides which.
//
// A section per list, named after the disc title (common) or the disc title,
// "-" and the performer selector's text (performer). Each line:
//
//   key=Enabled|Path|Title|Duration|IsCue|Performer|CueStart|CueEnd|CueSheet|
//
// with the path relative to the disc's music folder and "`" for an empty text.
// Keys are "0", "1", ... in row order when written; loading follows the order
// of the lines in the file, whatever their keys.
//
// Every write replaces the whole file atomically under a lock file. Lines of
// the section that are not favourites lines (too few or too many fields, CUE
// times that are not whole numbers, junk) are passed over on load and kept
// in the file untouched, as are all other sections.
#include "app/DiscLayout.h"
#include "collection/SongList.h"
#include "favourites/FavouritesFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tb {

inline const QString kFavouritesFileName = QStringLiteral("tunebrookPls.ini");

// A "|" inside a text has no escape in the line format; it is stored as this
// similar character (BROKEN BAR, U+00A6).
inline constexpr char16_t kFavouriteBarStandIn = u'\u00a6';

enum class FavouritesScope { Common, Performer };

// The settings value "CommonPls": 1 common, 0 performer (missing: common).
FavouritesScope ScopeFromCommonPls(std::optional<qint32> value);
qint32 CommonPlsOf(FavouritesScope scope);

// The line of one entry. `musicPrefix` is the music folder with a trailing "/";
// every occurrence of it in the path (letter case ignored) is removed.
QString FavouriteLine(const TPList& entry, const QString& musicPrefix);
// The entry of one line (Number and TextPath left empty), or nothing when the
// line does not hold nine fields or its CUE times are not whole numbers.
std::optional<TPList> DecodeFavouriteLine(const QString& line, const QString& musicPrefix);

class FavouritesStore {
public:
    // Lines of the file in blocks: changing one line copies one block, and a
    // copy of them all (for a write on another thread) costs nothing, however
    // long the list.
    static constexpr int kLineBlock = 1024;
    using LineBlocks = QList<QStringList>;

    // `filePath`: the favourites file; `musicPath`: the disc's music folder
    // (DiscLayout::MusicPath()); `discTitle`: DiscLayout::DiscTitle.
    FavouritesStore(QString filePath, QString musicPath, QString discTitle);
    // The disc's store: the favourites file in its UserDataFolder.
    explicit FavouritesStore(const DiscLayout& layout) { SetDisc(layout); }
    // A store without a disc until SetDisc (for owners that read the disc
    // layout after they are built).
    FavouritesStore() : FavouritesStore(QString(), QString(), QString()) {}
    // Points the store at `layout`'s favourites file, music folder and title.
    // The list in memory stays as it is.
    void SetDisc(const DiscLayout& layout);

    // `userDataFolder` (ending in "/") + "tunebrookPls.ini".
    static QString FilePathIn(const QString& userDataFolder) { return userDataFolder + kFavouritesFileName; }

    // Which list is loaded and saved: the scope and the text the performer
    // selector shows (a performer, or the whole-disc item's text).
    FavouritesScope Scope = FavouritesScope::Common;
    QString PerformerItem;

    // The current section: the disc title (common), or the disc title, "-"
    // and PerformerItem (performer).
    QString FavouritesSection() const;

    // The list in memory. Entries are appended and keep their index until the
    // next load or clear; rows refer to entries by index, in display order
    // (removing a row leaves its entry in the array).
    QList<TPList> Entries;
    OrderList Rows;
    int EntryCount = 0;

    int RowCount() const { return int(Rows.size()); }
    TPList* EntryAtRow(int row);
    const TPList* EntryAtRow(int row) const;

    // Replaces the list by the current section's favourites lines, in file
    // order, numbered from 1. A missing file or section gives an empty list.
    // `lines` (optional) gets the rows' lines (see RowLines) as the file has
    // them.
    void LoadFavourites(LineBlocks* lines = nullptr);
    // Decodes one line and appends its entry and row (Number = the new entry
    // count). A line that is not a favourites line appends nothing: false.
    bool ParseFavouriteLine(const QString& line);
    // Appends `entry` to the entry array and a row for it at `row` (the end
    // when outside the list); returns the entry's index.
    int AddEntry(const TPList& entry, int row = -1);
    // Empties the list in memory (rows, entries, count).
    void ClearList();

    // Removes the current section's favourites lines from the file (other
    // lines of the section stay; an emptied section goes). One atomic write.
    bool EraseFavourites();
    // Writes the rows in row order under the keys "0", "1", ..., replacing
    // every favourites line the section held, in one atomic write: the file
    // holds either the old list or the new one, never an erased section.
    bool SaveFavourites();
    // The line of the row at `row` changed (its check mark): writes the
    // section so that the key `row` holds it. Nothing with an empty list or a
    // row outside it. Rewrites the section from the rows, so a file whose keys
    // stood out of order can never lose a line to an overwritten key.
    bool SaveFavouriteRow(int row);
    // The rows' lines as SaveFavourites writes them ("0=...", "1=...", in
    // row order), kept in blocks of kLineBlock rows (see LineBlocks).
    LineBlocks RowLines() const;
    // The line of `row` in `blocks` made again from its entry.
    void UpdateRowLine(LineBlocks& blocks, int row) const;
    // Writes `blocks` as SaveFavourites writes the rows.
    bool SaveRowLines(const LineBlocks& blocks);
    // The same write as a function that may run on another thread (it holds
    // its own copies of the lines, the section and the file): "" when it went
    // through, else why not.
    std::function<QString()> SaveLater(const LineBlocks& blocks) const;
    // The line `entry` is written as in this store.
    QString LineOf(const TPList& entry) const { return FavouriteLine(entry, MusicPrefix()); }
    // Each row's entry gets Number = its 1-based row position.
    void renumber();

    // Lines of the section passed over by the last load (kept in the file).
    const QList<IniKeyLine>& SkippedLines() const { return skipped_; }
    // Why the last load found a file it could not read ("is larger than 64 MB,
    // ..."); empty when it read the file or there was none.
    const QString& LoadProblem() const { return readProblem_; }
    // Why the last write failed, when it is known ("... is a device, not a
    // regular file ...").
    const QString& SaveProblem() const { return writeProblem_; }
    const FavouritesFile& File() const { return file_; }

    // Test hook, see FavouritesFile::SetBeforeReplaceHook.
    static void SetBeforeReplaceHook(std::function<bool()> hook) {
        FavouritesFile::SetBeforeReplaceHook(std::move(hook));
    }

private:
    QString MusicPrefix() const;

    FavouritesFile file_{QString()};
    QString musicPath_;
    QString discTitle_;
    QList<IniKeyLine> skipped_;
    QString readProblem_;
    QString writeProblem_;
};

}  // namespace tb
