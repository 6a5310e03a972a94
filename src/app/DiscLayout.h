// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The disc: the program folder with its Config.ini and the content folders it
// names. Read once at start-up; read-only afterwards.
#include "app/IniFile.h"
#include "i18n/LanguageChoice.h"

#include <QString>
#include <array>

namespace tb {

class SettingsStore;

inline const QString kDefaultDiscTitle = QStringLiteral("Музыкальная коллекция");

// The six media tabs, in their order on the window.
enum TabIndex { kTabPhotos, kTabTexts, kTabAbout, kTabVideo, kTabVisual, kTabFavourites, kTabCount };

struct DiscLayout {
    QString ProgramFolder;       // absolute, ends in "/"
    QString DiscTitle = kDefaultDiscTitle;
    QString ApplicationTitle = kDefaultDiscTitle;  // empty when TitleText is present but empty
    QString AboutFolder = QStringLiteral("About");
    QString PicturesFolder = QStringLiteral("Pictures");
    QString MusicFolder = QStringLiteral("Sounds");
    QString SkinsFolder = QStringLiteral("Skins");
    QString VideoFolder = QStringLiteral("video");
    QString TextsFolder = QStringLiteral("Texts");
    QString CoversFolder = QStringLiteral("Covers");
    QString LanguagesFolder = QStringLiteral("Languages");
    QString VisPluginsFolder = QStringLiteral("VisPlugins");
    bool PlayOnStart = false;
    int PlayMode = 0;
    int FullSize = 1;
    std::array<bool, kTabCount> TabVisible{true, true, true, true, true, true};

    QString LanguageFile;        // [Language] LanguageFile, as written
    QString LanguageName = QStringLiteral("Internal");
    LanguageOrigin LanguageFrom = LanguageOrigin::Builtin;  // where LanguageName came from
    QString InstalledLanguagesFolder;  // the installed program's language files (may be empty)
    QString SkinName = QStringLiteral("nil");
    QString SkinDialogFolder;    // starting folder of the skin file dialog
    QString UserDataFolder;      // per-user data folder, ends in "/"

    // ProgramFolder + a folder value of Config.ini. Folder values are taken
    // relative to the program folder; "\" separators written on other systems
    // are read as "/". A value that leaves the disc folder (an absolute path,
    // "..") counts as a folder that is missing: the path of a folder inside
    // the disc that is never there.
    QString FullPath(const QString& folder) const;
    // Whether a folder value leaves the disc folder.
    bool LeavesDisc(const QString& folder) const;
    QString MusicPath() const { return FullPath(MusicFolder); }
    QString LanguagesPath() const { return FullPath(LanguagesFolder); }
    // Where language files are looked for: the disc's languages folder, then
    // the installed program's.
    QStringList LanguagesFolders() const { return {LanguagesPath(), InstalledLanguagesFolder}; }
    QString AboutPath() const { return FullPath(AboutFolder); }

    // The per-user settings keys of this disc.
    QString OptionsKey() const { return SettingsKeyFor(DiscTitle, QStringLiteral("Options")); }
    QString ColorKey() const { return SettingsKeyFor(DiscTitle, QStringLiteral("Color")); }
    QString FontKey() const { return SettingsKeyFor(DiscTitle, QStringLiteral("Font")); }
    QString EqualizerKey() const { return SettingsKeyFor(DiscTitle, QStringLiteral("Equalizer")); }
    static QString SettingsKeyFor(const QString& title, const QString& sub);
};

// The folder a value that leaves the disc stands for: inside the disc, hidden
// from every listing, never made.
inline const QString kOutsideDiscFolder = QStringLiteral(".outside-the-disc");

// A text from the disc (a CUE title) made fit to be one name in a path: its
// "/" and "\" become "_", so it can never name another folder.
QString PathSafeName(const QString& text);

inline const QString kSettingsRoot = QStringLiteral("software\\Tunebrook");
inline const QString kEqPresetsKey = QStringLiteral("software\\Tunebrook\\EqPresets");

// Config.ini of `folder` as written on the disc: the exact name first, else
// the name in any letter case; empty when there is none.
QString FindConfigIni(const QString& folder);

// `folder` made absolute and clean, without a trailing "/" (the form the
// recent discs and the drive listing keep).
QString CleanFolderPath(const QString& folder);

// The folder the program is started from, or the disc folder named on the
// command line, made absolute and ending in "/".
QString NormaliseProgramFolder(const QString& folder);

// Reads `programFolder`/Config.ini (file name matched without regard to case)
// into `layout` and `ini`, resolves LanguageName (the stored choice in `store`
// wins over Config.ini, which wins over the file serving one of
// `desktopLanguages`, looked for in the disc's languages folder and then in
// `installedLanguages`) and SkinName ("nil": the built-in skin at start), and
// creates the per-user data folder.
void LoadDiscLayout(const QString& programFolder, const SettingsStore& store,
                    DiscLayout& layout, IniFile& ini,
                    const QString& installedLanguages = InstalledLanguagesFolder(),
                    const QStringList& desktopLanguages = DesktopLanguages());

// $XDG_DATA_HOME/Tunebrook/ (~/.local/share when unset), created when missing.
QString UserDataFolder();
// Whether UserDataFolder() creates the folder (the default). A program that
// only reads a disc (tunebrook-disc) turns it off, so that it leaves nothing
// behind; whatever writes into the folder creates it first anyway.
void MakeUserDataFolder(bool make);

// A colour, font or option value: the settings store's value when present,
// else the same-named Config.ini key when present (a value that is not a
// number gives `iniFallback`), else `builtin`.
qint32 DiscDefaultInteger(const SettingsStore& store, const QString& storeKey, const IniFile& ini,
                          const QString& section, const QString& name, qint32 builtin,
                          qint32 iniFallback);
inline qint32 DiscDefaultInteger(const SettingsStore& store, const QString& storeKey,
                                 const IniFile& ini, const QString& section,
                                 const QString& name, qint32 builtin) {
    return DiscDefaultInteger(store, storeKey, ini, section, name, builtin, builtin);
}
QString DiscDefaultString(const SettingsStore& store, const QString& storeKey, const IniFile& ini,
                          const QString& section, const QString& name, const QString& builtin);

}  // namespace tb
