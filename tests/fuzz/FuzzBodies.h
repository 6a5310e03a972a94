// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What each fuzz target does with one input, shared by the libFuzzer targets
// (built with clang) and the test that replays their corpora on every run
// (tests/app/fuzzcorpus_test.cpp). A body that finds a broken promise traps.
#include "app/IniFile.h"
#include "disc/TextDecoding.h"
#include "collection/Cue.h"
#include "favourites/Favourites.h"
#include "favourites/FavouritesFile.h"
#include "i18n/LanguageTable.h"
#include "media/LrcReader.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tbfuzz {

// A scratch folder for the bodies that need a file, in memory where possible.
inline QString Scratch() {
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/tunebrook-fuzz-XXXXXX")
                                                                         : QDir::tempPath() + "/tunebrook-fuzz-XXXXXX");
    return dir.path();
}

inline bool WriteScratch(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

// Config.ini: decoded as a disc text, read as an INI file, every value looked
// up as the program does.
inline void Ini(const QByteArray& bytes) {
    tb::IniFile ini;
    ini.LoadFromText(tb::DecodeDiscText(bytes));
    for (const char* key : {"TitleText", "music", "PlayMode", "PlayOnstart", "LanguageFile", "PlayColor"}) {
        for (const char* section : {"Title", "Directories", "Player", "Language", "Color"}) {
            ini.ReadString(section, key, {});
            ini.ReadInteger(section, key, 7);
            ini.ReadBool(section, key, true);
        }
    }
}

// A CUE sheet: its image pairs, its values and its tracks, with a known and
// an unknown image length.
inline void Cue(const QByteArray& bytes) {
    const QStringList lines = tb::SplitLines(tb::DecodeDiscText(bytes));
    tb::CuePairs pairs;
    tb::AddCuePairs(lines, "a.cue", {"a.wav", "a.flac", "b.mp3"}, pairs);
    tb::SheetFor(pairs, "a.flac");
    for (const QString& line : lines) {
        tb::ReadCueValue(line, tb::kCueIndex, true);
        tb::ReadCueValue(line, tb::kCueTitle, false);
        tb::ReadCueFrames(line, tb::kCueIndex);
    }
    for (const qint64 imageMs : {qint64(-1000), qint64(0), qint64(12000), qint64(1) << 40})
        tb::ReadCueTracks(lines, "P/A/a.cue", imageMs);
}

// A language file: every key of the file is found again.
inline void Language(const QByteArray& bytes) {
    tb::LanguageTable table;
    table.LoadFromBytes(bytes);
    for (const QString& key : table.Keys())
        if (!table.HasKey(key)) __builtin_trap();
    table.Version();
    table.LookUpText("PlayPum");
}

// The favourites file: its sections and key lines; every favourites line
// written back decodes to the same entry; a section is replaced.
inline void Favourites(const QByteArray& bytes) {
    const QString prefix = QStringLiteral("/disc/Sounds/");
    const QString path = Scratch() + QStringLiteral("/tunebrookPls.ini");
    if (!WriteScratch(path, bytes)) return;
    const tb::FavouritesFile file(path);
    for (const char* section : {"Музыкальная коллекция", "S", ""}) {
        for (const tb::IniKeyLine& k : file.ReadSection(QString::fromUtf8(section))) {
            const auto entry = tb::DecodeFavouriteLine(k.Value, prefix);
            if (!entry) continue;
            const auto again = tb::DecodeFavouriteLine(tb::FavouriteLine(*entry, prefix), prefix);
            if (!again || again->Enabled != entry->Enabled || again->IsCue != entry->IsCue ||
                again->CueStart != entry->CueStart || again->CueEnd != entry->CueEnd)
                __builtin_trap();
        }
    }
    file.ReplaceSection("S", {"0=1|A/B/x.mp3|x|`|0|`|0|0|`|"}, [](const QString&) { return true; });
}

// settings.json: read, looked up, changed and read back.
inline void Settings(const QByteArray& bytes) {
    const QString folder = Scratch() + QStringLiteral("/settings");
    QDir(folder).removeRecursively();   // copies of broken files are kept beside
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/settings.json");
    if (!WriteScratch(path, bytes)) return;
    tb::SettingsStore store(path);
    const QString key = QStringLiteral("software\\Tunebrook\\Disc\\Options");
    store.ReadInteger(key, "VolumeLevel");
    store.ReadBool(key, "FormSize");
    store.ReadString(key, "Language");
    store.ValueNames(key);
    tb::SettingsTransaction tx;
    tx.WriteInteger(key, "VolumeLevel", 50);
    if (store.Commit(tx) && store.ReadInteger(key, "VolumeLevel") != 50) __builtin_trap();
}

// A synced song text: read, followed through its times, written back and
// read again with the same lines; read once more under small limits.
inline void Lrc(const QByteArray& bytes) {
    const tb::LrcText t = tb::ReadLrc(bytes);
    const tb::LrcFollower follower(t);
    for (const tb::LrcLine& l : t.Lines) {
        for (const tb::LrcWord& w : l.Words)
            if (w.Start < 0 || w.Start > l.Text.size()) __builtin_trap();
        const tb::LrcFollower::Place p = follower.At(l.TimeMs - t.OffsetMs);
        if (l.Stamped && (p.Line < 0 || p.LitChars > t.Lines.at(p.Line).Text.size())) __builtin_trap();
    }
    for (int i = 0; i < t.Lines.size(); ++i)
        if (const qint64 at = follower.SeekTarget(i); at >= 0 && follower.At(at).Line < 0) __builtin_trap();
    if (!t.Cut) {
        const tb::LrcText again = tb::ReadLrcText(t.ToLrc());
        if (again.Lines.size() != t.Lines.size()) __builtin_trap();
    }
    tb::LrcLimits small;
    small.MaxLines = 5;
    small.MaxLineChars = 16;
    small.MaxReported = 2;
    const tb::LrcText cut = tb::ReadLrc(bytes, small);
    if (cut.Lines.size() > 5 || cut.DamagedLineNumbers.size() > 2) __builtin_trap();
}

}  // namespace tbfuzz
