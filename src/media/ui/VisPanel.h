#pragma once
// A black drawing panel of the Visualisation tab: an OpenGL widget that owns
// one projectM instance while it draws an effect.
//
// The instance is made in the panel's GL context once that exists (at the
// first frame after StartPreset) and is freed with the context, by
// StopPreset, or when the panel goes. Each frame hands projectM the sound
// heard since the previous frame, read from the audio output's tap without
// ever making the output wait, then draws. Frames follow the display: a
// precise timer at the screen's refresh rate asks for them, and the swap
// paces them where the driver waits for the vertical blank.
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
    // With the context current.
    bool CreateInstance();
    void FreeInstance();
    void FeedSound();

    std::unique_ptr<Instance> instance_;
    QMetaObject::Connection contextGone_;
    QString preset_;
    QTimer frameClock_;
    QElapsedTimer sinceFeed_;
    PcmSource pcm_;
    int rate_ = 0;   // 0: the output's rate
    std::vector<float> buffer_;
    qint64 frames_ = 0;
};

}  // namespace tb
