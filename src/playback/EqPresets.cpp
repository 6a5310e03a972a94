// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/EqPresets.h"

#include "app/DiscLayout.h"
#include "settings/SettingsStore.h"
#include "settings/UserSettings.h"

namespace tb {

// Each bar list holds ten slider values, band 1 first, each followed by "|"; a band's gain is
// value - 15, so Classical's last 9 means -6 dB.
const std::array<StandardPreset, 16> kStandardPresets = {{
    {"Classical", "15|15|15|15|15|15|10|10|10|9|"},
    {"Club", "15|15|17|18|18|18|17|15|15|15|"},
    {"Dance", "21|20|16|15|15|12|13|13|15|15|"},
    {"Full Bass", "20|20|20|18|15|12|10|9|9|9|"},
    {"Full Bass & Treble", "19|18|15|10|12|15|20|21|22|22|"},
    {"Full Treble", "9|9|9|12|17|21|24|24|24|24|"},
    {"Large Hall", "22|22|18|18|15|12|12|12|15|15|"},
    {"Live", "12|15|17|18|18|18|17|16|16|16|"},
    {"Party", "19|19|15|15|15|15|15|15|19|19|"},
    {"Pop", "14|18|19|20|18|15|13|13|14|14|"},
    {"Reggae", "15|15|14|11|15|19|19|15|15|15|"},
    {"Rock", "20|18|11|10|13|17|20|22|22|22|"},
    {"Ska", "13|12|12|15|17|18|20|21|22|21|"},
    {"Soft", "18|15|15|13|15|17|20|21|22|23|"},
    {"Soft Rock", "17|17|16|15|12|11|13|15|17|20|"},
    {"Techno", "20|19|15|11|12|15|20|21|21|20|"},
}};

// ---- UserPresetStore ----------------------------------------------------------

QStringList UserPresetStore::Names() const { return store_.ValueNames(kEqPresetsKey); }

bool UserPresetStore::Exists(const QString& name) const { return store_.ValueExists(kEqPresetsKey, name); }

std::optional<QString> UserPresetStore::Read(const QString& name) const {
    return store_.ReadString(kEqPresetsKey, name);
}

// One-entry transaction; an existing name is overwritten, and the result is whether the commit
// succeeded.
bool UserPresetStore::Write(const QString& name, const QString& barList) {
    SettingsTransaction tx;
    tx.WriteString(kEqPresetsKey, name, barList);
    return store_.Commit(tx);
}

bool UserPresetStore::Delete(const QString& name) {
    SettingsTransaction tx;
    tx.DeleteValue(kEqPresetsKey, name);
    return store_.Commit(tx);
}

// ---- StandardPresetChooser ------------------------------------------------------

void StandardPresetChooser::Open() { kept_ = EqSnapshot::Of(eq_); }

QStringList StandardPresetChooser::Names() const {
    QStringList names;
    // Names keep the array's order, so row i here is kStandardPresets[i] in Select.
    for (const auto& p : kStandardPresets) names << QString::fromUtf8(p.name);
    return names;
}

void StandardPresetChooser::Select(int row) {
    // Also covers -1, which Accept receives when no row is selected.
    if (row < 0 || row >= int(kStandardPresets.size())) return;
    const auto& p = kStandardPresets[size_t(row)];
    eq_.ApplyValueList(QString::fromLatin1(p.values), QString::fromUtf8(p.name));
}

// Accepting keeps the preview and does not restore the snapshot.
void StandardPresetChooser::Accept(int row) { Select(row); }

// Needs Open to have run first, or the snapshot restored is an empty one.
void StandardPresetChooser::Cancel() { kept_.RestoreTo(eq_); }

// ---- UserPresetChooser ------------------------------------------------------------

void UserPresetChooser::Open() {
    kept_ = EqSnapshot::Of(eq_);
    names_ = store_.Names();
    // Cleared so a selection from an earlier showing of the dialog is not reused by Accept.
    remembered_.clear();
}

void UserPresetChooser::Load(const QString& name) {
    // A name missing from the store loads flat; a malformed stored list makes ApplyValueList
    // return false and change nothing.
    const QString bars = store_.Read(name).value_or(kFlatEqVal);
    eq_.ApplyValueList(bars, name);
}

void UserPresetChooser::Select(int row) {
    if (row < 0 || row >= names_.size()) return;
    remembered_ = names_[row];
    Load(remembered_);
}

bool UserPresetChooser::Accept(int row) {
    if (names_.isEmpty() || row < 0 || row >= names_.size()) return false;
    // With no row selected since Open, the accepted row's name is loaded.
    if (remembered_.isEmpty()) remembered_ = names_[row];
    const QString bars = store_.Read(remembered_).value_or(kFlatEqVal);
    // The label is set only when the list parsed; the dialog still closes when it did not.
    if (eq_.ApplyValueList(bars, remembered_)) eq_.SetPresetLabel(names_[row]);
    // Emptied so a second Accept without a new Open returns false.
    names_.clear();
    return true;
}

void UserPresetChooser::Cancel() {
    kept_.RestoreTo(eq_);
    names_.clear();
}

// ---- PresetSaver -------------------------------------------------------------------

PresetSaver::Result PresetSaver::Save(const QString& name) {
    // Whitespace-only names are refused; a non-empty name is stored as typed, surrounding spaces
    // included.
    if (name.trimmed().isEmpty()) return Result::EmptyName;
    // Nothing is written until the user confirms and SaveConfirmed is called.
    if (store_.Exists(name)) return Result::NeedsConfirm;
    return SaveConfirmed(name);
}

PresetSaver::Result PresetSaver::SaveConfirmed(const QString& name) {
    // Repeated so SaveConfirmed can also be called directly.
    if (name.trimmed().isEmpty()) return Result::EmptyName;
    if (!store_.Write(name, eq_.FormatEqValues())) return Result::Failed;
    // The label changes only after a successful write.
    eq_.SetPresetLabel(name);
    return Result::Saved;
}

// ---- PresetDeleter -------------------------------------------------------------------

void PresetDeleter::Open() { names_ = store_.Names(); }

bool PresetDeleter::Delete(int row) {
    if (row < 0 || row >= names_.size()) return false;
    const QString name = names_[row];
    // A failed store delete leaves the list as it was.
    if (!store_.Delete(name)) return false;
    // PresetName rather than the label, so a held slider's read-out does not hide the match; the
    // test ignores case, so deleting "Rock" also marks a label reading "rock".
    if (eq_.PresetName().compare(name, Qt::CaseInsensitive) == 0) eq_.SetPresetLabel(kEqEraseMarker);
    // Later rows shift down by one, in step with the dialog's list.
    names_.removeAt(row);
    return true;
}

void PresetDeleter::Close() {
    names_.clear();
    // Runs the reset only when a deletion left the "erase" marker.
    eq_.AfterPresetDeleted();
}

}  // namespace tb
