// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The media playback service of the Video tab, as the clip list sees it.
//
// Every operation returns at once: a player does its work (opening a file on
// a slow disc, decoding, seeking) off the user-interface thread and reports
// back with the signals below, delivered on the thread the player lives on.
// Position and duration are the last values the player reported.
#include <QObject>
#include <QString>

namespace tb {

class VideoPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~VideoPlayer() override = default;

    // Opens `path` and plays it from the start (any clip before is dropped).
    virtual void Load(const QString& path) = 0;
    // Goes on after a pause.
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Drops the clip and frees its decoder.
    virtual void Stop() = 0;
    // Volume on a linear scale 0..10000.
    virtual void SetVolume(int volume) = 0;
    // Position and duration of the loaded clip in milliseconds (0 when none).
    virtual qint64 Position() const = 0;
    virtual qint64 Duration() const = 0;
    virtual void Seek(qint64 ms) = 0;

signals:
    // The clip has played to its end.
    void Ended();
    // The clip loaded by the last Load cannot be played.
    void Failed();
};

}  // namespace tb
