// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Generated audio for tests: each file is made once with the `ffmpeg` command
// line (APE with `jmac`) into the fixture folder of the build and reused.
//
//   if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
//   QString mp3 = tbtest::MakeTone("song1", "mp3", 3.0, 440, {.title = "Song"});
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace tbtest {

struct ToneTags {
    // Initialised so that designated initialisers may name only some.
    QString title = QString(), artist = QString(), album = QString(), year = QString(), genre = QString(),
            comment = QString();
};

struct ToneOptions {
    // Another signal than the sine: an ffmpeg aevalsrc expression of t (the
    // same for every channel), e.g. a sweep.
    QString expression = QString();
    int rate = 44100;
    int channels = 2;
    double amplitude = 0.5;   // peak, 1.0 = full scale; 0 = silence
    // Extra ffmpeg output options (e.g. {"-b:a", "320k"}).
    QStringList extra;
};

// Formats: "mp3" (VBR with Xing/LAME header), "mp3-noxing" (VBR without any
// info header), "mp3-cbr", "ogg", "flac", "wav" (16-bit PCM), "wav-float",
// "wma", "ape" (16-bit; needs jmac).
QString FormatExtension(const QString& format);

bool HaveFfmpeg();
bool HaveJmac();
QString FixtureDir();

// A sine of `freq` Hz, `seconds` long, in `format`, with `tags` (APE tags
// written with TagLib). Returns the path, or "" when it could not be made.
// Name + format must be unique per set of parameters; a fixture is remade
// when its parameters change.
QString MakeTone(const QString& name, const QString& format, double seconds, double freq,
                 const ToneTags& tags = {}, const ToneOptions& options = {});

// Decodes `path` with the ffmpeg command line to interleaved float at the
// file's own rate and channels (empty on failure).
std::vector<float> FfmpegDecode(const QString& path, int channels);

// Runs a program; true when it exits with 0. Output goes to `out` if given.
bool RunProgram(const QString& program, const QStringList& args, QByteArray* out = nullptr,
                int timeoutMs = 120000);

// A WAV file read back: interleaved float samples (PCM 16 or float 32).
struct WavData {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
    size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
};
bool ReadWav(const QString& path, WavData* out);

// Measurements on interleaved samples of one channel.
double RmsOf(const std::vector<float>& s, int channels, int channel, size_t from, size_t to);
// Amplitude of the `freq` component (single-bin DFT with a Hann window).
double ToneAmplitude(const std::vector<float>& s, int channels, int channel, int rate, double freq,
                     size_t from, size_t to);

}  // namespace tbtest
