// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Language files: finding them in the disc's languages folder and in the
// installed program's one, the language each serves, the start-up choice of
// the language and the splash window's caption.
#include <QString>
#include <QStringList>
#include <optional>

namespace tb {

// The splash window's designed caption, kept when no language file names
// another one.
inline const QString kSplashDesignedCaption = QStringLiteral("Загрузка....");

// The environment variable that names the installed languages folder in
// place of the one beside the program (a build tree, a test).
inline constexpr char kLanguagesFolderVariable[] = "TUNEBROOK_LANGUAGES";

// The languages folder of the installed program: $TUNEBROOK_LANGUAGES when
// set, else <prefix>/share/tunebrook/languages for a program in <prefix>/bin.
QString InstalledLanguagesFolder();

// The path of the file `fileName` (a plain name with its extension) in the
// languages folder, or an empty string when there is none. The discs are
// written on file systems that ignore letter case, so a name that differs
// from the file's only in case finds it (an exact match wins). A name with a
// folder separator never leaves the languages folder: it finds nothing.
QString FindLanguageFile(const QString& languagesFolder, const QString& fileName);
// The same over several folders, in their order: the first folder that has
// the file gives it (the disc's folder comes before the installed one).
QString FindLanguageFile(const QStringList& languagesFolders, const QString& fileName);

// The "*.lng" files of a languages folder, in listing order (none for an
// empty folder path).
QStringList LanguageFileNames(const QString& languagesFolder);

// The language file name without its extension ("English.lng" -> "English").
QString LanguageNameOfFile(const QString& fileName);

// The desktop's languages as lower-case ISO 639 codes, most wanted first,
// from QLocale::system() (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). The C and
// POSIX locales, which carry no language, count as English; a desktop
// that wants neither Russian nor English also takes English after its own.
QStringList DesktopLanguages();

// The ISO 639 code (lower case) of the language a language file's name
// stands for ("German" -> "de", "Русский" -> "ru"); empty when unknown.
QString LanguageCodeOfName(const QString& name);

// The language code a language file serves: its "locale" entry ("de",
// "de_DE" or "de-AT" all give "de"), else the code its name stands for. Empty
// when neither tells, or when the file cannot be read or holds no entry.
QString LanguageFileLocale(const QString& path);

// The language file (its name without extension) that serves the first of
// `languages` for which one exists, looked for in `languagesFolders` in their
// order; empty when none does.
QString LanguageForLocale(const QStringList& languagesFolders, const QStringList& languages);

// Where the start-up language came from.
enum class LanguageOrigin {
    Stored,   // the user's choice in the settings store
    Disc,     // Config.ini [Language] LanguageFile
    Locale,   // the file that serves the desktop's language
    Builtin,  // none of these: the built-in table
};

struct StartupLanguage {
    QString name;  // a language file name without its extension, or "Internal"
    LanguageOrigin origin = LanguageOrigin::Builtin;

    friend bool operator==(const StartupLanguage&, const StartupLanguage&) = default;
};

// The language to apply at start-up, the first that applies of:
// 1. the stored choice (`storedLanguage`, the settings store's "Language",
//    when present and not empty): its file when there is one, otherwise the
//    built-in table ("Internal" chooses it; a file since removed does too);
// 2. the disc's `configLanguageFile` (Config.ini [Language] "LanguageFile", a
//    file name with its extension) when that file exists;
// 3. the file that serves one of `desktopLanguages` (LanguageForLocale);
// 4. the built-in table.
// Files are looked for in `languagesFolders` in their order.
StartupLanguage ChooseStartupLanguage(const QStringList& languagesFolders,
                                      const QString& configLanguageFile,
                                      const std::optional<QString>& storedLanguage,
                                      const QStringList& desktopLanguages);

// The splash window's caption, worked out before the main window exists:
// no value keeps the designed caption "Загрузка....", otherwise the
// "SplashDlg" text of the language file found (empty when the file lacks it).
// `storedLanguage` is the raw "Language" value of the settings store;
// `configLanguageFile` is Config.ini [Language] "LanguageFile". With neither,
// the file that serves the desktop's language gives the caption.
std::optional<QString> SplashCaption(const QStringList& languagesFolders,
                                     const std::optional<QString>& storedLanguage,
                                     const QString& configLanguageFile,
                                     const QStringList& desktopLanguages);
inline std::optional<QString> SplashCaption(const QString& languagesFolder,
                                            const std::optional<QString>& storedLanguage,
                                            const QString& configLanguageFile) {
    return SplashCaption(QStringList{languagesFolder}, storedLanguage, configLanguageFile, {});
}

}  // namespace tb
