// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A VideoPlayer that only records what it was asked; End() and Fail() report
// as a real player would.
#include "media/VideoPlayer.h"

#include <QFileInfo>
#include <QStringList>

namespace tbtest {

class FakeVideoPlayer : public tb::VideoPlayer {
public:
    QStringList Loaded;  // titles, in order
    int Stops = 0, Pauses = 0, Plays = 0, VolumeSet = -1;
    qint64 Pos = 0, Dur = 0, Sought = -1;

    void Load(const QString& path) override { Loaded.append(QFileInfo(path).completeBaseName()); }
    void Play() override { ++Plays; }
    void Pause() override { ++Pauses; }
    void Stop() override { ++Stops; }
    void SetVolume(int v) override { VolumeSet = v; }
    qint64 Position() const override { return Pos; }
    qint64 Duration() const override { return Dur; }
    void Seek(qint64 ms) override { Sought = ms; }
    void End() { emit Ended(); }
    void Fail() { emit Failed(); }
};

}  // namespace tbtest
