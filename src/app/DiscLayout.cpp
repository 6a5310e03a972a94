// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DiscLayout.h"

#include "disc/DiscFiles.h"
#include "i18n/LanguageChoice.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace tb {

// Joins root, title and sub with backslashes, e.g. root\Title\Options.
QString DiscLayout::SettingsKeyFor(const QString& title, const QString& sub) {
    return kSettingsRoot + QLatin1Char('\\') + title + QLatin1Char('\\') + sub;
}

// A value that leaves the disc is replaced by kOutsideDiscFolder. Otherwise backslashes become
// slashes and the value is appended directly, which relies on ProgramFolder ending in '/', as
// NormaliseProgramFolder makes it.
QString DiscLayout::FullPath(const QString& folder) const {
    if (LeavesDisc(folder)) return ProgramFolder + kOutsideDiscFolder;
    QString rel = folder;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return ProgramFolder + rel;
}

bool DiscLayout::LeavesDisc(const QString& folder) const {
    QString rel = folder;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Tested after backslash replacement, so "\x" becomes "/x" and counts as absolute.
    if (QDir::isAbsolutePath(rel)) return true;
    // Walked name by name: ".." above the disc folder leaves it, wherever it
    // stands in the value.
    int depth = 0;
    // Empty parts are skipped. "a/../../b" goes to depth 1, then 0, then -1 and leaves the disc.
    // "a/./../b" ends at depth 1 and stays.
    for (const QString& part : rel.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            if (--depth < 0) return true;
        } else if (part != QLatin1String(".")) {
            ++depth;
        }
    }
    return false;
}

// Replaces both separators with '_', e.g. "AC/DC" gives "AC_DC"; other characters are kept.
QString PathSafeName(const QString& text) {
    QString name = text;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return name;
}

QString NormaliseProgramFolder(const QString& folder) {
    // An empty folder means the current directory. The result is absolute and always ends in '/'.
    QString abs = QDir(folder.isEmpty() ? QStringLiteral(".") : folder).absolutePath();
    if (!abs.endsWith(QLatin1Char('/'))) abs += QLatin1Char('/');
    return abs;
}

namespace {
// Whether UserDataFolder creates its folder; true until MakeUserDataFolder(false) is called.
bool makeUserDataFolder = true;
}  // namespace

void MakeUserDataFolder(bool make) { makeUserDataFolder = make; }

QString UserDataFolder() {
    // An unset or relative XDG_DATA_HOME falls back to ~/.local/share.
    QString base = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = base + QStringLiteral("/Tunebrook/");
    if (makeUserDataFolder)
        QDir().mkpath(folder);  // a failure shows later as favourites that cannot be saved
    return folder;
}

// Made absolute against the current directory, then "." and ".." parts are removed.
QString CleanFolderPath(const QString& folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); }

// The exact name is tried first. Otherwise the .ini files are scanned in DiscNameLess order, so
// with both "CONFIG.INI" and "config.ini" present the first wins. Returns empty when none matches.
QString FindConfigIni(const QString& folder) {
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QString exact = base + QStringLiteral("Config.ini");
    if (QFileInfo::exists(exact)) return exact;
    for (const QString& name : ListFolder(base, ListKind::Files, {QStringLiteral("ini")}))
        if (name.compare(QStringLiteral("Config.ini"), Qt::CaseInsensitive) == 0) return base + name;
    return {};
}

void LoadDiscLayout(const QString& programFolder, const SettingsStore& store,
                    DiscLayout& layout, IniFile& ini, const QString& installedLanguages,
                    const QStringList& desktopLanguages) {
    // Reset to defaults so nothing from an earlier disc carries over.
    layout = DiscLayout{};
    layout.ProgramFolder = NormaliseProgramFolder(programFolder);
    const QString config = FindConfigIni(layout.ProgramFolder);
    // Uses the matched file, or the plain Config.ini name under the program folder when nothing
    // matched.
    ini.Load(config.isEmpty() ? layout.ProgramFolder + QStringLiteral("Config.ini") : config);

    // [Title]: a present but empty TitleText leaves the application title
    // empty for the run while the caption falls back to the default.
    const QString title = ini.ReadString(QStringLiteral("Title"), QStringLiteral("TitleText"),
                                         kDefaultDiscTitle);
    layout.ApplicationTitle = title;
    layout.DiscTitle = title.isEmpty() ? kDefaultDiscTitle : title;

    const QString dirs = QStringLiteral("Directories");
    // Member pointers let one loop fill each folder field. The fresh layout's value is the
    // default, so a missing key keeps it.
    struct Folder {
        const char* key;
        QString DiscLayout::*field;
    };
    static const Folder folders[] = {
        {"AboutArtist", &DiscLayout::AboutFolder}, {"image", &DiscLayout::PicturesFolder},
        {"music", &DiscLayout::MusicFolder},       {"Skin", &DiscLayout::SkinsFolder},
        {"video", &DiscLayout::VideoFolder},       {"Text", &DiscLayout::TextsFolder},
        {"Covers", &DiscLayout::CoversFolder},     {"Lang", &DiscLayout::LanguagesFolder},
        {"VisPlugins", &DiscLayout::VisPluginsFolder},
    };
    for (const Folder& f : folders)
        layout.*f.field = ini.ReadString(dirs, QLatin1String(f.key), layout.*f.field);

    layout.LanguageFile = ini.ReadString(QStringLiteral("Language"), QStringLiteral("LanguageFile"), {});
    layout.InstalledLanguagesFolder = installedLanguages;
    // The choice takes the language folders, the disc's LanguageFile, the stored choice and the
    // desktop languages, and keeps the chosen name and its origin.
    const StartupLanguage language = ChooseStartupLanguage(
        layout.LanguagesFolders(), layout.LanguageFile,
        store.ReadString(layout.OptionsKey(), QStringLiteral("Language")), desktopLanguages);
    layout.LanguageName = language.name;
    layout.LanguageFrom = language.origin;
    // Goes through FullPath, so a skins value leaving the disc becomes kOutsideDiscFolder.
    layout.SkinDialogFolder = layout.FullPath(layout.SkinsFolder);

    const QString player = QStringLiteral("Player");
    layout.PlayOnStart = ini.ReadBool(player, QStringLiteral("PlayOnstart"), false);
    layout.PlayMode = ini.ReadInteger(player, QStringLiteral("PlayMode"), 0);
    layout.FullSize = ini.ReadInteger(player, QStringLiteral("FullSize"), 1);

    // The order must match the TabVisible indexes. A missing key leaves its tab visible.
    static const char* const tabKeys[kTabCount] = {"Photo", "Texts", "AboutArtist",
                                                    "Video", "Visual", "FavList"};
    for (int i = 0; i < kTabCount; ++i)
        layout.TabVisible[i] = ini.ReadBool(QStringLiteral("TabView"), QLatin1String(tabKeys[i]), true);

    // Whatever [Skin] and the store say, every run starts with the built-in skin.
    layout.SkinName = QStringLiteral("nil");
    // May create the folder, as set by MakeUserDataFolder.
    layout.UserDataFolder = UserDataFolder();
}

qint32 DiscDefaultInteger(const SettingsStore& store, const QString& storeKey, const IniFile& ini,
                          const QString& section, const QString& name, qint32 builtin,
                          qint32 iniFallback) {
    // Order of precedence: the store's value, then the disc's key if present, then builtin.
    // iniFallback is only the default passed to ReadInteger for a key that is present.
    if (const auto v = store.ReadInteger(storeKey, name)) return *v;
    if (ini.HasKey(section, name)) return ini.ReadInteger(section, name, iniFallback);
    return builtin;
}

QString DiscDefaultString(const SettingsStore& store, const QString& storeKey, const IniFile& ini,
                          const QString& section, const QString& name, const QString& builtin) {
    // Unlike the integer version, there is no HasKey check: builtin serves directly as the ini
    // default.
    if (const auto v = store.ReadString(storeKey, name)) return *v;
    return ini.ReadString(section, name, builtin);
}

}  // namespace tb
