// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/VisPanel.h"

#include "app/ProgramModule.h"
#include "media/ui/SharedOpenGL.h"
#include "media/ui/VisEngine.h"

#include "playback/AudioSystem.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>

#include <algorithm>
#include <atomic>

namespace tb {

namespace {

std::atomic<int> g_instances{0};

// projectM keeps 2048 frames of sound; more in one frame would only wrap.
constexpr int kMaxFeedFrames = 2048;
constexpr qint64 kMinGapMs = 4;

// projectM is opened with the first effect drawn, not at start: its module
// (beside the program, where an installation puts it, else where the build
// put it) links projectM and the libraries that come with it.
TbCreateVisEngine LoadEngine() {
    static const TbCreateVisEngine create = reinterpret_cast<TbCreateVisEngine>(
        ResolveProgramModule(QStringLiteral("tunebrook-vis.so"), QStringLiteral(TB_VIS_MODULE), "tb_create_vis_engine"));
    return create;
}

}  // namespace

// One projectM instance drawing the panel's preset.
class VisPanel::Instance {
public:
    explicit Instance(VisEngine* engine) : engine(engine) { ++g_instances; }
    ~Instance() { --g_instances; }
    const std::unique_ptr<VisEngine> engine;
};

int VisPanel::Instances() { return g_instances.load(); }

VisPanel::VisPanel(QWidget* parent) : QOpenGLWidget(parent) {
    EnsureSharedOpenGL();   // before the widget makes its own context
    setMinimumSize(8, 8);
    frameClock_.setTimerType(Qt::PreciseTimer);
    frameClock_.setSingleShot(true);
    connect(&frameClock_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    pcm_ = [](float* stereo, int frames) { return AudioSystem::HeardFrames(stereo, frames); };
}

VisPanel::~VisPanel() {
    // The context outlives this part of the panel: it must not call back.
    disconnect(contextGone_);
    FreeInstance();
}

void VisPanel::SetPcmSource(PcmSource source, int rate) {
    pcm_ = std::move(source);
    rate_ = rate;
}

void VisPanel::SetMusicPlaying(bool on) {
    if (musicPlaying_ == on) return;
    musicPlaying_ = on;
    if (!on) {
        // The last picture stays; projectM's clock starts again with the music.
        frameClock_.stop();
        return;
    }
    sinceFeed_.invalidate();   // no sound is owed for the quiet time
    if (!preset_.isEmpty()) update();
}

void VisPanel::StartPreset(const QString& path) {
    StopPreset();
    preset_ = path;
    // A frame per refresh of the screen the panel is on.
    const qreal hz = screen() ? screen()->refreshRate() : 60.0;
    frameMs_ = qMax(1, qRound(1000.0 / (hz > 1.0 ? hz : 60.0)));
    update();
}

void VisPanel::StopPreset() {
    preset_.clear();
    frameClock_.stop();
    FreeInstance();
    update();
}

void VisPanel::initializeGL() {
    // The instance lives in this context: it goes when the context goes (the
    // panel moved to another window, or closing).
    disconnect(contextGone_);
    contextGone_ = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &VisPanel::FreeInstance);
}

bool VisPanel::CreateInstance() {
    const TbCreateVisEngine create = LoadEngine();
    VisEngine* engine = create ? create(preset_.toUtf8().constData(), qMax(1, qRound(width() * devicePixelRatioF())),
                                        qMax(1, qRound(height() * devicePixelRatioF())))
                               : nullptr;
    if (!engine) return false;
    instance_ = std::make_unique<Instance>(engine);
    sinceFeed_.start();
    return !engine->Failed();
}

void VisPanel::FreeInstance() {
    // projectM frees its GL objects: in its own context.
    if (!instance_ || !context()) return;
    makeCurrent();
    instance_.reset();
    doneCurrent();
}

void VisPanel::resizeGL(int w, int h) {
    if (instance_)
        instance_->engine->Resize(qMax(1, qRound(w * devicePixelRatioF())), qMax(1, qRound(h * devicePixelRatioF())));
}

void VisPanel::FeedSound() {
    const int rate = rate_ > 0 ? rate_ : AudioSystem::OutputRate();
    const qint64 elapsedUs = sinceFeed_.isValid() ? sinceFeed_.nsecsElapsed() / 1000 : 0;
    sinceFeed_.start();
    const int wanted = static_cast<int>(std::clamp<qint64>(elapsedUs * (rate > 0 ? rate : 44100) / 1000000, 0,
                                                           kMaxFeedFrames));
    if (wanted == 0) return;
    buffer_.resize(static_cast<size_t>(wanted) * 2);
    int got = pcm_ ? pcm_(buffer_.data(), wanted) : 0;
    if (got <= 0) {
        // Nothing heard: projectM sees silence.
        std::fill(buffer_.begin(), buffer_.end(), 0.0f);
        got = wanted;
    }
    instance_->engine->AddSound(buffer_.data(), qMin(got, wanted));
}

void VisPanel::paintGL() {
    QOpenGLFunctions* gl = context()->functions();
    if (!preset_.isEmpty() && !instance_ && !CreateInstance()) {
        instance_.reset();  // the context is current already
        preset_.clear();
        frameClock_.stop();
        QMetaObject::invokeMethod(this, &VisPanel::PresetFailed, Qt::QueuedConnection);
    }
    if (!instance_) {
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    QElapsedTimer took;
    took.start();
    FeedSound();
    instance_->engine->RenderFrame();
    ++frames_;
    // The next frame is asked for after this one, never less than a few
    // milliseconds later: a frame slower than the refresh (software OpenGL,
    // full screen) still leaves the event loop room for keys and clicks.
    // While no music plays, this was the last frame until it does.
    if (musicPlaying_) frameClock_.start(qMax<qint64>(kMinGapMs, frameMs_ - took.elapsed()));
}

void VisPanel::mouseDoubleClickEvent(QMouseEvent*) { emit DoubleClicked(); }

void VisPanel::contextMenuEvent(QContextMenuEvent* e) { emit MenuRequested(e->globalPos()); }

// ---- VisSlot ----------------------------------------------------------------------------------

VisSlot::VisSlot(QWidget* parent) : QWidget(parent) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
}

void VisSlot::StartPreset(const QString& path) {
    if (!panel_) {
        panel_ = new VisPanel(this);
        panel_->setGeometry(rect());
        panel_->show();
        connect(panel_, &VisPanel::PresetFailed, this, &VisSlot::PresetFailed);
        connect(panel_, &VisPanel::DoubleClicked, this, &VisSlot::DoubleClicked);
        connect(panel_, &VisPanel::MenuRequested, this, &VisSlot::MenuRequested);
        panel_->SetMusicPlaying(musicPlaying_);
    }
    panel_->StartPreset(path);
}

void VisSlot::SetMusicPlaying(bool on) {
    musicPlaying_ = on;
    if (panel_) panel_->SetMusicPlaying(on);
}

void VisSlot::StopPreset() {
    if (panel_) panel_->StopPreset();
}

void VisSlot::resizeEvent(QResizeEvent*) {
    if (panel_) panel_->setGeometry(rect());
}

void VisSlot::mouseDoubleClickEvent(QMouseEvent*) { emit DoubleClicked(); }

void VisSlot::contextMenuEvent(QContextMenuEvent* e) { emit MenuRequested(e->globalPos()); }

}  // namespace tb
