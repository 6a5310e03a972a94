// SPDX-License-Identifier: GPL-3.0-or-later
#include "external/LauncherProgress.h"

#include "playback/PlaybackEngine.h"

#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>

namespace tb {

LauncherState LauncherStateOf(const PlaybackEngine& engine) {
    LauncherState s;
    if (!engine.TickRunning()) return s;
    s.Visible = true;
    // The taskbar value runs on the position bar's scale, which for a CUE
    // track starts at the track's first second: the bar fills from there.
    const int min = engine.PositionMin();
    const int max = engine.PositionMax();
    if (max > min) s.Progress = std::clamp(double(engine.TaskbarProgressValue() - min) / (max - min), 0.0, 1.0);
    return s;
}

LauncherProgress::LauncherProgress(PlaybackEngine& engine, QObject* parent)
    : QObject(parent), engine_(engine), bus_(QString()) {
    connect(&engine_, &PlaybackEngine::TimeChanged, this, &LauncherProgress::Follow);
    connect(&engine_, &PlaybackEngine::DisplayChanged, this, &LauncherProgress::Follow);
    connect(&engine_, &PlaybackEngine::TickEnabledChanged, this, &LauncherProgress::Follow);
}

void LauncherProgress::Start(QDBusConnection bus) {
    bus_ = bus;
    started_ = bus_.isConnected();
    sent_ = LauncherState{};
    Follow();
}

void LauncherProgress::Follow() {
    if (!started_) return;
    const LauncherState now = LauncherStateOf(engine_);
    if (now == sent_) return;
    // The value moves once a second (the position bar's step): one small
    // signal a second while a song plays.
    sent_ = now;
    QDBusMessage update = QDBusMessage::createSignal(QLatin1String(kObjectPath),
                                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    const QVariantMap props{{QStringLiteral("progress"), now.Progress},
                            {QStringLiteral("progress-visible"), now.Visible}};
    update << QLatin1String(kAppUri) << props;
    bus_.send(update);
}

}  // namespace tb

// Meta-object code beside the class (see src/CMakeLists.txt).
#include "moc_LauncherProgress.cpp"
