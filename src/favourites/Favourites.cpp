// SPDX-License-Identifier: GPL-3.0-or-later
#include "favourites/Favourites.h"

#include "collection/Cue.h"
#include "collection/Fields.h"

namespace tb {

namespace {

// A field holding only this stands for an empty text. ReadText turns it back into an empty string,
// so a real text of a single "`" also reads back empty.
const QString kEmptyField = QStringLiteral("`");
// Decoding accepts only lines that split into exactly this many fields.
constexpr int kFieldCount = 9;

// A text as it can stand in one field of one line: a "|" becomes its stand-in,
// line breaks and other control characters become blanks.
QString Clean(const QString& text) {
    QString s = text;
    for (QChar& c : s) {
        // A "|" left in a text would split its field in two on reading, which shifts every later
        // field and changes the field count.
        if (c == QLatin1Char('|')) c = QChar(kFavouriteBarStandIn);
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = QLatin1Char(' ');
    }
    return s;
}

QString TextField(const QString& text) {
    // Text fields are cleaned before the empty check, so a text made only of control characters
    // becomes blanks rather than the empty marker.
    const QString s = Clean(text);
    // A field of blanks only would still be read (as an empty text), but an
    // empty one would vanish from the line.
    return s.isEmpty() ? kEmptyField : s;
}

QString ReadText(const QString& field) { return field == kEmptyField ? QString() : field; }

// The section's lines of `rows` in row order, keyed "0", "1", ...
QStringList SectionLines(const QList<TPList>& entries, const OrderList& rows, const QString& prefix) {
    QStringList lines;
    lines.reserve(rows.size());
    // Keys come from the number of lines already made, not from the row number. Rows whose index
    // falls outside the entry array are skipped without leaving a gap: rows naming entries 2, 9
    // and 0 of three entries give "0=..." and "1=...".
    for (const OrderItem& row : rows)
        if (row.Index >= 0 && row.Index < entries.size())
            lines.append(QString::number(lines.size()) + QLatin1Char('=') + FavouriteLine(entries.at(row.Index), prefix));
    return lines;
}

QStringList Joined(const FavouritesStore::LineBlocks& blocks) {
    QStringList lines;
    qsizetype n = 0;
    // Totals the sizes first, so the joined list is allocated once.
    for (const QStringList& b : blocks) n += b.size();
    lines.reserve(n);
    for (const QStringList& b : blocks) lines.append(b);
    return lines;
}

bool ReplaceFavourites(const FavouritesFile& file, const QString& section, const QStringList& lines,
                       const QString& prefix, QString* problem) {
    // Only lines of the section that decode as favourites lines, with this prefix, are claimed and
    // replaced. Junk lines in the section stay in the file.
    return file.ReplaceSection(section, lines, [&](const QString& value) {
        return DecodeFavouriteLine(value, prefix).has_value();
    }, problem);
}

}  // namespace

FavouritesScope ScopeFromCommonPls(std::optional<qint32> value) {
    // Only an explicit 0 selects performer scope; a missing value or any other number gives
    // common.
    return value && *value == 0 ? FavouritesScope::Performer : FavouritesScope::Common;
}

qint32 CommonPlsOf(FavouritesScope scope) { return scope == FavouritesScope::Common ? 1 : 0; }

QString FavouriteLine(const TPList& e, const QString& musicPrefix) {
    QString path = e.Path;
    // With an empty prefix the path is kept whole.
    if (!musicPrefix.isEmpty()) path.remove(musicPrefix, Qt::CaseInsensitive);
    // Duration is trimmed and bypasses TextField, so a duration of blanks only is written as the
    // empty marker.
    const QString duration = Clean(e.Duration).trimmed();
    const QStringList fields{
        e.Enabled ? QStringLiteral("1") : QStringLiteral("0"),
        TextField(path),
        TextField(e.Title),
        duration.isEmpty() ? kEmptyField : duration,
        e.IsCue ? QStringLiteral("1") : QStringLiteral("0"),
        TextField(e.Performer),
        QString::number(e.CueStart),
        QString::number(e.CueEnd),
        TextField(e.CueSheet),
    };
    QString line;
    // Every field, the last included, is followed by "|".
    for (const QString& f : fields) line += f + QLatin1Char('|');
    return line;
}

std::optional<TPList> DecodeFavouriteLine(const QString& line, const QString& musicPrefix) {
    const QStringList f = SplitFields(line);
    if (f.size() != kFieldCount) return std::nullopt;
    bool startOk = false, endOk = false;
    TPList e;
    e.CueStart = f.at(6).toInt(&startOk);
    e.CueEnd = f.at(7).toInt(&endOk);
    // Both CUE times must convert before any other field is read, or the whole line is rejected.
    if (!startOk || !endOk) return std::nullopt;
    // Any value but "1" reads as false.
    e.Enabled = f.at(0) == QLatin1String("1");
    const QString path = ReadText(f.at(1));
    // The prefix goes back only on a non-empty path, so an empty path does not become the bare
    // music folder.
    e.Path = path.isEmpty() ? QString() : musicPrefix + path;
    e.Title = ReadText(f.at(2));
    e.Duration = ReadText(f.at(3));
    e.IsCue = f.at(4) == QLatin1String("1");
    e.Performer = ReadText(f.at(5));
    e.CueSheet = ReadText(f.at(8));
    return e;
}

FavouritesStore::FavouritesStore(QString filePath, QString musicPath, QString discTitle)
    : file_(std::move(filePath)), musicPath_(std::move(musicPath)), discTitle_(std::move(discTitle)) {}

void FavouritesStore::SetDisc(const DiscLayout& layout) {
    file_ = FavouritesFile(FilePathIn(layout.UserDataFolder));
    musicPath_ = layout.MusicPath();
    discTitle_ = layout.DiscTitle;
}

QString FavouritesStore::MusicPrefix() const {
    // Adds "/" only when missing: "/music" gives "/music/", while "/music/" and "" come back
    // unchanged.
    if (musicPath_.isEmpty() || musicPath_.endsWith(QLatin1Char('/'))) return musicPath_;
    return musicPath_ + QLatin1Char('/');
}

QString FavouritesStore::FavouritesSection() const {
    if (Scope == FavouritesScope::Common) return discTitle_;
    // Disc title "Disc" and performer item "Ann" give the section "Disc-Ann".
    return discTitle_ + QLatin1Char('-') + PerformerItem;
}

TPList* FavouritesStore::EntryAtRow(int row) {
    if (row < 0 || row >= Rows.size()) return nullptr;
    const int index = Rows.at(row).Index;
    // Checks both the row and the index it names; either out of range gives null.
    return index >= 0 && index < Entries.size() ? &Entries[index] : nullptr;
}

const TPList* FavouritesStore::EntryAtRow(int row) const {
    // The non-const overload only reads, so both share one set of checks.
    return const_cast<FavouritesStore*>(this)->EntryAtRow(row);
}

void FavouritesStore::ClearList() {
    EntryCount = 0;
    Rows.clear();
    Entries.clear();
}

void FavouritesStore::LoadFavourites(LineBlocks* lines) {
    ClearList();
    skipped_.clear();
    if (lines) lines->clear();
    // ReadSection rewrites readProblem_ on every load.
    for (const IniKeyLine& k : file_.ReadSection(FavouritesSection(), &readProblem_)) {
        // Rejected lines are kept aside and get no row, so row numbers count only accepted lines.
        if (!ParseFavouriteLine(k.Value)) {
            skipped_.append(k);
            continue;
        }
        if (!lines) continue;
        // The accepted line's row is now the last row. A new block starts at rows 0, 1024, 2048
        // and so on. The file's value is kept as it stands under the row's key.
        const int row = RowCount() - 1;
        if (row % kLineBlock == 0) lines->append(QStringList());
        lines->last().append(QString::number(row) + QLatin1Char('=') + k.Value);
    }
}

bool FavouritesStore::ParseFavouriteLine(const QString& line) {
    std::optional<TPList> e = DecodeFavouriteLine(line, MusicPrefix());
    if (!e) return false;
    // The file keeps whole seconds; the sheet gives a CUE track its exact
    // times for playing (when the sheet is gone, the seconds serve).
    if (e->IsCue) ResolveExactCueTimes(*e, musicPath_);
    // Loaded entries are numbered 1, 2, ... in file order.
    e->Number = QString::number(EntryCount + 1);
    AddEntry(*e);
    return true;
}

int FavouritesStore::AddEntry(const TPList& entry, int row) {
    // The entry array and the count grow together: the count is the number
    // of entries appended since the last load or clear.
    Entries.append(entry);
    // The count is taken from the array size, never incremented on its own.
    EntryCount = int(Entries.size());
    const int index = EntryCount - 1;
    const OrderItem item{entry.Title, index};
    // The default -1, or any row past the end, appends.
    if (row < 0 || row >= Rows.size()) Rows.append(item);
    else Rows.insert(row, item);
    return index;
}

void FavouritesStore::renumber() {
    for (int i = 0; i < Rows.size(); ++i)
        if (TPList* e = EntryAtRow(i)) e->Number = QString::number(i + 1);
}

bool FavouritesStore::EraseFavourites() {
    const QString prefix = MusicPrefix();
    // With no new lines, ReplaceSection also removes any part of the section left holding only
    // blank lines.
    return file_.ReplaceSection(FavouritesSection(), {}, [&](const QString& value) {
        return DecodeFavouriteLine(value, prefix).has_value();
    }, &writeProblem_);
}

bool FavouritesStore::SaveFavourites() {
    const QString prefix = MusicPrefix();
    return ReplaceFavourites(file_, FavouritesSection(), SectionLines(Entries, Rows, prefix), prefix, &writeProblem_);
}

FavouritesStore::LineBlocks FavouritesStore::RowLines() const {
    const QStringList lines = SectionLines(Entries, Rows, MusicPrefix());
    LineBlocks blocks;
    // The last block takes the remainder: 2500 lines give blocks of 1024, 1024 and 452.
    for (qsizetype i = 0; i < lines.size(); i += kLineBlock) blocks.append(lines.mid(i, kLineBlock));
    return blocks;
}

void FavouritesStore::UpdateRowLine(LineBlocks& blocks, int row) const {
    const TPList* e = EntryAtRow(row);
    // Row 1500 is block 1, position 476.
    const int block = row / kLineBlock, at = row % kLineBlock;
    if (!e || block >= blocks.size() || at >= blocks.at(block).size()) return;
    // Only this block is copied when a write still holds the old blocks.
    QString& line = blocks[block][at];
    // Keeps the key and "=" and rebuilds only the value from the entry.
    line = line.left(line.indexOf(QLatin1Char('=')) + 1) + FavouriteLine(*e, MusicPrefix());
}

bool FavouritesStore::SaveRowLines(const LineBlocks& blocks) {
    return ReplaceFavourites(file_, FavouritesSection(), Joined(blocks), MusicPrefix(), &writeProblem_);
}

std::function<QString()> FavouritesStore::SaveLater(const LineBlocks& blocks) const {
    // Everything the write needs is captured by value now, so later changes to scope, disc or
    // blocks do not reach it.
    return [file = file_, section = FavouritesSection(), prefix = MusicPrefix(), blocks] {
        QString problem;
        if (ReplaceFavourites(file, section, Joined(blocks), prefix, &problem)) return QString();
        // A failure always returns a non-empty text, falling back to the file's path.
        return problem.isEmpty() ? file.Path() : problem;
    };
}

bool FavouritesStore::SaveFavouriteRow(int row) {
    // The row is only range-checked; the whole section is rewritten from the rows.
    if (Rows.isEmpty() || row < 0 || row >= Rows.size()) return false;
    return SaveFavourites();
}

}  // namespace tb
