// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Session.h"

#include "collection/Fields.h"

namespace tb {

// Every field is overwritten on each call, including those that start with a built-in text in the
// header, so the table's answer for each key replaces the default. StartLanguage and
// ChooseLanguage call this after every change of table, which keeps the cached texts in step with
// the language shown.
void CachedTexts::Refresh(const LanguageTable& t) {
    Volume = t.LookUpText(QStringLiteral("volume"));
    CurSysTime = t.LookUpText(QStringLiteral("CurSysTime"));
    TotalTime = t.LookUpText(QStringLiteral("TotalTime"));
    TotalTimeDis = t.LookUpText(QStringLiteral("TotalTimeDis"));
    AllDisk = t.LookUpText(QStringLiteral("AllDisk"));
    AllArtAlbums = t.LookUpText(QStringLiteral("AllArtAlbums"));
    EqOn = t.LookUpText(QStringLiteral("EqOn"));
    EqOff = t.LookUpText(QStringLiteral("EqOff"));
    EqOnHint = t.LookUpText(QStringLiteral("EqOnHint"));
    EqOffHint = t.LookUpText(QStringLiteral("EqOffHint"));
    VideoPum1 = t.LookUpText(QStringLiteral("VideoPum1"));
    VideoPum1F = t.LookUpText(QStringLiteral("VideoPum1F"));
    VisFsPum6 = t.LookUpText(QStringLiteral("VisFsPum6"));
    VisFsPum6N = t.LookUpText(QStringLiteral("VisFsPum6N"));
    FavorState1 = t.LookUpText(QStringLiteral("FavorState1"));
    FavorState2 = t.LookUpText(QStringLiteral("FavorState2"));
    FavorCount = t.LookUpText(QStringLiteral("FavorCount"));
    LangSubPum1 = t.LookUpText(QStringLiteral("LangSubPum1"));
}

// An empty settingsPath gives a store without a file, which is how tunebrook-disc reads a disc
// without touching the user's settings.
Session::Session(const QString& programFolder, const QString& settingsPath)
    : programFolder_(programFolder), store_(settingsPath) {}

// The layout is read first because everything after it reads its keys and paths from layout_. With
// DesktopLanguage off, the layout is read with an empty string and an empty list as the last two
// arguments, which keeps the desktop's language out of the choice as the header describes.
void Session::Load() {
    if (DesktopLanguage) LoadDiscLayout(programFolder_, store_, layout_, ini_);
    else LoadDiscLayout(programFolder_, store_, layout_, ini_, QString(), QStringList());
    // Reset to the struct's defaults so that a repeated Load starts from them rather than from the
    // previous values; the disc defaults are then applied and the stored settings are read over
    // them.
    settings_ = UserSettings{};
    ReadDiscDefaults(store_, ini_, layout_, settings_);
    LoadSettings(store_, layout_, settings_);
}

// Start builds the submenu from the layout's language folders, and Apply then applies the same
// LanguageName. The cached texts are refreshed only after Apply, since Table() is the table Apply
// leaves behind.
AppliedLanguage Session::StartLanguage() {
    language_.Start(layout_.LanguagesFolders(), layout_.LanguageName);
    const AppliedLanguage applied = language_.Apply(layout_.LanguageName);
    texts_.Refresh(language_.Table());
    return applied;
}

// A failed choice (nullopt) changes nothing: languageChosen_ stays as it was and the cached texts
// keep the old language.
std::optional<AppliedLanguage> Session::ChooseLanguage(int index) {
    auto applied = language_.Choose(index);
    if (applied) {
        languageChosen_ = true;
        texts_.Refresh(language_.Table());
    }
    return applied;
}

// Works on a copy so the caller's RunState keeps its own LanguageName.
bool Session::Save(const RunState& run) {
    RunState r = run;
    // The name saved is always the one in effect now, whatever `run` held.
    r.LanguageName = language_.LanguageName();
    // The language the desktop's locale picked is no choice of the user's:
    // the next start picks again, after a change of the desktop's language too.
    if (layout_.LanguageFrom == LanguageOrigin::Locale && !languageChosen_) r.LanguageName.clear();
    // Returns SaveSettings's answer unchanged: false when the store could not be written.
    return SaveSettings(store_, layout_, settings_, r);
}

// Restored is set before the RestorePlay check, so a later call gives None even if the option is
// switched on during the run. ResumePending is set as soon as RestorePlay is 1, even when no
// RestorePls value is stored. Example: RestorePls=1, RestorePlsNum=4, RestorePlsPos=95 sets
// FavouritePosition 4 and ResumeSeconds 95 and returns Favourites.
Session::RestoreTarget Session::RestorePlayback() {
    if (Restored) return RestoreTarget::None;
    Restored = true;
    if (settings_.RestorePlay != 1) return RestoreTarget::None;
    ResumePending = true;
    const QString o = layout_.OptionsKey();
    const auto pls = store_.ReadInteger(o, QStringLiteral("RestorePls"));
    if (!pls) return RestoreTarget::None;
    if (*pls == 1) {
        FavouritePosition = store_.ReadInteger(o, QStringLiteral("RestorePlsNum")).value_or(0);
        ResumeSeconds = store_.ReadInteger(o, QStringLiteral("RestorePlsPos")).value_or(0);
        return RestoreTarget::Favourites;
    }
    // Any stored RestorePls other than 1 means the song list. A missing row or position reads as
    // 0, not as the -1 defaults of the header.
    PlayRow = store_.ReadInteger(o, QStringLiteral("RestorePlayNum")).value_or(0);
    ResumeSeconds = store_.ReadInteger(o, QStringLiteral("RestorePlayPos")).value_or(0);
    return RestoreTarget::SongList;
}

std::optional<int> Session::RestoredPerformerRow(const QStringList& items) {
    // Only the first listings after start restore, whether or not the option
    // was on then (the options dialog may switch it on later in the run).
    if (RestoreStage != 2) return std::nullopt;
    // Each call moves the stage on: 2 to 1 here, then 1 to 0 in RestoredAlbumRow.
    RestoreStage = 1;
    // Either option enables the restore. With no stored ArtPos, an empty name goes to RestoredRow.
    if (settings_.RestoreArtStat != 1 && settings_.RestorePlay != 1) return std::nullopt;
    const auto name = store_.ReadString(layout_.OptionsKey(), QStringLiteral("ArtPos"));
    return CollectionScanner::RestoredRow(items, name.value_or(QString()));
}

std::optional<int> Session::RestoredAlbumRow(const QStringList& items) {
    // Answers only after RestoredPerformerRow has moved the stage to 1. Called earlier, it returns
    // nothing and uses up nothing.
    if (RestoreStage != 1) return std::nullopt;
    RestoreStage = 0;
    if (settings_.RestoreArtStat != 1 && settings_.RestorePlay != 1) return std::nullopt;
    const auto name = store_.ReadString(layout_.OptionsKey(), QStringLiteral("AlbPos"));
    return CollectionScanner::RestoredRow(items, name.value_or(QString()));
}

// Example: Joined("Громкость", "70") gives "Громкость - 70".
QString Session::Joined(const QString& word, const QString& value) {
    return word + QStringLiteral(" - ") + value;
}

QString Session::TotalTimeText(qint64 totalMs) const {
    // With AllTime off, the fixed "disabled" text is shown whatever totalMs holds.
    if (!settings_.AllTime) return texts_.TotalTimeDis;
    return Joined(texts_.TotalTime, FormatTime(1, totalMs));
}

QString Session::ClockText(const QString& timeOfDay) const {
    return Joined(texts_.CurSysTime, timeOfDay);
}

// The keys WarnDlg1 to WarnDlg5 are looked up in language_ on every call, not taken from the
// cache, and are kept in that order.
QString Session::LayoutWarningText() const {
    QStringList parts;
    for (int i = 1; i <= 5; ++i)
        parts.append(language_.LookUpText(QStringLiteral("WarnDlg%1").arg(i)));
    return parts.join(QLatin1Char('\r'));
}

}  // namespace tb
