// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The playing song's progress on the program's launcher (dock, task
// manager): the com.canonical.Unity.LauncherEntry "Update" signal on the
// session bus, understood by KDE Plasma's task manager, Dash to Dock, Plank
// and others. The bar follows the position bar from its start to its end (a
// CUE track's own range), holds still while paused and is hidden while
// nothing plays.
#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace tb {

class PlaybackEngine;

struct LauncherState {
    bool Visible = false;
    double Progress = 0.0;   // 0.0 .. 1.0
    bool operator==(const LauncherState&) const = default;
};

// What the launcher shows for the engine's state now.
LauncherState LauncherStateOf(const PlaybackEngine& engine);

class LauncherProgress : public QObject {
    Q_OBJECT
public:
    // The desktop entry the launcher knows the program by.
    static constexpr const char* kAppUri = "application://tunebrook.desktop";
    static constexpr const char* kObjectPath = "/org/tunebrook/Tunebrook/LauncherEntry";

    LauncherProgress(PlaybackEngine& engine, QObject* parent = nullptr);

    // Sends on `bus` from now on (nothing is sent without a connected bus).
    void Start(QDBusConnection bus = QDBusConnection::sessionBus());
    const LauncherState& Sent() const { return sent_; }

private:
    void Follow();

    PlaybackEngine& engine_;
    QDBusConnection bus_;
    LauncherState sent_;
    bool started_ = false;
};

}  // namespace tb
