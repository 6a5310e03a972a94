// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The discs opened before, newest first, kept in the user's data folder
// (recent-discs.json). Each entry keeps the disc's title as it was when the
// disc was last opened, so a disc whose drive is away still shows its name.
#include <QList>
#include <QString>

namespace tb {

struct RecentDisc {
    QString path;   // the disc folder, absolute, without a trailing "/"
    QString title;  // its title when last opened
    bool operator==(const RecentDisc&) const = default;
};

class RecentDiscs {
public:
    static constexpr int kMaxEntries = 10;

    // `file`: where the list is kept; empty: the user's data folder.
    explicit RecentDiscs(QString file = QString());
    static QString DefaultPath();

    // The list as the file holds it now (a missing or unreadable file is an
    // empty list; entries that are not well formed are skipped).
    QList<RecentDisc> Entries() const;
    // Puts `path` first (once), with its title. Returns "" or why the list
    // could not be written.
    QString Add(const QString& path, const QString& title);
    QString Remove(const QString& path);

private:
    QString Write(const QList<RecentDisc>& entries) const;

    QString file_;
};

}  // namespace tb
