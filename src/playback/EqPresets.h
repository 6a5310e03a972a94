// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Equaliser presets: the sixteen built-in ones, the user's own in the settings
// store (key software\Tunebrook\EqPresets, one string value per preset: name
// -> bar list, shared by all discs), and the rules of the four preset dialogs
// (standard chooser, user chooser, save, delete) as plain classes the dialogs
// drive.
#include "playback/Equaliser.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tb {

class SettingsStore;

struct StandardPreset {
    const char* name;
    const char* values;   // bar list
};
// In the chooser's row order.
extern const std::array<StandardPreset, 16> kStandardPresets;

// The user's presets in the settings store.
class UserPresetStore {
public:
    explicit UserPresetStore(SettingsStore& store) : store_(store) {}

    // Preset names in the store's own order; empty when there are none.
    QStringList Names() const;
    bool Exists(const QString& name) const;
    // The stored bar list; nothing when there is no such preset.
    std::optional<QString> Read(const QString& name) const;
    // Writes (or overwrites) a preset. False when the store could not be written.
    bool Write(const QString& name, const QString& barList);
    bool Delete(const QString& name);

private:
    SettingsStore& store_;
};

// What a chooser keeps when it opens, so that cancel can put it back.
struct EqSnapshot {
    QStringList valueList;
    QString label;
    static EqSnapshot Of(const Equaliser& eq) { return {eq.EqValueList(), eq.PresetName()}; }
    void RestoreTo(Equaliser& eq) const { eq.RestoreSnapshot(valueList, label); }
};

// The standard preset chooser.
class StandardPresetChooser {
public:
    explicit StandardPresetChooser(Equaliser& eq) : eq_(eq) {}
    // On show: keeps the value list and label.
    void Open();
    QStringList Names() const;
    // Selecting a row loads it at once (a preview). A row out of range does nothing.
    void Select(int row);
    // OK or a double click: loads `row` (nothing when -1). The dialog closes.
    void Accept(int row);
    // Cancel: puts back what was kept.
    void Cancel();

private:
    Equaliser& eq_;
    EqSnapshot kept_;
};

// The user preset chooser.
class UserPresetChooser {
public:
    UserPresetChooser(Equaliser& eq, SettingsStore& store) : eq_(eq), store_(store) {}
    // On show: keeps the value list and label, fills the names.
    void Open();
    const QStringList& Names() const { return names_; }
    // Selecting a row remembers its name and loads it (a preset that has
    // vanished loads flat; one whose bar list is short or holds a non-number is
    // ignored).
    void Select(int row);
    // Load or a double click: only with names listed and a row selected; loads
    // the remembered name again, sets the label to the row's name and empties
    // the list. True when the dialog should close.
    bool Accept(int row);
    void Cancel();

private:
    void Load(const QString& name);

    Equaliser& eq_;
    UserPresetStore store_;
    QStringList names_;
    QString remembered_;
    EqSnapshot kept_;
};

// The save dialog.
class PresetSaver {
public:
    enum class Result {
        EmptyName,      // nothing happens; the dialog stays open
        NeedsConfirm,   // a preset of that name exists: ask, then SaveConfirmed
        Saved,          // written; label := name; the dialog closes
        Failed          // the store could not be written; nothing changed
    };
    PresetSaver(Equaliser& eq, SettingsStore& store) : eq_(eq), store_(store) {}
    Result Save(const QString& name);
    // After "yes" to the overwrite question.
    Result SaveConfirmed(const QString& name);

private:
    Equaliser& eq_;
    UserPresetStore store_;
};

// The delete dialog.
class PresetDeleter {
public:
    PresetDeleter(Equaliser& eq, SettingsStore& store) : eq_(eq), store_(store) {}
    void Open();
    const QStringList& Names() const { return names_; }
    // Deletes the row's preset; when the label shows that name, it becomes the
    // marker "erase". The row leaves the list. False when nothing was deleted.
    bool Delete(int row);
    // The dialog closed: a label reading "erase" is cleared and the equaliser reset.
    void Close();

private:
    Equaliser& eq_;
    UserPresetStore store_;
    QStringList names_;
};

}  // namespace tb
