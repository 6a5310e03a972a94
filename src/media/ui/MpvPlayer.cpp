// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/MpvPlayer.h"

#include "media/ClipProbe.h"
#include "media/ui/SharedOpenGL.h"

#include <QByteArray>
#include <QFileInfo>
#include <QLibrary>
#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <clocale>
#include <mpv/client.h>
#include <mpv/render_gl.h>
#include <vector>

namespace tb {

namespace {

// libmpv is opened when the first video is played, not at start: it brings
// in some seventy libraries the program does not otherwise need, which would
// be loaded and linked before its window could appear.
//
// The calls this file makes, each X(name) standing for mpv_<name>.
#define TB_MPV_CALLS(X)                                                                    \
    X(create) X(initialize) X(terminate_destroy) X(set_option_string) X(set_wakeup_callback) \
    X(observe_property) X(command_async) X(set_property_async) X(wait_event) X(error_string) \
    X(render_context_create) X(render_context_set_update_callback) X(render_context_render) \
    X(render_context_free)

struct MpvLibrary {
#define TB_MPV_MEMBER(name) decltype(&::mpv_##name) name = nullptr;
    TB_MPV_CALLS(TB_MPV_MEMBER)
#undef TB_MPV_MEMBER
};

// The library's calls; all null when it cannot be opened or lacks one.
const MpvLibrary& Mpv() {
    static const MpvLibrary library = [] {
        MpvLibrary m;
        QLibrary so(QStringLiteral("mpv"), MPV_CLIENT_API_VERSION >> 16);
        if (!so.load()) {
            qWarning("mpv: %s", qPrintable(so.errorString()));
            return m;
        }
        bool ok = true;
#define TB_MPV_RESOLVE(name)                                               \
    m.name = reinterpret_cast<decltype(m.name)>(so.resolve("mpv_" #name)); \
    ok = ok && m.name;
        TB_MPV_CALLS(TB_MPV_RESOLVE)
#undef TB_MPV_RESOLVE
        if (!ok) {
            qWarning("mpv: the library lacks calls this program uses");
            return MpvLibrary{};
        }
        return m;   // the library stays loaded for the rest of the run
    }();
    return library;
}
#undef TB_MPV_CALLS

enum : uint64_t { kTimePos = 1, kDuration, kDropped };



void WakeUp(void* player) {
    // On one of mpv's threads: read the events on the user-interface thread.
    QMetaObject::invokeMethod(static_cast<QObject*>(player), "Drain", Qt::QueuedConnection);
}

void* ProcAddress(void*, const char* name) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(QByteArray(name))) : nullptr;
}

void Redraw(void* view) { QMetaObject::invokeMethod(static_cast<QWidget*>(view), "update", Qt::QueuedConnection); }

}  // namespace

// ---- MpvPlayer ------------------------------------------------------------------------

MpvPlayer::MpvPlayer(QObject* parent, const QString& audioOutput)
    : VideoPlayer(parent), audioOutput_(audioOutput) {}

MpvPlayer::~MpvPlayer() {
    if (!mpv_) return;
    emit Closing();
    Mpv().set_wakeup_callback(mpv_, nullptr, nullptr);
    Mpv().terminate_destroy(mpv_);
}

mpv_handle* MpvPlayer::Handle() {
    if (mpv_ || failedToStart_) return mpv_;
    // mpv reads numbers with the C library; a decimal comma would break it.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* h = Mpv().create ? Mpv().create() : nullptr;
    if (!h) {
        failedToStart_ = true;
        return nullptr;
    }
    const QByteArray ao = audioOutput_.toUtf8();
    const std::pair<const char*, const char*> options[] = {
        {"config", "no"},        {"terminal", "no"},           {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"}, {"osc", "no"},            {"load-scripts", "no"},
        {"vo", "libmpv"},        {"hwdec", "no"},
        {"keep-open", "no"},     {"idle", "yes"},              {"audio-display", "no"},
        {"video-timing-offset", "0"},
    };
    for (const auto& [name, value] : options) Mpv().set_option_string(h, name, value);
    if (!ao.isEmpty()) Mpv().set_option_string(h, "ao", ao.constData());
    // A clip is a local media file and nothing else: no playlist, EDL, CUE or
    // archive (mpv's own demuxers are not used), no file it refers to, no
    // protocol but the file it is, and only FFmpeg's formats of real clips
    // (no HLS, DASH or concat lists). Without these rules nothing plays.
    const QByteArray lavf = QByteArray("protocol_whitelist=file,format_whitelist=[") + kClipFormats + ']';
    const std::pair<const char*, const char*> clipOnly[] = {
        {"demuxer", "lavf"},
        {"access-references", "no"},
        {"load-unsafe-playlists", "no"},
        {"ytdl", "no"},
        {"demuxer-lavf-o", lavf.constData()},
    };
    bool safe = true;
    for (const auto& [name, value] : clipOnly) {
        if (const int error = Mpv().set_option_string(h, name, value); error < 0) {
            qWarning("mpv: option %s: %s", name, Mpv().error_string(error));
            safe = false;
        }
    }
    if (!safe || Mpv().initialize(h) < 0) {
        Mpv().terminate_destroy(h);
        failedToStart_ = true;
        return nullptr;
    }
    mpv_ = h;
    Mpv().observe_property(mpv_, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    Mpv().observe_property(mpv_, kDuration, "duration", MPV_FORMAT_DOUBLE);
    Mpv().observe_property(mpv_, kDropped, "frame-drop-count", MPV_FORMAT_INT64);
    Mpv().set_wakeup_callback(mpv_, WakeUp, this);
    SetVolume(volume_);
    emit HandleCreated();
    return mpv_;
}

void MpvPlayer::Command(std::initializer_list<const char*> args) {
    if (!Handle()) return;
    std::vector<const char*> list(args);
    list.push_back(nullptr);
    Mpv().command_async(mpv_, 0, list.data());
}

void MpvPlayer::Load(const QString& path) {
    if (!Handle()) {
        // Without libmpv nothing can play: the clip is reported as unplayable.
        QMetaObject::invokeMethod(this, &VideoPlayer::Failed, Qt::QueuedConnection);
        return;
    }
    ++pendingStarts_;
    current_ = false;
    position_ = 0;
    duration_ = 0;
    int no = 0;
    Mpv().set_property_async(mpv_, 0, "pause", MPV_FORMAT_FLAG, &no);
    // An absolute path: mpv never reads it as a URL ("http://...") or a
    // special name ("-" for the standard input).
    const QByteArray file = QFileInfo(path).absoluteFilePath().toUtf8();
    Command({"loadfile", file.constData(), "replace"});
}

void MpvPlayer::Play() {
    if (!mpv_) return;
    int no = 0;
    Mpv().set_property_async(mpv_, 0, "pause", MPV_FORMAT_FLAG, &no);
}

void MpvPlayer::Pause() {
    if (!mpv_) return;
    int yes = 1;
    Mpv().set_property_async(mpv_, 0, "pause", MPV_FORMAT_FLAG, &yes);
}

void MpvPlayer::Stop() {
    current_ = false;
    position_ = 0;
    duration_ = 0;
    if (mpv_) Command({"stop"});
}

void MpvPlayer::SetVolume(int volume) {
    volume_ = qBound(0, volume, 10000);
    if (!mpv_) return;
    double percent = volume_ / 100.0;  // 0..10000 onto mpv's 0..100, linearly
    Mpv().set_property_async(mpv_, 0, "volume", MPV_FORMAT_DOUBLE, &percent);
}

void MpvPlayer::Seek(qint64 ms) {
    if (!mpv_ || !current_) return;
    const QByteArray seconds = QByteArray::number(ms / 1000.0, 'f', 3);
    Command({"seek", seconds.constData(), "absolute"});
}

void MpvPlayer::Drain() {
    if (!mpv_) return;
    for (;;) {
        mpv_event* e = Mpv().wait_event(mpv_, 0);
        if (e->event_id == MPV_EVENT_NONE) break;
        switch (e->event_id) {
        case MPV_EVENT_START_FILE:
            if (pendingStarts_ > 0) --pendingStarts_;
            current_ = pendingStarts_ == 0;
            loaded_ = false;
            break;
        case MPV_EVENT_FILE_LOADED: loaded_ = current_; break;
        case MPV_EVENT_IDLE: emit Idle(); break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<mpv_event_end_file*>(e->data);
            // Only the end of the newest clip counts; a replaced or stopped
            // clip ends with reason "stop" and says nothing.
            if (!current_ || pendingStarts_ > 0) break;
            current_ = false;
            // A clip that opened and then ends with an error (a cut-off file,
            // a sound device that gave up) has played as far as it could.
            if (end->reason == MPV_END_FILE_REASON_EOF || (end->reason == MPV_END_FILE_REASON_ERROR && loaded_))
                emit Ended();
            else if (end->reason == MPV_END_FILE_REASON_ERROR)
                emit Failed();
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* p = static_cast<mpv_event_property*>(e->data);
            if (e->reply_userdata == kDropped) {
                if (p->format == MPV_FORMAT_INT64) dropped_ = *static_cast<int64_t*>(p->data);
                break;
            }
            const qint64 ms = p->format == MPV_FORMAT_DOUBLE ? qint64(*static_cast<double*>(p->data) * 1000.0) : 0;
            if (!current_) break;
            if (e->reply_userdata == kTimePos) position_ = ms;
            if (e->reply_userdata == kDuration) duration_ = ms;
            break;
        }
        default: break;
        }
    }
}

// ---- MpvView -----------------------------------------------------------------------------

MpvView::MpvView(MpvPlayer& player, QWidget* parent) : QOpenGLWidget(parent), player_(&player) {
    EnsureSharedOpenGL();   // before the widget makes its own context
    setFocusPolicy(Qt::StrongFocus);
    connect(&player, &MpvPlayer::HandleCreated, this, [this] {
        if (!isValid()) return;  // made with the widget's context in initializeGL
        makeCurrent();
        CreateRenderContext();
        doneCurrent();
    });
    connect(&player, &MpvPlayer::Idle, this, qOverload<>(&QWidget::update));
    connect(&player, &MpvPlayer::Closing, this, [this] {
        makeCurrent();
        FreeRenderContext();
        doneCurrent();
        player_ = nullptr;
    });
}

MpvView::~MpvView() {
    if (context()) disconnect(context(), nullptr, this, nullptr);
    if (!render_) return;
    makeCurrent();
    FreeRenderContext();
    doneCurrent();
}

void MpvView::initializeGL() {
    // A context that goes away (the window is re-made) takes mpv's renderer
    // with it; the next one gets a new renderer.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        FreeRenderContext();
        doneCurrent();
    }, Qt::DirectConnection);
    CreateRenderContext();
}

void MpvView::CreateRenderContext() {
    // The player makes its mpv instance at the first clip, not before.
    if (render_ || !player_ || !player_->Started()) return;
    mpv_handle* mpv = player_->Handle();
    mpv_opengl_init_params gl{ProcAddress, nullptr};
    int advanced = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (const int error = Mpv().render_context_create(&render_, mpv, params); error < 0) {
        qWarning("mpv: no renderer: %s", Mpv().error_string(error));
        render_ = nullptr;
        return;
    }
    Mpv().render_context_set_update_callback(render_, Redraw, this);
}

void MpvView::FreeRenderContext() {
    if (!render_) return;
    Mpv().render_context_set_update_callback(render_, nullptr, nullptr);
    Mpv().render_context_free(render_);
    render_ = nullptr;
}

void MpvView::paintGL() {
    // No clip: the window is black, not the last picture.
    if (!render_ || !player_ || !player_->HasClip()) {
        QOpenGLContext::currentContext()->functions()->glClearColor(0, 0, 0, 1);
        QOpenGLContext::currentContext()->functions()->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    mpv_opengl_fbo fbo{static_cast<int>(defaultFramebufferObject()), static_cast<int>(width() * ratio),
                       static_cast<int>(height() * ratio), 0};
    int flip = 1;
    int block = 0;  // never wait for a frame's display time on this thread
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flip},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    Mpv().render_context_render(render_, params);
}

}  // namespace tb
