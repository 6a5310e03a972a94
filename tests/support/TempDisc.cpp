// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempDisc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tbtest {

// dir_ is built before this body, so its path is ready here. The directory and all its contents go
// when the TempDisc is destroyed.
TempDisc::TempDisc() { QDir().mkpath(dir_.path() + QStringLiteral("/disc")); }

QString TempDisc::Folder() const { return dir_.path() + QStringLiteral("/disc/"); }

// Gives only the path; neither the file nor its config folder is made here.
QString TempDisc::SettingsPath() const { return dir_.path() + QStringLiteral("/config/settings.json"); }

// The path is returned even when the file could not be opened, so callers that care must check
// that it exists.
QString TempDisc::Write(const QString& relative, const QByteArray& data) {
    const QString path = Folder() + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(data);
    return path;
}

void TempDisc::MakeFolder(const QString& relative) { QDir().mkpath(Folder() + relative); }

}  // namespace tbtest
