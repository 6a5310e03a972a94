// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The audio library of Tunebrook: decoding, tags, output, the parametric
// equaliser effect, spectrum and levels, behind integer handles.
//
// Everything the rest of the program knows about sound goes through this
// header. Decoding uses FFmpeg, tags TagLib, output SDL2 and analysis FFTW,
// but none of them shows here: callers see handles (0 = none), plain numbers
// and QStrings.
//
// Libraries
//   FFmpeg, SDL2 and FFTW are opened when first needed, not when the program
//   starts (AudioLoader.h): measuring streams and tags need none of them
//   (only files TagLib cannot read are measured with FFmpeg), decoding needs
//   FFmpeg, the sound card SDL2 and the spectrum FFTW. LoadLibraries opens
//   them all at once; WarmUp does that on a thread of its own. A playing
//   stream is opened only when FFmpeg is there in the major versions the
//   program was built for.
//
// Streams
//   StreamCreateFile opens MP3 (MPEG 1/2/2.5 layer 1-3), Ogg Vorbis, WAV (PCM
//   and float), APE, FLAC and WMA files, whatever their extension; it returns
//   0 when the file cannot be opened. With STREAM_DECODE the stream is a
//   measuring stream: opening it reads only headers (never audio), so asking
//   its length, channel information and tags is cheap. Lengths are exact: the
//   length of a stream is the number of sample frames that playing or
//   decoding it yields (MP3 encoder delay and padding removed as the LAME/Xing
//   header states; MP3 files without such a header are measured by walking
//   their frame headers).
//
//   A decoded stream is 32-bit float: byte positions and lengths count
//   frames x channels x 4 bytes, at the stream's own sample rate. Seeking is
//   exact to the sample.
//
// Output
//   Init opens the sound card through SDL2 (the default device; when none can
//   be opened, SDL's "dummy" driver, so the program still runs silently). A
//   separate output thread mixes the playing streams; the calling thread never
//   waits for it. Decoding runs ahead on a feeder thread by the buffer length
//   (SetConfig CONFIG_BUFFER, default 1000 ms), so a slow disc or a busy user
//   interface does not interrupt the sound.
//
//   InitFile opens the other output: what would be heard is written to a WAV
//   file, and time moves only when the caller renders (Render,
//   RenderUntilIdle), as fast as the machine allows and deterministically.
//   Tests and the command-line player use it. Exactly one output is open at a
//   time; Free closes it (and finishes the WAV file).
//
// Tags
//   ChannelGetTags gives "%TITL", "%ARTI", "%ALBM", "%YEAR", "%GNRE" and
//   "%CMNT" from ID3v1/ID3v2, Vorbis comments, FLAC, APE tags, WMA attributes
//   and WAV INFO chunks, in full Unicode ("" when absent). 8-bit tag text
//   (ID3v1, ID3v2 frames stored as Latin-1, WAV INFO) carries no character set;
//   it is decoded by this rule:
//     1. pure ASCII stays as it is;
//     2. text that is valid UTF-8 (with at least one multi-byte sequence) is
//        read as UTF-8 (taggers that write UTF-8 into Latin-1 frames);
//     3. otherwise the bytes are read as Windows-1251 (Cyrillic) when they
//        are not plausible Latin-1 text: when the letters 0xC0-0xFF, 0xA8 and
//        0xB8 outnumber the ASCII letters, or three of them stand in a row
//        (Latin-1 words have an accented letter here and there; Russian words
//        consist of them entirely);
//     4. else the bytes are Latin-1.
//   So "Björk", "Café" and "Grüße" stay Latin-1, while "Кино" or
//   "DDT - Осень" written in Windows-1251 read as Cyrillic.
//
// Equaliser effect
//   ChannelSetFX(handle, FX_DX8_PARAMEQ, priority) adds one peaking filter
//   (one biquad per channel) of the centre, bandwidth (semitones) and gain
//   (dB) set by FXSetParameters. Effects run in priority order (higher first,
//   equal priorities in the order added). Parameter changes glide over about
//   20 ms, so moving a slider while playing does not click; a band at 0 dB
//   passes the signal bit-exactly. A band whose centre lies at or above 95%
//   of half the sample rate passes the signal unchanged. Effects die with
//   their stream.
//
// Analysis
//   ChannelGetData with DATA_FFT2048: 1024 magnitudes of the last 2048 frames
//   heard (mono mix, Hann window), scaled so that a full-scale sine on the
//   centre of a bin reads 1.0. ChannelGetLevel: the peak of each channel over
//   the last 20 ms heard, 0..32768, left in the low word, right in the high
//   word (mono: both the same); 0 when the stream is not playing. Both look at
//   the sound after the equaliser and before the volume.
//
// Threads
//   Every function may be called from any thread; handles are checked, so a
//   freed or unknown handle just makes the call fail (false, 0 or -1).
//   Measuring streams work without Init; playing needs an output.
#include <QString>
#include <QtGlobal>

#include <functional>

namespace AudioLibrary {

using Handle = quint32;   // streams and effects; 0 = none

// ---- Version, libraries ---------------------------------------------------
// Opens FFmpeg, SDL2 and FFTW unless they are open (once; a call while
// another thread opens them waits for it). "" when all are there with the
// calls the program makes, FFmpeg's in the major versions it was built
// against; else what is wrong, naming the library first, e.g.
// "libavcodec 60 is loaded, the program needs libavcodec 59" or
// "libavformat 59 cannot be loaded (...)".
QString LoadLibraries();
// High 16 bits 0x0204 when LoadLibraries is fine; anything else otherwise.
quint32 GetVersion();
// The same as LoadLibraries.
QString VersionMismatch();
// Runs LoadLibraries, then opens the output InitLater awaits, on a thread of
// its own, and calls `done` there with LoadLibraries' answer. Returns at
// once; a second call before Free does nothing. Free waits for the thread.
void WarmUp(std::function<void(const QString& problem)> done = {});

// ---- Output ---------------------------------------------------------------
constexpr int DEVICE_DEFAULT = -1;
// Opens the sound card (device -1 or 1: the default device) at `freq` Hz
// (the card may choose another rate; streams are resampled to it). Falls back
// to SDL's dummy driver when no device opens. `flags` is reserved (0).
// Returns false only when no output at all could be opened or an output is
// already open.
bool Init(int device = DEVICE_DEFAULT, int freq = 44100, quint32 flags = 0);
// Init, but the sound card is opened when first needed: by WarmUp, by the
// first playing stream or by Pause, whichever comes first (on its thread).
// Until then the output counts as open for Start and Free, GetOutputRate is
// 0 and GetOutputData gives nothing. False when an output is open or awaited.
bool InitLater(int device = DEVICE_DEFAULT, int freq = 44100, quint32 flags = 0);
// Opens the file output: what would be heard goes to `wavPath` (created or
// replaced) at `freq` Hz, stereo, `bits` 32 (float) or 16 (PCM). An empty path
// discards the sound (a null output with the same clock). Nothing is written
// until Render runs. Only a regular file is written, or a character device
// that swallows the sound (/dev/null): a FIFO, a socket, a block device or a
// folder (also behind a link) fails at once, without waiting for a reader,
// with FileOutputError giving the reason (ENXIO, ESPIPE, ENODEV, EISDIR).
bool InitFile(const QString& wavPath, int freq = 44100, int bits = 32);
// File output only: mixes `frames` output frames of the playing streams into
// the file (silence where nothing plays), runs their decoding, effects and
// analysis exactly as the sound card output would, and returns the frames
// written (0 with no file output). Positions, states, spectrum and levels
// then describe the moment just rendered, so a caller can alternate
// Render(4410) with its own 100 ms tick and see what a listener would.
qint64 Render(qint64 frames);
// File output only: renders in steps of `stepFrames` until no stream plays or
// `maxSeconds` of output have been written; returns the frames written. The
// last step is rendered whole, so the file ends with up to one step of
// silence after the last stream ended.
qint64 RenderUntilIdle(double maxSeconds, qint64 stepFrames = 4410);
// Resumes the output after Pause (Init starts it already).
bool Start();
bool Pause();
// Frees every stream and closes the output (finishes the WAV file).
bool Free();
// The first error met writing the file output (a system error number such as
// ENOSPC), 0 while every write went through. Set by Render and Free, kept
// until the next InitFile.
int FileOutputError();
// The last `frames` stereo frames the output has sent (interleaved float,
// oldest first), as they are heard: the frames still waiting in the sound
// card are not yet included. At most 8192. Returns the frames written (fewer
// just after the output opened), 0 without output. Never makes the output
// wait: for visualisations, read from any thread.
int GetOutputData(float* stereo, int frames);
// Output rate in Hz (0 with no output); whether the dummy driver stands in.
int GetOutputRate();
bool IsDummyOutput();

constexpr int CONFIG_BUFFER = 0;   // decode-ahead length in ms (100..5000)
bool SetConfig(int option, quint32 value);
quint32 GetConfig(int option);

// ---- Streams --------------------------------------------------------------
constexpr quint32 STREAM_DECODE = 0x200000;     // measuring / decode-only
constexpr quint32 UNICODE_FLAG = 0x80000000;    // accepted and ignored
// Opens `path`. Returns 0 when the file cannot be opened. A playing stream
// (no STREAM_DECODE) needs an open output.
Handle StreamCreateFile(const QString& path, quint32 flags = 0);
bool StreamFree(Handle handle);

constexpr int FILEPOS_CURRENT = 0;   // decoder's position in the file, bytes
constexpr int FILEPOS_END = 2;       // file size in bytes
qint64 StreamGetFilePosition(Handle handle, int mode);

// ---- Channels -------------------------------------------------------------
bool ChannelPlay(Handle handle, bool restart = false);
bool ChannelPause(Handle handle);
bool ChannelStop(Handle handle);   // keeps the position

constexpr int ACTIVE_STOPPED = 0;   // stopped, ended, never played, or bad handle
constexpr int ACTIVE_PLAYING = 1;
constexpr int ACTIVE_STALLED = 2;   // playing, but decoding has not caught up
constexpr int ACTIVE_PAUSED = 3;
int ChannelIsActive(Handle handle);

constexpr int POS_BYTE = 0;
// Length and positions in bytes of the decoded stream (-1 on error). The
// position of a playing stream is what is being heard. Setting it is exact to
// the sample; on a playing stream it returns at once and the seek happens on
// the feeder thread.
qint64 ChannelGetLength(Handle handle, int mode = POS_BYTE);
qint64 ChannelGetPosition(Handle handle, int mode = POS_BYTE);
bool ChannelSetPosition(Handle handle, qint64 pos, int mode = POS_BYTE);
// Playing streams: the stream ends at `pos` bytes, as if its file ended there
// (-1: at the end of the file, the default); a CUE track of an image ends
// where the next track begins. Can be moved while the stream plays.
bool ChannelSetEnd(Handle handle, qint64 pos, int mode = POS_BYTE);
double ChannelBytes2Seconds(Handle handle, qint64 bytes);   // -1 on error
qint64 ChannelSeconds2Bytes(Handle handle, double seconds); // -1 on error

// Gapless playing: `next`, a playing stream that has not been started
// (opened, positioned, its volume set), follows `handle`. When `handle` ends
// by itself (the end of its file or its end position; not ChannelStop or
// StreamFree), `next` starts on the output's very next sample, and the
// effects of `handle` move over to it with their state, so an equaliser goes
// on without a click (their handles stay valid). Afterwards `handle` reads
// stopped and `next` playing. `next` 0 drops what was prepared; freeing
// either stream drops it too. Decoding of `next` starts at once.
bool ChannelSetNext(Handle handle, Handle next);

// Container types.
constexpr quint32 CTYPE_STREAM_OGG = 0x10002;
constexpr quint32 CTYPE_STREAM_MP1 = 0x10003;
constexpr quint32 CTYPE_STREAM_MP2 = 0x10004;
constexpr quint32 CTYPE_STREAM_MP3 = 0x10005;
constexpr quint32 CTYPE_STREAM_WMA = 0x10300;
constexpr quint32 CTYPE_STREAM_APE = 0x10700;
constexpr quint32 CTYPE_STREAM_FLAC = 0x10900;
constexpr quint32 CTYPE_STREAM_WAV = 0x40000;       // + WAVE format tag
constexpr quint32 CTYPE_STREAM_WAV_PCM = 0x50001;
constexpr quint32 CTYPE_STREAM_WAV_FLOAT = 0x50003;

constexpr quint32 SAMPLE_FLOAT = 0x100;   // ChannelInfo::flags: always set

struct ChannelInfo {
    quint32 freq = 0;      // sample rate of the decoded stream, Hz
    quint32 chans = 0;     // channels
    quint32 flags = 0;     // SAMPLE_FLOAT, plus STREAM_DECODE for measuring streams
    quint32 ctype = 0;     // container type, CTYPE_*
    quint32 origres = 0;   // resolution of the source in bits (0 when lossy)
    QString filename;
};
bool ChannelGetInfo(Handle handle, ChannelInfo* info);

constexpr int ATTRIB_VOL = 2;   // 0..1
bool ChannelSetAttribute(Handle handle, int attrib, float value);
bool ChannelGetAttribute(Handle handle, int attrib, float* value);

// ---- Levelling ------------------------------------------------------------
// The stream's gain (a factor, 0..16), applied to its sound before the
// effects, so the equaliser sees the levelled signal. On a stream not heard
// yet (a new stream, or one prepared to follow another) the gain holds from
// its first sample; while it plays a change glides over 5 ms, so it never
// clicks. Default 1 (the sound passes bit-exactly).
bool ChannelSetGain(Handle handle, float linear);
// The gain becomes `linear` on the stream frame at `pos` bytes exactly, with
// no glide: the first sample of the next CUE track of an image that plays on
// in the same stream. One switch waits at a time (a new call replaces it;
// `pos` -1 drops it); a switch the stream has already passed (after a seek)
// takes effect on the next sample.
bool ChannelSetGainAt(Handle handle, float linear, qint64 pos, int mode = POS_BYTE);
// The gain last set with ChannelSetGain.
bool ChannelGetGain(Handle handle, float* linear);

// ---- Effects --------------------------------------------------------------
// While a stream has effects (the equaliser is on), a limiter after them
// keeps sample peaks at or under -0.5 dBFS: it lowers the gain at once where
// a peak would pass that and lets it come back over about 100 ms. Sound that
// stays under it passes bit-exactly.
constexpr int FX_DX8_PARAMEQ = 7;
struct ParamEqParameters {
    float fCenter = 1000.0f;    // Hz
    float fBandwidth = 12.0f;   // semitones, 1..36
    float fGain = 0.0f;         // dB, -15..15
};
// Returns an effect handle (0 on failure: bad stream or type).
Handle ChannelSetFX(Handle handle, int type, int priority);
bool ChannelRemoveFX(Handle handle, Handle fx);
bool FXSetParameters(Handle fx, const ParamEqParameters& params);
bool FXGetParameters(Handle fx, ParamEqParameters* params);

// ---- Data, levels ---------------------------------------------------------
constexpr quint32 DATA_FFT2048 = 0x80000003;
// DATA_FFT2048: fills 1024 floats (see above) and returns 4096, -1 on error.
// Any other `length` on a measuring stream decodes the next `length` bytes
// (rounded down to whole frames) of interleaved float samples into `buffer`
// and returns the bytes written (0 at the end, -1 on error).
qint64 ChannelGetData(Handle handle, void* buffer, quint32 length);
quint32 ChannelGetLevel(Handle handle);

// ---- Tags -----------------------------------------------------------------
// `key` is one of "%TITL", "%ARTI", "%ALBM", "%YEAR", "%GNRE", "%CMNT";
// "" for a missing tag, an unknown key or a bad handle.
QString ChannelGetTags(Handle handle, const char* key);
// Replaces each of the keys above inside `format` by its value,
// e.g. TagsRead(h, "%ARTI - %TITL").
QString TagsRead(Handle handle, const QString& format);

// Exposed for tests: the 8-bit tag text rule described above.
QString DecodeEightBitTagText(const QByteArray& bytes);

// ---- Media files -----------------------------------------------------------
// Opens the file at `path` with FFmpeg, allowing only the demuxers named in
// `formats` (FFmpeg's names, comma-separated) and no protocol but "file",
// reads at most `probeBytes` of it and gives up after `timeoutMs`. Returns
// why it holds no video or sound stream FFmpeg decodes (FFmpeg's reason, in
// English), or "" when it does.
QString ProbeMediaFile(const QString& path, const char* formats, int probeBytes, int timeoutMs);
// Keeps FFmpeg from writing what it finds wrong on standard error, for the
// whole program.
void QuietLibraryLog();

}  // namespace AudioLibrary
