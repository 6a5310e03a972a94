// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/LanguageChoice.h"

#include "disc/DiscFiles.h"
#include "i18n/LanguageTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace tb {

// When the variable is set, even to an empty value, it wins, and an empty folder then finds no
// file and lists none.
QString InstalledLanguagesFolder() {
    if (qEnvironmentVariableIsSet(kLanguagesFolderVariable))
        return qEnvironmentVariable(kLanguagesFolderVariable);
    // applicationDirPath needs an application object, so without one there is no installed folder.
    if (!QCoreApplication::instance()) return {};
    // cleanPath folds the "bin/.." away: a program at /usr/bin/tunebrook gives
    // /usr/share/tunebrook/languages.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/tunebrook/languages"));
}

QString FindLanguageFile(const QString& languagesFolder, const QString& fileName) {
    if (languagesFolder.isEmpty() || fileName.isEmpty()) return {};
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))) return {};

    const QString exact = JoinPath(languagesFolder, fileName);
    const QFileInfo exactInfo(exact);
    // An exact hit returns without listing the folder.
    if (exactInfo.isFile() && exactInfo.fileName() == fileName) return exact;

    // Falls back to a case-insensitive scan: "english.lng" finds "English.lng". When several files
    // differ only in case, the first in listing order wins.
    const QStringList files = ListFolder(languagesFolder, ListKind::Files);
    for (const QString& name : files) {
        if (name.compare(fileName, Qt::CaseInsensitive) == 0) return JoinPath(languagesFolder, name);
    }
    return {};
}

QString FindLanguageFile(const QStringList& languagesFolders, const QString& fileName) {
    // The first folder that yields a path wins, so a later folder is never searched once one has
    // the file.
    for (const QString& folder : languagesFolders) {
        const QString path = FindLanguageFile(folder, fileName);
        if (!path.isEmpty()) return path;
    }
    return {};
}

QStringList LanguageFileNames(const QString& languagesFolder) {
    if (languagesFolder.isEmpty()) return {};
    // Matching against the "lng" filter is left to ListFolder.
    return ListFolder(languagesFolder, ListKind::Files, {QStringLiteral("lng")});
}

QString LanguageNameOfFile(const QString& fileName) {
    // Only the last dot counts: "Pt.BR.lng" gives "Pt.BR", a name with no dot comes back whole,
    // and "x." gives "x".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

namespace {

// The language part of a locale name ("de_DE.UTF-8", "en-GB", "pt"), lower
// case; empty when it is not two or three ASCII letters.
QString LanguagePart(const QString& locale) {
    // Scanning stops at the first separator, but any other non-letter, such as a digit or space,
    // empties the whole result. "de_DE.UTF-8" gives "de", "zh-Hant" gives "zh", "C" (one letter)
    // gives nothing.
    QString code;
    for (const QChar c : locale.trimmed()) {
        if (c == u'_' || c == u'-' || c == u'.' || c == u'@') break;
        if (!(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z')) return {};
        code += c.toLower();
    }
    return code.size() == 2 || code.size() == 3 ? code : QString();
}

}  // namespace

QStringList DesktopLanguages() {
    QStringList codes;
    for (const QString& ui : QLocale::system().uiLanguages()) {
        QString code = LanguagePart(ui);
        // "C" has one letter and "POSIX" five, so LanguagePart yields nothing for both; they are
        // mapped here instead.
        if (ui == QLatin1String("C") || ui == QLatin1String("POSIX")) code = QStringLiteral("en");
        // Duplicates keep their first position, so "de-DE" then "de-AT" give a single "de" at the
        // front.
        if (!code.isEmpty() && !codes.contains(code)) codes.append(code);
    }
    // A desktop in a language no file serves reads English sooner than the
    // built-in Russian.
    if (!codes.contains(QStringLiteral("ru")) && !codes.contains(QStringLiteral("en")))
        codes.append(QStringLiteral("en"));
    return codes;
}

QString LanguageCodeOfName(const QString& name) {
    // The names language files are shipped and written under, in English and
    // in their own language.
    static const struct {
        const char16_t* name;
        const char16_t* code;
    } kNames[] = {
        {u"English", u"en"},     {u"German", u"de"},      {u"Deutsch", u"de"},
        {u"Russian", u"ru"},     {u"Русский", u"ru"},     {u"Ukrainian", u"uk"},
        {u"Українська", u"uk"},  {u"Belarusian", u"be"},  {u"Беларуская", u"be"},
        {u"French", u"fr"},      {u"Français", u"fr"},    {u"Spanish", u"es"},
        {u"Español", u"es"},     {u"Italian", u"it"},     {u"Italiano", u"it"},
        {u"Polish", u"pl"},      {u"Polski", u"pl"},      {u"Portuguese", u"pt"},
        {u"Português", u"pt"},   {u"Dutch", u"nl"},       {u"Nederlands", u"nl"},
        {u"Czech", u"cs"},       {u"Čeština", u"cs"},     {u"Kazakh", u"kk"},
        {u"Қазақша", u"kk"},
    };
    // Names are trimmed and compared ignoring case; the table is checked before the locale
    // database so that native spellings resolve.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return {};
    for (const auto& n : kNames)
        if (trimmed.compare(QString::fromUtf16(n.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(n.code);
    // Any other language by its English name, as the locale database has it.
    for (int l = QLocale::Abkhazian; l <= QLocale::LastLanguage; ++l) {
        // The loop starts after AnyLanguage and C, which precede Abkhazian in QLocale's enum.
        // LanguagePart drops any code that is not two or three letters.
        const auto language = QLocale::Language(l);
        if (trimmed.compare(QLocale::languageToString(language), Qt::CaseInsensitive) == 0)
            return LanguagePart(QLocale::languageToCode(language));
    }
    return {};
}

QString LanguageFileLocale(const QString& path) {
    LanguageTable table;
    // The whole file is loaded just to read one entry. An unreadable or empty "German.lng" gives
    // an empty code, not "de", because the name is never consulted.
    if (!table.LoadFromFile(path) || table.EntryCount() == 0) return {};
    // "de_AT" gives "de". A value such as "German" is six letters, yields nothing, and falls back
    // to the file's name.
    const QString declared = LanguagePart(table.LookUpText(QStringLiteral("locale")));
    if (!declared.isEmpty()) return declared;
    return LanguageCodeOfName(LanguageNameOfFile(QFileInfo(path).fileName()));
}

QString LanguageForLocale(const QStringList& languagesFolders, const QStringList& languages) {
    // With no languages to match, the folders are not scanned at all.
    if (languages.isEmpty()) return {};
    struct File {
        QString name, code;
    };
    // A file of a later folder that an earlier one also has is never read:
    // the earlier folder's file stands under that name.
    QList<QList<File>> folders;
    QStringList seen;
    for (const QString& folder : languagesFolders) {
        QList<File> files;
        for (const QString& file : LanguageFileNames(folder)) {
            const QString name = LanguageNameOfFile(file);
            // Case is ignored here, so a disc "english.lng" hides an installed "English.lng".
            if (seen.contains(name, Qt::CaseInsensitive)) continue;
            seen.append(name);
            // Each file is read in full here, once per call.
            files.append({name, LanguageFileLocale(JoinPath(folder, file))});
        }
        folders.append(files);
    }
    // Languages form the outer loop, so the desktop's preference beats folder order. With
    // ["de","en"], English on the disc and German installed, "German" wins. Codes are compared
    // exactly and are all lower case.
    for (const QString& language : languages)
        for (const QList<File>& files : folders)
            for (const File& f : files)
                if (f.code == language) return f.name;
    return {};
}

StartupLanguage ChooseStartupLanguage(const QStringList& languagesFolders,
                                      const QString& configLanguageFile,
                                      const std::optional<QString>& storedLanguage,
                                      const QStringList& desktopLanguages) {
    // A stored value that is present but empty counts as absent and falls through to the disc.
    if (storedLanguage && !storedLanguage->isEmpty()) {
        const QString& stored = *storedLanguage;
        const bool found = !FindLanguageFile(languagesFolders, stored + QStringLiteral(".lng")).isEmpty();
        // The origin stays Stored even when the named file is gone and the built-in table is used.
        return {found ? stored : kInternalLanguage, LanguageOrigin::Stored};
    }
    // An empty configLanguageFile finds nothing, because FindLanguageFile rejects empty names.
    if (!FindLanguageFile(languagesFolders, configLanguageFile).isEmpty())
        return {LanguageNameOfFile(configLanguageFile), LanguageOrigin::Disc};
    const QString matched = LanguageForLocale(languagesFolders, desktopLanguages);
    if (!matched.isEmpty()) return {matched, LanguageOrigin::Locale};
    return {kInternalLanguage, LanguageOrigin::Builtin};
}

std::optional<QString> SplashCaption(const QStringList& languagesFolders,
                                     const std::optional<QString>& storedLanguage,
                                     const QString& configLanguageFile,
                                     const QStringList& desktopLanguages) {
    // The splash compares with "INTERNAL" exactly: the "Internal" that the
    // language menu stores becomes "Internal.lng", which normally does not
    // exist, so the designed caption stays.
    static const QString kUpperInternal = QStringLiteral("INTERNAL");

    QString value = storedLanguage.value_or(QString());
    // Only an exact "INTERNAL" escapes the extension; a stored "Internal" becomes "Internal.lng".
    if (!value.isEmpty() && value != kUpperInternal) value += QStringLiteral(".lng");
    // The config value already carries its extension, so it is used as it is. A config "INTERNAL"
    // also keeps the designed caption.
    if (value.isEmpty()) value = configLanguageFile;
    if (value == kUpperInternal) return std::nullopt;

    QString path = FindLanguageFile(languagesFolders, value);
    // Neither the user nor the disc chose a language that is there: the one
    // the desktop speaks, as the main window will.
    if (path.isEmpty() && storedLanguage.value_or(QString()).isEmpty()) {
        const QString matched = LanguageForLocale(languagesFolders, desktopLanguages);
        // LanguageForLocale returns the name without its extension, so the path is looked up
        // again.
        if (!matched.isEmpty()) path = FindLanguageFile(languagesFolders, matched + QStringLiteral(".lng"));
    }
    if (path.isEmpty()) return std::nullopt;

    LanguageTable table;
    // An unreadable file keeps the designed caption.
    if (!table.LoadFromFile(path)) return std::nullopt;
    return table.LookUpText(QStringLiteral("SplashDlg"));
}

}  // namespace tb
