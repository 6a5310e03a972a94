// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A disc folder in a temporary directory, with helpers to write its files.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tbtest {

class TempDisc {
public:
    TempDisc();
    // Absolute path of the disc folder, ending in "/".
    QString Folder() const;
    // Writes `data` to `relative` (folders created as needed); returns the full path.
    QString Write(const QString& relative, const QByteArray& data);
    QString WriteText(const QString& relative, const QString& text) { return Write(relative, text.toUtf8()); }
    void MakeFolder(const QString& relative);
    // A settings file path of this disc's own (so tests never share a store).
    QString SettingsPath() const;

private:
    QTemporaryDir dir_;
};

}  // namespace tbtest
