// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/SaveFolders.h"

#include "app/DiscLayout.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tb {

namespace {

// The switch has no case that returns for Song, so Song and any value outside the three listed
// kinds all fall through to "SongFolder".
QString ValueName(SaveKind kind) {
    switch (kind) {
    case SaveKind::Picture: return QStringLiteral("PictureFolder");
    case SaveKind::Text: return QStringLiteral("TextFolder");
    case SaveKind::Song: break;
    }
    return QStringLiteral("SongFolder");
}

// As in ValueName, Song and any unlisted value end up with the music folder.
QStandardPaths::StandardLocation DesktopFolder(SaveKind kind) {
    switch (kind) {
    case SaveKind::Picture: return QStandardPaths::PicturesLocation;
    case SaveKind::Text: return QStandardPaths::DocumentsLocation;
    case SaveKind::Song: break;
    }
    return QStandardPaths::MusicLocation;
}

bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

}  // namespace

// A stored path is used only if it is absolute and still names an existing folder; a relative
// entry such as "Music" is passed over. If the desktop has no such folder, writableLocation can
// give an empty string, which IsFolder rejects, so home is the last fallback.
QString SaveFolder(const SettingsStore& store, SaveKind kind) {
    const QString last = store.ReadString(kSettingsRoot, ValueName(kind)).value_or(QString());
    if (QDir::isAbsolutePath(last) && IsFolder(last)) return QDir::cleanPath(last);
    const QString desktop = QStandardPaths::writableLocation(DesktopFolder(kind));
    if (IsFolder(desktop)) return desktop;
    return QDir::homePath();
}

void RememberSaveFolder(SettingsTransaction& tx, SaveKind kind, const QString& file) {
    // An empty name, such as from a cancelled dialog, keeps the old entry.
    if (file.isEmpty()) return;
    tx.WriteString(kSettingsRoot, ValueName(kind), QFileInfo(file).absolutePath());
}

// For example, " AC/DC " becomes "AC_DC.pdf"; an empty or blank name, ".", or ".." becomes
// "print.pdf". The slash is replaced so the name cannot reach into a subfolder.
QString PrintFileFor(const QString& folder, const QString& name) {
    QString base = name.trimmed();
    base.replace(QLatin1Char('/'), QLatin1Char('_'));
    base.remove(QChar(0));
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String("..")) base = QStringLiteral("print");
    return QDir(folder).filePath(base + QStringLiteral(".pdf"));
}

}  // namespace tb
