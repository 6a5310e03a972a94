// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language submenu of the main menu as a model, and applying a language to
// the language table.
//
// The submenu holds the built-in entry first, then one entry per language
// file of the languages folder. Its entries are radio items of one group: at
// most one is checked, and checking one unchecks the others.
#include "i18n/LanguageTable.h"

#include <QList>
#include <QString>
#include <optional>

namespace tb {

struct LanguageMenuEntry {
    QString caption;  // built-in entry: "LangSubPum1"; files: file name without extension
    int number = 0;   // 0 for the built-in entry, then 1, 2, 3 ... in listing order
    bool checked = false;

    friend bool operator==(const LanguageMenuEntry&, const LanguageMenuEntry&) = default;
};

// What choosing a submenu entry asks of the caller.
struct LanguageChoice {
    QString languageName;  // the new LanguageName: "Internal" or the file's caption
    QString applyName;     // the name to hand to ApplyLanguage: the entry's caption
};

class LanguageMenu {
public:
    static constexpr int kBuiltinIndex = 0;

    // Fills the menu: the built-in entry ("Русский (встроенный)"), then every
    // "*.lng" file of `languagesFolders` (the disc's folder, then the
    // installed one), each folder in listing order, checked when its caption
    // equals `languageName` without regard to case. A file whose name an
    // earlier folder already gave (case ignored) is left out: the disc's file
    // stands under that name. With no file at all the built-in entry is
    // checked; with files of which none matches, nothing is checked
    // (ApplyLanguage checks the built-in entry later).
    void Build(const QStringList& languagesFolders, const QString& languageName);
    void Build(const QString& languagesFolder, const QString& languageName) {
        Build(QStringList{languagesFolder}, languageName);
    }

    const QList<LanguageMenuEntry>& Entries() const { return entries_; }
    int Count() const { return int(entries_.size()); }
    // Index of the checked entry, -1 when none is.
    int CheckedIndex() const;
    bool IsBuiltinChecked() const;

    // Checks entry `index` alone. Out-of-range indexes are ignored.
    void Check(int index);
    // The built-in entry takes the current language's "LangSubPum1".
    void SetBuiltinCaption(const QString& caption);

    // The user picks entry `index`: it becomes the checked one. Gives the new
    // LanguageName and the name to apply; no value for an index out of range.
    std::optional<LanguageChoice> Choose(int index);

private:
    QList<LanguageMenuEntry> entries_;
};

LanguageMenu BuildLanguageMenu(const QStringList& languagesFolders, const QString& languageName);
inline LanguageMenu BuildLanguageMenu(const QString& languagesFolder, const QString& languageName) {
    return BuildLanguageMenu(QStringList{languagesFolder}, languageName);
}

// The old-version warning for the language file `name` + ".lng", lines joined
// by carriage returns, Russian first, then English.
QString OldLanguageVersionWarning(const QString& name);

// The outcome of ApplyLanguage for the caller, which re-captions its windows
// from the table and shows the warning when it is due.
struct AppliedLanguage {
    bool builtin = false;            // the built-in table is now in use
    bool fileUnusable = false;       // the named file could not be read or held no entry:
                                     // the built-in table stands in for it
    bool warnOldVersion = false;     // sound the information beep and show warningText
    QString warningText;
    int version = 0;                 // "ver" of the file read (0 for the built-in table)
    QString readProblem;             // why the file could not be read ("is not a regular file ...")
    int keysFromBuiltin = 0;         // keys the file lacks, taken from the built-in table
    bool warnNoKnownKey = false;     // the file holds no key the program knows: show noKnownKeyText
    QString noKnownKeyText;
};

// Makes `name` the current language of `table`:
// - while the built-in entry is not checked and `name` is not "Internal"
//   (case ignored), the table is loaded from `languagesFolder`/`name`.lng; a
//   "ver" below 102 (missing, empty or not a number counts as 0) makes the
//   old-version warning due, and the file stays in use;
// - for "Internal", or with the built-in entry checked, the built-in entry is
//   checked and the built-in table copied in.
// A file that cannot be read, or that holds no entry at all, would leave every
// caption of the program empty: the built-in table is used instead, and the
// built-in entry is checked so that the menu shows what is in use.
// A file that lacks keys gets each of them from the built-in table (a
// truncated file would otherwise blank every caption it lacks); a file that
// holds no key the program knows makes the no-known-key warning due.
// Finally the built-in entry takes the table's "LangSubPum1" as its caption.
// The warning for a language file that holds no key the program knows.
QString NoKnownKeyWarning(const QString& name);

// The file is looked for in `languagesFolders` in their order.
AppliedLanguage ApplyLanguage(LanguageTable& table, LanguageMenu& menu,
                              const QStringList& languagesFolders, const QString& name);
inline AppliedLanguage ApplyLanguage(LanguageTable& table, LanguageMenu& menu,
                                     const QString& languagesFolder, const QString& name) {
    return ApplyLanguage(table, menu, QStringList{languagesFolder}, name);
}

// One owner for the language state of a run: the table, the submenu and
// LanguageName (written to the settings store as "Language" at exit).
class LanguageState {
public:
    // Builds the submenu for `languageName` (the start-up choice) from the
    // files of `languagesFolders` (the disc's folder, then the installed
    // one). Call Apply(LanguageName()) next.
    void Start(const QStringList& languagesFolders, const QString& languageName);
    void Start(const QString& languagesFolder, const QString& languageName) {
        Start(QStringList{languagesFolder}, languageName);
    }

    AppliedLanguage Apply(const QString& name);
    // The user chooses submenu entry `index`: LanguageName changes and the
    // entry's language is applied. No value for an index out of range.
    std::optional<AppliedLanguage> Choose(int index);

    const LanguageTable& Table() const { return table_; }
    QString LookUpText(const QString& key) const { return table_.LookUpText(key); }
    const LanguageMenu& Menu() const { return menu_; }
    const QString& LanguageName() const { return languageName_; }
    const QStringList& LanguagesFolders() const { return languagesFolders_; }
    // LanguageName is "Internal" (case ignored): what the about box asks.
    bool IsInternal() const;
    // The built-in table is in use: after choosing it, or standing in for an
    // unusable file.
    bool BuiltinInUse() const { return builtinInUse_; }

private:
    LanguageTable table_;
    LanguageMenu menu_;
    QStringList languagesFolders_;
    QString languageName_ = kInternalLanguage;
    bool builtinInUse_ = false;
};

}  // namespace tb
