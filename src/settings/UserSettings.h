// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's settings as the window holds them during a run: read at start
// (colours, fonts and options through the disc-default rule, then the rest),
// changed in memory, written back at exit. Values whose controls do not exist
// yet are still carried, so nothing a user set is lost.
#include "app/DiscLayout.h"
#include "playback/Loudness.h"

#include <QString>
#include <array>
#include <optional>

namespace tb {

class IniFile;
class SettingsStore;

inline const QString kFlatEqVal = QStringLiteral("15|15|15|15|15|15|15|15|15|15|");

struct UserSettings {
    // \Color (0x00BBGGRR; 0x80xxxxxx are system colours)
    qint32 BCTextSongs = 0xFFFFFF;
    qint32 BCPicture = 0x000000;
    qint32 PlayColor = 0x0000FF;
    qint32 PlayColorPls = 0x0000FF;
    qint32 PlayColorVid = 0x0000FF;
    qint32 DisabledSongColor = 0x595959;
    qint32 DisabledSongPlsColor = 0x595959;
    qint32 DisabledVideoColor = 0x595959;
    qint32 spectrumColorLow1 = 0x00FF00;
    qint32 spectrumColorLow2 = 0x002F00;
    qint32 spectrumColorMid1 = 0x00FFFF;
    qint32 spectrumColorMid2 = 0x003535;
    qint32 spectrumColorHigh1 = 0x0000FF;
    qint32 spectrumColorHigh2 = 0x00002F;
    qint32 spectrumPeakColor = 0xC0C0C0;
    qint32 ArtistColor = 0x0080FF;
    qint32 KovColor = 0xFFFFFF;
    qint32 KovColorVideo = 0xFFFFFF;
    qint32 TittleColor = 0xFFFFFF;
    qint32 TittleVideoColor = 0xDCBABA;
    qint32 TimeVideoColor = 0x00FF80;
    qint32 TimeColor = 0x00FF80;
    qint32 BitColor = 0xFFFF00;
    qint32 VolumeColor = 0x00FFFF;

    // \Font
    qint32 FColorAlbumSongs = 0x9D9D9D;
    QString FNameTextSongs = QStringLiteral("MS Sans Serif");
    qint32 FCharsetTextSongs = 204;
    qint32 FColorTextSongs = static_cast<qint32>(0x80000008u);
    qint32 FSizeTextSongs = 8;
    qint32 FStyleTextSongs = 0;
    qint32 FColorPls = 0x9D9D9D;
    qint32 FColorVideoList = 0x9D9D9D;

    // \Options read through the disc-default rule
    qint32 AnimOnStart = 1;
    qint32 Checkbox = 1;
    qint32 Checkboxpls = 1;
    qint32 CheckboxVid = 1;
    bool numeration = true;
    bool numerationPls = true;
    bool numerationVid = true;
    std::array<bool, kTabCount> Tabs{true, true, true, true, true, true};
    bool AllTime = true;
    bool PlsTime = true;
    bool NameFromTag = true;
    qint32 SpectrumRect = 0;
    bool Peaks = true;
    bool ShowInactive = false;
    qint32 LoadThumb = 0;
    qint32 ShowThumbPanel = 1;
    std::optional<bool> BrowseBtn;   // Config.ini only; unset: as designed (shown)
    std::optional<bool> HelpBtn;     // Config.ini only; unset: as designed (shown)
    bool CompactWidth = false;       // from HalfSize / [Player] FullSize

    // \Equalizer
    QString EqVal = kFlatEqVal;
    QString LastPreset;
    bool EqOn = false;
    std::optional<bool> EqVisible;

    // \Options read by LoadSettings
    qint32 VolumeLevel = 100;
    bool StatusEQ = false;
    qint32 VolumeVideo = 10000;
    qint32 Delay = 3;
    qint32 TimeOn = 0;
    qint32 RndPlayOn = 0;
    bool PlayLoopOn = false;
    qint32 CommonPls = 1;
    bool TimeBack = false;
    bool FormSize = false;
    qint32 top = 0;
    qint32 left = 0;
    qint32 width = 820;
    qint32 height = 570;
    bool LS = false;
    QString SkinFile = QStringLiteral("nil");
    bool Magnetic = false;
    qint32 Page = 0;
    qint32 ScrollSpeed = 50;
    qint32 ScrollDirect = 1;
    qint32 ScrollSpeedVideo = 50;
    qint32 ScrollDirectVideo = 1;
    qint32 RestoreArtStat = 0;
    qint32 RestorePlay = 0;
    bool TransOn = true;
    qint32 TabsBut = 0;
    qint32 PanelPls = 1;
    bool StretchImage = true;
    qint32 AutoLoadCovers = 1;
    bool LyricsClickSeek = true;   // a click on a line of synced lyrics seeks there
    // Loudness levelling: LoudnessMode (0 off, 1 track, 2 album, 3 auto),
    // LoudnessPreamp (tenths of a dB), LoudnessNoClip.
    LevellingSettings Levelling;
};

// What SaveSettings needs of the running program besides the settings.
struct RunState {
    QString LanguageName = QStringLiteral("Internal");
    bool FavouritesPlaying = false;
    int PlayingIndex = 0;              // row of the playing song or favourite
    int PlayingPositionSeconds = 0;    // rounded
    QString SelectedPerformer;         // empty when nothing is selected
    QString SelectedAlbum;
    QString PlayingPerformerFolder;    // first and second folder of the playing
    QString PlayingAlbumFolder;        // song's path below the music folder
    int WindowTop = 0, WindowLeft = 0, WindowWidth = 820, WindowHeight = 570;
};

// Start-up reads of the main window's creation: every \Color value, every
// \Font value, and the \Options values with a Config.ini default, plus
// HalfSize (the start width). Each through the disc-default rule.
void ReadDiscDefaults(const SettingsStore& store, const IniFile& ini, const DiscLayout& layout,
                      UserSettings& s);

// The rest of the settings: \Equalizer, then \Options in their fixed order.
void LoadSettings(const SettingsStore& store, const DiscLayout& layout, UserSettings& s);

// Writes the state of the run at exit, in one atomic replacement of the
// settings file. Returns false when the store could not be written (the
// program carries on; the caller reports nothing).
bool SaveSettings(SettingsStore& store, const DiscLayout& layout, const UserSettings& s,
                  const RunState& run);

// The tab flags of a stored "Tabs" bar list: a field "0" hides its tab,
// anything else and a missing field leave it shown.
std::array<bool, kTabCount> ParseTabsValue(const QString& value);
QString FormatTabsValue(const std::array<bool, kTabCount>& tabs);

}  // namespace tb
