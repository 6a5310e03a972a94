// SPDX-License-Identifier: GPL-3.0-or-later
// tunebrook-disc: the music collection of a disc as the player sees it.
//
//   tunebrook-disc list DISC [--performer NAME] [--album NAME | --all-albums | --whole-disc]
//                  [--no-tags] [--no-lengths] [--json]
//   tunebrook-disc check DISC [--json]
//   tunebrook-disc favourites DISC [--performer NAME] [--json]
//   tunebrook-disc play DISC [list options] [--eq BARS] [--out FILE.wav]
//                  [--loudness off|track|album|auto]
//   tunebrook-disc loudness DISC [list options]
//   tunebrook-disc help [COMMAND] | --help | --version
//
// The commands read the disc through the same code as the player: the same
// folder order, CUE rules, titles, lengths and numbering, and the same
// favourites file.
#include "app/Allocator.h"
#include "app/DiscLoudness.h"
#include "app/AppInfo.h"
#include "disc/DiscFiles.h"
#include "app/Session.h"
#include "app/UserFiles.h"
#include "collection/Collection.h"
#include "playback/Equaliser.h"
#include "playback/LoudnessLibrary.h"
#include "playback/PlaybackEngine.h"
#include "playback/audio/AudioLibrary.h"
#include "collection/Cue.h"
#include "collection/SongListBuilder.h"
#include "favourites/Favourites.h"
#include "i18n/BuiltinLanguage.h"
#include "i18n/LanguageChoice.h"
#include "collection/Fields.h"
#include "media/ClipProbe.h"
#include "media/DocumentChecks.h"
#include "media/MediaCheck.h"
#include "media/PerformerPage.h"
#include "media/PictureDecoding.h"
#include "media/PictureList.h"
#include "media/SongLyrics.h"
#include "media/SongText.h"
#include "media/VideoList.h"
#include "media/Visualisation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <cstdio>
#include <cstring>
#include <functional>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace tb;

// The exit codes, as the main help and the man page list them.
enum Exit { kOk = 0, kProblems = 1, kUsage = 2, kNoDisc = 3, kNotFound = 4, kWriteFailed = 5 };

// /dev/null, /dev/full: a place that swallows the rendered sound (or fails
// to, as a full disc would).
bool IsCharacterDevice(const QString& path) {
    // stat() follows links, so a link to /dev/null counts as a character device too.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

// The main help. The man page (dist/tunebrook-disc.1) is checked against this
// text and the commands' help: every command, option and exit code of one is
// in the other.
const char* const kMainHelp =
    "Usage: tunebrook-disc COMMAND DISC [OPTIONS]\n"
    "       tunebrook-disc help [COMMAND]\n"
    "       tunebrook-disc --help | --version\n"
    "\n"
    "Shows a Tunebrook disc's music collection exactly as the player reads it.\n"
    "DISC is the folder holding Config.ini and the folders it names.\n"
    "\n"
    "Commands:\n"
    "  list        print a song list (one album, all albums of a performer, or the whole disc)\n"
    "  check       report what the player will not show, or will show wrongly\n"
    "  favourites  print the common or a performer's favourites as the player loads them\n"
    "  play        play a song list through the sound card, or render it into a WAV file\n"
    "  loudness    print each song's loudness, true peak and ReplayGain gains\n"
    "  help        print the help of a command (the same as COMMAND --help)\n"
    "\n"
    "  --help      print this help\n"
    "  --version   print the program's name and version\n"
    "\n"
    "An option's value follows it as the next argument or after \"=\"\n"
    "(--performer NAME or --performer=NAME). \"--\" ends the options: what\n"
    "follows is the DISC folder even when it begins with \"-\".\n"
    "Run 'tunebrook-disc help COMMAND' for the options of a command.\n"
    "\n"
    "Exit codes: 0 success, 1 check found problems or favourites could not read\n"
    "the favourites file, 2 bad usage, 3 the disc folder is missing or unreadable,\n"
    "4 no such performer or album, 5 play could not write its output (the --out\n"
    "file, or the sound card). Every failure says why on standard error.\n"
    "play stopped by Ctrl+C (SIGINT) or SIGTERM closes its output and ends by\n"
    "that signal (the shell shows 130 or 143).\n";

// Printed by "help play" and "play --help" through the Commands table, as is each command's help
// text below.
const char* const kPlayHelp =
    "Usage: tunebrook-disc play DISC [list options] [--eq \"15|15|...|\"] [--out FILE.wav]\n"
    "                          [--loudness off|track|album|auto]\n"
    "\n"
    "Plays the song list that 'list' prints with the player's own rules (unchecked\n"
    "songs passed over, CUE tracks, end of the list) and prints each song as it starts.\n"
    "\n"
    "  --eq BARS     the ten equaliser sliders as a bar list (0..30, 15 = flat), switched on\n"
    "  --out FILE    render what would be heard into FILE (WAV, 44.1 kHz, 32-bit float)\n"
    "                as fast as the machine allows instead of playing it\n"
    "  --loudness M  loudness levelling: off, track (track gain), album (album gain)\n"
    "                or auto (album gain for an album in order, else track gain);\n"
    "                default: the player's setting\n"
    "\n"
    "Exits with 5 when FILE cannot be written (a folder that cannot be written, a\n"
    "full disc, a FIFO or a folder named as FILE) or no sound output can be\n"
    "opened. Ctrl+C (SIGINT) or SIGTERM stops it cleanly: FILE keeps what was\n"
    "rendered, and the program ends by that signal.\n";

const char* const kLoudnessHelp =
    "Usage: tunebrook-disc loudness DISC [list options]\n"
    "\n"
    "Prints, for each song of the list that 'list' prints, its integrated loudness\n"
    "(LUFS), true peak (dBTP), loudness range (LU) and its track and album gains (dB\n"
    "towards -18 LUFS, ReplayGain 2.0's reference), as the player finds them: from\n"
    "the ReplayGain or R128 tags, from the REM lines of a CUE sheet, or measured\n"
    "(EBU R128) where they are missing. The songs of one folder make one album.\n"
    "Measurements are kept in $XDG_CACHE_HOME/Tunebrook/loudness/ (~/.cache when\n"
    "unset), shared with the player; the disc is never written. A progress line\n"
    "goes to standard error when it is a terminal.\n"
    "\n"
    "  --json  one JSON object: {\"entries\": [...], \"targetLufs\"}; each entry has\n"
    "          title, path (as 'list' gives them), integrated, truePeak, range,\n"
    "          trackGain, albumGain (null when unknown) and source (\"tag\" or\n"
    "          \"measured\"; null when the song cannot be decoded)\n";

const char* const kListHelp =
    "Usage: tunebrook-disc list DISC [--performer NAME] [--album NAME | --all-albums | --whole-disc]\n"
    "                          [--no-tags] [--no-lengths] [--json]\n"
    "\n"
    "Prints the song list the player builds for a selection.\n"
    "\n"
    "  --performer NAME  the performer folder (default: the first performer)\n"
    "  --album NAME      the album folder (default: the performer's first album)\n"
    "  --all-albums      every album of the performer, in order\n"
    "  --whole-disc      every album of the disc, in order\n"
    "  --no-tags         titles from file names instead of tags\n"
    "  --no-lengths      do not read lengths (the last CUE track then ends at -1)\n"
    "  --json            one JSON object: {\"entries\": [...], \"totalMs\", \"totalText\",\n"
    "                    \"passedOver\": [...]}; each entry has number, title, duration,\n"
    "                    path (relative to DISC), enabled, isCue, cueStart, cueEnd,\n"
    "                    cueSheet, performer, textPath, lyrics (\"synced\", \"plain\",\n"
    "                    \"rich\", \"embedded-synced\", \"embedded\" or \"none\": what the\n"
    "                    Texts tab shows)\n"
    "\n"
    "Names are matched exactly, or else without regard to letter case.\n"
    "Without --no-tags and --no-lengths the disc's Config.ini decides, as in the player.\n"
    "\n"
    "What the player passes over is said on standard error: files that cannot be\n"
    "opened, sheets that cannot be read, and names that are not valid UTF-8 (shown\n"
    "with their bytes escaped). In the JSON, \"passedOver\" holds one {\"path\",\n"
    "\"reason\"} for each, reason \"cannot-open\", \"sheet-unreadable\",\n"
    "\"sheet-bad-time\" or \"name-not-utf8\". The path of a name-not-utf8 has every\n"
    "byte outside printable ASCII, and every backslash, written as \\xHH (two\n"
    "lower-case hex digits): \"Sounds/P/A/Caf\\\\xe9.mp3\" in JSON is the bytes\n"
    "Sounds/P/A/Caf, 0xE9, .mp3.\n";

const char* const kCheckHelp =
    "Usage: tunebrook-disc check DISC [--json]\n"
    "\n"
    "Reports what the player will not show or will show wrongly: albums without\n"
    "songs; CUE sheets whose files are missing (with the tracks that are lost), of a\n"
    "type the player does not play, or named by two sheets; sheets without\n"
    "\"TRACK 01 AUDIO\", with one-digit or out-of-turn track numbers or times that\n"
    "cannot be read; FILE names that differ in letter case from the file (the file\n"
    "is then listed as one song); files that cannot be opened; and a music folder\n"
    "that makes the player show its disc layout warning at start. Songs without a\n"
    "text are noted.\n"
    "\n"
    "It also checks every other file of the disc the player shows, each read once:\n"
    "video clips that the Video tab cannot open (a quick look with FFmpeg's\n"
    "demuxers under the player's rules, nothing is played), visualisation presets\n"
    "that the Visualisation tab passes over, pictures (photos and covers) that\n"
    "cannot be decoded or go over the picture limits, song texts and text pages\n"
    "that cannot be read, are damaged, are not text or are longer than the text\n"
    "view shows, synced lyrics (.lrc) with lines the player cannot read, time\n"
    "stamps beyond the song's end or bytes that are not text, links of performer pages to files that are missing or outside the\n"
    "disc folder, and a missing bin/help.htm while the Help button is shown. The\n"
    "files of a tab that Config.ini hides are not checked.\n"
    "\n"
    "  --json  one JSON object: {\"problems\": [...], \"notes\": [...],\n"
    "          \"problemCount\"}; each item has path (relative to DISC), kind and\n"
    "          message; kind is \"config\", \"language\", \"layout\", \"name\",\n"
    "          \"music\" (songs, albums and CUE sheets), \"clip\", \"preset\",\n"
    "          \"picture\", \"text\", \"page\", \"help\" or \"loudness\" (a note:\n"
    "          loudness values in tags or a CUE sheet that the player ignores)\n"
    "\n"
    "Exits with 1 when it finds a problem, 0 when the disc is clean (notes alone\n"
    "leave it clean).\n";

const char* const kFavouritesHelp =
    "Usage: tunebrook-disc favourites DISC [--performer NAME] [--json]\n"
    "\n"
    "Prints the disc's common favourites list, or with --performer the list of\n"
    "that performer, as the player loads it from the favourites file\n"
    "(tunebrookPls.ini in $XDG_DATA_HOME/Tunebrook/, ~/.local/share when unset).\n"
    "Lists are kept per disc title: discs with the same title share them.\n"
    "\n"
    "  --performer NAME  the performer folder, matched exactly or else without regard\n"
    "                    to letter case; the whole-disc item's text names the list\n"
    "                    kept while the performer selector shows the whole disc\n"
    "  --json            one JSON object: {\"section\", \"scope\", \"file\", \"entries\": [...],\n"
    "                    \"skippedLines\": [...]}; entries have the fields of 'list --json'\n"
    "\n"
    "Entries without their check mark (skipped by playback) are marked \"(unchecked)\".\n"
    "Lines of the list that the player passes over (damaged or written by another\n"
    "version) are reported on standard error; they stay in the file. A favourites\n"
    "file that is there but cannot be read (not a regular file, larger than 64 MB)\n"
    "is reported, and the command exits with 1.\n";

// Every message of the program goes out through Out (standard output) and
// Err (standard error, after the program's name).

// Text for the terminal: control characters from tags, sheets and file names
// (an escape sequence would drive the terminal) become U+FFFD; the line
// breaks and tabs of our own texts stay.
QByteArray Printable(const QString& s) {
    // Works on a copy because `s` is const. Each UTF-16 unit is looked at on its own.
    QString t = s;
    // Carriage returns and escape characters are control characters too, so they become U+FFFD;
    // only the line feed and the tab are kept.
    for (QChar& c : t)
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\n') && c != QLatin1Char('\t'))
            c = QChar::ReplacementCharacter;
    return t.toUtf8();
}

// Adds no line break and does not flush: callers end their lines themselves.
void Out(const QString& s) { std::fputs(Printable(s).constData(), stdout); }

// The language of the messages: the disc's language file, else the file that
// serves the desktop's language (the disc's or an installed one), else the
// built-in table for a Russian desktop and English for any other. The command
// keeps no settings, so no stored choice takes part; what it lists (and its
// JSON) stays in the disc's own language whoever runs it.
LanguageTable gMessages;

// Called twice: from main with no layout, so that usage errors already speak the desktop's
// language, and again from OpenDisc once the disc's layout is loaded. Without a layout, the disc's
// language folder stands as an empty string in `folders`.
void ChooseMessageLanguage(const DiscLayout* layout) {
    const QStringList desktop = DesktopLanguages();
    const QStringList folders{layout ? layout->LanguagesPath() : QString(), InstalledLanguagesFolder()};
    const QString name = ChooseStartupLanguage(folders, layout ? layout->LanguageFile : QString(), std::nullopt,
                                               desktop).name;
    LanguageTable table;
    // The internal language, a file that cannot be loaded, or a file with no entries all fall
    // through to the fallback below.
    if (name.compare(kInternalLanguage, Qt::CaseInsensitive) != 0 &&
        table.LoadFromFile(FindLanguageFile(folders, name + QStringLiteral(".lng"))) && table.EntryCount() > 0) {
        gMessages = std::move(table);
        return;
    }
    // Only a first desktop language of "ru" gets the built-in table. Any other gets an empty
    // table, so every Msg gives its English text.
    gMessages = desktop.value(0) == QLatin1String("ru") ? BuiltinLanguageTable() : LanguageTable();
}

// A message in the chosen language; `english` when the table lacks it.
QString Msg(const char* key, const char* english) {
    // `key` and `english` are literals from this file. The English text is decoded as UTF-8.
    return gMessages.LookUpTextOr(QLatin1String(key), QString::fromUtf8(english));
}
// Set only by Names and never cleared, which silences every Err for the rest of that run.
bool quietErrors = false;   // for the completion helper
void Err(const QString& s) {
    // The prefix and the line break are added before Printable, so the whole message is filtered.
    if (!quietErrors) std::fputs(Printable("tunebrook-disc: " + s).append('\n').constData(), stderr);
}

// The disc, read as the player reads it, with an empty settings store (no
// file: nothing is read or written) so that nothing of the user's settings
// changes the result and nothing is left behind.
struct Disc {
    std::unique_ptr<Session> session;
    // Relative depends on this trailing "/" to strip the disc folder cleanly.
    QString folder;   // absolute, ends in "/"
    AppliedLanguage language;
};

// Each failed check returns kNoDisc after its own message. After that the order matters:
// DesktopLanguage must be set before Load, and ChooseMessageLanguage needs the layout that Load
// reads.
int OpenDisc(const QString& arg, Disc& disc) {
    const QFileInfo fi(arg);
    if (!fi.exists()) {
        Err(Msg("DiscNoFolder", "%1: no such folder").arg(arg));
        return kNoDisc;
    }
    if (!fi.isDir()) {
        Err(Msg("DiscNotFolder", "%1: not a folder").arg(arg));
        return kNoDisc;
    }
    // Three checks: the folder's permission bits, whether it can be listed, and the execute bit
    // without which it cannot be entered.
    if (!fi.isReadable() || !QDir(arg).isReadable() || !fi.isExecutable()) {
        Err(Msg("DiscUnreadable", "%1: cannot read the folder").arg(arg));
        return kNoDisc;
    }
    disc.folder = NormaliseProgramFolder(fi.absoluteFilePath());
    // The empty settings path gives a store with no file, so nothing of the user's settings is
    // read or written.
    disc.session = std::make_unique<Session>(disc.folder, QString());
    disc.session->DesktopLanguage = false;
    disc.session->Load();
    ChooseMessageLanguage(&disc.session->Layout());
    // Kept so that Check can report the language file's read problem and the case of a file with
    // no known key.
    disc.language = disc.session->StartLanguage();
    return kOk;
}

// Example: with folder "/m/disc/", "/m/disc/Sounds/P/A/x.mp3" becomes "Sounds/P/A/x.mp3". A path
// outside the disc, or an empty one, is returned as it is.
QString Relative(const Disc& disc, const QString& path) {
    return path.startsWith(disc.folder) ? path.mid(disc.folder.size()) : path;
}

// An exact match always wins over an earlier case-blind one. Example: names {"ABBA", "abba"} with
// wanted "abba" give 1, with wanted "Abba" give 0, and with wanted "Queen" give -1.
int Match(const QStringList& names, const QString& wanted) {
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i) == wanted) return i;
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(wanted, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// One song list entry as `list` and `favourites` print it.
QJsonObject EntryJson(const Disc& disc, const TPList& e) {
    QJsonObject o;
    // Number is text in the entry; a value that is not a number becomes 0.
    o["number"] = e.Number.toInt();
    o["title"] = e.Title;
    // Trimmed because Duration may carry padding; EntryLine trims it the same way.
    o["duration"] = e.Duration.trimmed();
    o["path"] = Relative(disc, e.Path);
    o["enabled"] = e.Enabled;
    o["isCue"] = e.IsCue;
    o["cueStart"] = e.CueStart;
    o["cueEnd"] = e.CueEnd;
    o["cueSheet"] = e.CueSheet;
    o["performer"] = e.Performer;
    o["textPath"] = Relative(disc, e.TextPath);
    // Names what the Texts tab would show for this song, judged from its text path, its file and
    // whether it is a CUE track.
    o["lyrics"] = LyricsKindName(FindLyricsKind(e.TextPath, e.Path, e.IsCue));
    return o;
}

QString EntryLine(const Disc& disc, const TPList& e) {
    // Example: Number "3", Title "Song", Duration " 3:25" gives "   3. Song  [3:25]
    // Sounds/P/A/x.mp3". The number is right-aligned in four columns, and a CUE track adds "
    // @START..END".
    QString line = QStringLiteral("%1. %2").arg(e.Number.rightJustified(4), e.Title);
    if (!e.Duration.isEmpty()) line += QStringLiteral("  [%1]").arg(e.Duration.trimmed());
    line += QStringLiteral("  %1").arg(Relative(disc, e.Path));
    if (e.IsCue) line += QStringLiteral(" @%1..%2").arg(e.CueStart).arg(e.CueEnd);
    return line;
}

// Check copies these options and then overrides AllTime and NameFromTag.
BuildOptions OptionsOf(const Session& s) {
    BuildOptions o;
    o.MusicPath = s.Layout().MusicPath();
    o.TextsPath = s.Layout().FullPath(s.Layout().TextsFolder);
    o.AllTime = s.Settings().AllTime;
    o.NameFromTag = s.Settings().NameFromTag;
    return o;
}

// The list a command works on, built exactly as the player builds it.
struct Selection {
    Disc disc;
    // listKind is "disc", "performer" or "album". The shown items are what the player's two
    // selectors would display.
    QString listKind, shownPerformer, shownAlbum;
    bool json = false;
    QList<AlbumSource> sources;
    BuildResult result;
};

// The arguments of one command: options that take a value, options that
// stand alone, and one DISC folder.
struct Arguments {
    // The first argument that is not an option. Parse refuses a second one.
    QString disc;
    // QHash::insert replaces, so an option given twice keeps its last value.
    QHash<QString, QString> values;
    QSet<QString> flags;
    bool help = false;
    // True for an option with a value even when the value is empty ("--performer=").
    bool Has(const char* option) const { return values.contains(option) || flags.contains(option); }
    // "" for an option that was not given.
    QString Value(const char* option) const { return values.value(option); }
};

// Parses `args` of `command`. An option's value is the next argument or
// follows "=" (--performer=NAME); "--" ends the options, so what follows it
// is taken as the DISC folder even when it begins with "-". Returns kOk, or
// kUsage after saying what is wrong.
int Parse(const QStringList& args, const QString& command, const QStringList& valued, const QStringList& flags,
          Arguments& out) {
    const QString seeHelp = " (see tunebrook-disc help " + command + ")";
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // A lone "-" is not an option and is taken as the disc. After "--", nothing is an option.
        const bool isOption = !optionsEnded && a.startsWith(QLatin1Char('-')) && a.size() > 1;
        if (isOption && a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Help returns at once: the arguments after it are not looked at, and no disc is needed.
        if (isOption && (a == "--help" || a == "-h")) {
            out.help = true;
            return kOk;
        }
        if (isOption) {
            // "=" is split off only in long options. "-x=1" keeps its whole text as the name and
            // is then refused as unknown.
            const qsizetype eq = a.startsWith(QLatin1String("--")) ? a.indexOf(QLatin1Char('=')) : -1;
            const QString name = eq < 0 ? a : a.left(eq);
            if (valued.contains(name)) {
                if (eq >= 0) {
                    out.values.insert(name, a.mid(eq + 1));
                } else if (i + 1 < args.size()) {
                    // The next argument is taken even when it begins with "-": "--performer
                    // --json" sets the performer to "--json".
                    out.values.insert(name, args.at(++i));
                } else {
                    Err(name + " needs a value" + seeHelp);
                    return kUsage;
                }
            } else if (flags.contains(name)) {
                if (eq >= 0) {
                    Err(name + " takes no value" + seeHelp);
                    return kUsage;
                }
                out.flags.insert(name);
            } else {
                Err("unknown option " + name + seeHelp);
                return kUsage;
            }
        } else if (out.disc.isEmpty()) {
            out.disc = a;
        } else {
            Err("one disc only: " + a + seeHelp);
            return kUsage;
        }
    }
    // A DISC folder is required, except when help was asked for.
    if (!out.help && out.disc.isEmpty()) {
        Err(command + " needs a DISC folder" + seeHelp);
        return kUsage;
    }
    return kOk;
}

// Shared by list, play and loudness. Play adds its own options to these in Commands().
const QStringList kSelectValued{"--performer", "--album"};
const QStringList kSelectFlags{"--all-albums", "--whole-disc", "--no-tags", "--no-lengths", "--json"};

// Builds the list that the list options of `args` select. Returns kOk, or
// the exit code for an error.
int Select(const Arguments& args, Selection& sel) {
    const bool havePerformer = args.Has("--performer"), haveAlbum = args.Has("--album");
    const bool allAlbums = args.Has("--all-albums"), wholeDisc = args.Has("--whole-disc");
    const QString performer = args.Value("--performer"), album = args.Value("--album");
    // The usage checks run before the disc is opened, so wrong combinations give kUsage without
    // reading anything.
    if (int(haveAlbum) + int(allAlbums) + int(wholeDisc) > 1) {
        Err("--album, --all-albums and --whole-disc exclude each other");
        return kUsage;
    }
    if (wholeDisc && havePerformer) {
        Err("--whole-disc lists every performer; leave out --performer");
        return kUsage;
    }
    const bool json = args.Has("--json");
    sel.json = json;
    Disc& disc = sel.disc;
    if (const int rc = OpenDisc(args.disc, disc); rc != kOk) return rc;
    Session& s = *disc.session;
    // These change only this session's settings: its store has no file, so nothing is saved.
    if (args.Has("--no-tags")) s.Settings().NameFromTag = false;
    if (args.Has("--no-lengths")) s.Settings().AllTime = false;
    const BuildOptions options = OptionsOf(s);

    const QStringList performers = s.Scanner().ScanPerformers();
    QString& listKind = sel.listKind;
    QString& shownPerformer = sel.shownPerformer;
    QString& shownAlbum = sel.shownAlbum;
    QList<AlbumSource> sources;
    if (wholeDisc) {
        listKind = "disc";
        // The performer and album items show the language's "all disc" and "all albums" texts, as
        // the selectors show them.
        shownPerformer = s.Texts().AllDisk;
        shownAlbum = s.Texts().AllArtAlbums;
        sources = DiscSources(options.MusicPath, s.Scanner().AllAlbumFolders());
    } else {
        // Without --performer the first performer is used. With no performers at all, value(0)
        // gives an empty name.
        int p = 0;
        if (havePerformer) {
            p = Match(performers, performer);
            if (p < 0) {
                Err(Msg("DiscNoPerformer", "no performer \"%1\" in %2").arg(performer, options.MusicPath));
                return kNotFound;
            }
        }
        shownPerformer = performers.value(p);
        QStringList albums = s.Scanner().ScanAlbums(shownPerformer);
        if (allAlbums) {
            listKind = "performer";
            shownAlbum = s.Texts().AllArtAlbums;
            albums.append(s.Texts().AllArtAlbums);   // the selector's last item, as the player walks it
            sources = PerformerSources(shownPerformer, albums);
        } else {
            listKind = "album";
            int a = 0;
            if (haveAlbum) {
                a = Match(albums, album);
                if (a < 0) {
                    Err(Msg("DiscNoAlbum", "no album \"%1\" of \"%2\"").arg(album, shownPerformer));
                    return kNotFound;
                }
            }
            // When the performer has no album folders, the album falls back to the all-albums
            // text.
            shownAlbum = albums.value(a, s.Texts().AllArtAlbums);
            sources.append(AlbumSource{shownPerformer, shownAlbum, false});
        }
    }
    sel.sources = sources;
    // The build gets the same options and sources the player's window would use.
    sel.result = BuildSongList(options, sources);
    return kOk;
}

// Bytes as the escaped form of names that are not valid UTF-8 (as
// UndecodableNames gives them): printable ASCII stays, every other byte and
// the backslash become \xHH.
QString EscapedBytes(const QByteArray& raw) {
    // Example: the bytes "a\b" become "a\x5cb". Every byte outside 0x20..0x7e is written with two
    // lower-case hex digits.
    QString escaped;
    for (const char c : raw) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && u != '\\') escaped += QLatin1Char(c);
        else escaped += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return escaped;
}

// Something the list leaves out, with why.
struct PassedOver {
    QString textPath;   // relative to the disc, as check prints it
    QString jsonPath;   // the same; for "name-not-utf8" wholly in the escaped form
    QString reason;     // a fixed word for the JSON
    QString why;        // for the terminal
};

// What the selection's list leaves out: what the build could not use, and
// the names in the folders it walked that are not valid UTF-8 (the player
// cannot open them, so they are missing from the list without a word).
QList<PassedOver> PassedOverIn(const Selection& sel) {
    const Disc& disc = sel.disc;
    const Session& s = *disc.session;
    QList<PassedOver> passed;
    for (const BuildProblem& p : sel.result.Problems) {
        // Any problem that is neither Unopenable nor UnreadableSheet is reported as
        // "sheet-bad-time".
        const QString reason = p.What == BuildProblem::Unopenable        ? QStringLiteral("cannot-open")
                               : p.What == BuildProblem::UnreadableSheet ? QStringLiteral("sheet-unreadable")
                                                                         : QStringLiteral("sheet-bad-time");
        // Everything but Unopenable reads "sheet cannot be read", and the build's own reason
        // follows after ": " when there is one.
        const QString why = (p.What == BuildProblem::Unopenable ? QStringLiteral("cannot be opened")
                                                                 : QStringLiteral("sheet cannot be read")) +
                            (p.Why.isEmpty() ? QString() : QStringLiteral(": ") + p.Why);
        const QString path = Relative(disc, p.Path);
        passed.append(PassedOver{path, path, reason, why});
    }
    const QString music = s.Layout().MusicPath();
    // The folders the player walks: the music folder itself for the whole disc, the performer
    // folder for all of a performer's albums, and each source's album folder. The whole disc adds
    // each performer folder once.
    QStringList folders;
    if (sel.listKind == QLatin1String("disc")) folders.append(music);
    if (sel.listKind != QLatin1String("album") && sel.listKind != QLatin1String("disc"))
        folders.append(JoinPath(music, sel.shownPerformer));
    for (const AlbumSource& src : sel.sources) {
        if (sel.listKind == QLatin1String("disc")) {
            const QString performer = JoinPath(music, src.Performer);
            if (!folders.contains(performer)) folders.append(performer);
        }
        folders.append(JoinPath(music, src.Performer + '/' + src.Album));
    }
    for (const QString& folder : folders) {
        // A folder that is missing (or no folder) has no names to list.
        for (const QString& name : UndecodableNames(folder)) {
            // The folder is given a trailing "/" so that folder and name join into one path.
            const QString relativeFolder = Relative(disc, folder.endsWith('/') ? folder : folder + '/');
            // In jsonPath the folder part is escaped too, so the whole path is in the escaped
            // form. The name comes from UndecodableNames already escaped, while textPath keeps the
            // folder readable.
            passed.append(PassedOver{relativeFolder + name, EscapedBytes(relativeFolder.toUtf8()) + name,
                                     QStringLiteral("name-not-utf8"),
                                     QStringLiteral("the name is not valid UTF-8: the player cannot open it; "
                                                    "rename it")});
        }
    }
    return passed;
}

int List(const Arguments& parsed) {
    Selection sel;
    if (const int rc = Select(parsed, sel); rc != kOk) return rc;
    const Disc& disc = sel.disc;
    const Session& s = *disc.session;
    const BuildResult& r = sel.result;
    const bool json = sel.json;
    const QString& listKind = sel.listKind;
    const QString& shownPerformer = sel.shownPerformer;
    const QString& shownAlbum = sel.shownAlbum;
    // Computed from the build's total, so it follows --no-lengths, which switches AllTime off.
    const QString totalText = s.TotalTimeText(r.TotalMs);

    const QList<PassedOver> passed = PassedOverIn(sel);
    // In JSON mode the passed-over files appear only in "passedOver", not on standard error.
    if (json) {
        QJsonArray entries;
        for (const TPList& e : r.Entries) entries.append(EntryJson(disc, e));
        QJsonArray passedOver;
        for (const PassedOver& p : passed) passedOver.append(QJsonObject{{"path", p.jsonPath}, {"reason", p.reason}});
        QJsonObject root;
        root["passedOver"] = passedOver;
        root["list"] = listKind;
        root["performerItem"] = shownPerformer;
        root["albumItem"] = shownAlbum;
        root["entries"] = entries;
        // Stored as a double because JSON numbers are doubles in QJsonValue.
        root["totalMs"] = double(r.TotalMs);
        root["totalText"] = totalText;
        Out(QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented)));
        return kOk;
    }
    // A first line "PERFORMER / ALBUM" with the selector items, then one line per entry and the
    // total text.
    Out(QStringLiteral("%1 / %2\n").arg(shownPerformer, shownAlbum));
    for (const TPList& e : r.Entries) Out(EntryLine(disc, e) + '\n');
    Out(totalText + '\n');
    // Written to standard error after the list, so that standard output holds only the list.
    for (const PassedOver& p : passed) Err(Msg("DiscPassedOver", "passed over %1 (%2)").arg(p.textPath, p.why));
    return kOk;
}

// ---- favourites ---------------------------------------------------------------

int Favourites(const Arguments& parsed) {
    const QString discArg = parsed.disc, performer = parsed.Value("--performer");
    const bool havePerformer = parsed.Has("--performer"), json = parsed.Has("--json");
    Disc disc;
    if (const int rc = OpenDisc(discArg, disc); rc != kOk) return rc;
    Session& s = *disc.session;
    FavouritesStore store(s.Layout());
    if (havePerformer) {
        const QStringList performers = s.Scanner().ScanPerformers();
        // A performer folder is tried first. Only then is the whole-disc item's text matched,
        // without regard to letter case, so a folder with that same name takes precedence.
        const int p = Match(performers, performer);
        if (p >= 0) store.PerformerItem = performers.at(p);
        else if (performer.compare(s.Texts().AllDisk, Qt::CaseInsensitive) == 0) store.PerformerItem = s.Texts().AllDisk;
        else {
            Err(Msg("DiscNoPerformer", "no performer \"%1\" in %2").arg(performer, s.Layout().MusicPath()));
            return kNotFound;
        }
        // Without --performer the store keeps its default scope and lists the common favourites.
        store.Scope = FavouritesScope::Performer;
    }
    store.LoadFavourites();
    const QString file = store.File().Path();
    // A file that cannot be read ends the command with kProblems before anything is listed, in
    // JSON mode too.
    if (!store.LoadProblem().isEmpty()) {
        Err(Msg("DiscFavouritesUnreadable", "%1 %2: the player shows an empty list").arg(file, store.LoadProblem()));
        return kProblems;
    }
    // Skipped lines go to standard error in both modes. JSON lists them once more in
    // "skippedLines".
    for (const IniKeyLine& k : store.SkippedLines())
        Err(Msg("DiscFavouritesLine", "%1: line %2 (key \"%3\") is not a favourites line: the player passes "
                                      "over it, the line stays in the file")
                .arg(file, QString::number(k.LineNumber), k.Key));

    QList<TPList> entries;
    // Rows are read in the store's order, which is the order the player shows.
    for (int r = 0; r < store.RowCount(); ++r) entries.append(*store.EntryAtRow(r));
    if (json) {
        QJsonArray list;
        for (const TPList& e : entries) list.append(EntryJson(disc, e));
        QJsonArray skipped;
        for (const IniKeyLine& k : store.SkippedLines()) {
            QJsonObject o;
            o["line"] = k.LineNumber;
            o["key"] = k.Key;
            skipped.append(o);
        }
        QJsonObject root;
        root["section"] = store.FavouritesSection();
        root["scope"] = havePerformer ? "performer" : "common";
        root["file"] = file;
        root["entries"] = list;
        root["skippedLines"] = skipped;
        Out(QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented)));
        return kOk;
    }
    Out(QStringLiteral("[%1] in %2\n").arg(store.FavouritesSection(), file));
    // An entry without its check mark gets "(unchecked)" after its line.
    for (const TPList& e : entries)
        Out(EntryLine(disc, e) + (e.Enabled ? QString() : QStringLiteral("  ") + Msg("DiscUnchecked", "(unchecked)")) +
            '\n');
    Out(Msg("DiscFavouriteCount", "%1 favourite(s)").arg(entries.size()) + '\n');
    return kOk;
}

// ---- check --------------------------------------------------------------------

// What check finds: printed as it is found, or with --json gathered into
// one object at the end.
struct Report {
    // Only problems are counted: notes never change the exit code.
    int count = 0;
    bool json = false;
    QJsonArray problems, notes;
    static QJsonObject Item(const QString& where, const QString& what, const char* kind) {
        return QJsonObject{{"path", where}, {"kind", QLatin1String(kind)}, {"message", what}};
    }
    void Problem(const QString& where, const QString& what, const char* kind = "music") {
        ++count;
        // Without --json each finding is printed as it is found, "PATH: MESSAGE".
        if (json) problems.append(Item(where, what, kind));
        else Out(QStringLiteral("%1: %2\n").arg(where, what));
    }
    // Worth knowing, but nothing the player shows wrongly.
    void Note(const QString& where, const QString& what, const char* kind = "text") {
        if (json) notes.append(Item(where, what, kind));
        else Out(QStringLiteral("%1: note: %2\n").arg(where, what));
    }
};

// Loudness values in tags or a sheet that the player ignores.
QString LoudnessNote(const QString& what) {
    return Msg("DiscCheckBadGain", "loudness values that cannot be used, the player ignores them: %1").arg(what);
}

// Audio types that CUE images come in but the player does not play.
QString UnplayedType(const QString& name) {
    // Types are matched on the lower-case suffix. Example: "Disc.WV" gives "WavPack", "a.xyz"
    // gives ".xyz", and a name without a suffix gives "file without a type".
    static const QList<QPair<QString, QString>> kTypes = {
        {"wv", "WavPack"}, {"tak", "TAK"}, {"tta", "True Audio (TTA)"}, {"m4a", "MPEG-4 audio"},
        {"aiff", "AIFF"}, {"aif", "AIFF"}, {"bin", "raw CD image (BIN)"}, {"opus", "Opus"},
        {"mpc", "Musepack"}, {"ofr", "OptimFROG"}, {"wvc", "WavPack correction"}, {"cue", "CUE sheet"}};
    const QString ext = QFileInfo(name).suffix().toLower();
    for (const auto& [e, what] : kTypes)
        if (e == ext) return what;
    return ext.isEmpty() ? QStringLiteral("file without a type") : "." + ext;
}

// "track 03 is not listed", "tracks 03, 04 are not listed"; "" for none.
QString TracksLost(const CueLayout& layout, int file) {
    // Collects the tracks that the sheet puts in FILE line `file`. Example: tracks 3 and 4 give
    // "tracks 03, 04 are not listed".
    QStringList numbers;
    for (const CueTrack& t : layout.Tracks)
        if (t.File == file) numbers << QStringLiteral("%1").arg(t.Number, 2, 10, QLatin1Char('0'));
    if (numbers.isEmpty()) return {};
    return (numbers.size() == 1 ? QStringLiteral("track %1 is not listed") : QStringLiteral("tracks %1 are not listed"))
        .arg(numbers.join(", "));
}

// CUE times count 75 frames to a second. Example: 4537 frames give "01:00:37". The minutes are not
// limited to two digits.
QString CueTime(qint64 frames) {
    return QStringLiteral("%1:%2:%3")
        .arg(frames / 75 / 60, 2, 10, QLatin1Char('0'))
        .arg(frames / 75 % 60, 2, 10, QLatin1Char('0'))
        .arg(frames % 75, 2, 10, QLatin1Char('0'));
}

QString TrackNumber(const CueTrack& t) { return QStringLiteral("%1").arg(t.Number, 2, 10, QLatin1Char('0')); }

// Start times the player cannot follow as written: it keeps every start from
// going back or past the end of its file, so nothing plays twice.
void CheckCueTimes(const CueLayout& layout, const QString& folder, const QStringList& files, const QString& where,
                   Report& report) {
    // The length of each FILE index, read once per sheet. It is -1 when the file cannot be
    // resolved or is not a song file, and that case skips the end check.
    QHash<int, qint64> lengths;
    for (qsizetype k = 0; k < layout.Tracks.size(); ++k) {
        const CueTrack& t = layout.Tracks.at(k);
        // A track without a start or without a file has nothing to compare.
        if (t.StartFrames < 0 || t.File < 0) continue;
        const CueTrack* before = nullptr;
        // The nearest earlier track of the same file that has a start. The scan stops at the first
        // track of another file.
        for (qsizetype p = k - 1; p >= 0 && layout.Tracks.at(p).File == t.File && !before; --p)
            if (layout.Tracks.at(p).StartFrames >= 0) before = &layout.Tracks.at(p);
        if (before && t.StartFrames < before->StartFrames)
            report.Problem(where, QStringLiteral("track %1 starts (%2) before track %3 (%4): the player starts it "
                                                 "where track %3 starts, so track %3 is empty")
                                      .arg(TrackNumber(t), CueTime(t.StartFrames), TrackNumber(*before),
                                           CueTime(before->StartFrames)));
        else if (before && t.StartFrames == before->StartFrames)
            report.Problem(where, QStringLiteral("tracks %1 and %2 start at the same time (%3): track %1 is empty")
                                      .arg(TrackNumber(*before), TrackNumber(t), CueTime(t.StartFrames)));
        if (!lengths.contains(t.File)) {
            const QString file = ResolveCueFile(files, layout.Files.value(t.File));
            lengths.insert(t.File, file.isEmpty() || !IsSongFile(file) ? -1 : AudioFileMs(folder + file));
        }
        const qint64 ms = lengths.value(t.File);
        // The length is turned into frames: 240000 ms makes 18000 frames (04:00:00). A start
        // exactly at the end is not reported.
        if (ms >= 0 && t.StartFrames > ms * 75 / 1000)
            report.Problem(where, QStringLiteral("track %1 starts at %2, after the end of its file (%3): it is empty")
                                      .arg(TrackNumber(t), CueTime(t.StartFrames), CueTime(ms * 75 / 1000)));
    }
}

// Reads the sheet on its own and reports problems with its FILE lines, its track numbering and its
// times. `pairs`, built from all sheets of the folder, tells which sheet takes each file.
void CheckSheet(const Disc& disc, const QString& folder, const QString& sheet, const QStringList& files,
                const CuePairs& pairs, Report& report) {
    const QString where = Relative(disc, folder + sheet);
    QString why;
    const auto lines = LoadCueLines(folder + sheet, &why);
    if (!lines) {
        report.Problem(where, QStringLiteral("the sheet cannot be read: it %1").arg(why));
        return;
    }
    const CueLayout layout = ReadCueLayout(*lines, QString());
    // A sheet with one FILE line names its lost tracks only through the other messages. With
    // several, each file's lost tracks are listed.
    const bool several = layout.Files.size() > 1;
    for (int f = 0; f < layout.Files.size(); ++f) {
        const QString& name = layout.Files.at(f);
        const QString lost = TracksLost(layout, f);
        const QString losing = lost.isEmpty() || !several ? QString() : ": " + lost;
        const QString sibling = FindSiblingAudio(files, name);
        const bool exact = files.contains(name);
        bool folded = false;
        // `folded` is true for an exact match as well. `exact` then tells the two apart.
        for (const QString& file : files) folded = folded || file.compare(name, Qt::CaseInsensitive) == 0;
        // The cases are tried in order, and only the first that fits a FILE line is reported:
        // missing file, type the player does not play, case mismatch, then a sibling found only in
        // another case.
        if (!folded && sibling.isEmpty()) {
            report.Problem(where, QStringLiteral("the image file \"%1\" is missing (no file of that "
                                                 "name with .ape, .flac, .mp3, .ogg, .wav or .wma either)%2")
                                      .arg(name, losing));
        } else if (folded && !IsSongFile(name) && sibling.isEmpty()) {
            report.Problem(where, QStringLiteral("the image \"%1\" is of a type the player does not play (%2): %3")
                                      .arg(name, UnplayedType(name),
                                           lost.isEmpty() ? QStringLiteral("nothing of it is listed") : lost));
        } else if (folded && !exact) {
            report.Problem(where, QStringLiteral("FILE names \"%1\", which differs in letter case from "
                                                 "the file on the disc: the image is listed as one song%2")
                                      .arg(name, several ? QStringLiteral(" and its tracks are not") : QString()));
        } else if (!folded && !sibling.isEmpty() && !files.contains(sibling)) {
            report.Problem(where, QStringLiteral("the image found for \"%1\" is \"%2\" only in another "
                                                 "letter case: it is listed as one song")
                                      .arg(name, sibling));
        } else {
            // The file resolves and plays. What is left is whether another sheet of the folder
            // already takes it.
            const QString file = ResolveCueFile(files, name);
            const QString owner = SheetFor(pairs, file);
            if (!owner.isEmpty() && owner != sheet)
                report.Problem(where, QStringLiteral("\"%1\" is named by %2 as well, which takes it%3")
                                          .arg(file, owner, lost.isEmpty() ? QString() : ": " + lost));
        }
    }
    if (layout.Files.isEmpty()) report.Problem(where, "the sheet has no FILE line naming its image");
    // One-digit numbers are reported in place of the numbering and empty-track messages, which
    // they would cause anyway.
    if (layout.OneDigit) {
        report.Problem(where, "track numbers are written with one digit (TRACK 1 AUDIO): they must have "
                              "two (TRACK 01 AUDIO), or the tracks are not listed");
    } else if (!layout.Unfollowed.isEmpty()) {
        // Only the first break in the numbering is reported. Example: written 5, due 3 gives
        // "track 05 stands where track 03 is due". A written value below 0 is a TRACK line without
        // a number.
        const auto [written, due] = layout.Unfollowed.first();
        const QString number = written < 0 ? QStringLiteral("without a number")
                                           : QStringLiteral("%1").arg(written, 2, 10, QLatin1Char('0'));
        report.Problem(where, due == 1 ? QStringLiteral("the sheet has no \"TRACK 01 AUDIO\" (its first track "
                                                        "is %1): it gives no tracks")
                                             .arg(number)
                                       : QStringLiteral("track %1 stands where track %2 is due: it and the "
                                                        "tracks after it are not listed")
                                             .arg(number)
                                             .arg(due, 2, 10, QLatin1Char('0')));
    } else if (layout.Tracks.isEmpty()) {
        report.Problem(where, "the sheet has no \"TRACK 01 AUDIO\": it gives no tracks");
    }
    // With an unreadable time, the start times are not compared.
    if (layout.BadTime) report.Problem(where, "an INDEX 01 time cannot be read: the sheet gives no tracks");
    else CheckCueTimes(layout, folder, files, where, report);
}

// The files of the tabs, each read once. Clips and pictures, the slow part
// on a disc with many of them, are looked at on all cores; what is found is
// said in listing order.
void CheckMediaFiles(const Disc& disc, const QStringList& performers, const QList<TextFile>& texts,
                     Report& report) {
    // Each tab's files are checked only when Config.ini shows that tab.
    Session& s = *disc.session;
    const DiscLayout& layout = s.Layout();
    const auto& tabs = s.Settings().Tabs;
    const auto where = [&](const QString& path) { return Relative(disc, path); };

    if (tabs[kTabVideo]) {
        QStringList clips;
        for (const QString& p : performers)
            for (const TVPList& clip : ScanVideoFolder(JoinPath(layout.FullPath(layout.VideoFolder), p)))
                clips << clip.Path;
        // blockingMapped keeps the order of its input, so problems.at(i) belongs to clips.at(i)
        // and findings come out in listing order.
        const QStringList problems = QtConcurrent::blockingMapped(clips, &ClipProblem);
        for (int i = 0; i < clips.size(); ++i)
            if (!problems.at(i).isEmpty())
                report.Problem(where(clips.at(i)),
                               Msg("DiscCheckClip", "the video clip cannot be opened (%1): the Video tab passes "
                                                    "over it")
                                   .arg(problems.at(i)),
                               "clip");
    }

    if (tabs[kTabVisual]) {
        const QString folder = layout.FullPath(layout.VisPluginsFolder);
        for (const VisEffect& effect : ScanVisFolder(folder))
            if (!IsPresetFile(JoinPath(folder, effect.FileName)))
                report.Problem(where(JoinPath(folder, effect.FileName)),
                               Msg("DiscCheckPreset", "the visualisation preset cannot be loaded (it is not a text "
                                                      "file of at most 1 MB with a [preset] section): the "
                                                      "Visualisation tab passes over it"),
                               "preset");
    }

    // Pictures and rich texts are read by the window's own decoders, which
    // live in a module: opened with the first file that needs them. When it
    // cannot be opened, that is said once and those files go unchecked.
    bool documentChecksMissing = false;
    // The first file that needs the module gets the one problem saying the module is missing.
    // Later calls return null without a word, and their files go unchecked.
    const auto documentChecks = [&](const QString& first, const char* kind) -> const DocumentCheckFunctions* {
        QString why;
        const DocumentCheckFunctions* readers = OpenDocumentChecks(&why);
        if (!readers && !documentChecksMissing) {
            documentChecksMissing = true;
            report.Problem(where(first),
                           Msg("DiscCheckNoReaders", "pictures and RTF texts cannot be checked here (%1): they "
                                                     "are not checked")
                               .arg(why),
                           kind);
        }
        return readers;
    };

    if (tabs[kTabPhotos]) {
        QStringList pictures;
        for (const QString& p : performers) {
            pictures << ScanPictureFolder(PictureFolder(layout, PictureSource::Photos, p, {}));
            for (const QString& album : s.Scanner().ScanAlbums(p))
                pictures << ScanPictureFolder(PictureFolder(layout, PictureSource::Covers, p, album));
        }
        // The module is asked for only when there are pictures to check.
        const DocumentCheckFunctions* readers = pictures.isEmpty() ? nullptr : documentChecks(pictures.first(), "picture");
        const QList<PictureCheck> checks =
            readers ? QtConcurrent::blockingMapped(pictures, readers->Picture) : QList<PictureCheck>();
        for (int i = 0; i < checks.size(); ++i) {
            const PictureCheck& c = checks.at(i);
            // A picture over the limits and one that cannot be decoded get different messages.
            // PictureRefusal::None gives none.
            if (c.Refusal == PictureRefusal::TooLarge)
                report.Problem(where(pictures.at(i)),
                               Msg("DiscCheckPictureTooLarge", "the picture is too large to show (%1 x %2 pixels; "
                                                               "at most %3 pixels a side and %4 MB decoded): it "
                                                               "shows as a grey cross")
                                   .arg(c.Size.width())
                                   .arg(c.Size.height())
                                   .arg(kMaxPictureSide)
                                   .arg(kPictureAllocationLimitMb),
                               "picture");
            else if (c.Refusal != PictureRefusal::None)
                report.Problem(where(pictures.at(i)),
                               Msg("DiscCheckPictureBroken", "the picture cannot be decoded (unreadable, damaged, "
                                                             "cut short or not a BMP, JPEG or PNG picture): it "
                                                             "shows as a grey cross"),
                               "picture");
        }
    }

    const auto checkText = [&](const TextFile& file) {
        // Plain texts get a rich checker that finds nothing (a default TextCheck). Only RTF texts
        // need the module, and they are skipped without it.
        RichTextChecker rich = [](const QByteArray&) { return TextCheck{}; };
        if (file.Type == TextFile::Kind::Rich) {
            const DocumentCheckFunctions* readers = documentChecks(file.Path, "text");
            if (!readers) return;
            rich = readers->RichText;
        }
        const TextCheck c = CheckTextFile(file, rich);
        switch (c.What) {
        case TextCheck::Problem::None: return;
        case TextCheck::Problem::Unreadable:
            report.Problem(where(file.Path),
                           Msg("DiscCheckTextUnreadable", "the text cannot be read (it %1): the player shows "
                                                          "none")
                               .arg(c.Why),
                           "text");
            return;
        case TextCheck::Problem::Damaged:
            report.Problem(where(file.Path),
                           Msg("DiscCheckTextDamaged", "the RTF text is damaged (groups left open or nested too "
                                                       "deep): the player shows what it could read"),
                           "text");
            return;
        case TextCheck::Problem::NotText:
            report.Problem(where(file.Path),
                           Msg("DiscCheckTextNotText", "the text holds bytes that are not text in UTF-8, UTF-16 "
                                                       "or Windows-1251: they show as marks or not at all"),
                           "text");
            return;
        case TextCheck::Problem::Cut:
            report.Problem(where(file.Path),
                           Msg("DiscCheckTextCut", "the text is longer than the player shows (%1 characters, "
                                                   "%2 lines, %3 characters a line): it is cut")
                               .arg(kTextLimits.MaxChars)
                               .arg(kTextLimits.MaxLines)
                               .arg(kTextLimits.MaxLineChars),
                           "text");
            return;
        }
    };
    if (tabs[kTabTexts])
        for (const TextFile& file : texts) checkText(file);

    if (tabs[kTabAbout]) {
        const DiscRoot root(disc.folder);
        for (const QString& p : performers) {
            const PerformerPage page = FindPerformerPage(JoinPath(layout.AboutPath(), p));
            if (page.Type == PerformerPage::Kind::Text) {
                // A performer page in text form goes through the same text checks, as RTF when its
                // suffix says so.
                const bool rtf = QFileInfo(page.Path).suffix().compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
                checkText(TextFile{rtf ? TextFile::Kind::Rich : TextFile::Kind::Plain, page.Path});
                continue;
            }
            if (page.Type != PerformerPage::Kind::Html) continue;
            QString why;
            // A page that cannot be read is reported, and any links found are still reported after
            // it.
            const QList<PageLink> links = CheckPageLinks(page.Path, root, &why);
            if (!why.isEmpty())
                report.Problem(where(page.Path),
                               Msg("DiscCheckPageUnreadable", "the page cannot be read (it %1): the performer's "
                                                              "page shows nothing")
                                   .arg(why),
                               "page");
            for (const PageLink& link : links) {
                // A link that is neither missing nor outside the disc is reported as an address
                // the player does not open.
                const char* key = link.What == PageLink::Problem::Missing   ? "DiscCheckPageMissing"
                                  : link.What == PageLink::Problem::Outside ? "DiscCheckPageOutside"
                                                                            : "DiscCheckPageRefused";
                const char* english = link.What == PageLink::Problem::Missing
                                          ? "the page links to \"%1\", which is missing"
                                      : link.What == PageLink::Problem::Outside
                                          ? "the page links to \"%1\", outside the disc folder: the player does "
                                            "not open it"
                                          : "the page links to \"%1\", an address the player does not open";
                report.Problem(where(page.Path), Msg(key, english).arg(link.Target), "page");
            }
        }
    }

    // Help and the Help button, unless Config.ini hides the button.
    const QString help = layout.ProgramFolder + QStringLiteral("bin/help.htm");
    // A HelpBtn that is not set counts as a shown button.
    if (s.Settings().HelpBtn.value_or(true) && ProbeDiscFile(help) != ReadProblem::None)
        report.Problem(QStringLiteral("bin/help.htm"),
                       Msg("DiscCheckHelpMissing", "the help page is missing while the Help button is shown: Help "
                                                   "does nothing (add the page, or set HelpBtn=0 in [Options] of "
                                                   "Config.ini)"),
                       "help");
}

// The length of an entry's song or CUE track in milliseconds, -1 when not
// known (lengths are read to the second: a second is added).
qint64 SongLengthMs(const TPList& e) {
    // A CUE track counts whole seconds from CueStart to CueEnd inclusive: 10..19 gives 10000 ms.
    // An end before the start gives -1.
    if (e.IsCue) return e.CueEnd >= e.CueStart ? qint64(e.CueEnd - e.CueStart + 1) * 1000 : -1;
    const QStringList parts = e.Duration.trimmed().split(QLatin1Char(':'));
    // More than three parts, an empty duration, a part that is not a number, or a negative part
    // all give -1. Example: "3:25" is 205 s, giving 206000; "1:02:03" gives 3724000.
    if (e.Duration.trimmed().isEmpty() || parts.size() > 3) return -1;
    qint64 seconds = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const int v = part.toInt(&ok);
        if (!ok || v < 0) return -1;
        seconds = seconds * 60 + v;
    }
    return (seconds + 1) * 1000;
}

// What the LRC reader had to repair in a song's synced lyrics.
void CheckLyricsFile(const QString& path, const QString& where, qint64 lengthMs, Report& report) {
    QString why;
    const LrcText lrc = ReadLrcFile(path, &why);
    // A file the reader cannot open is left to the text checks, which report it once.
    if (!why.isEmpty()) return;  // said with the other texts
    if (lrc.NotText) {
        report.Problem(where,
                       Msg("DiscCheckLrcNotText", "the synced lyrics are not text (UTF-8, UTF-16 or "
                                                  "Windows-1251): the player shows none"),
                       "text");
        return;
    }
    if (lrc.DamagedLines > 0) {
        QStringList numbers;
        for (int n : lrc.DamagedLineNumbers) numbers << QString::number(n);
        // Only the listed line numbers are named, with "..." added when more lines are damaged
        // than listed.
        if (lrc.DamagedLines > lrc.DamagedLineNumbers.size()) numbers << QStringLiteral("...");
        report.Problem(where,
                       Msg("DiscCheckLrcDamaged", "%1 line(s) of the synced lyrics cannot be read (line %2): the "
                                                  "player shows them as plain text after the line before")
                           .arg(lrc.DamagedLines)
                           .arg(numbers.join(QStringLiteral(", "))),
                       "text");
    }
    // The end shown is lengthMs minus the added second, which is the length as read. Example:
    // "3:25" gives 206000 ms, and 205000 ms is printed.
    if (lengthMs >= 0)
        if (const int beyond = lrc.StampsBeyond(lengthMs); beyond > 0)
            report.Problem(where,
                           Msg("DiscCheckLrcBeyond", "%1 time stamp(s) of the synced lyrics lie beyond the song's "
                                                     "end (%2): those lines are never lit")
                               .arg(beyond)
                               .arg(FormatTime(2, lengthMs - 1000)),
                           "text");
}

int Check(const Arguments& parsed) {
    const QString discArg = parsed.disc;
    Disc disc;
    if (const int rc = OpenDisc(discArg, disc); rc != kOk) return rc;
    Session& s = *disc.session;
    BuildOptions options = OptionsOf(s);
    options.AllTime = true;       // open every file, as a player with lengths on does
    options.NameFromTag = true;
    Report report;
    report.json = parsed.Has("--json");
    // Each song text once, for CheckMediaFiles. textsSeen keeps a shared text from being added
    // twice.
    QList<TextFile> texts;   // each song text once, in song order
    QSet<QString> textsSeen;

    const QString music = options.MusicPath;
    // A Config.ini that could not be read is a problem of kind "config".
    if (!s.Ini().Problem().isEmpty())
        report.Problem(QStringLiteral("Config.ini"),
                       QStringLiteral("it %1: the player takes every value's default").arg(s.Ini().Problem()),
                       "config");
    if (!disc.language.readProblem.isEmpty())
        report.Problem(Relative(disc, s.Layout().LanguagesPath()) + '/' + s.Layout().LanguageName + ".lng",
                       QStringLiteral("the language file %1: the player shows the built-in texts")
                           .arg(disc.language.readProblem),
                       "language");
    if (disc.language.warnNoKnownKey)
        report.Problem(Relative(disc, s.Layout().LanguagesPath()) + '/' + s.Layout().LanguageName + ".lng",
                       "the language file holds no text the player knows: it shows the built-in texts", "language");
    const QStringList performers = s.Scanner().ScanPerformers();
    // Only the first of these layout failures is reported, the one that makes the player show its
    // warning.
    if (s.Layout().LeavesDisc(s.Layout().MusicFolder)) {
        report.Problem(QStringLiteral("Config.ini"),
                       QStringLiteral("the music folder \"%1\" leaves the disc folder: the player takes it as "
                                      "missing and shows its disc layout warning")
                           .arg(s.Layout().MusicFolder),
                       "layout");
    } else if (!QFileInfo(music).isDir()) {
        report.Problem(Relative(disc, music),
                       "the music folder is missing: the player shows no songs and its disc layout warning",
                       "layout");
    } else if (performers.isEmpty()) {
        report.Problem(Relative(disc, music),
                       "the music folder holds no performer folders: the player shows its disc layout warning",
                       "layout");
    } else if (s.Scanner().ScanAlbums(performers.first()).isEmpty()) {
        report.Problem(Relative(disc, music + '/' + performers.first()),
                       "the first performer has no album folders: the player shows its disc layout warning "
                       "at start",
                       "layout");
    }
    // The first performer without albums is reported above already, so it is left out here.
    for (const QString& p : performers)
        if (s.Scanner().ScanAlbums(p).isEmpty())
            if (p != performers.first())
                report.Problem(Relative(disc, music + '/' + p), "the performer has no album folders", "layout");

    // Names the player cannot even decode, with their bytes.
    const auto undecodable = [&](const QString& folder) {
        for (const QString& name : UndecodableNames(folder))
            report.Problem(Relative(disc, JoinPath(folder, name)),
                           "the name is not valid UTF-8: the player cannot open it; rename it", "name");
    };
    undecodable(music);
    for (const QString& p : performers) undecodable(JoinPath(music, p));
    for (const AlbumSource& src : DiscSources(music, s.Scanner().AllAlbumFolders())) {
        // The folder ends in "/" because sheet and file names are appended to it directly.
        const QString folder = JoinPath(music, src.Performer + '/' + src.Album + '/');
        undecodable(folder);
        const QStringList files = ListFolder(folder, ListKind::Files);
        // The pairs come from every sheet of the folder before any sheet is checked, so CheckSheet
        // can tell when another sheet takes a file.
        CuePairs pairs;
        for (const QString& f : files)
            if (f.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive))
                if (const auto lines = LoadCueLines(folder + f)) AddCuePairs(*lines, f, files, pairs);
        for (const QString& f : files)
            if (f.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive)) {
                CheckSheet(disc, folder, f, files, pairs, report);
                // The sheet is read a second time, for loudness values that the player ignores.
                // These are noted and not counted.
                if (const auto lines = LoadCueLines(folder + f))
                    if (const QString bad = CueLoudnessProblems(*lines); !bad.isEmpty())
                        report.Note(Relative(disc, folder + f), LoudnessNote(bad), "loudness");
            }
        // Each album is built on its own. Only unopenable files are reported from it: the sheets'
        // problems come from CheckSheet.
        const BuildResult r = BuildSongList(options, {AlbumSource{src.Performer, src.Album, false}});
        for (const BuildProblem& p : r.Problems)
            if (p.What == BuildProblem::Unopenable)
                report.Problem(Relative(disc, p.Path),
                               QStringLiteral("the file cannot be opened (it %1): the player passes over it").arg(p.Why));
        if (r.Entries.isEmpty()) report.Problem(Relative(disc, folder), "the album has no songs");
        // CUE tracks share one file path, so each file's loudness tags are checked once.
        QSet<QString> gainsChecked;
        for (const TPList& e : r.Entries) {
            if (!gainsChecked.contains(e.Path)) {
                gainsChecked.insert(e.Path);
                if (const QString bad = LoudnessTagProblems(e.Path); !bad.isEmpty())
                    report.Note(Relative(disc, e.Path), LoudnessNote(bad), "loudness");
            }
            const TextFile text = FindSongText(e.TextPath);
            if (text.Type == TextFile::Kind::None) {
                // Lyrics inside the song file are its text.
                if (!e.IsCue && !ReadEmbeddedLrc(e.Path).Lines.isEmpty()) continue;
                report.Note(Relative(disc, e.Path) + (e.IsCue ? " (" + e.Title + ")" : QString()),
                            QStringLiteral("no song text (%1.lrc, .txt or .rtf, nor lyrics inside the song)")
                                .arg(Relative(disc, e.TextPath)));
            }
            else if (!textsSeen.contains(text.Path)) {
                textsSeen.insert(text.Path);
                texts << text;
                // Synced lyrics are checked only with the Texts tab shown, against the length of
                // the first entry that uses them.
                if (text.Type == TextFile::Kind::Lrc && s.Settings().Tabs[kTabTexts])
                    CheckLyricsFile(text.Path, Relative(disc, text.Path), SongLengthMs(e), report);
            }
        }
    }
    {
        // Decoders tell the terminal about the files they cannot read; check
        // says it once, in its own words.
        QuietClipProbeLog();
        // Only critical and fatal messages reach standard error while the media files are checked.
        // The handler in place before is put back afterwards.
        const QtMessageHandler before = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&,
                                                                  const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg) std::fputs(Printable(text + '\n').constData(), stderr);
        });
        CheckMediaFiles(disc, performers, texts, report);
        qInstallMessageHandler(before);
    }
    if (report.json) {
        QJsonObject root;
        root["problems"] = report.problems;
        root["notes"] = report.notes;
        root["problemCount"] = report.count;
        Out(QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented)));
    } else if (report.count == 0) {
        Out(Msg("DiscNoProblems", "no problems found") + '\n');
    } else {
        Out(Msg("DiscProblemCount", "%1 problem(s) found").arg(report.count) + '\n');
    }
    // Notes alone leave the exit code at kOk.
    return report.count == 0 ? kOk : kProblems;
}

// ---- play ----------------------------------------------------------------------

// Ctrl+C (SIGINT) and SIGTERM while playing: the handler only notes the
// signal; the play loop then stops, the output is closed (a WAV file keeps a
// valid header for what was rendered) and main ends the program by the same
// signal, as a shell expects of a program that was interrupted.
class StopOnSignals {
public:
    StopOnSignals() {
        // Reset so that a signal caught under an earlier instance does not count for this one.
        caught_ = 0;
        struct sigaction sa {};
        sa.sa_handler = &StopOnSignals::Note;
        sigemptyset(&sa.sa_mask);
        // The handlers in place before are saved and put back by the destructor, so that after
        // Play the signals act as usual again.
        for (int i = 0; i < 2; ++i) ::sigaction(kSignals[i], &sa, &old_[i]);
    }
    ~StopOnSignals() {
        for (int i = 0; i < 2; ++i) ::sigaction(kSignals[i], &old_[i], nullptr);
    }
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;
    // The signal caught, or 0.
    static int Caught() { return caught_; }

private:
    // Only stores the number: nothing else is done inside the handler.
    static void Note(int signal) { caught_ = signal; }
    static constexpr int kSignals[2] = {SIGINT, SIGTERM};
    static inline volatile std::sig_atomic_t caught_ = 0;
    struct sigaction old_[2] {};
};

int Play(const Arguments& parsed) {
    const bool haveEq = parsed.Has("--eq"), haveOut = parsed.Has("--out");
    const QString eqBars = parsed.Value("--eq"), outPath = parsed.Value("--out");
    // Only a regular file (or a new one) takes the sound, or a character
    // device that swallows it (/dev/null); a FIFO, a socket, a block device
    // or a folder is refused before anything else (the opening below checks
    // again, on what it opened).
    if (haveOut && !IsCharacterDevice(outPath)) {
        if (const QString refused = RefusedWriteTarget(outPath); !refused.isEmpty()) {
            Err(Msg("DiscCannotWriteOut", "cannot write --out: %1").arg(refused));
            return kWriteFailed;
        }
    }
    std::optional<LevellingMode> loudness;
    if (parsed.Has("--loudness")) {
        static const QStringList kModes{"off", "track", "album", "auto"};
        // The index in kModes becomes the LevellingMode value: "off" 0, "track" 1, "album" 2,
        // "auto" 3.
        const int mode = kModes.indexOf(parsed.Value("--loudness"));
        if (mode < 0) {
            Err("--loudness needs off, track, album or auto");
            return kUsage;
        }
        loudness = LevellingMode(mode);
    }
    Selection sel;
    if (const int rc = Select(parsed, sel); rc != kOk) return rc;

    Session& s = *sel.disc.session;
    Equaliser eq;
    if (haveEq) {
        // A bad --eq is found only after the disc was opened, and still gives kUsage.
        if (!eq.ApplyValueList(eqBars, QString())) {
            Err("--eq needs ten numbers each followed by \"|\"");
            return kUsage;
        }
        eq.SetOn(true);
    }
    // The file output is fixed at 44100 Hz and 32 bits, as the help states. Without --out the
    // sound card is opened.
    const bool opened = haveOut ? AudioLibrary::InitFile(outPath, 44100, 32) : AudioLibrary::Init();
    if (!opened && haveOut) {
        // For a file, the target is checked again. Otherwise the reason is the file output's error
        // number, with the path.
        QString why = IsCharacterDevice(outPath) ? QString() : RefusedWriteTarget(outPath);
        if (why.isEmpty())
            why = QStringLiteral("%1: %2").arg(outPath, QString::fromLocal8Bit(std::strerror(AudioLibrary::FileOutputError())));
        Err(Msg("DiscCannotWriteOut", "cannot write --out: %1").arg(why));
        return kWriteFailed;
    }
    if (!opened) {
        Err(Msg("DiscNoSoundOutput", "no sound output could be opened"));
        return kWriteFailed;
    }
    Collection collection(s);
    SongLists& lists = collection.Lists();
    // The shown list holds exactly the selection's entries, in order, which is the list the engine
    // plays from.
    lists.ClearShown();
    for (const TPList& e : sel.result.Entries) lists.AppendShown(e);
    PlaybackEngine engine(collection, &eq);
    // Not timer driven: the loop below calls Tick itself.
    engine.SetTimerDriven(false);
    engine.SetLevellingModeOverride(loudness);
    // A song's figures come from its tags, its CUE sheet or the cache; what
    // none of them knows is measured before the song plays (its whole album,
    // for the album gain), so that the file output is the same every time.
    auto loudnessLibrary = std::make_unique<LoudnessLibrary>();
    engine.SetLoudnessLookup([&engine, &loudnessLibrary](const LoudnessKey& key) {
        const QList<LoudnessKey> album = engine.AlbumKeysOf(key);
        LoudnessFigures figures = loudnessLibrary->Known(key, album);
        // Measuring happens only when levelling is on and a track or album gain is still unknown.
        // The whole album is measured, so that the album gain can be given.
        if (engine.Levelling().mode != LevellingMode::Off && (!figures.trackGainDb || !figures.albumGainDb)) {
            loudnessLibrary->MeasureNow(album);
            figures = loudnessLibrary->Known(key, album);
        }
        return figures;
    });
    // The whole-disc list mixes albums, as it does in the window.
    engine.SetMixedList(parsed.Has("--whole-disc"));
    QObject::connect(&engine, &PlaybackEngine::SongStarted, [&](int row, bool) {
        if (const TPList* e = lists.EntryAt(row)) Out(EntryLine(sel.disc, *e) + '\n');
        // Flushed so that a reader on a pipe sees each song as it starts.
        std::fflush(stdout);   // as the song starts, also into a pipe
    });
    // Playback starts at the first row of the shown list.
    s.PlayRow = 0;
    StopOnSignals stop;
    engine.PlayCurrent();
    // The player's 100 ms tick, against the file output's clock or real time.
    while (engine.TickRunning() && !StopOnSignals::Caught()) {
        if (haveOut) {
            // 4410 frames at 44100 Hz are 100 ms, one tick of the player.
            AudioLibrary::Render(4410);
            if (AudioLibrary::FileOutputError()) break;   // nothing more can be written
        } else {
            QThread::msleep(100);
        }
        engine.Tick();
    }
    // The sound card still holds the last block or two of the song.
    if (!haveOut) QThread::msleep(250);
    engine.FreeStream();
    loudnessLibrary.reset();   // its measuring streams before the audio layer goes
    AudioLibrary::Free();
    // Checked after Free, so that errors in the last writes of the file output are seen too.
    if (const int error = AudioLibrary::FileOutputError()) {
        Err(Msg("DiscCannotWrite", "cannot write %1: %2").arg(outPath, QString::fromLocal8Bit(std::strerror(error))));
        return kWriteFailed;
    }
    // The negative value tells main to end the program by that signal.
    if (const int signal = StopOnSignals::Caught()) return -signal;
    return kOk;
}

// ---- completion ----------------------------------------------------------------

// The hidden "__names DISC [PERFORMER]" of the shell completions: the
// performer names of DISC, or the album names of PERFORMER (matched as
// --performer matches; the first performer when it is ""), each ended
// by a NUL byte so that any name survives. Nothing is said on failure.
int Names(const QStringList& args) {
    // Wrong argument counts return kUsage without a message, like every failure here.
    if (args.isEmpty() || args.size() > 2) return kUsage;
    Disc disc;
    // Set before OpenDisc, so its messages are silenced too.
    quietErrors = true;   // the completion must never write on the command line
    if (const int rc = OpenDisc(args.at(0), disc); rc != kOk) return rc;
    Session& s = *disc.session;
    const QStringList performers = s.Scanner().ScanPerformers();
    QStringList names = performers;
    if (args.size() == 2) {
        // An empty performer means the first one. `p >= performers.size()` covers a disc with no
        // performers.
        const int p = args.at(1).isEmpty() ? 0 : Match(performers, args.at(1));
        if (p < 0 || p >= performers.size()) return kNotFound;
        names = s.Scanner().ScanAlbums(performers.at(p));
    }
    for (const QString& name : names) {
        const QByteArray bytes = name.toUtf8();
        // Writes size() + 1 bytes: QByteArray's data ends in a NUL, and that NUL is the separator.
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()) + 1, stdout);   // with its NUL
    }
    return kOk;
}

// ---- loudness ------------------------------------------------------------------

int Loudness(const Arguments& parsed) {
    Selection sel;
    if (const int rc = Select(parsed, sel); rc != kOk) return rc;
    QList<LoudnessRow> rows;
    for (const TPList& e : sel.result.Entries)
        rows.append(LoudnessRow{e.Title, Relative(sel.disc, e.Path), LoudnessLibrary::KeyOf(e)});
    LoudnessPrinting how;
    how.json = sel.json;
    // The progress line is wanted only when standard error is a terminal.
    how.progress = ::isatty(STDERR_FILENO) == 1;
    how.message = [](const char* key, const char* english) { return Msg(key, english); };
    how.out = [](const QString& text) { Out(text); };
    how.err = [](const QString& text) {
        // Flushed at once so the progress shows as it is written.
        std::fputs(Printable(text).constData(), stderr);
        std::fflush(stderr);
    };
    return PrintLoudness(rows, how);
}

// ---- the commands ----------------------------------------------------------------

struct Command {
    const char* name;
    const char* help;
    QStringList valued, flags;
    int (*run)(const Arguments&);
};

// Built once on first use. The order of entries here is the order FindCommand tries them.
const QList<Command>& Commands() {
    static const QList<Command> commands{
        {"list", kListHelp, kSelectValued, kSelectFlags, &List},
        {"check", kCheckHelp, {}, {"--json"}, &Check},
        {"favourites", kFavouritesHelp, {"--performer"}, {"--json"}, &Favourites},
        {"play", kPlayHelp, kSelectValued + QStringList{"--eq", "--out", "--loudness"}, kSelectFlags, &Play},
        {"loudness", kLoudnessHelp, kSelectValued, kSelectFlags, &Loudness},
    };
    return commands;
}

// Names are matched exactly, letter case included.
const Command* FindCommand(const QString& name) {
    for (const Command& c : Commands())
        if (name == QLatin1String(c.name)) return &c;
    return nullptr;
}

// Runs the command line; a negative result is a signal that stopped the
// command, by which the program then ends.
int Run(QStringList args) {
    // With no arguments the main help goes to standard error, since this is bad usage.
    if (args.isEmpty()) {
        std::fputs(kMainHelp, stderr);
        return kUsage;
    }
    const QString first = args.takeFirst();
    if (first == "--help" || first == "-h") {
        Out(kMainHelp);
        return kOk;
    }
    if (first == "--version") {
        Out(QStringLiteral("tunebrook-disc %1\n").arg(QStringLiteral(TB_VERSION)) + LicenceNotice());
        return kOk;
    }
    if (first == "help") {
        // "help" and "help help" print the main help. "help list" prints that command's help. An
        // unknown name, or more than one, is bad usage.
        if (args.isEmpty() || args == QStringList{QStringLiteral("help")}) {
            Out(kMainHelp);
            return kOk;
        }
        const Command* c = FindCommand(args.first());
        if (!c || args.size() > 1) {
            Err("unknown command " + args.join(' ') + " (see tunebrook-disc --help)");
            return kUsage;
        }
        Out(c->help);
        return kOk;
    }
    // The hidden completion helper is tried before the table, so it appears in no help.
    if (first == "__names") return Names(args);
    const Command* c = FindCommand(first);
    if (!c) {
        // A first argument that begins with "-" is reported as an option, not a command.
        Err((first.startsWith('-') ? "unknown option " : "unknown command ") + first +
            " (see tunebrook-disc --help)");
        return kUsage;
    }
    Arguments parsed;
    if (const int rc = Parse(args, c->name, c->valued, c->flags, parsed); rc != kOk) return rc;
    if (parsed.help) {
        Out(c->help);
        return kOk;
    }
    // The command's exit code is returned as it is; a negative value is a signal, which main ends
    // by.
    return c->run(parsed);
}

}  // namespace

int main(int argc, char** argv) {
    tb::KeepLargeBlocksMapped();
    tb::MakeUserDataFolder(false);   // reading a disc leaves nothing in the user's folders
    int rc = 0;
    {
        QCoreApplication app(argc, argv);
        // Chosen before any parsing, so that usage errors already speak the desktop's language.
        ChooseMessageLanguage(nullptr);
        QStringList args = QCoreApplication::arguments();
        // Drops the program's own name.
        args.removeFirst();
        rc = Run(args);
    }
    if (rc < 0) {
        // Stopped by a signal: end by it, after everything was closed.
        std::fflush(stdout);
        // The default action is set again so that raising the signal ends the process by it, and
        // the shell shows 128 plus the signal number.
        std::signal(-rc, SIG_DFL);
        std::raise(-rc);
    }
    return rc;
}
