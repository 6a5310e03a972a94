#pragma once
// Language files on the disc: finding them in the languages folder, the
// start-up choice of the language and the splash window's caption.
#include <QString>
#include <optional>

namespace tb {

// The splash window's designed caption, kept when no language file names
// another one.
inline const QString kSplashDesignedCaption = QStringLiteral("Загрузка....");

// The path of the file `fileName` (a plain name with its extension) in the
// languages folder, or an empty string when there is none. The discs are
// written on file systems that ignore letter case, so a name that differs
// from the file's only in case finds it (an exact match wins). A name with a
// folder separator never leaves the languages folder: it finds nothing.
QString FindLanguageFile(const QString& languagesFolder, const QString& fileName);

// The language file name without its extension ("English.lng" -> "English").
QString LanguageNameOfFile(const QString& fileName);

// The language to apply at start-up. `configLanguageFile` is Config.ini
// [Language] "LanguageFile" (a file name with its extension, may be empty);
// `storedLanguage` is the settings store's "Language" value (absent when the
// store has none). Gives a language file name without its extension, or
// "Internal" for the built-in table.
QString StartupLanguageName(const QString& languagesFolder, const QString& configLanguageFile,
                            const std::optional<QString>& storedLanguage);

// The splash window's caption, worked out before the main window exists:
// no value keeps the designed caption "Загрузка....", otherwise the
// "SplashDlg" text of the language file found (empty when the file lacks it).
// `storedLanguage` is the raw "Language" value of the settings store;
// `configLanguageFile` is Config.ini [Language] "LanguageFile".
std::optional<QString> SplashCaption(const QString& languagesFolder,
                                     const std::optional<QString>& storedLanguage,
                                     const QString& configLanguageFile);

}  // namespace tb
