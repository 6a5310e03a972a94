// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/audio/AudioLoader.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>

namespace tbaudio {

namespace {

// Opens `soname` for good (nothing here is ever closed: the tables' calls
// stay valid for the rest of the run). On failure, `problem` says so.
void* OpenLibrary(const char* soname, const QString& name, QString* problem) {
    void* h = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = ::dlerror();
        *problem = QStringLiteral("%1 cannot be loaded (%2)").arg(name, QString::fromLocal8Bit(why ? why : soname));
    }
    return h;
}

// Looks up `call` in `h`; false (with the problem) when it is not there.
template <typename F>
bool Resolve(void* h, const char* call, const QString& name, F* into, QString* problem) {
    *into = reinterpret_cast<F>(::dlsym(h, call));
    if (!*into && problem->isEmpty()) *problem = QStringLiteral("%1 lacks %2").arg(name, QLatin1String(call));
    return *into != nullptr;
}

// One library's table of calls: set once all of them are found, else null
// with the problem.
template <typename Calls>
struct Library {
    Calls calls;
    const Calls* table = nullptr;
    QString problem;
};

// Opens a library on first use, once for the run: `open` fills the calls
// (and the problem) and says whether all were found.
template <typename Calls, typename Open>
const Library<Calls>& OpenOnce(Open open) {
    static Library<Calls> state;
    static std::once_flag once;
    std::call_once(once, [&] {
        if (open(state)) state.table = &state.calls;
    });
    return state;
}

std::atomic<bool> g_quiet{false};
std::atomic<const FfmpegCalls*> g_ffmpegOpen{nullptr};

const Library<FfmpegCalls>& FfmpegLoaded() {
    return OpenOnce<FfmpegCalls>([](Library<FfmpegCalls>& state) {
        struct Lib {
            const char* name;
            const char* versionCall;
            unsigned major;
        };
        // In the order they depend on each other; as the calls number them.
        const Lib libs[] = {
            {"libavformat", "avformat_version", LIBAVFORMAT_VERSION_MAJOR},
            {"libavcodec", "avcodec_version", LIBAVCODEC_VERSION_MAJOR},
            {"libswresample", "swresample_version", LIBSWRESAMPLE_VERSION_MAJOR},
            {"libavutil", "avutil_version", LIBAVUTIL_VERSION_MAJOR},
        };
        void* handles[4] = {};
        for (int i = 3; i >= 0; --i) {
            const Lib& l = libs[i];
            const QString name = QStringLiteral("%1 %2").arg(QLatin1String(l.name)).arg(l.major);
            const QByteArray soname = QByteArray(l.name) + ".so." + QByteArray::number(l.major);
            handles[i] = OpenLibrary(soname.constData(), name, &state.problem);
            if (!handles[i]) return false;
            unsigned (*version)() = nullptr;
            if (!Resolve(handles[i], l.versionCall, name, &version, &state.problem)) return false;
            if (const unsigned loaded = version() >> 16; loaded != l.major) {
                state.problem = QStringLiteral("%1 %2 is loaded, the program needs %1 %3")
                                    .arg(QLatin1String(l.name)).arg(loaded).arg(l.major);
                return false;
            }
        }
        bool ok = true;
        FfmpegCalls& c = state.calls;
#define TB_FFMPEG_RESOLVE(lib, call)                                                                       \
    ok = Resolve(handles[lib], #call, QStringLiteral("%1 %2").arg(QLatin1String(libs[lib].name)).arg(libs[lib].major), \
                 &c.call, &state.problem) && ok;
        TB_FFMPEG_CALLS(TB_FFMPEG_RESOLVE)
#undef TB_FFMPEG_RESOLVE
        if (!ok) return false;
        g_ffmpegOpen = &c;
        if (g_quiet) c.av_log_set_level(AV_LOG_QUIET);
        return true;
    });
}

const Library<SdlCalls>& SdlLoaded() {
    return OpenOnce<SdlCalls>([](Library<SdlCalls>& state) {
        // SDL 2's library carries the 2.0 of its first release in its name.
        const QString name = QStringLiteral("libSDL2 %1").arg(SDL_MAJOR_VERSION);
        const QByteArray soname = "libSDL2-" + QByteArray::number(SDL_MAJOR_VERSION) + ".0.so.0";
        void* h = OpenLibrary(soname.constData(), name, &state.problem);
        if (!h) return false;
        bool ok = true;
#define TB_SDL_RESOLVE(call) ok = Resolve(h, #call, name, &state.calls.call, &state.problem) && ok;
        TB_SDL_CALLS(TB_SDL_RESOLVE)
#undef TB_SDL_RESOLVE
        state.calls.SDL_TLSCleanup = reinterpret_cast<decltype(state.calls.SDL_TLSCleanup)>(::dlsym(h, "SDL_TLSCleanup"));
        return ok;
    });
}

const Library<FftwCalls>& FftwLoaded() {
    return OpenOnce<FftwCalls>([](Library<FftwCalls>& state) {
        // FFTW 3's single-precision library; its headers carry no version.
        const QString name = QStringLiteral("libfftw3f 3");
        void* h = OpenLibrary("libfftw3f.so.3", name, &state.problem);
        if (!h) return false;
        bool ok = true;
#define TB_FFTW_RESOLVE(call) ok = Resolve(h, #call, name, &state.calls.call, &state.problem) && ok;
        TB_FFTW_CALLS(TB_FFTW_RESOLVE)
#undef TB_FFTW_RESOLVE
        return ok;
    });
}

}  // namespace

const FfmpegCalls* Ffmpeg() { return FfmpegLoaded().table; }
const SdlCalls* Sdl() { return SdlLoaded().table; }
const FftwCalls* Fftw() { return FftwLoaded().table; }

QString FfmpegProblem() { return FfmpegLoaded().problem; }
QString SdlProblem() { return SdlLoaded().problem; }
QString FftwProblem() { return FftwLoaded().problem; }

void EndSdlThread() {
    if (const SdlCalls* sdl = SdlLoaded().table; sdl && sdl->SDL_TLSCleanup) sdl->SDL_TLSCleanup();
}

void QuietFfmpegLog() {
    g_quiet = true;
    // Open already: quiet now; opening later quiets it itself.
    if (const FfmpegCalls* av = g_ffmpegOpen.load()) av->av_log_set_level(AV_LOG_QUIET);
}

}  // namespace tbaudio
