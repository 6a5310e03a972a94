// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiscCommand.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace tbtest {

// Resolved from the running test program's folder, so it finds this build's program whatever the
// working directory.
QString DiscProgram() { return QCoreApplication::applicationDirPath() + "/../src/tunebrook-disc"; }

bool HaveDiscProgram() { return QFileInfo(DiscProgram()).isExecutable(); }

// Variables go in as dataHome first, then LANGUAGE, then `env`, so an `env` entry overrides both.
// Each entry splits at its first '=': "A=B=C" sets A to "B=C". A run that outlasts 60 s is killed,
// and the default outcome of code -1 with empty output is returned.
DiscOutcome RunDisc(const QStringList& args, const QString& dataHome, const QStringList& env) {
    QProcess p;
    QProcessEnvironment vars = QProcessEnvironment::systemEnvironment();
    if (!dataHome.isEmpty()) vars.insert("XDG_DATA_HOME", dataHome);
    // Its messages in English unless a test asks for another language.
    vars.insert("LANGUAGE", "en");
    for (const QString& kv : env) vars.insert(kv.section('=', 0, 0), kv.section('=', 1));
    p.setProcessEnvironment(vars);
    p.start(DiscProgram(), args);
    DiscOutcome r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash also gives -1.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Starts from the test's own environment and replaces only these four variables.
QProcessEnvironment ProgramEnvironment(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    return env;
}

}  // namespace tbtest
