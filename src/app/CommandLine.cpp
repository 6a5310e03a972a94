// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "app/AppInfo.h"

#include <array>

namespace tb {

namespace {

// Qt's own options, which QApplication takes off the line itself; the ones
// followed by a value take it along.
constexpr std::array kQtOptionsWithValue{"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
                                         "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-display",
                                         "-geometry", "-style", "-stylesheet", "-session", "-title"};
// Qt options that stand alone: they are accepted and skipped without taking the next argument as a
// value.
constexpr std::array kQtFlags{"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

// Exact, case-sensitive match against the names in `list`, so "-Style" is not taken for "-style".
template <typename List>
bool InList(const List& list, const QString& arg) {
    for (const char* name : list)
        if (arg == QLatin1String(name)) return true;
    return false;
}

// "-style=fusion": a Qt option with its value joined by "=".
bool JoinedQtOption(const QString& arg) {
    // eq > 0 rules out "=fusion". For "-style=fusion", left(6) is "-style", which is in the list.
    // Flags such as "-reverse=1" do not match, because only options with a value are looked up
    // here.
    const qsizetype eq = arg.indexOf(QLatin1Char('='));
    return eq > 0 && InList(kQtOptionsWithValue, arg.left(eq));
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& args) {
    CommandLine line;
    // Marks the line a usage error and returns a copy of it; fields set before the mistake stay as
    // they were.
    auto fail = [&line](const QString& error) {
        line.action = CommandLine::Action::UsageError;
        line.error = error;
        return line;
    };
    bool optionsEnded = false;
    // One pass from left to right. --help and --version return at once, so "--help --bogus" shows
    // help, while "--bogus --help" fails at --bogus first.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // A lone "-" is a disc path, not an option. After "--", every argument is a path.
        if (!optionsEnded && arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-")) {
            if (arg == QLatin1String("--")) {
                optionsEnded = true;
            } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
                line.action = CommandLine::Action::Help;
                return line;
            } else if (arg == QLatin1String("--version")) {
                line.action = CommandLine::Action::Version;
                return line;
            } else if (arg == QLatin1String("--open-disc")) {
                line.askForDisc = true;
            } else if (InList(kQtOptionsWithValue, arg)) {
                // The value is skipped by ++i even when it starts with '-': "-style -x" takes "-x"
                // as the style. A value-taking option at the end of the line fails.
                if (i + 1 >= args.size()) return fail(QStringLiteral("option %1 needs a value").arg(arg));
                if (arg == QLatin1String("-platform")) line.platformGiven = true;
                ++i;
            } else if (JoinedQtOption(arg) || InList(kQtFlags, arg)) {
                // The joined form "-platform=xcb" counts as a given platform too.
                if (arg.startsWith(QLatin1String("-platform="))) line.platformGiven = true;
            } else {
                return fail(QStringLiteral("unknown option '%1'").arg(arg));
            }
            continue;
        }
        // A second argument that is not an option is an error naming both, e.g. "a b".
        if (!line.path.isEmpty())
            return fail(QStringLiteral("more than one disc given ('%1' and '%2')").arg(line.path, arg));
        line.path = arg;
    }
    // Checked only after the whole line is read, so the order of --open-disc and the path does not
    // matter.
    if (line.askForDisc && !line.path.isEmpty())
        return fail(QStringLiteral("--open-disc asks for a disc; it takes no disc of its own"));
    return line;
}

QString UsageText() {
    return QStringLiteral(
        "Usage: tunebrook [OPTION]... [DISC | FOLDER | SONG]\n"
        "Play a music disc: a folder with a Config.ini beside its music, photos and texts.\n"
        "\n"
        "With no disc, the program's own folder is the disc when it holds a Config.ini;\n"
        "otherwise a start page offers the discs opened before, the discs on mounted\n"
        "drives and a folder dialog. A folder or a song inside a disc opens that disc\n"
        "(a song is then played).\n"
        "\n"
        "Options:\n"
        "  --open-disc   start with the folder dialog to choose a disc\n"
        "  --help, -h    show this help and exit\n"
        "  --version     show the name and version and exit\n"
        "  --            end of options: the next argument is the disc even if it\n"
        "                starts with '-'\n"
        "Qt's own options (-platform, -style, -display and the like) are passed to Qt.\n"
        "\n"
        "Exit status:\n"
        "  0  the window was closed, or help or version was shown\n"
        "  1  the program could not start (the disc is not there, no display, the\n"
        "     FFmpeg libraries do not match)\n"
        "  2  the command line was wrong\n");
}

// TB_VERSION is pasted as a string literal, so the build must define it as one.
QString VersionText() { return QStringLiteral("tunebrook " TB_VERSION "\n") + LicenceNotice(); }

}  // namespace tb
