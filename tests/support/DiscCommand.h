// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// tunebrook-disc run as a process from the tests.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tbtest {

// The tunebrook-disc program of this build (beside the test programs' folder).
QString DiscProgram();
bool HaveDiscProgram();

struct DiscOutcome {
    int code = -1;  // -1: crashed or did not end within a minute
    QString out, err;
};

// Runs tunebrook-disc with `args`; a non-empty `dataHome` becomes its
// XDG_DATA_HOME (where the favourites file lives).
// `env` adds variables of its own (e.g. SDL's audio driver). The messages
// are in English unless `env` sets LANGUAGE.
DiscOutcome RunDisc(const QStringList& args, const QString& dataHome = {}, const QStringList& env = {});

// The environment for the tunebrook program started from a test: the
// offscreen platform, the silent sound driver, and settings and user data
// below `home`.
QProcessEnvironment ProgramEnvironment(const QString& home);

}  // namespace tbtest
