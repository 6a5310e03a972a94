// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/Options.h"

#include "settings/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {

using P = OptionsPage;
using S = UserSettings;

// Builders for the three kinds of check: a boolean setting, a 0/1 integer setting, or one flag of
// the Tabs array. Each leaves the other two targets empty (nullptr, nullptr or -1), which is how
// CheckValue and SetCheckValue tell them apart.
OptionCheck Flag(P page, int tab, const char* caption, const char* name, bool S::*flag,
                 const char* note = nullptr) {
    return OptionCheck{page, tab, caption, note, name, flag, nullptr, -1};
}
OptionCheck Number(P page, int tab, const char* caption, const char* name, qint32 S::*number) {
    return OptionCheck{page, tab, caption, nullptr, name, nullptr, number, -1};
}
// Every tab flag sits on the Tabs page with no tab and carries the value name "Tabs"; index picks
// the element of UserSettings::Tabs.
OptionCheck TabFlag(const char* caption, int index) {
    return OptionCheck{P::Tabs, -1, caption, nullptr, "Tabs", nullptr, nullptr, index};
}

// The tests run in order: a tab index wins over a flag pointer, and when neither is set the number
// pointer is used. Each check must therefore set exactly one target. A number reads as checked
// whenever it is non-zero, so a stored 2 shows as checked.
bool CheckValue(const OptionCheck& c, const UserSettings& s) {
    if (c.tabIndex >= 0) return s.Tabs[c.tabIndex];
    if (c.flag) return s.*c.flag;
    return s.*c.number != 0;
}

// This is the inverse of CheckValue. An integer setting always becomes exactly 0 or 1, so a stored
// 2 that stays checked is written back as 1.
void SetCheckValue(const OptionCheck& c, UserSettings& s, bool on) {
    if (c.tabIndex >= 0)
        s.Tabs[c.tabIndex] = on;
    else if (c.flag)
        s.*c.flag = on;
    else
        s.*c.number = on ? 1 : 0;
}

// The options OK writes, in the order it writes them; the window position
// flag, the tabs and the title lines follow (the exit writes them again), so
// that what the user chose is kept even when the program does not end well.
const char* const kWriteOrder[] = {
    "AllTime",      "PlsTime",   "LS",        "TransOn",        "NameFromTag",   "StatusEQ",
    "AnimOnStart",  "Checkbox",  "Checkboxpls", "CheckboxVid",  "Magnetic",      "StretchImage",
    "AutoLoadCovers", "RestoreArtStat", "RestorePlay", "Peaks", "ShowInactive", "LoadThumb",
    "numeration",   "numerationPls", "numerationVid", "FormSize", "TabsBut", "LyricsClickSeek",
};

// As with kWriteOrder, a name is written only when some table entry carries it, and a table entry
// whose name is absent from the list is never written.
const char* const kColourOrder[] = {
    "ArtistColor",       "TittleColor",       "TimeColor",          "BitColor",
    "VolumeColor",       "TittleVideoColor",  "TimeVideoColor",     "spectrumColorLow1",
    "spectrumColorLow2", "spectrumColorMid1", "spectrumColorMid2",  "spectrumColorHigh1",
    "spectrumColorHigh2", "spectrumPeakColor", "KovColor",          "KovColorVideo",
    "PlayColor",         "DisabledSongColor", "PlayColorPls",       "DisabledSongPlsColor",
    "PlayColorVid",      "DisabledVideoColor", "FColorAlbumSongs",  "FColorPls",
    "FColorVideoList",
};

}  // namespace

// The table is built once, on the first call, and its order fixes the index of each element of
// OptionsState::Checks. Inserting an entry therefore shifts every later index. The LyricsClickSeek
// entry is spelled out in full because it needs the English fallback caption, which the helpers
// cannot set.
const std::vector<OptionCheck>& OptionChecks() {
    static const std::vector<OptionCheck> checks = {
        Flag(P::Main, -1, "SettDlgMain2", "FormSize", &S::FormSize),
        Flag(P::Main, -1, "SettDlgMain3", "LS", &S::LS),
        Flag(P::Main, -1, "SettDlgMain4", "StatusEQ", &S::StatusEQ),
        Number(P::Main, -1, "SettDlgMain5", "AnimOnStart", &S::AnimOnStart),
        Flag(P::Main, -1, "SettDlgMain6", "Magnetic", &S::Magnetic),
        Number(P::Main, -1, "SettDlgMain7", "RestoreArtStat", &S::RestoreArtStat),
        OptionCheck{P::Main, -1, "LyricsClickSeekOpt", nullptr, "LyricsClickSeek", &S::LyricsClickSeek, nullptr, -1,
                    "Click a line of synced lyrics to seek there"},
        Flag(P::Playlist, -1, "SettDlgPls2", "AllTime", &S::AllTime, "SettDlgPls3"),
        Flag(P::Playlist, -1, "SettDlgPls4", "NameFromTag", &S::NameFromTag, "SettDlgPls5"),
        Number(P::Playlist, -1, "SettDlgPls6", "Checkbox", &S::Checkbox),
        Flag(P::Playlist, -1, "SettDlgPls10", "numeration", &S::numeration),
        Number(P::Player, kPlayerPlayback, "SettDlgPlay3", "RestorePlay", &S::RestorePlay),
        Flag(P::Player, kPlayerSpectrum, "SettDlgPlaySpect9", "Peaks", &S::Peaks),
        Flag(P::Player, kPlayerSpectrum, "SettDlgPlaySpect10", "ShowInactive", &S::ShowInactive),
        Flag(P::Photo, -1, "SettDlgPhoto2", "TransOn", &S::TransOn),
        Flag(P::Photo, -1, "SettDlgPhoto3", "StretchImage", &S::StretchImage),
        Number(P::Photo, -1, "SettDlgPhoto4", "AutoLoadCovers", &S::AutoLoadCovers),
        Number(P::Photo, -1, "SettDlgPhoto5", "LoadThumb", &S::LoadThumb),
        Number(P::Video, kVideoPlaylist, "SettDlgPls6", "CheckboxVid", &S::CheckboxVid),
        Flag(P::Video, kVideoPlaylist, "SettDlgPls10", "numerationVid", &S::numerationVid),
        TabFlag("SettDlgTabs2", 0),
        TabFlag("SettDlgTabs3", 1),
        TabFlag("SettDlgTabs4", 2),
        TabFlag("SettDlgTabs5", 3),
        TabFlag("SettDlgTabs6", 4),
        TabFlag("SettDlgTabs7", 5),
        Number(P::Tabs, -1, "SettDlgTabs9", "TabsBut", &S::TabsBut),
        Number(P::Favourites, -1, "SettDlgPls6", "Checkboxpls", &S::Checkboxpls),
        Flag(P::Favourites, -1, "SettDlgPls10", "numerationPls", &S::numerationPls),
        Flag(P::Favourites, -1, "SettDlgPls2", "PlsTime", &S::PlsTime),
    };
    return checks;
}

// This table is also built once, and its order is the index used by OptionsState::Colours and
// ChooseColour. Entries with font set to true are written under the layout's font key instead of
// its colour key.
const std::vector<OptionColour>& OptionColours() {
    static const std::vector<OptionColour> colours = {
        {P::Player, kPlayerDisplay, "SettDlgPlayDisp2", "ArtistColor", false, &S::ArtistColor},
        {P::Player, kPlayerDisplay, "SettDlgPlayDisp3", "TittleColor", false, &S::TittleColor},
        {P::Player, kPlayerDisplay, "SettDlgPlayDisp4", "KovColor", false, &S::KovColor},
        {P::Player, kPlayerDisplay, "SettDlgPlayDisp5", "TimeColor", false, &S::TimeColor},
        {P::Player, kPlayerDisplay, "SettDlgPlayDisp6", "BitColor", false, &S::BitColor},
        {P::Player, kPlayerDisplay, "SettDlgPlayDisp7", "VolumeColor", false, &S::VolumeColor},
        {P::Player, kPlayerSpectrum, "SettDlgPlaySpect2", "spectrumColorLow1", false, &S::spectrumColorLow1},
        {P::Player, kPlayerSpectrum, "SettDlgPlaySpect3", "spectrumColorLow2", false, &S::spectrumColorLow2},
        {P::Player, kPlayerSpectrum, "SettDlgPlaySpect4", "spectrumColorMid1", false, &S::spectrumColorMid1},
        {P::Player, kPlayerSpectrum, "SettDlgPlaySpect5", "spectrumColorMid2", false, &S::spectrumColorMid2},
        {P::Player, kPlayerSpectrum, "SettDlgPlaySpect6", "spectrumColorHigh1", false, &S::spectrumColorHigh1},
        {P::Player, kPlayerSpectrum, "SettDlgPlaySpect7", "spectrumColorHigh2", false, &S::spectrumColorHigh2},
        {P::Player, kPlayerSpectrum, "SettDlgPlaySpect8", "spectrumPeakColor", false, &S::spectrumPeakColor},
        {P::Playlist, -1, "SettDlgPls7", "FColorAlbumSongs", true, &S::FColorAlbumSongs},
        {P::Playlist, -1, "SettDlgPls8", "PlayColor", false, &S::PlayColor},
        {P::Playlist, -1, "SettDlgPls9", "DisabledSongColor", false, &S::DisabledSongColor},
        {P::Video, kVideoDisplay, "SettDlgVideoDisp1", "TittleVideoColor", false, &S::TittleVideoColor},
        {P::Video, kVideoDisplay, "SettDlgVideoDisp2", "TimeVideoColor", false, &S::TimeVideoColor},
        {P::Video, kVideoDisplay, "SettDlgVideoDisp8", "KovColorVideo", false, &S::KovColorVideo},
        {P::Video, kVideoPlaylist, "SettDlgVideoPls3", "FColorVideoList", true, &S::FColorVideoList},
        {P::Video, kVideoPlaylist, "SettDlgVideoPls4", "PlayColorVid", false, &S::PlayColorVid},
        {P::Video, kVideoPlaylist, "SettDlgVideoPls5", "DisabledVideoColor", false, &S::DisabledVideoColor},
        {P::Favourites, -1, "SettDlgFavorPls2", "FColorPls", true, &S::FColorPls},
        {P::Favourites, -1, "SettDlgFavorPls3", "PlayColorPls", false, &S::PlayColorPls},
        {P::Favourites, -1, "SettDlgFavorPls4", "DisabledSongPlsColor", false, &S::DisabledSongPlsColor},
    };
    return colours;
}

// A linear search of kSpeeds: 70 gives item 2, while 60 or any other interval not in the list
// gives -1.
int OptionsState::SpeedItemOf(int intervalMs) {
    for (int i = 0; i < int(kSpeeds.size()); ++i)
        if (kSpeeds[i] == intervalMs) return i;
    return -1;
}

// An out-of-range item, including -1, gives 0 instead of indexing past the array: item 5 gives 10,
// and item 6 gives 0.
int OptionsState::SpeedOfItem(int item) {
    return item >= 0 && item < int(kSpeeds.size()) ? kSpeeds[item] : 0;
}

// Checks and Colours are rebuilt from scratch on every call, so their sizes always follow the two
// tables.
void OptionsState::Show(const SettingsStore& store, const QString& optionsKey, const UserSettings& s,
                        int titleInterval, int videoInterval) {
    // A missing or non-integer page value reads as 0. A stored 9 falls outside 0..6 and also
    // becomes 0.
    const int page = store.ReadInteger(optionsKey, QStringLiteral("Options")).value_or(0);
    Page = page >= 0 && page < kOptionsPageCount ? page : 0;
    const int intervals[2] = {titleInterval, videoInterval};
    // A speed item is overwritten only on a match. An unlisted interval such as 60 keeps the item
    // left by the previous showing, or -1 on the first showing.
    for (int line = 0; line < 2; ++line)
        if (const int item = SpeedItemOf(intervals[line]); item >= 0) SpeedItems[line] = item;
    Checks.clear();
    for (const OptionCheck& c : OptionChecks()) Checks.push_back(CheckValue(c, s));
    ColoursTouched = false;
    Colours.clear();
    // The swatches take the settings as they are in memory now, not the values in the store.
    for (const OptionColour& c : OptionColours()) Colours.push_back(s.*c.colour);
    // Stored scroll types outside 0..2 are clamped: -1 shows as item 0, and 5 shows as item 2.
    TypeItems = {qBound(0, s.ScrollDirect, 2), qBound(0, s.ScrollDirectVideo, 2)};
    Levelling = s.Levelling;
}

// at() throws std::out_of_range for an index outside the table instead of writing past it. Setting
// ColoursTouched is what makes WriteOptions include the colour values.
void OptionsState::ChooseColour(int index, qint32 colour, UserSettings& s) {
    ColoursTouched = true;
    Colours.at(index) = colour;
    s.*OptionColours().at(index).colour = colour;
}

bool OptionsState::Ok(UserSettings& s, SettingsStore& store, const DiscLayout& layout) const {
    s.ScrollDirect = TypeItems[0];
    s.ScrollDirectVideo = TypeItems[1];
    const auto& checks = OptionChecks();
    // The loop stops at the shorter of the table and Checks, so Ok called before Show (with Checks
    // empty) changes no check setting.
    for (size_t i = 0; i < checks.size() && i < Checks.size(); ++i) SetCheckValue(checks[i], s, Checks[i]);
    // No item chosen keeps the line's interval.
    if (SpeedItems[0] >= 0) s.ScrollSpeed = SpeedOfItem(SpeedItems[0]);
    if (SpeedItems[1] >= 0) s.ScrollSpeedVideo = SpeedOfItem(SpeedItems[1]);
    s.Levelling = Levelling;
    // Levelling is copied whole first, and then only its pre-amp is clamped to ±12 dB: 15.0 is
    // stored as 12.0, and -20.0 as -12.0.
    s.Levelling.preampDb = std::clamp(Levelling.preampDb, -12.0, 12.0);

    // Every value goes into one transaction, so Commit writes them in a single locked
    // read-modify-write. Ok returns Commit's result.
    SettingsTransaction tx;
    WriteOptions(s, tx, layout);
    return store.Commit(tx);
}

void OptionsState::WriteOptions(const UserSettings& s, SettingsTransaction& tx, const DiscLayout& layout) const {
    const QString options = layout.OptionsKey();
    // The outer loop follows the fixed order and the inner loop scans the table, so the file
    // receives names in kWriteOrder order. Tab flags all carry the name "Tabs", which is not in
    // the list, so they are skipped here and written below as one string.
    for (const char* name : kWriteOrder) {
        for (const OptionCheck& c : OptionChecks()) {
            if (qstrcmp(c.name, name) != 0) continue;
            // A flag check writes a boolean. A number check writes its integer, which
            // SetCheckValue has already made 0 or 1.
            if (c.flag)
                tx.WriteBool(options, QLatin1String(name), s.*c.flag);
            else
                tx.WriteInteger(options, QLatin1String(name), s.*c.number);
        }
    }
    // The tab flags, both scroll lines and the loudness group follow the checks on every OK,
    // whether or not they changed.
    tx.WriteString(options, QStringLiteral("Tabs"), FormatTabsValue(s.Tabs));
    tx.WriteInteger(options, QStringLiteral("ScrollSpeed"), s.ScrollSpeed);
    tx.WriteInteger(options, QStringLiteral("ScrollDirect"), s.ScrollDirect);
    tx.WriteInteger(options, QStringLiteral("ScrollSpeedVideo"), s.ScrollSpeedVideo);
    tx.WriteInteger(options, QStringLiteral("ScrollDirectVideo"), s.ScrollDirectVideo);
    tx.WriteInteger(options, QStringLiteral("LoudnessMode"), int(s.Levelling.mode));
    // The pre-amp is stored in tenths of a decibel, rounded to the nearest value with halves away
    // from zero: 3.25 dB becomes 33, and -12.0 becomes -120.
    tx.WriteInteger(options, QStringLiteral("LoudnessPreamp"), qint32(std::lround(s.Levelling.preampDb * 10.0)));
    tx.WriteBool(options, QStringLiteral("LoudnessNoClip"), s.Levelling.preventClipping);
    // If no swatch was used since Show, no colour value is written at all, and the file keeps
    // whatever colours it already held.
    if (!ColoursTouched) return;
    for (const char* name : kColourOrder) {
        for (const OptionColour& c : OptionColours()) {
            if (qstrcmp(c.name, name) != 0) continue;
            // Both keys come from the layout, not from the options key; font colours go under one
            // and all other colours under the other.
            tx.WriteInteger(c.font ? layout.FontKey() : layout.ColorKey(), QLatin1String(name), s.*c.colour);
        }
    }
}

// Only the page index is written. A failed commit leaves the page unremembered and returns false.
bool OptionsState::Close(SettingsStore& store, const QString& optionsKey) const {
    SettingsTransaction tx;
    tx.WriteInteger(optionsKey, QStringLiteral("Options"), Page);
    return store.Commit(tx);
}

TitleLineUpdate CompareTitleLine(qint32 colourBefore, qint32 colourAfter, int typeBefore, int typeAfter,
                                 bool scrolling) {
    TitleLineUpdate u;
    // A line that is scrolling is not restarted even when its colour changed. For example, a
    // change from 0xFF to 0xFF00 gives Restart true on a still line and false while the line
    // scrolls.
    u.Restart = colourBefore != colourAfter && !scrolling;
    // A line that stands still now may scroll with the next song: it takes
    // the new type as well.
    u.SetDirection = typeBefore != typeAfter;
    return u;
}

}  // namespace tb
