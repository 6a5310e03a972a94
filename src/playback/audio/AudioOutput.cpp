// SPDX-License-Identifier: GPL-3.0-or-later
// The two outputs: the sound card through SDL2, whose callback runs the
// mixer on SDL's audio thread, and the WAV file output, rendered by the
// caller as fast as the machine allows.
#include "playback/audio/AudioEngine.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace AudioLibrary {

using namespace internal;

namespace {

void SDLCALL DeviceCallback(void*, Uint8* stream, int len) {
    const int frames = len / int(sizeof(float) * 2);
    MixAll(reinterpret_cast<float*>(stream), frames, E().deviceLatency);
    E().kick();
}

// ---- WAV file -----------------------------------------------------------------

void Put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16); p[3] = uint8_t(v >> 24);
}
void Put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }

// Notes the first failed write of the file output.
void WriteFailed(int error) {
    int none = 0;
    E().fileError.compare_exchange_strong(none, error ? error : EIO);
}

// The WAV file opened for writing (created or emptied), or null with the
// reason in `error`. The open does not block (a FIFO without a reader would
// wait for one for ever) and only a regular file is kept, or a character
// device such as /dev/null that takes the sound away: the header is written
// again at the end, which needs a target that can seek.
std::FILE* OpenWavFile(const QString& path, int* error) {
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        *error = errno;   // ENXIO: a FIFO without a reader
        return nullptr;
    }
    struct stat st {};
    int err = 0;
    if (::fstat(fd, &st) != 0) err = errno;
    else if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode))
        err = S_ISDIR(st.st_mode) ? EISDIR : S_ISFIFO(st.st_mode) ? ESPIPE : ENODEV;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
             (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0))
        err = errno;
    std::FILE* f = err ? nullptr : ::fdopen(fd, "wb");
    if (!f) {
        if (!err) err = errno;
        ::close(fd);
        *error = err;
    }
    return f;
}

void WriteWavHeader(FileOut& f, int rate) {
    if (!f.f) return;
    uint8_t h[44];
    const int bytes = f.bits / 8;
    const uint64_t data = uint64_t(f.frames) * 2 * bytes;
    const uint32_t data32 = data > 0xFFFFFFF0ull ? 0xFFFFFFF0u : uint32_t(data);
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + data32);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, f.bits == 32 ? 3 : 1);
    Put16(h + 22, 2);
    Put32(h + 24, uint32_t(rate));
    Put32(h + 28, uint32_t(rate * 2 * bytes));
    Put16(h + 32, uint16_t(2 * bytes));
    Put16(h + 34, uint16_t(f.bits));
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, data32);
    std::fseek(f.f, 0, SEEK_SET);
    if (std::fwrite(h, 1, sizeof h, f.f) != sizeof h) WriteFailed(errno);
    std::fseek(f.f, 0, SEEK_END);
    if (std::fflush(f.f) != 0) WriteFailed(errno);
}

}  // namespace

// ---- Output -------------------------------------------------------------------

namespace {

// The sound card's device in SDL's audio driver, started paused; 0 when it
// cannot be opened.
SDL_AudioDeviceID OpenCard(const tbaudio::SdlCalls& sdl, int freq, SDL_AudioSpec* have) {
    SDL_AudioSpec want{};
    want.freq = freq;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = DeviceCallback;
    return sdl.SDL_OpenAudioDevice(nullptr, 0, &want, have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
}

// Opens the sound card; the output lock is held.
bool OpenDevice(Engine& e, int freq) {
    const tbaudio::SdlCalls* sdl = tbaudio::Sdl();
    if (!sdl) return false;
    SDL_AudioSpec have{};
    auto open = [&]() -> SDL_AudioDeviceID { return OpenCard(*sdl, freq, &have); };
    e.dummy = false;
    e.audioInitDirect = false;
    SDL_AudioDeviceID id = 0;
    if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        id = open();
        if (id == 0) sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (id == 0) {
        // No sound device: SDL's dummy driver keeps the clock running.
        if (sdl->SDL_AudioInit("dummy") != 0) return false;
        e.audioInitDirect = true;
        id = open();
        if (id == 0) {
            sdl->SDL_AudioQuit();
            e.audioInitDirect = false;
            return false;
        }
    }
    const char* driver = sdl->SDL_GetCurrentAudioDriver();
    e.dummy = driver && std::strcmp(driver, "dummy") == 0;
    e.device = id;
    e.deviceResting = false;
    e.devicePaused = false;
    e.outRate = have.freq;
    e.deviceLatency = have.samples;
    e.tap.Reset();
    e.out = Engine::Out::Device;
    StartFeeder();
    sdl->SDL_PauseAudioDevice(id, 0);
    return true;
}

// The output lock is held.
void OpenAwaitedLocked(Engine& e) {
    if (!e.outLater) return;
    e.outLater = false;
    OpenDevice(e, e.laterFreq);
}

}  // namespace

namespace internal {

void OpenAwaitedOutput() {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.outMutex);
    OpenAwaitedLocked(e);
}

// Both only try the output lock: Free holds it while it waits for the
// feeder, and the feeder tries again on its next round.
void RestDevice() {
    Engine& e = E();
    std::unique_lock<std::mutex> lock(e.outMutex, std::try_to_lock);
    if (!lock.owns_lock()) return;
    if (e.out != Engine::Out::Device || e.device == 0) return;
    for (auto& s : e.playingStreams())
        if (s->state == State::Playing) return;   // started meanwhile
    tbaudio::Sdl()->SDL_CloseAudioDevice(e.device);   // waits for the callback to return
    e.device = 0;
    e.deviceResting = true;
}

void WakeDevice() {
    Engine& e = E();
    std::unique_lock<std::mutex> lock(e.outMutex, std::try_to_lock);
    if (!lock.owns_lock()) return;
    if (e.out != Engine::Out::Device || !e.deviceResting) return;
    const tbaudio::SdlCalls* sdl = tbaudio::Sdl();
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id = OpenCard(*sdl, e.outRate, &have);
    if (id == 0) return;   // tried again while the stream waits
    e.device = id;
    e.deviceResting = false;
    e.outRate = have.freq;
    e.deviceLatency = have.samples;
    if (!e.devicePaused) sdl->SDL_PauseAudioDevice(id, 0);
}

}  // namespace internal

bool Init(int device, int freq, quint32 /*flags*/) {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.outMutex);
    if (e.out != Engine::Out::None || e.outLater) return false;
    if (device != -1 && device != 1) return false;
    if (freq < 8000 || freq > 192000) freq = 44100;
    return OpenDevice(e, freq);
}

bool InitLater(int device, int freq, quint32 /*flags*/) {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.outMutex);
    if (e.out != Engine::Out::None || e.outLater) return false;
    if (device != -1 && device != 1) return false;
    e.outLater = true;
    e.laterFreq = freq < 8000 || freq > 192000 ? 44100 : freq;
    return true;
}

void WarmUp(std::function<void(const QString&)> done) {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.warmMutex);
    if (e.warmer.joinable()) return;   // under way, or done: Free ends it
    e.warmer = std::thread([done = std::move(done)] {
        const QString problem = LoadLibraries();
        if (problem.isEmpty()) OpenAwaitedOutput();
        tbaudio::EndSdlThread();   // SDL's error text of this thread, say
        if (done) done(problem);
    });
}

bool InitFile(const QString& wavPath, int freq, int bits) {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.outMutex);
    if (e.out != Engine::Out::None || e.outLater) return false;
    if (freq < 8000 || freq > 192000 || (bits != 16 && bits != 32)) return false;
    e.file = FileOut{};
    e.file.bits = bits;
    e.fileError = 0;
    if (!wavPath.isEmpty()) {
        int error = 0;
        e.file.f = OpenWavFile(wavPath, &error);
        if (!e.file.f) {
            e.fileError = error ? error : EIO;
            return false;
        }
        WriteWavHeader(e.file, freq);
    }
    e.outRate = freq;
    e.deviceLatency = 0;
    e.dummy = false;
    e.tap.Reset();
    e.out = Engine::Out::File;
    return true;
}

qint64 Render(qint64 frames) {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.outMutex);
    if (e.out != Engine::Out::File || frames <= 0) return 0;
    // Long blocks: each stream's effects and resampler then work on long
    // stretches (what the sound card takes is set by the card).
    constexpr int kBlock = 4096;
    std::vector<float>& mix = e.fileMix;
    std::vector<int16_t>& pcm = e.filePcm;
    mix.resize(size_t(kBlock) * 2);
    qint64 done = 0;
    while (done < frames) {
        const int n = int(std::min<qint64>(kBlock, frames - done));
        // Decode what this block needs, on this thread.
        for (auto& s : e.playingStreams()) {
            if (s->state != State::Playing && !e.prepared.Waiting(s->handle)) continue;
            const size_t need = size_t(int64_t(n) * s->info.rate / e.outRate + 64);
            for (;;) {
                {
                    std::lock_guard<std::mutex> rl(s->ringMutex);
                    if ((s->ringCount >= need && !s->seekPending) || (s->ringEnded && !s->seekPending)) break;
                }
                if (!FeedOnce(*s)) break;
            }
        }
        MixAll(mix.data(), n, 0);
        if (e.file.f) {
            if (e.file.bits == 32) {
                if (std::fwrite(mix.data(), sizeof(float), size_t(n) * 2, e.file.f) != size_t(n) * 2)
                    WriteFailed(errno);
            } else {
                pcm.resize(size_t(n) * 2);
                for (int i = 0; i < n * 2; ++i)
                    pcm[size_t(i)] = int16_t(std::lrint(std::clamp(mix[size_t(i)], -1.0f, 32767.0f / 32768.0f) * 32768.0f));
                if (std::fwrite(pcm.data(), sizeof(int16_t), pcm.size(), e.file.f) != pcm.size())
                    WriteFailed(errno);
            }
        }
        e.file.frames += n;
        done += n;
    }
    WriteWavHeader(e.file, e.outRate);
    return done;
}

qint64 RenderUntilIdle(double maxSeconds, qint64 stepFrames) {
    Engine& e = E();
    if (stepFrames <= 0) stepFrames = 4410;
    const qint64 limit = qint64(std::max(0.0, maxSeconds) * std::max(e.outRate.load(), 1));
    qint64 done = 0;
    auto anyPlaying = [&] {
        for (auto& s : e.playingStreams())
            if (s->state == State::Playing) return true;
        return false;
    };
    while (done < limit && anyPlaying()) {
        const qint64 r = Render(std::min(stepFrames, limit - done));
        if (r <= 0) break;
        done += r;
    }
    return done;
}

bool Start() {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.outMutex);
    if (e.out == Engine::Out::Device) {
        e.devicePaused = false;
        if (e.device) tbaudio::Sdl()->SDL_PauseAudioDevice(e.device, 0);
    }
    return e.out != Engine::Out::None || e.outLater;   // an awaited device starts as it opens
}

bool Pause() {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.outMutex);
    OpenAwaitedLocked(e);
    if (e.out == Engine::Out::Device) {
        e.devicePaused = true;
        if (e.device) tbaudio::Sdl()->SDL_PauseAudioDevice(e.device, 1);
    }
    return e.out != Engine::Out::None;
}

int FileOutputError() { return E().fileError; }

bool Free() {
    Engine& e = E();
    std::thread warmer;
    {
        std::lock_guard<std::mutex> lock(e.warmMutex);
        warmer = std::move(e.warmer);
    }
    if (warmer.joinable()) warmer.join();
    std::lock_guard<std::mutex> lock(e.outMutex);
    const bool awaited = std::exchange(e.outLater, false);
    if (e.out == Engine::Out::Device) {
        const tbaudio::SdlCalls* sdl = tbaudio::Sdl();
        StopFeeder();   // first: it may be opening or closing the card
        if (e.device) sdl->SDL_CloseAudioDevice(e.device);   // waits for the callback to return
        e.device = 0;
        e.deviceResting = false;
        if (e.audioInitDirect) sdl->SDL_AudioQuit();
        else sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else if (e.out == Engine::Out::File && e.file.f) {
        WriteWavHeader(e.file, e.outRate);
        if (std::fclose(e.file.f) != 0) WriteFailed(errno);
    }
    e.file = FileOut{};
    const bool was = awaited || e.out.load() != Engine::Out::None;
    e.out = Engine::Out::None;
    e.outRate = 0;
    std::map<Handle, std::shared_ptr<Stream>> gone;
    {
        std::lock_guard<std::mutex> rl(e.regMutex);
        gone.swap(e.streams);
        e.fxOwner.clear();
    }
    for (auto& [h, s] : gone) e.prepared.Forget(h);
    return was;
}

int GetOutputData(float* stereo, int frames) {
    Engine& e = E();
    if (!stereo || frames <= 0 || e.out == Engine::Out::None) return 0;
    return e.tap.Read(stereo, frames);
}

bool SetConfig(int option, quint32 value) {
    if (option != CONFIG_BUFFER) return false;
    E().bufferMs = std::clamp<quint32>(value, 100, 5000);
    return true;
}

quint32 GetConfig(int option) { return option == CONFIG_BUFFER ? E().bufferMs.load() : 0; }

}  // namespace AudioLibrary
