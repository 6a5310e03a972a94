// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the options dialog decides, without its window: the check boxes,
// colour swatches and lists of its seven pages and the settings behind them,
// the values it shows, OK (settings changed, then written in one go) and the
// page it remembers. The dialog's widgets only draw these values and hand
// back the user's changes.
#include "settings/UserSettings.h"

#include <QString>
#include <array>
#include <vector>

namespace tb {

class SettingsStore;
class SettingsTransaction;

// Pages in the order of the navigation list.
enum class OptionsPage { Main, Playlist, Player, Photo, Video, Tabs, Favourites };
constexpr int kOptionsPageCount = 7;
// Tabs of the Player page (display, playback, spectrum) and of the Video page
// (display, playlist).
constexpr int kPlayerDisplay = 0, kPlayerPlayback = 1, kPlayerSpectrum = 2;
constexpr int kVideoDisplay = 0, kVideoPlaylist = 1;

// A check box: where it sits, its caption (and the note under it), and the
// \Options value it keeps.
struct OptionCheck {
    OptionsPage page;
    int tab;                 // tab of the page, -1 on a page without tabs
    const char* caption;     // language key
    const char* note;        // language key of the note under it, or nullptr
    const char* name;        // value name in \Options
    bool UserSettings::*flag = nullptr;    // a boolean setting, or
    qint32 UserSettings::*number = nullptr;  // a 0/1 integer setting, or
    int tabIndex = -1;       // a flag of "Tabs"
    const char* english = nullptr;  // the caption when the language file lacks it
};

// A colour swatch: where it sits, its label, and the colour it sets.
struct OptionColour {
    OptionsPage page;
    int tab;
    const char* label;
    const char* name;        // value name in \Color or \Font
    bool font;               // kept in \Font (the list font colours)
    qint32 UserSettings::*colour;
};

const std::vector<OptionCheck>& OptionChecks();
const std::vector<OptionColour>& OptionColours();

// The dialog's values while it is open.
class OptionsState {
public:
    // The speed list's items, fastest last: item 0 is 110 ms, item 5 is 10 ms.
    static constexpr std::array<int, 6> kSpeeds{110, 90, 70, 50, 30, 10};
    // The item of a scroll interval; -1 for an interval not in the list.
    static int SpeedItemOf(int intervalMs);
    // The interval of an item; 0 for no item.
    static int SpeedOfItem(int item);

    // The show steps: the page stored as "Options" (0 when missing or out of
    // range), each speed list from its line's interval (an interval not in
    // the list leaves the list as it was), the check boxes and swatches from
    // the settings, the scroll-type lists from the stored types; the
    // colours-touched flag is cleared.
    void Show(const SettingsStore& store, const QString& optionsKey, const UserSettings& s, int titleInterval,
              int videoInterval);

    int Page = 0;
    std::vector<bool> Checks;        // one per OptionChecks() entry
    std::vector<qint32> Colours;     // one per OptionColours() entry
    // Per title line (the player's, the video's): the speed and type items.
    std::array<int, 2> SpeedItems{-1, -1};
    std::array<int, 2> TypeItems{1, 1};
    bool ColoursTouched = false;
    // The loudness group: mode, pre-amp, clipping prevention.
    LevellingSettings Levelling;

    // A swatch took a colour: the setting changes at once (the window shows
    // it) and the colours are written with the next OK.
    void ChooseColour(int index, qint32 colour, UserSettings& s);

    // OK: the scroll types, then every check box and speed into the settings;
    // then the options (and, when a swatch was used, the colours) written in
    // one transaction. False when the store could not be written; the
    // settings in memory are changed either way.
    bool Ok(UserSettings& s, SettingsStore& store, const DiscLayout& layout) const;
    // Closing: the page shown is remembered.
    bool Close(SettingsStore& store, const QString& optionsKey) const;

private:
    void WriteOptions(const UserSettings& s, SettingsTransaction& tx, const DiscLayout& layout) const;
};

// After the dialog closed: what a title line needs so that it shows the new
// colour and scroll type.
struct TitleLineUpdate {
    bool Restart = false;        // still text: laid out again in the new colour
    bool SetDirection = false;   // the scroll type changed
};
TitleLineUpdate CompareTitleLine(qint32 colourBefore, qint32 colourAfter, int typeBefore, int typeAfter,
                                 bool scrolling);

}  // namespace tb
