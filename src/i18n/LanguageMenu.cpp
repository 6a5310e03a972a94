// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/LanguageMenu.h"

#include "app/AppInfo.h"
#include "disc/DiscFiles.h"
#include "i18n/BuiltinLanguage.h"
#include "i18n/LanguageChoice.h"

namespace tb {

namespace {

bool IsInternalName(const QString& name) {
    // "INTERNAL", "internal" and kInternalLanguage itself all count.
    return name.compare(kInternalLanguage, Qt::CaseInsensitive) == 0;
}

}  // namespace

void LanguageMenu::Build(const QStringList& languagesFolders, const QString& languageName) {
    // Clearing drops every check mark; only the steps below set one again.
    entries_.clear();
    entries_.append({kBuiltinLanguageCaption, 0, false});

    // Captions are de-duplicated ignoring case across all folders, keeping the first folder's
    // spelling, so at most one can match languageName.
    QStringList captions;
    for (const QString& folder : languagesFolders) {
        for (const QString& file : LanguageFileNames(folder)) {
            const QString caption = LanguageNameOfFile(file);
            if (!captions.contains(caption, Qt::CaseInsensitive)) captions.append(caption);
        }
    }
    int number = 0;
    for (const QString& caption : captions) {
        // File entries are numbered from 1 in caption order; the built-in entry has number 0.
        entries_.append({caption, ++number, false});
        // When no caption matches but files exist, nothing stays checked, and CheckedIndex gives
        // -1.
        if (caption.compare(languageName, Qt::CaseInsensitive) == 0) Check(int(entries_.size()) - 1);
    }
    if (captions.isEmpty()) Check(kBuiltinIndex);
}

int LanguageMenu::CheckedIndex() const {
    for (int i = 0; i < entries_.size(); ++i)
        if (entries_.at(i).checked) return i;
    return -1;
}

bool LanguageMenu::IsBuiltinChecked() const {
    return !entries_.isEmpty() && entries_.at(kBuiltinIndex).checked;
}

void LanguageMenu::Check(int index) {
    // An index out of range leaves the marks as they are; otherwise exactly one entry is checked.
    if (index < 0 || index >= entries_.size()) return;
    for (int i = 0; i < entries_.size(); ++i) entries_[i].checked = (i == index);
}

void LanguageMenu::SetBuiltinCaption(const QString& caption) {
    if (!entries_.isEmpty()) entries_[kBuiltinIndex].caption = caption;
}

std::optional<LanguageChoice> LanguageMenu::Choose(int index) {
    if (index < 0 || index >= entries_.size()) return std::nullopt;
    Check(index);
    LanguageChoice choice;
    // For the built-in entry the stored name becomes kInternalLanguage while applyName is its
    // caption. ApplyLanguage then uses the built-in table because the menu has it checked, not
    // because of that caption.
    choice.languageName = IsBuiltinChecked() ? kInternalLanguage : entries_.at(index).caption;
    choice.applyName = entries_.at(index).caption;
    return choice;
}

LanguageMenu BuildLanguageMenu(const QStringList& languagesFolders, const QString& languageName) {
    LanguageMenu menu;
    menu.Build(languagesFolders, languageName);
    return menu;
}

QString OldLanguageVersionWarning(const QString& name) {
    const QChar cr(u'\r');
    // The same warning in Russian and then in English, separated by carriage returns.
    return QStringLiteral("Вы используете старую версию файла локализации ") + name +
           QStringLiteral(".lng, ") +
           QStringLiteral("из-за которого программа будет работать с ошибками.") + cr +
           QStringLiteral("Пожалуйста, обновите файл локализации и запустите программу снова! "
                          "Обновить можно на сайте ") +
           kSiteUrl + cr + QStringLiteral("You use the old version of a file of localisation ") +
           name + QStringLiteral(".lng, ") +
           QStringLiteral("because of which the program will work with errors.") + cr +
           QStringLiteral("Please, update a file of localisation and start the program again! "
                          "It is possible to update on a site ") +
           kSiteUrl;
}

QString NoKnownKeyWarning(const QString& name) {
    // The same layout: Russian, a carriage return, then English.
    return QStringLiteral("Файл локализации ") + name +
           QStringLiteral(".lng не содержит ни одного текста, известного программе: "
                          "тексты взяты из встроенного языка.") +
           QChar(u'\r') + QStringLiteral("The localisation file ") + name +
           QStringLiteral(".lng holds no text the program knows: the texts are taken from the built-in language.");
}

namespace {

// Appends the built-in entries of the keys `table` lacks.
void FillFromBuiltin(LanguageTable& table, const QString& name, AppliedLanguage& result) {
    const LanguageTable& builtin = BuiltinLanguageTable();
    bool known = false;
    // known turns true if even one of the file's keys exists in the built-in table.
    for (const QString& key : table.Keys()) known = known || builtin.HasKey(key);
    QStringList lines = table.Lines();
    for (const QString& line : builtin.Lines()) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Built-in group comments and empty lines have no '=' and are skipped. Keys the file has
        // keep the file's text.
        if (eq < 0 || table.HasKey(line.left(eq))) continue;
        // Missing entries go after the file's lines, in built-in order. With a file holding 300 of
        // the 321 built-in keys, 21 lines are appended and keysFromBuiltin grows by 21.
        lines.append(line);
        ++result.keysFromBuiltin;
    }
    // A file that lacks no key leaves the table untouched.
    if (result.keysFromBuiltin > 0) table.SetLines(std::move(lines));
    // Built-in lines are still appended when no key is known, so the table holds the file's lines
    // plus every built-in entry.
    if (!known) {
        result.warnNoKnownKey = true;
        result.noKnownKeyText = NoKnownKeyWarning(name);
    }
}

}  // namespace

AppliedLanguage ApplyLanguage(LanguageTable& table, LanguageMenu& menu,
                              const QStringList& languagesFolders, const QString& name) {
    AppliedLanguage result;
    // The menu's check or the name alone is enough to skip reading a file.
    bool useBuiltin = menu.IsBuiltinChecked() || IsInternalName(name);

    if (!useBuiltin) {
        // Clearing first keeps a failed load from leaving the previous language's entries in
        // place.
        table.Clear();
        const QString path = FindLanguageFile(languagesFolders, name + QStringLiteral(".lng"));
        const bool read = !path.isEmpty() && table.LoadFromFile(path, &result.readProblem);
        // A missing file sets no readProblem, so only a file that was found but failed to load is
        // logged.
        if (!read && !result.readProblem.isEmpty())
            qWarning("%s: %s", qPrintable(path), qPrintable(result.readProblem));
        // The version is taken even when the read failed, from whatever the cleared or partly read
        // table reports.
        result.version = table.Version();
        if (result.version < kCurrentLanguageVersion) {
            result.warnOldVersion = true;
            result.warningText = OldLanguageVersionWarning(name);
        }
        // The old-version warning set above survives this fallback.
        if (!read || table.EntryCount() == 0) {
            result.fileUnusable = true;
            useBuiltin = true;
        } else {
            FillFromBuiltin(table, name, result);
        }
    }

    if (useBuiltin) {
        // The menu is checked to show the fallback, even when another entry was chosen.
        menu.Check(LanguageMenu::kBuiltinIndex);
        table = BuiltinLanguageTable();
        result.builtin = true;
    }

    // Entry 0's caption follows the applied table, so it reads in the current language.
    menu.SetBuiltinCaption(table.LookUpText(QStringLiteral("LangSubPum1")));
    return result;
}

void LanguageState::Start(const QStringList& languagesFolders, const QString& languageName) {
    languagesFolders_ = languagesFolders;
    languageName_ = languageName;
    // Only the menu is built; no table is loaded until Apply is called.
    menu_.Build(languagesFolders, languageName);
}

AppliedLanguage LanguageState::Apply(const QString& name) {
    const AppliedLanguage applied = ApplyLanguage(table_, menu_, languagesFolders_, name);
    // builtinInUse_ mirrors only the last Apply.
    builtinInUse_ = applied.builtin;
    return applied;
}

std::optional<AppliedLanguage> LanguageState::Choose(int index) {
    const std::optional<LanguageChoice> choice = menu_.Choose(index);
    if (!choice) return std::nullopt;
    // The chosen name is kept even when Apply falls back to the built-in table, so IsInternal
    // reports the choice, not builtinInUse_.
    languageName_ = choice->languageName;
    return Apply(choice->applyName);
}

bool LanguageState::IsInternal() const { return IsInternalName(languageName_); }

}  // namespace tb
