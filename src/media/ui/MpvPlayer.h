// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Video tab's player: libmpv, drawn through its render API into an OpenGL
// widget (works on X11 and Wayland alike).
//
// Nothing here waits for mpv: commands and property changes are queued with
// mpv's asynchronous calls, the values the tab reads (position, duration,
// dropped frames) are those mpv last reported, and mpv's wake-up and redraw
// calls, which come on mpv's own threads, are handed to the user-interface
// thread as queued calls.
#include "media/VideoPlayer.h"

#include <QOpenGLWidget>
#include <QPointer>

struct mpv_handle;
struct mpv_render_context;

namespace tb {

class MpvPlayer : public VideoPlayer {
    Q_OBJECT
public:
    // `audioOutput`: mpv's "ao" ("" for mpv's own choice; tests use "null").
    explicit MpvPlayer(QObject* parent = nullptr, const QString& audioOutput = QString());
    ~MpvPlayer() override;

    void Load(const QString& path) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void SetVolume(int volume) override;
    qint64 Position() const override { return position_; }
    qint64 Duration() const override { return duration_; }
    void Seek(qint64 ms) override;

    // Frames mpv dropped since the player was made ("frame-drop-count").
    qint64 DroppedFrames() const { return dropped_; }
    // The mpv instance, made at the first use (null when libmpv cannot start).
    mpv_handle* Handle();
    // The mpv instance has been made.
    bool Started() const { return mpv_ != nullptr; }
    // A clip is opening or open.
    bool HasClip() const { return current_ || pendingStarts_ > 0; }

signals:
    // The mpv instance has just been made: a view makes its render context
    // now, before the first clip is opened.
    void HandleCreated();
    // The instance is about to be destroyed: a view frees its render context.
    void Closing();
    // mpv has no clip any more (stopped, or the last one ended).
    void Idle();

private:
    Q_INVOKABLE void Drain();
    void Command(std::initializer_list<const char*> args);

    mpv_handle* mpv_ = nullptr;
    bool failedToStart_ = false;
    QString audioOutput_;
    int volume_ = 10000;
    // Clips asked for and not started yet; only the newest clip's end counts.
    int pendingStarts_ = 0;
    bool current_ = false;
    bool loaded_ = false;   // the newest clip has been opened
    qint64 position_ = 0;
    qint64 duration_ = 0;
    qint64 dropped_ = 0;
};

// The video window: mpv draws the picture of MpvPlayer into it.
class MpvView : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit MpvView(MpvPlayer& player, QWidget* parent = nullptr);
    ~MpvView() override;
    bool HasRenderContext() const { return render_ != nullptr; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void CreateRenderContext();
    void FreeRenderContext();

    QPointer<MpvPlayer> player_;
    mpv_render_context* render_ = nullptr;
};

}  // namespace tb
