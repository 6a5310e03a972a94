// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lasting state of one run: the disc, the user's settings, the language
// and the start state of the main window. The main window owns one Session and
// hands it to its panels; tests create it without any window.
#include "app/DiscLayout.h"
#include "app/IniFile.h"
#include "collection/Scanner.h"
#include "i18n/LanguageMenu.h"
#include "settings/SettingsStore.h"
#include "settings/UserSettings.h"

#include <QString>

namespace tb {

// Texts the main window keeps from the current language and uses later
// without a new lookup.
struct CachedTexts {
    QString Volume = QStringLiteral("Громкость");
    QString CurSysTime = QStringLiteral("Текущее время");
    QString TotalTime = QStringLiteral("Общее время звучания");
    QString TotalTimeDis = QStringLiteral("Общее время звучания - (Отключено)");
    QString AllDisk;
    QString AllArtAlbums;
    QString EqOn, EqOff, EqOnHint, EqOffHint;
    QString VideoPum1 = QStringLiteral("Во весь экран");
    QString VideoPum1F;
    QString VisFsPum6 = QStringLiteral("Во весь экран");
    QString VisFsPum6N = QStringLiteral("Закрыть");
    QString FavorState1 = QStringLiteral("Общее избранное");
    QString FavorState2 = QStringLiteral("Избранное для");
    QString FavorCount;
    QString LangSubPum1;

    void Refresh(const LanguageTable& table);
};

class Session {
public:
    // `programFolder`: the disc folder; `settingsPath`: the settings file.
    explicit Session(const QString& programFolder,
                     const QString& settingsPath = SettingsStore::DefaultPath());

    // The start-up reads of the main window's creation, in their order: the
    // disc layout and Config.ini, then colours, fonts and options through the
    // disc-default rule, then the rest of the settings.
    void Load();

    // The language: builds the submenu and applies LanguageName.
    AppliedLanguage StartLanguage();
    // The user picked entry `index` of the language submenu.
    std::optional<AppliedLanguage> ChooseLanguage(int index);

    // Writes the settings of the run (at close). False when the store could
    // not be written.
    bool Save(const RunState& run);

    // "Громкость - 70" and the like: a cached word, " - ", a value.
    static QString Joined(const QString& word, const QString& value);
    // The status line in total-time mode for a list of `totalMs`.
    QString TotalTimeText(qint64 totalMs) const;
    // The status line in clock mode for the given time of day text.
    QString ClockText(const QString& timeOfDay) const;
    // The disc layout warning: the five warning texts joined by carriage returns.
    QString LayoutWarningText() const;

    SettingsStore& Store() { return store_; }
    const SettingsStore& Store() const { return store_; }
    const DiscLayout& Layout() const { return layout_; }
    const IniFile& Ini() const { return ini_; }
    UserSettings& Settings() { return settings_; }
    const UserSettings& Settings() const { return settings_; }
    LanguageState& Language() { return language_; }
    const LanguageState& Language() const { return language_; }
    const CachedTexts& Texts() const { return texts_; }
    CollectionScanner& Scanner() { return scanner_; }

    // The performer and album to select at start when a restore option is on:
    // the remembered name's row (letter case ignored) or 0. The performer is
    // restored once, then the album once; afterwards both give no value.
    std::optional<int> RestoredPerformerRow(const QStringList& items);
    std::optional<int> RestoredAlbumRow(const QStringList& items);

    // Whether the desktop's language and the installed language files take
    // part in the start-up language (set before Load). Off, only the user's
    // stored choice and the disc's own file do.
    bool DesktopLanguage = true;

    // Start state of the main window.
    bool ShowBrowse = false;
    bool Building = false;
    int RestoreStage = 2;
    int RememberedPerformerRow = 0;
    int PerformerMarkRow = -1;
    QString PlayAlbum;
    bool PlayFromFavourites = false;
    bool FavouritesMode = false;
    int AboutHistoryPosition = -1;
    // Restoring the previous run's playback (first activation only).
    bool Restored = false;
    bool ResumePending = false;
    int ResumeSeconds = 0;
    int PlayRow = -1;
    int FavouritePosition = -1;
    // What the restore asks the player to start: nothing, the song list at
    // PlayRow, or the favourites at FavouritePosition.
    enum class RestoreTarget { None, SongList, Favourites };
    // Reads the remembered playback of the previous run when "RestorePlay" is 1
    // and sets the fields above; runs once per session.
    RestoreTarget RestorePlayback();

private:
    QString programFolder_;
    SettingsStore store_;
    DiscLayout layout_;
    IniFile ini_;
    UserSettings settings_;
    LanguageState language_;
    bool languageChosen_ = false;  // the user picked from the language submenu
    CachedTexts texts_;
    CollectionScanner scanner_{layout_};
};

}  // namespace tb
