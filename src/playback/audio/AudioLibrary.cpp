// SPDX-License-Identifier: GPL-3.0-or-later
// The audio library's handle table: streams and effects behind integer
// handles, and the operations on them. Decoding ahead runs on the feeder
// (AudioFeeder.cpp), sound is made by the outputs (AudioOutput.cpp) through
// the mixer (AudioMixer.cpp).
#include "playback/audio/AudioLibrary.h"

#include "playback/audio/AudioEngine.h"
#include "playback/audio/AudioTags.h"

#include <algorithm>
#include <cmath>

namespace AudioLibrary {

namespace internal {

// A function-local static is initialised once even when several threads call first, so every
// caller shares the same Engine.
Engine& E() {
    static Engine* engine = new Engine;   // lives until exit; threads may still touch it
    return *engine;
}

}  // namespace internal

using namespace internal;

namespace {

// ---- Analysis -----------------------------------------------------------------

// Copies the last `frames` stereo frames heard.
void HeardFrames(Stream& s, float* out, int frames) {
    std::lock_guard<std::mutex> lock(s.histMutex);
    // Only playing streams get a history ring in StreamCreateFile, so decode-only streams read
    // silence here.
    if (s.hist.empty()) {
        std::fill(out, out + size_t(frames) * 2, 0.0f);
        return;
    }
    // `end` is one past the newest frame actually heard: the histLag frames written but not yet
    // heard are skipped. The lag is clamped so the window stays inside the ring. For example,
    // histWritten 10000, lag 500 and frames 2048 read frames 7452 to 9499.
    const int64_t end = s.histWritten - std::clamp<int64_t>(s.histLag.load(), 0, kHistoryFrames - frames);
    for (int i = 0; i < frames; ++i) {
        const int64_t k = end - frames + i;
        // k is negative while fewer than `frames` frames have been written since the ring was
        // filled; those frames read as silence.
        if (k < 0) {
            out[2 * i] = out[2 * i + 1] = 0.0f;
        } else {
            // The ring holds kHistoryFrames interleaved stereo frames, so the float index is the
            // frame slot times two.
            const size_t slot = size_t(k % kHistoryFrames) * 2;
            out[2 * i] = s.hist[slot];
            out[2 * i + 1] = s.hist[slot + 1];
        }
    }
}

// False when FFTW cannot be opened.
bool Spectrum(const float* stereo, float* out1024) {
    const tbaudio::FftwCalls* fftw = tbaudio::Fftw();
    if (!fftw) return false;
    static std::mutex planMutex;
    // One plan is shared by all threads and created under planMutex with the first caller's
    // arrays. Each call then runs it on its own thread-local arrays through the new-array execute
    // call. FFTW permits this for arrays of equal size and alignment, which fftwf_malloc gives.
    static fftwf_plan plan = nullptr;
    // These per-thread buffers are allocated on a thread's first call and reused by its later
    // calls.
    thread_local float* in = nullptr;
    thread_local fftwf_complex* spec = nullptr;
    if (!in) {
        in = static_cast<float*>(fftw->fftwf_malloc(sizeof(float) * kFftSize));
        spec = static_cast<fftwf_complex*>(fftw->fftwf_malloc(sizeof(fftwf_complex) * (kFftSize / 2 + 1)));
    }
    {
        std::lock_guard<std::mutex> lock(planMutex);
        if (!plan) plan = fftw->fftwf_plan_dft_r2c_1d(kFftSize, in, spec, FFTW_ESTIMATE);
    }
    for (int i = 0; i < kFftSize; ++i) {
        // Hann window applied to the mono mix (half the sum of left and right).
        const float w = 0.5f - 0.5f * std::cos(2.0f * float(M_PI) * float(i) / kFftSize);
        in[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]) * w;
    }
    fftw->fftwf_execute_dft_r2c(plan, in, spec);
    // The Hann window's coherent gain of 0.5 and the factor 2 for a one-sided spectrum give 2 / (N
    // × 0.5) = 4 / N.
    const float scale = 4.0f / kFftSize;   // a full-scale sine on a bin centre reads 1.0
    // Only bins 0 to 1023 are written; the Nyquist bin is dropped.
    for (int k = 0; k < kFftSize / 2; ++k) out1024[k] = std::hypot(spec[k][0], spec[k][1]) * scale;
    return true;
}

quint32 PeakWord(const float* stereo, int frames) {
    float l = 0, r = 0;
    for (int i = 0; i < frames; ++i) {
        l = std::max(l, std::fabs(stereo[2 * i]));
        r = std::max(r, std::fabs(stereo[2 * i + 1]));
    }
    // Peaks are clamped at 1.0, so at most 32768, which fits in 16 bits. For example, left 0.5 and
    // right 0.25 give 16384 | (8192 << 16).
    const auto level = [](float v) { return quint32(std::lround(std::min(v, 1.0f) * 32768.0f)); };
    return level(l) | (level(r) << 16);
}

// Decode-only streams: the next `frames` frames as stereo.
int DecodeStereo(Stream& s, float* stereo, int frames) {
    // Holding decMutex keeps other decoder calls out. Reading advances decodePos, so the spectrum
    // or level of a measuring stream consumes its audio.
    std::lock_guard<std::mutex> dl(s.decMutex);
    Decoder* dec = s.source->decoder();
    if (!dec) return 0;
    std::vector<float> tmp(size_t(frames) * s.info.channels);
    int got = 0;
    while (got < frames) {
        const int n = dec->read(tmp.data() + size_t(got) * s.info.channels, frames - got);
        if (n == 0) break;
        got += n;
    }
    s.decodePos += got;
    ToStereo(tmp.data(), got, s.info.channels, stereo);
    std::fill(stereo + size_t(got) * 2, stereo + size_t(frames) * 2, 0.0f);
    return got;
}

}  // namespace

// ---- Version ------------------------------------------------------------------

QString LoadLibraries() {
    // The initializer list is built first, so all three problem checks run before any is tested.
    // The order FFmpeg, SDL2, FFTW decides which problem is reported.
    for (QString problem : {tbaudio::FfmpegProblem(), tbaudio::SdlProblem(), tbaudio::FftwProblem()})
        if (!problem.isEmpty()) return problem;
    return {};
}

QString VersionMismatch() { return LoadLibraries(); }

quint32 GetVersion() {
    // The low byte carries the libavcodec major version; the result is 0 whenever any library
    // problem is reported.
    return VersionMismatch().isEmpty() ? 0x02040000u | (LIBAVCODEC_VERSION_MAJOR & 0xFFu) : 0u;
}

// ---- Output settings ---------------------------------------------------------

int GetOutputRate() { return E().outRate; }
bool IsDummyOutput() { return E().dummy; }

// ---- Streams ------------------------------------------------------------------

Handle StreamCreateFile(const QString& path, quint32 flags) {
    Engine& e = E();
    const bool decodeOnly = flags & STREAM_DECODE;
    if (!decodeOnly) {
        // No song plays on FFmpeg libraries of another version than the
        // program's, nor without them.
        if (!tbaudio::Ffmpeg()) return 0;
        OpenAwaitedOutput();
        // A playing stream is refused while no output is open after the attempt to open an awaited
        // one.
        if (e.out == Engine::Out::None) return 0;
    }
    auto s = std::make_shared<Stream>();
    s->decodeOnly = decodeOnly;
    s->source = Source::Open(path);
    // Returning before registration drops `s`, the only reference, so the half-built stream is
    // freed.
    if (!s->source) return 0;
    s->info = s->source->info();
    if (!decodeOnly) {
        if (!s->source->decoder()) return 0;
        // Five seconds matches the 5000 ms ceiling of CONFIG_BUFFER. For example, 44100 Hz gives
        // 220500 frames plus two chunks, with ringCap × channels floats allocated.
        s->ringCap = size_t(s->info.rate) * 5 + kChunkFrames * 2;   // room for the longest buffer
        s->ring.assign(s->ringCap * size_t(s->info.channels), 0.0f);
        s->hist.assign(size_t(kHistoryFrames) * 2, 0.0f);
    }
    std::lock_guard<std::mutex> lock(e.regMutex);
    // Streams and effects draw from the same counter, so no effect handle equals a stream handle.
    s->handle = e.nextHandle++;
    e.streams[s->handle] = s;
    if (!decodeOnly) e.kick();
    return s->handle;
}

bool StreamFree(Handle handle) {
    Engine& e = E();
    std::shared_ptr<Stream> s;
    {
        std::lock_guard<std::mutex> lock(e.regMutex);
        auto it = e.streams.find(handle);
        if (it == e.streams.end()) return false;
        // `s` outlives the locked block, so if this was the last reference, the Stream is
        // destroyed after regMutex is released. Setting Stopped lets other holders see it stopped.
        s = it->second;
        s->state = State::Stopped;
        e.streams.erase(it);
        e.prepared.Forget(handle);
        // Drops the entries of this stream's effects, and also any entry whose owner has already
        // gone.
        for (auto f = e.fxOwner.begin(); f != e.fxOwner.end();) {
            auto owner = f->second.lock();
            if (!owner || owner == s) f = e.fxOwner.erase(f);
            else ++f;
        }
    }
    return true;   // the last reference (maybe the output thread's) frees it
}

qint64 StreamGetFilePosition(Handle handle, int mode) {
    auto s = E().find(handle);
    if (!s) return -1;
    if (mode == FILEPOS_END) return s->info.fileSize;
    if (mode == FILEPOS_CURRENT) {
        // try_to_lock never makes the caller wait for a decoder in use; it answers -1 while the
        // decoder is busy.
        std::unique_lock<std::mutex> dl(s->decMutex, std::try_to_lock);
        if (!dl.owns_lock()) return -1;
        Decoder* d = s->source->decoder();
        return d ? d->filePosition() : -1;
    }
    return -1;
}

// ---- Channels -----------------------------------------------------------------

bool ChannelPlay(Handle handle, bool restart) {
    auto s = E().find(handle);
    if (!s || s->decodeOnly) return false;
    // Restart seeks to frame 0 before the state becomes Playing.
    if (restart) ChannelSetPosition(handle, 0);
    s->state = State::Playing;
    E().kick();
    return true;
}

bool ChannelPause(Handle handle) {
    auto s = E().find(handle);
    // Only a playing stream can be paused; a paused or stopped one gives false.
    if (!s || s->decodeOnly || s->state != State::Playing) return false;
    s->state = State::Paused;
    return true;
}

bool ChannelStop(Handle handle) {
    auto s = E().find(handle);
    if (!s || s->decodeOnly) return false;
    s->state = State::Stopped;
    return true;
}

int ChannelIsActive(Handle handle) {
    auto s = E().find(handle);
    if (!s) return ACTIVE_STOPPED;
    if (s->decodeOnly) {
        std::unique_lock<std::mutex> dl(s->decMutex, std::try_to_lock);
        // A decoder busy in another call counts as still delivering.
        if (!dl.owns_lock()) return ACTIVE_PLAYING;
        return s->decodePos < s->info.length && !s->decodeEnded ? ACTIVE_PLAYING : ACTIVE_STOPPED;
    }
    switch (s->state.load()) {
    case State::Playing: return s->stalled ? ACTIVE_STALLED : ACTIVE_PLAYING;
    case State::Paused: return ACTIVE_PAUSED;
    default: return ACTIVE_STOPPED;
    }
}

qint64 ChannelGetLength(Handle handle, int mode) {
    auto s = E().find(handle);
    if (!s || mode != POS_BYTE) return -1;
    // For example, 44100 frames of stereo at 4 bytes a sample give 352800 bytes.
    return s->info.length * FrameBytes(*s);
}

qint64 ChannelGetPosition(Handle handle, int mode) {
    auto s = E().find(handle);
    if (!s || mode != POS_BYTE) return -1;
    if (s->decodeOnly) {
        std::lock_guard<std::mutex> dl(s->decMutex);
        return s->decodePos * FrameBytes(*s);
    }
    // `heard` is what the listener hears, not how far decoding has run ahead.
    return s->heard.load() * FrameBytes(*s);
}

bool ChannelSetPosition(Handle handle, qint64 pos, int mode) {
    auto s = E().find(handle);
    if (!s || mode != POS_BYTE || pos < 0) return false;
    // Byte positions round down to whole frames: pos 10 on a stereo stream is frame 1. A frame
    // equal to the length is accepted.
    const int64_t frame = pos / FrameBytes(*s);
    if (frame > s->info.length) return false;
    if (s->decodeOnly) {
        std::lock_guard<std::mutex> dl(s->decMutex);
        Decoder* d = s->source->decoder();
        if (!d) return false;
        const bool ok = d->seek(frame);
        s->decodePos = frame;
        // A failed seek marks the decoder ended, so ChannelIsActive then reports the measuring
        // stream stopped.
        s->decodeEnded = !ok;
        return ok;
    }
    {
        std::lock_guard<std::mutex> rl(s->ringMutex);
        // The ring is emptied and the seek target, generation and flush request are set together
        // under ringMutex, so no thread sees only part of the change.
        s->ringHead = s->ringCount = 0;
        s->ringStart = frame;
        s->ringEnded = false;
        s->seekPending = true;
        s->seekTarget = frame;
        ++s->generation;
        // `heard` and `heardFloor` jump to the target so that ChannelGetPosition reports the new
        // position at once.
        s->heard = frame;
        s->heardFloor = frame;
        s->flushOutput = true;
    }
    {
        std::lock_guard<std::mutex> hl(s->histMutex);
        // The history is cleared so that spectrum and levels do not show sound from before the
        // seek.
        std::fill(s->hist.begin(), s->hist.end(), 0.0f);
    }
    E().kick();
    return true;
}

bool ChannelSetEnd(Handle handle, qint64 pos, int mode) {
    auto s = E().find(handle);
    if (!s || s->decodeOnly || mode != POS_BYTE) return false;
    // A negative pos gives -1 (play to the end of the file); any other is rounded to a frame and
    // clamped to the length.
    s->endFrame = pos < 0 ? -1 : std::min<int64_t>(pos / FrameBytes(*s), s->info.length);
    return true;
}

bool ChannelSetNext(Handle handle, Handle next) {
    Engine& e = E();
    auto s = e.find(handle);
    if (!s || s->decodeOnly) return false;
    if (next) {
        auto n = e.find(next);
        // Rejects a measuring stream as `next`, and a stream following itself.
        if (!n || n->decodeOnly || n == s) return false;
    }
    // A `next` of 0 reaches Prepare and drops the pair.
    e.prepared.Prepare(handle, next);
    if (next) e.kick();
    return true;
}

double ChannelBytes2Seconds(Handle handle, qint64 bytes) {
    auto s = E().find(handle);
    if (!s || bytes < 0) return -1;
    // Integer division drops a partial frame before the division by the rate: 352807 bytes of
    // stereo at 44100 Hz is 44100 frames, which is 1.0 s.
    return double(bytes / FrameBytes(*s)) / s->info.rate;
}

qint64 ChannelSeconds2Bytes(Handle handle, double seconds) {
    auto s = E().find(handle);
    // The test !(seconds >= 0) also rejects NaN.
    if (!s || !(seconds >= 0) || !std::isfinite(seconds)) return -1;
    // The 1e-9 keeps a product that lands just below a whole frame count from losing a frame to
    // floor. For example, 0.5 s at 44100 Hz is 22050 frames, which is 176400 bytes in stereo.
    return qint64(std::floor(seconds * s->info.rate + 1e-9)) * FrameBytes(*s);
}

bool ChannelGetInfo(Handle handle, ChannelInfo* info) {
    auto s = E().find(handle);
    if (!s || !info) return false;
    info->freq = quint32(s->info.rate);
    info->chans = quint32(s->info.channels);
    info->flags = SAMPLE_FLOAT | (s->decodeOnly ? STREAM_DECODE : 0);
    info->ctype = s->info.ctype;
    info->origres = quint32(s->info.origres);
    info->filename = s->source->path();
    return true;
}

bool ChannelSetAttribute(Handle handle, int attrib, float value) {
    auto s = E().find(handle);
    if (!s || attrib != ATTRIB_VOL || !std::isfinite(value)) return false;
    s->volume = std::clamp(value, 0.0f, 1.0f);
    return true;
}

bool ChannelGetAttribute(Handle handle, int attrib, float* value) {
    auto s = E().find(handle);
    if (!s || attrib != ATTRIB_VOL || !value) return false;
    *value = s->volume;
    return true;
}

// ---- Levelling ----------------------------------------------------------------

namespace {
constexpr float kMaxGain = 16.0f;   // +24 dB
}

bool ChannelSetGain(Handle handle, float linear) {
    auto s = E().find(handle);
    if (!s || s->decodeOnly || !std::isfinite(linear)) return false;
    // The target is stored relaxed and the serial is then bumped with release, so a thread that
    // reads the new serial with acquire ordering also sees the new target.
    s->gainTarget.store(std::clamp(linear, 0.0f, kMaxGain), std::memory_order_relaxed);
    s->gainSerial.fetch_add(1, std::memory_order_release);
    return true;
}

bool ChannelSetGainAt(Handle handle, float linear, qint64 pos, int mode) {
    auto s = E().find(handle);
    if (!s || s->decodeOnly || mode != POS_BYTE || !std::isfinite(linear)) return false;
    // ringMutex is the lock ChannelSetPosition takes, so a pending switch and a seek do not
    // interleave.
    std::lock_guard<std::mutex> lock(s->ringMutex);
    // A negative pos stores -1, which drops the waiting switch.
    s->gainSwitchFrame = pos < 0 ? -1 : pos / FrameBytes(*s);
    s->gainSwitchValue = std::clamp(linear, 0.0f, kMaxGain);
    return true;
}

bool ChannelGetGain(Handle handle, float* linear) {
    auto s = E().find(handle);
    if (!s || s->decodeOnly || !linear) return false;
    *linear = s->gainTarget.load(std::memory_order_relaxed);
    return true;
}

// ---- Effects ------------------------------------------------------------------

Handle ChannelSetFX(Handle handle, int type, int priority) {
    Engine& e = E();
    auto s = e.find(handle);
    if (!s || type != FX_DX8_PARAMEQ) return 0;
    auto fx = std::make_shared<Fx>();
    fx->priority = priority;
    // The filter is built before regMutex is taken, so the lock is held only for registration.
    fx->band = std::make_unique<PeakingBand>(s->info.rate, 2);   // the equaliser sees stereo
    fx->band->setTarget(fx->params);
    {
        std::lock_guard<std::mutex> lock(e.regMutex);
        // The stream may have been freed since find(); the new effect is then discarded and 0
        // returned.
        if (!e.streams.count(handle)) return 0;
        fx->handle = e.nextHandle++;
        // The order number breaks ties between equal priorities in the sort below.
        fx->order = e.nextOrder++;
        // The owner map holds only a weak reference, so an effect does not keep its stream alive.
        e.fxOwner[fx->handle] = s;
    }
    std::lock_guard<std::mutex> lock(s->fxMutex);
    s->fx.push_back(fx);
    // For example, priorities 1, 3 and 3 added in that order run as the second, the third, then
    // the first.
    std::stable_sort(s->fx.begin(), s->fx.end(), [](const auto& a, const auto& b) {
        return a->priority != b->priority ? a->priority > b->priority : a->order < b->order;
    });
    return fx->handle;
}

namespace {
std::shared_ptr<Stream> FxStream(Handle fx) {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.regMutex);
    auto it = e.fxOwner.find(fx);
    // Null both for an unknown effect and for one whose stream has been freed.
    return it == e.fxOwner.end() ? nullptr : it->second.lock();
}
}  // namespace

bool ChannelRemoveFX(Handle handle, Handle fx) {
    auto s = FxStream(fx);
    // The effect must belong to the stream named by `handle`.
    if (!s || s->handle != handle) return false;
    {
        std::lock_guard<std::mutex> lock(E().regMutex);
        // The owner entry goes first, so FxStream stops finding this effect even before it leaves
        // the stream's list.
        E().fxOwner.erase(fx);
    }
    std::lock_guard<std::mutex> lock(s->fxMutex);
    s->fx.erase(std::remove_if(s->fx.begin(), s->fx.end(), [&](const auto& f) { return f->handle == fx; }),
                s->fx.end());
    return true;
}

bool FXSetParameters(Handle fx, const ParamEqParameters& p) {
    auto s = FxStream(fx);
    if (!s) return false;
    if (!std::isfinite(p.fCenter) || !std::isfinite(p.fBandwidth) || !std::isfinite(p.fGain)) return false;
    std::lock_guard<std::mutex> lock(s->fxMutex);
    for (auto& f : s->fx) {
        if (f->handle != fx) continue;
        f->params = EqParams{p.fCenter, p.fBandwidth, p.fGain};
        // Clamps to 1 to 36 semitones, -15 to +15 dB and 20 Hz to 96 kHz before the band glides to
        // the new target.
        f->params.bandwidth = std::clamp(f->params.bandwidth, 1.0f, 36.0f);
        f->params.gain = std::clamp(f->params.gain, -15.0f, 15.0f);
        f->params.center = std::clamp(f->params.center, 20.0f, 96000.0f);
        f->band->setTarget(f->params);
        return true;
    }
    return false;
}

bool FXGetParameters(Handle fx, ParamEqParameters* p) {
    auto s = FxStream(fx);
    if (!s || !p) return false;
    std::lock_guard<std::mutex> lock(s->fxMutex);
    for (auto& f : s->fx) {
        if (f->handle != fx) continue;
        p->fCenter = f->params.center;
        p->fBandwidth = f->params.bandwidth;
        p->fGain = f->params.gain;
        return true;
    }
    return false;
}

// ---- Data, levels ---------------------------------------------------------------

qint64 ChannelGetData(Handle handle, void* buffer, quint32 length) {
    auto s = E().find(handle);
    if (!s || !buffer) return -1;
    if (length == DATA_FFT2048) {
        std::vector<float> st(size_t(kFftSize) * 2);
        if (s->decodeOnly) {
            // A measuring stream analyses its next 2048 frames and consumes them; -1 when none
            // could be decoded.
            if (DecodeStereo(*s, st.data(), kFftSize) == 0) return -1;
        } else {
            HeardFrames(*s, st.data(), kFftSize);
        }
        if (!Spectrum(st.data(), static_cast<float*>(buffer))) return -1;
        // 1024 floats, so 4096 bytes.
        return kFftSize / 2 * int(sizeof(float));
    }
    // Any other request with the flag bit set is refused.
    if (length & 0x80000000u) return -1;   // other data flags are not offered
    if (!s->decodeOnly) return -1;
    const int ch = s->info.channels;
    // For example, length 1000 on stereo gives 125 frames and returns 1000; a length under one
    // frame returns 0.
    const int frames = int(length / (4u * quint32(ch)));
    if (frames <= 0) return 0;
    std::lock_guard<std::mutex> dl(s->decMutex);
    Decoder* dec = s->source->decoder();
    if (!dec) return -1;
    float* out = static_cast<float*>(buffer);
    int got = 0;
    while (got < frames) {
        const int n = dec->read(out + size_t(got) * ch, frames - got);
        if (n == 0) {
            // decodeEnded lets ChannelIsActive report the measuring stream stopped.
            s->decodeEnded = true;
            break;
        }
        got += n;
    }
    s->decodePos += got;
    return qint64(got) * 4 * ch;
}

quint32 ChannelGetLevel(Handle handle) {
    auto s = E().find(handle);
    if (!s) return 0;
    // For example, 44100 Hz gives 882 frames; max keeps at least one frame for rates below 50 Hz.
    const int frames = std::max(1, s->info.rate / 50);   // 20 ms
    std::vector<float> st(size_t(frames) * 2);
    if (s->decodeOnly) {
        if (DecodeStereo(*s, st.data(), frames) == 0) return 0;
    } else {
        if (s->state != State::Playing) return 0;
        HeardFrames(*s, st.data(), frames);
    }
    return PeakWord(st.data(), frames);
}

// ---- Tags ---------------------------------------------------------------------

QString ChannelGetTags(Handle handle, const char* key) {
    auto s = E().find(handle);
    if (!s || !key) return {};
    const tbaudio::TagValues t = s->source->tags();
    // Keys must match exactly, case included; any other key gives "".
    if (std::strcmp(key, "%TITL") == 0) return t.title;
    if (std::strcmp(key, "%ARTI") == 0) return t.artist;
    if (std::strcmp(key, "%ALBM") == 0) return t.album;
    if (std::strcmp(key, "%YEAR") == 0) return t.year;
    if (std::strcmp(key, "%GNRE") == 0) return t.genre;
    if (std::strcmp(key, "%CMNT") == 0) return t.comment;
    return {};
}

QString TagsRead(Handle handle, const QString& format) {
    auto s = E().find(handle);
    if (!s) return {};
    const tbaudio::TagValues t = s->source->tags();
    QString out = format;
    // Replacements run one after another, so a tag value that itself contains a later key, such as
    // a title holding "%ARTI", is replaced as well.
    out.replace(QLatin1String("%TITL"), t.title);
    out.replace(QLatin1String("%ARTI"), t.artist);
    out.replace(QLatin1String("%ALBM"), t.album);
    out.replace(QLatin1String("%YEAR"), t.year);
    out.replace(QLatin1String("%GNRE"), t.genre);
    out.replace(QLatin1String("%CMNT"), t.comment);
    return out;
}

QString DecodeEightBitTagText(const QByteArray& bytes) { return tbaudio::DecodeEightBit(bytes); }

}  // namespace AudioLibrary
