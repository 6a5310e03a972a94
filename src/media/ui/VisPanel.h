// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A black drawing panel of the Visualisation tab: an OpenGL widget that owns
// one projectM instance while it draws an effect (projectM itself is opened
// with the first effect drawn, see VisEngine.h).
//
// The instance is made in the panel's GL context once that exists (at the
// first frame after StartPreset) and is freed with the context, by
// StopPreset, or when the panel goes. Each frame hands projectM the sound
// heard since the previous frame, read from the audio output's tap without
// ever making the output wait, then draws. Frames follow the display: after
// each frame a precise timer asks for the next one a refresh period of the
// panel's screen after the last began, and the swap paces them where the
// driver waits for the vertical blank. While no music plays the frames stop:
// the panel keeps its last picture and costs nothing until music plays again.
#include "media/Visualisation.h"

#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace tb {

class VisPanel : public QOpenGLWidget, public VisRenderer {
    Q_OBJECT
public:
    // Where the sound comes from: writes the last `frames` stereo frames heard
    // (interleaved, oldest first) and returns how many it wrote.
    using PcmSource = std::function<int(float* stereo, int frames)>;

    explicit VisPanel(QWidget* parent = nullptr);
    ~VisPanel() override;

    void StartPreset(const QString& path) override;
    void StopPreset() override;

    // The preset the panel draws ("" when stopped).
    const QString& Preset() const { return preset_; }
    bool HasInstance() const { return instance_ != nullptr; }
    // Frames drawn since the panel was made.
    qint64 FramesDrawn() const { return frames_; }
    // projectM instances alive in the program.
    static int Instances();
    // Tests feed their own sound; `rate` in Hz.
    void SetPcmSource(PcmSource source, int rate);
    // Whether music plays (it does until told otherwise). While none plays
    // no frame is asked for; a repaint the window needs draws one frame.
    void SetMusicPlaying(bool on);
    bool MusicPlaying() const { return musicPlaying_; }
    // The next frame is due (false while nothing plays or nothing is drawn).
    bool FramesRunning() const { return frameClock_.isActive(); }

signals:
    // The preset could not be loaded (delivered after the frame that tried).
    void PresetFailed();
    void DoubleClicked();
    void MenuRequested(const QPoint& globalPos);

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    class Instance;
    // With the context current (in paintGL).
    bool CreateInstance();
    // Makes the context current for projectM's clean-up.
    void FreeInstance();
    void FeedSound();

    std::unique_ptr<Instance> instance_;
    QMetaObject::Connection contextGone_;
    QString preset_;
    QTimer frameClock_;
    QElapsedTimer sinceFeed_;
    PcmSource pcm_;
    int rate_ = 0;   // 0: the output's rate
    int frameMs_ = 16;
    std::vector<float> buffer_;
    qint64 frames_ = 0;
    bool musicPlaying_ = true;
};

// The black place of a panel in the tab or the full-screen window. The OpenGL
// panel is made at the first start, so a window that never draws a
// visualisation has no OpenGL widget (and none on platforms without OpenGL).
class VisSlot : public QWidget, public VisRenderer {
    Q_OBJECT
public:
    explicit VisSlot(QWidget* parent = nullptr);

    void StartPreset(const QString& path) override;
    void StopPreset() override;
    // The OpenGL panel (null before the first start).
    VisPanel* Panel() const { return panel_; }
    // Handed to the panel, now or when it is made.
    void SetMusicPlaying(bool on);
    bool MusicPlaying() const { return musicPlaying_; }

signals:
    void PresetFailed();
    void DoubleClicked();
    void MenuRequested(const QPoint& globalPos);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    VisPanel* panel_ = nullptr;
    bool musicPlaying_ = true;
};

}  // namespace tb
