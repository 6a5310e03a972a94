// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/UserSettings.h"

#include "app/IniFile.h"
#include "collection/Fields.h"
#include "settings/FontPoints.h"
#include "settings/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {

// Pairs a stored key name with a pointer to the UserSettings member it fills, so the tables below
// can drive the read loops through `s.*item.field` instead of one call per value.
struct IntItem {
    const char* name;
    qint32 UserSettings::*field;
};
// The bool counterpart of IntItem, used for the members that DiscDefaultBool reads.
struct BoolItem {
    const char* name;
    bool UserSettings::*field;
};

// \Color, in the order they are read and with the [Color] section as their
// disc default. The built-in defaults are the member initialisers.
const IntItem kColors[] = {
    {"BCTextSongs", &UserSettings::BCTextSongs},
    {"BCPicture", &UserSettings::BCPicture},
    {"PlayColor", &UserSettings::PlayColor},
    {"PlayColorPls", &UserSettings::PlayColorPls},
    {"PlayColorVid", &UserSettings::PlayColorVid},
    {"DisabledSongColor", &UserSettings::DisabledSongColor},
    {"DisabledSongPlsColor", &UserSettings::DisabledSongPlsColor},
    {"DisabledVideoColor", &UserSettings::DisabledVideoColor},
    {"spectrumColorLow1", &UserSettings::spectrumColorLow1},
    {"spectrumColorLow2", &UserSettings::spectrumColorLow2},
    {"spectrumColorMid1", &UserSettings::spectrumColorMid1},
    {"spectrumColorMid2", &UserSettings::spectrumColorMid2},
    {"spectrumColorHigh1", &UserSettings::spectrumColorHigh1},
    {"spectrumColorHigh2", &UserSettings::spectrumColorHigh2},
    {"spectrumPeakColor", &UserSettings::spectrumPeakColor},
    {"ArtistColor", &UserSettings::ArtistColor},
    {"KovColor", &UserSettings::KovColor},
    {"KovColorVideo", &UserSettings::KovColorVideo},
    {"TittleColor", &UserSettings::TittleColor},
    {"TittleVideoColor", &UserSettings::TittleVideoColor},
    {"TimeVideoColor", &UserSettings::TimeVideoColor},
    {"TimeColor", &UserSettings::TimeColor},
    {"BitColor", &UserSettings::BitColor},
    {"VolumeColor", &UserSettings::VolumeColor},
};

// \Font integers ([Font] section); the font name is read between them.
const IntItem kFontColorFirst = {"FColorAlbumSongs", &UserSettings::FColorAlbumSongs};
// Read in table order right after FNameTextSongs, which ReadDiscDefaults reads between
// kFontColorFirst and this table.
const IntItem kFontInts[] = {
    {"FCharsetTextSongs", &UserSettings::FCharsetTextSongs},
    {"FColorTextSongs", &UserSettings::FColorTextSongs},
    {"FSizeTextSongs", &UserSettings::FSizeTextSongs},
    {"FStyleTextSongs", &UserSettings::FStyleTextSongs},
    {"FColorPls", &UserSettings::FColorPls},
    {"FColorVideoList", &UserSettings::FColorVideoList},
};

// Read right after AnimOnStart, before the numbering flags and the Tabs value.
const IntItem kOptionIntsFirst[] = {
    {"Checkbox", &UserSettings::Checkbox},
    {"Checkboxpls", &UserSettings::Checkboxpls},
    {"CheckboxVid", &UserSettings::CheckboxVid},
};
// For each of these the member's current value serves as both defaults handed to DiscDefaultBool.
const BoolItem kNumbering[] = {
    {"numeration", &UserSettings::numeration},
    {"numerationPls", &UserSettings::numerationPls},
    {"numerationVid", &UserSettings::numerationVid},
};
// Read after Tabs and before the Config.ini-only button keys, in the same way as kNumbering.
const BoolItem kListBools[] = {
    {"AllTime", &UserSettings::AllTime},
    {"PlsTime", &UserSettings::PlsTime},
    {"NameFromTag", &UserSettings::NameFromTag},
};

// Section names looked up in Config.ini when the store has no value for a key.
const QString kOptions = QStringLiteral("Options");
const QString kColor = QStringLiteral("Color");
const QString kFont = QStringLiteral("Font");

// Maps the bools onto the seven-argument DiscDefaultInteger as 1 and 0, and treats any nonzero
// result as true, so a stored 2 reads as on.
bool DiscDefaultBool(const SettingsStore& store, const QString& key, const IniFile& ini,
                     const QString& section, const QString& name, bool builtin,
                     bool iniFallback) {
    return DiscDefaultInteger(store, key, ini, section, name, builtin ? 1 : 0, iniFallback ? 1 : 0) != 0;
}

// Overwrites the field only when the store holds a value, so a missing key keeps the member
// initialiser or an earlier read; ReadBool and ReadString below follow the same rule.
void ReadInt(const SettingsStore& store, const QString& key, const char* name, qint32& field) {
    if (const auto v = store.ReadInteger(key, QLatin1String(name))) field = *v;
}
void ReadBool(const SettingsStore& store, const QString& key, const char* name, bool& field) {
    if (const auto v = store.ReadBool(key, QLatin1String(name))) field = *v;
}
void ReadString(const SettingsStore& store, const QString& key, const char* name, QString& field) {
    if (const auto v = store.ReadString(key, QLatin1String(name))) field = *v;
}

}  // namespace

// Starts with every tab shown, so missing fields stay shown and fields past kTabCount are ignored;
// only a field that is exactly "0" hides its tab, so " 0" or "00" still show it.
std::array<bool, kTabCount> ParseTabsValue(const QString& value) {
    std::array<bool, kTabCount> tabs{true, true, true, true, true, true};
    const QStringList fields = SplitFields(value);
    for (int i = 0; i < kTabCount && i < fields.size(); ++i)
        tabs[i] = fields.at(i) != QLatin1String("0");
    return tabs;
}

// Puts a '|' after every flag, the last one included; shown, hidden, shown gives "1|0|1|", which
// ParseTabsValue reads back into the same flags.
QString FormatTabsValue(const std::array<bool, kTabCount>& tabs) {
    QString out;
    for (bool shown : tabs) out += shown ? QStringLiteral("1|") : QStringLiteral("0|");
    return out;
}

// Each read passes the member's current value as its built-in default, so the member initialisers
// apply wherever neither the store nor Config.ini has the key. Values are read in the order
// colours, then fonts, then options.
void ReadDiscDefaults(const SettingsStore& store, const IniFile& ini, const DiscLayout& layout,
                      UserSettings& s) {
    // The store key for colours comes from the disc layout; every colour in kColors is looked up
    // under it, with [Color] as its Config.ini fallback.
    const QString colorKey = layout.ColorKey();
    for (const IntItem& c : kColors)
        s.*c.field = DiscDefaultInteger(store, colorKey, ini, kColor, QLatin1String(c.name), s.*c.field);

    const QString fontKey = layout.FontKey();
    // FColorAlbumSongs is read on its own, ahead of the font name and the kFontInts table.
    s.*kFontColorFirst.field = DiscDefaultInteger(store, fontKey, ini, kFont,
                                                  QLatin1String(kFontColorFirst.name),
                                                  s.*kFontColorFirst.field);
    s.FNameTextSongs = DiscDefaultString(store, fontKey, ini, kFont,
                                         QStringLiteral("FNameTextSongs"), s.FNameTextSongs);
    for (const IntItem& f : kFontInts)
        s.*f.field = DiscDefaultInteger(store, fontKey, ini, kFont, QLatin1String(f.name), s.*f.field);
    // Clamped after all the font reads, so an out-of-range size passes through ClampFontPoints
    // whichever source supplied it.
    s.FSizeTextSongs = ClampFontPoints(s.FSizeTextSongs);

    const QString opt = layout.OptionsKey();
    // AnimOnStart is read before the kOptionIntsFirst table.
    s.AnimOnStart = DiscDefaultInteger(store, opt, ini, kOptions, QStringLiteral("AnimOnStart"), s.AnimOnStart);
    for (const IntItem& o : kOptionIntsFirst)
        s.*o.field = DiscDefaultInteger(store, opt, ini, kOptions, QLatin1String(o.name), s.*o.field);
    for (const BoolItem& b : kNumbering)
        s.*b.field = DiscDefaultBool(store, opt, ini, kOptions, QLatin1String(b.name), s.*b.field, s.*b.field);

    // Tabs: a stored value decides alone; else the [TabView] flags.
    if (const auto tabs = store.ReadString(opt, QStringLiteral("Tabs")))
        s.Tabs = ParseTabsValue(*tabs);
    else
        s.Tabs = layout.TabVisible;

    // Read after Tabs, with each member's current value serving as both defaults.
    for (const BoolItem& b : kListBools)
        s.*b.field = DiscDefaultBool(store, opt, ini, kOptions, QLatin1String(b.name), s.*b.field, s.*b.field);
    // Config.ini only; they change the buttons only when present.
    if (ini.HasKey(kOptions, QStringLiteral("BrowseBtn")))
        s.BrowseBtn = ini.ReadBool(kOptions, QStringLiteral("BrowseBtn"), true);
    // A missing key leaves the optional unset rather than false, so callers can tell "not
    // configured" apart from "off".
    if (ini.HasKey(kOptions, QStringLiteral("HelpBtn")))
        s.HelpBtn = ini.ReadBool(kOptions, QStringLiteral("HelpBtn"), true);

    // An integer setting, so any stored or Config.ini number is kept as it is rather than reduced
    // to 0 or 1.
    s.SpectrumRect = DiscDefaultInteger(store, opt, ini, kOptions, QStringLiteral("SpectrumRect"), s.SpectrumRect);
    // Peaks and ShowThumbPanel: on when absent everywhere, off when Config.ini
    // has the key but not as a number.
    s.Peaks = DiscDefaultBool(store, opt, ini, kOptions, QStringLiteral("Peaks"), true, false);
    // Both defaults are false, so only a nonzero value from the store or Config.ini turns it on.
    s.ShowInactive = DiscDefaultBool(store, opt, ini, kOptions, QStringLiteral("ShowInactive"), false, false);
    // Uses the six-argument form with a fixed built-in 0 rather than the member's current value.
    s.LoadThumb = DiscDefaultInteger(store, opt, ini, kOptions, QStringLiteral("LoadThumb"), 0);
    // Kept as an integer, so a stored value such as 2 stays 2 and is not folded to 1.
    s.ShowThumbPanel = DiscDefaultInteger(store, opt, ini, kOptions, QStringLiteral("ShowThumbPanel"), 1, 0);

    // Start width: compact when HalfSize is 1, or with no HalfSize when the
    // disc asks for it.
    if (const auto half = store.ReadInteger(opt, QStringLiteral("HalfSize")))
        s.CompactWidth = *half == 1;
    else
        s.CompactWidth = layout.FullSize == 0;
}

// Every read overwrites a member only when the store holds its key; anything missing keeps what
// `s` already holds.
void LoadSettings(const SettingsStore& store, const DiscLayout& layout, UserSettings& s) {
    const QString eq = layout.EqualizerKey();
    ReadString(store, eq, "EqVal", s.EqVal);
    ReadString(store, eq, "LastPreset", s.LastPreset);
    ReadBool(store, eq, "On", s.EqOn);
    // Assigned straight into the optional, so with no stored key EqVisible keeps its previous
    // state, unset by default, rather than becoming false.
    if (const auto v = store.ReadBool(eq, QStringLiteral("EqVisible"))) s.EqVisible = *v;

    const QString o = layout.OptionsKey();
    ReadInt(store, o, "VolumeLevel", s.VolumeLevel);
    ReadBool(store, o, "StatusEQ", s.StatusEQ);
    ReadInt(store, o, "VolumeVideo", s.VolumeVideo);
    ReadInt(store, o, "Delay", s.Delay);
    ReadInt(store, o, "TimeOn", s.TimeOn);
    ReadInt(store, o, "RndPlayOn", s.RndPlayOn);
    ReadBool(store, o, "PlayLoopOn", s.PlayLoopOn);
    ReadInt(store, o, "CommonPls", s.CommonPls);
    ReadBool(store, o, "TimeBack", s.TimeBack);
    ReadBool(store, o, "FormSize", s.FormSize);
    // FormSize is read first; the stored window rectangle is applied only when it is true,
    // otherwise the defaults of 0, 0, 820 and 570 stay.
    if (s.FormSize) {
        ReadInt(store, o, "top", s.top);
        ReadInt(store, o, "left", s.left);
        ReadInt(store, o, "width", s.width);
        ReadInt(store, o, "height", s.height);
    }
    ReadBool(store, o, "LS", s.LS);
    // SkinFile is read only when LS is set; otherwise it keeps its "nil" initialiser.
    if (s.LS) ReadString(store, o, "SkinFile", s.SkinFile);
    ReadBool(store, o, "Magnetic", s.Magnetic);
    ReadInt(store, o, "Page", s.Page);
    ReadInt(store, o, "ScrollSpeed", s.ScrollSpeed);
    ReadInt(store, o, "ScrollDirect", s.ScrollDirect);
    ReadInt(store, o, "ScrollSpeedVideo", s.ScrollSpeedVideo);
    ReadInt(store, o, "ScrollDirectVideo", s.ScrollDirectVideo);
    ReadInt(store, o, "RestoreArtStat", s.RestoreArtStat);
    ReadInt(store, o, "RestorePlay", s.RestorePlay);
    ReadBool(store, o, "TransOn", s.TransOn);
    ReadInt(store, o, "TabsBut", s.TabsBut);
    ReadInt(store, o, "PanelPls", s.PanelPls);
    ReadBool(store, o, "StretchImage", s.StretchImage);
    ReadInt(store, o, "AutoLoadCovers", s.AutoLoadCovers);
    ReadBool(store, o, "LyricsClickSeek", s.LyricsClickSeek);
    // Only 0 to 3 are accepted; a stored 7 or -1 leaves the current mode as it is.
    if (const auto v = store.ReadInteger(o, QStringLiteral("LoudnessMode")); v && *v >= 0 && *v <= 3)
        s.Levelling.mode = LevellingMode(*v);
    // Stored in tenths of a dB and clamped to ±120 before dividing: 35 gives 3.5 dB, and 500 gives
    // 12.0 dB.
    if (const auto v = store.ReadInteger(o, QStringLiteral("LoudnessPreamp")))
        s.Levelling.preampDb = std::clamp(*v, -120, 120) / 10.0;
    ReadBool(store, o, "LoudnessNoClip", s.Levelling.preventClipping);
}

// Every write goes into one transaction and nothing reaches the store until Commit at the end,
// whose result is returned.
bool SaveSettings(SettingsStore& store, const DiscLayout& layout, const UserSettings& s,
                  const RunState& run) {
    SettingsTransaction tx;
    const QString o = layout.OptionsKey();
    // Shorthands that write to the \Options key of the disc layout.
    auto i = [&](const char* name, qint32 v) { tx.WriteInteger(o, QLatin1String(name), v); };
    auto b = [&](const char* name, bool v) { tx.WriteBool(o, QLatin1String(name), v); };
    auto str = [&](const char* name, const QString& v) { tx.WriteString(o, QLatin1String(name), v); };

    i("VolumeVideo", s.VolumeVideo);
    i("VolumeLevel", s.VolumeLevel);
    i("Delay", s.Delay);
    i("TimeOn", s.TimeOn);
    // Written as HalfSize, which ReadDiscDefaults reads back as compact only when the value is
    // exactly 1.
    i("HalfSize", s.CompactWidth ? 1 : 0);
    b("TimeBack", s.TimeBack);
    i("Page", s.Page);
    i("ScrollDirect", s.ScrollDirect);
    i("ScrollDirectVideo", s.ScrollDirectVideo);
    i("ScrollSpeed", s.ScrollSpeed);
    i("ScrollSpeedVideo", s.ScrollSpeedVideo);
    b("FormSize", s.FormSize);
    i("SpectrumRect", s.SpectrumRect);
    i("RndPlayOn", s.RndPlayOn);
    b("PlayLoopOn", s.PlayLoopOn);
    // The language comes from the run state, not from UserSettings.
    str("Language", run.LanguageName);
    i("CommonPls", s.CommonPls);
    i("ShowThumbPanel", s.ShowThumbPanel);
    i("PanelPls", s.PanelPls);
    // With LS off, this call writes no SkinFile key.
    if (s.LS) str("SkinFile", s.SkinFile);
    str("Tabs", FormatTabsValue(s.Tabs));
    // Normalised to 0 or 1, so a TabsBut of 5 is saved as 1.
    i("TabsBut", s.TabsBut ? 1 : 0);
    i("LoudnessMode", int(s.Levelling.mode));
    // Clamped to ±12 dB and saved as rounded tenths, matching the range LoadSettings accepts: 3.46
    // dB gives 35, and -20 dB gives -120.
    i("LoudnessPreamp", qint32(std::lround(std::clamp(s.Levelling.preampDb, -12.0, 12.0) * 10.0)));
    b("LoudnessNoClip", s.Levelling.preventClipping);

    // These default to the current selection. When a song rather than a favourite is playing with
    // RestorePlay set, they are swapped for the playing song's folders below.
    QString artPos = run.SelectedPerformer;
    QString albPos = run.SelectedAlbum;
    // Only RestorePlay == 1 writes the restore keys. Favourites and songs each use their own pair
    // of number and position keys.
    if (s.RestorePlay == 1) {
        i("RestorePls", run.FavouritesPlaying ? 1 : 0);
        if (run.FavouritesPlaying) {
            i("RestorePlsNum", run.PlayingIndex);
            i("RestorePlsPos", run.PlayingPositionSeconds);
        } else {
            i("RestorePlayNum", run.PlayingIndex);
            i("RestorePlayPos", run.PlayingPositionSeconds);
            // The playing song's own folders, unless no performer is selected.
            artPos = run.SelectedPerformer.isEmpty() ? QString() : run.PlayingPerformerFolder;
            albPos = run.SelectedPerformer.isEmpty() ? QString() : run.PlayingAlbumFolder;
        }
    }
    str("ArtPos", artPos);
    str("AlbPos", albPos);
    // The geometry comes from the live window in `run`, not from `s.top` and the other size
    // members, and it is written only when FormSize is set.
    if (s.FormSize) {
        i("top", run.WindowTop);
        i("left", run.WindowLeft);
        i("width", run.WindowWidth);
        i("height", run.WindowHeight);
    }

    const QString f = layout.FontKey();
    tx.WriteString(f, QStringLiteral("FNameTextSongs"), s.FNameTextSongs);
    // Charset and style are masked to their low byte: 460 (0x1CC) is saved as 204 (0xCC).
    tx.WriteInteger(f, QStringLiteral("FCharsetTextSongs"), s.FCharsetTextSongs & 0xFF);
    tx.WriteInteger(f, QStringLiteral("FColorTextSongs"), s.FColorTextSongs);
    tx.WriteInteger(f, QStringLiteral("FSizeTextSongs"), s.FSizeTextSongs);
    tx.WriteInteger(f, QStringLiteral("FStyleTextSongs"), s.FStyleTextSongs & 0xFF);

    const QString e = layout.EqualizerKey();
    // With the equalizer status off, the equalizer is saved in its reset state of flat values, no
    // preset, off and hidden, whatever `s` holds.
    if (s.StatusEQ) {
        tx.WriteString(e, QStringLiteral("LastPreset"), s.LastPreset);
        tx.WriteString(e, QStringLiteral("EqVal"), s.EqVal);
        tx.WriteBool(e, QStringLiteral("On"), s.EqOn);
        // An unset EqVisible is saved as false.
        tx.WriteBool(e, QStringLiteral("EqVisible"), s.EqVisible.value_or(false));
    } else {
        tx.WriteString(e, QStringLiteral("LastPreset"), QString());
        tx.WriteString(e, QStringLiteral("EqVal"), kFlatEqVal);
        tx.WriteBool(e, QStringLiteral("On"), false);
        tx.WriteBool(e, QStringLiteral("EqVisible"), false);
    }
    return store.Commit(tx);
}

}  // namespace tb
