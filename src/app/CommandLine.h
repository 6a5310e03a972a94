// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window program's command line, read before the window system is
// touched: --help and --version answer without a display, and a mistake is
// told on standard error with exit code 2 and no window.
#include <QString>
#include <QStringList>

namespace tb {

struct CommandLine {
    enum class Action { Start, Help, Version, UsageError };
    Action action = Action::Start;
    QString path;            // the disc, folder or song given; empty: none
    bool askForDisc = false; // --open-disc: start with the folder dialog
    bool platformGiven = false;  // Qt's -platform was on the line
    QString error;           // UsageError: what was wrong (one line)
};

// Exit codes of the window program.
enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

// `args` without the program name.
CommandLine ParseCommandLine(const QStringList& args);

// The --help text (ends in a newline).
QString UsageText();
// The --version text (ends in a newline).
QString VersionText();

}  // namespace tb
