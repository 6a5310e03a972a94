// SPDX-License-Identifier: GPL-3.0-or-later
// Playing through the WAV file output and the sound card output: what is
// heard, channel states and positions, volume, the equaliser, spectrum and
// levels.
#include "audio_test_util.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <functional>
#include <sys/stat.h>

using namespace AudioLibrary;
using audiotest::Db;
using audiotest::DecodeAll;
using audiotest::FileOutput;

namespace {

// Tone options with only the amplitude changed from its default.
tbtest::ToneOptions Amp(double a) {
    tbtest::ToneOptions o;
    o.amplitude = a;
    return o;
}

// There is no STREAM_DECODE flag, so the handle plays through the current output. EXPECT rather
// than ASSERT lets the caller carry on with a 0 handle.
Handle OpenPlay(const QString& path) {
    const Handle h = StreamCreateFile(path, UNICODE_FLAG);
    EXPECT_NE(h, 0u) << path.toStdString();
    return h;
}

TEST(AudioOutput, WavOutputIsTheDecodedSoundFasterThanRealTime) {
    SKIP_WITHOUT_FFMPEG();
    const QString path = tbtest::MakeTone("out-sine", "flac", 3.0, 1000);
    // The same file decoded on its own gives the reference samples that the WAV output must match.
    const Handle d = StreamCreateFile(path, STREAM_DECODE);
    const std::vector<float> decoded = DecodeAll(d);
    StreamFree(d);

    FileOutput out;
    ASSERT_TRUE(out.ok());
    const Handle h = OpenPlay(path);
    // A new stream stays stopped until ChannelPlay is called.
    EXPECT_EQ(ChannelIsActive(h), ACTIVE_STOPPED);
    ASSERT_TRUE(ChannelPlay(h));
    EXPECT_EQ(ChannelIsActive(h), ACTIVE_PLAYING);
    QElapsedTimer t;
    t.start();
    // This returns the number of frames rendered, which must match the frame count of the written
    // WAV.
    const qint64 frames = RenderUntilIdle(60);
    // Three seconds of sound rendered in under 2.5 s of wall time shows the file output is not
    // paced in real time.
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_EQ(ChannelIsActive(h), ACTIVE_STOPPED);
    EXPECT_EQ(ChannelGetPosition(h), ChannelGetLength(h));
    const tbtest::WavData w = out.finish();
    ASSERT_EQ(w.channels, 2);
    EXPECT_EQ(w.rate, 44100);
    // The WAV may hold more frames than decoding gave, because rendering finishes its last step in
    // silence.
    EXPECT_GE(qint64(w.frames()), qint64(decoded.size() / 2));
    EXPECT_EQ(qint64(w.frames()), frames);
    // Same rate, no effect, full volume: the very samples of the file.
    for (size_t i = 0; i < decoded.size(); ++i) ASSERT_EQ(w.samples[i], decoded[i]) << i;
    // The tone is expected at amplitude 0.5, measured on the left channel over the second second
    // (frames 44100–88200).
    EXPECT_NEAR(tbtest::ToneAmplitude(w.samples, 2, 0, 44100, 1000, 44100, 88200), 0.5, 0.005);
}

TEST(AudioOutput, TheWavOutputTakesOnlyARegularFile) {
    // A FIFO without a reader would block the open for ever; with one, or a
    // folder, the header could never be written back. Each fails at once
    // with its reason; a regular file (also behind a link) is fine, and so is
    // a device that swallows the sound.
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo"), folder = dir.filePath("folder"), file = dir.filePath("out.wav");
    // A FIFO with no reader on the other end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(folder));
    // One link to the FIFO and one to the regular file check that a link is judged by its target.
    ASSERT_TRUE(QFile::link(fifo, dir.filePath("to-fifo")));
    ASSERT_TRUE(QFile::link(file, dir.filePath("to-file")));
    const struct {
        QString path;
        // The expected value of FileOutputError after the open. ENXIO is expected for the FIFO
        // both directly and through the link.
        int error;   // 0: opens
    } cases[] = {
        {fifo, ENXIO}, {dir.filePath("to-fifo"), ENXIO}, {"/dev/null", 0}, {folder, EISDIR},
        {file, 0},     {dir.filePath("to-file"), 0},
    };
    for (const auto& c : cases) {
        // The arguments are the path, the rate 44100 and the bit depth 32.
        const bool opened = InitFile(c.path, 44100, 32);
        EXPECT_EQ(opened, c.error == 0) << qPrintable(c.path);
        EXPECT_EQ(FileOutputError(), c.error) << qPrintable(c.path);
        // The output is freed only when it opened, so each case starts with no output.
        if (opened) Free();
    }
    // The regular file, last opened through its link, keeps only the 44-byte header of a WAV with
    // no data.
    EXPECT_EQ(QFileInfo(file).size(), 44);   // the header of an empty file
}

TEST(AudioOutput, ResamplesToTheOutputRate) {
    SKIP_WITHOUT_FFMPEG();
    const QString path = tbtest::MakeTone("out-sine", "flac", 3.0, 1000);
    // A 48 kHz, 16-bit file output, so the 44.1 kHz source must be resampled.
    FileOutput out(48000, 16);
    const Handle h = OpenPlay(path);
    ChannelPlay(h);
    RenderUntilIdle(60);
    const tbtest::WavData w = out.finish();
    EXPECT_EQ(w.rate, 48000);
    // Rendering goes on to the end of its last step, in silence.
    ASSERT_GE(w.frames(), 144000u);
    EXPECT_LT(w.frames(), 144000u + 4410);
    // Just before the end the tone is still there: a 0.5 sine has an RMS of about 0.354.
    EXPECT_GT(tbtest::RmsOf(w.samples, 2, 0, 143000, 143900), 0.3);
    // Past frame 144064 there is only silence; the 64 frames allow for the resampler's tail.
    EXPECT_LT(tbtest::RmsOf(w.samples, 2, 0, 144064, w.frames()), 1e-6);
    // The right channel (index 1) keeps the tone at 0 dB relative to 0.5 after resampling.
    EXPECT_NEAR(Db(tbtest::ToneAmplitude(w.samples, 2, 1, 48000, 1000, 48000, 96000) / 0.5), 0.0, 0.1);
}

// 44.1 -> 48 kHz: everything that is not the tone itself (harmonics, images
// of the resampling filter, noise) stays 80 dB below it.
TEST(AudioOutput, ResampledToneIsClean) {
    SKIP_WITHOUT_FFMPEG();
    for (const double freq : {1000.0, 10000.0}) {
        SCOPED_TRACE(freq);
        const QString path = tbtest::MakeTone(QString("clean-%1").arg(freq), "wav-float", 2.0, freq);
        FileOutput out(48000, 32);
        const Handle h = OpenPlay(path);
        ChannelPlay(h);
        RenderUntilIdle(10);
        const tbtest::WavData w = out.finish();
        // At least 72000 frames (1.5 s at 48 kHz) are needed for the window fitted below.
        ASSERT_GE(w.frames(), 72000u);
        // Least-squares fit of the tone over exactly one second (a whole
        // number of periods), then what is left over.
        const size_t from = 24000, n = 48000;
        double s = 0, c = 0;
        for (size_t i = 0; i < n; ++i) {
            const double t = 2 * M_PI * freq * double(i) / 48000.0;
            s += w.samples[2 * (from + i)] * std::sin(t);
            c += w.samples[2 * (from + i)] * std::cos(t);
        }
        // Scaling by 2 / n turns the projections into the sine and cosine amplitudes of the best
        // fit.
        s *= 2.0 / n;
        c *= 2.0 / n;
        double rest = 0, tone = 0;
        for (size_t i = 0; i < n; ++i) {
            const double t = 2 * M_PI * freq * double(i) / 48000.0;
            const double fit = s * std::sin(t) + c * std::cos(t);
            rest += (w.samples[2 * (from + i)] - fit) * (w.samples[2 * (from + i)] - fit);
            tone += fit * fit;
        }
        // hypot(s, c) is the fitted tone's amplitude, expected to stay at 0.5.
        EXPECT_NEAR(Db(std::hypot(s, c) / 0.5), 0.0, 0.1);
        // The energy left after removing the fit, relative to the tone's energy, must be below -80
        // dB.
        EXPECT_LT(10 * std::log10(rest / tone), -80.0);
    }
}

TEST(AudioOutput, StatesPositionsAndVolume) {
    SKIP_WITHOUT_FFMPEG();
    const QString path = tbtest::MakeTone("out-sine", "flac", 3.0, 1000);
    FileOutput out;
    const Handle h = OpenPlay(path);
    ChannelPlay(h);
    // Rendering 4410 frames (0.1 s) moves the position by 4410 × 8 = 35280 bytes.
    Render(4410);
    EXPECT_EQ(ChannelGetPosition(h), 4410 * 8);
    EXPECT_TRUE(ChannelPause(h));
    EXPECT_EQ(ChannelIsActive(h), ACTIVE_PAUSED);
    // While paused, rendering writes silence and the position does not move.
    Render(4410);   // paused: silence, position kept
    EXPECT_EQ(ChannelGetPosition(h), 4410 * 8);
    // Play after pause resumes at the kept position instead of starting over.
    ChannelPlay(h);   // no restart
    EXPECT_EQ(ChannelIsActive(h), ACTIVE_PLAYING);
    Render(4410);
    EXPECT_EQ(ChannelGetPosition(h), 8820 * 8);
    EXPECT_TRUE(ChannelStop(h));
    EXPECT_EQ(ChannelIsActive(h), ACTIVE_STOPPED);
    EXPECT_EQ(ChannelGetPosition(h), 8820 * 8);   // stopping keeps the position
    // 2.0 s converts to 88200 frames, or 705600 bytes.
    EXPECT_TRUE(ChannelSetPosition(h, ChannelSeconds2Bytes(h, 2.0)));
    EXPECT_TRUE(ChannelSetAttribute(h, ATTRIB_VOL, 0.5f));
    float vol = 0;
    EXPECT_TRUE(ChannelGetAttribute(h, ATTRIB_VOL, &vol));
    EXPECT_FLOAT_EQ(vol, 0.5f);
    ChannelPlay(h);
    Render(22050);
    // 22050 frames later the position is 2.0 s plus 0.5 s, in bytes.
    EXPECT_EQ(ChannelGetPosition(h), (88200 + 22050) * 8);
    // This plays out the last 0.5 s, after which the stream stops on its own.
    RenderUntilIdle(10);
    EXPECT_EQ(ChannelIsActive(h), ACTIVE_STOPPED);
    EXPECT_TRUE(StreamFree(h));
    // Playing a freed handle fails.
    EXPECT_FALSE(ChannelPlay(h));
    const tbtest::WavData w = out.finish();
    // 0.1 s, silence 0.1 s, 0.1 s, then 1 s from 2.0 s at half volume.
    EXPECT_NEAR(tbtest::ToneAmplitude(w.samples, 2, 0, 44100, 1000, 0, 4410), 0.5, 0.01);
    EXPECT_EQ(tbtest::RmsOf(w.samples, 2, 0, 4410, 8820), 0.0);
    // The half-volume stretch begins at frame 13230 (3 × 4410), so 14000–36000 lies inside it.
    // Volume 0.5 is -6.02 dB.
    EXPECT_NEAR(Db(tbtest::ToneAmplitude(w.samples, 2, 0, 44100, 1000, 14000, 36000) / 0.5), -6.02, 0.05);
    // 3 × 4410 + 44100 = 57330 frames in all, give or take 10.
    EXPECT_NEAR(double(w.frames()), 4410 * 3 + 44100, 10);
}

// ---- Equaliser ---------------------------------------------------------------

struct EqCase {
    // Centre and gain of the single peaking band, as set on the effect.
    double centre;
    double gain;
    double probe;      // frequency played
    double expectDb;   // change of its level
};

class AudioEqualiser : public ::testing::TestWithParam<EqCase> {};

TEST_P(AudioEqualiser, PeakingBandResponse) {
    SKIP_WITHOUT_FFMPEG();
    const EqCase c = GetParam();
    tbtest::ToneOptions o;
    // Amplitude 0.1 leaves room for +15 dB: 0.1 × 10^(15/20) ≈ 0.56 stays below full scale.
    o.amplitude = 0.1;
    const QString path = tbtest::MakeTone(QString("eq-%1").arg(c.probe), "wav", 1.0, c.probe, {}, o);
    FileOutput out;
    const Handle h = OpenPlay(path);
    // Adding the effect gives it its own handle, which the parameter calls below use.
    const Handle fx = ChannelSetFX(h, FX_DX8_PARAMEQ, 1);
    ASSERT_NE(fx, 0u);
    ParamEqParameters p;
    p.fCenter = float(c.centre);
    p.fBandwidth = 3.0f;
    p.fGain = float(c.gain);
    ASSERT_TRUE(FXSetParameters(fx, p));
    ParamEqParameters back;
    ASSERT_TRUE(FXGetParameters(fx, &back));
    // Centre and gain must read back exactly as they were set.
    EXPECT_EQ(back.fCenter, p.fCenter);
    EXPECT_EQ(back.fGain, p.fGain);
    ChannelPlay(h);
    RenderUntilIdle(10);
    const tbtest::WavData w = out.finish();
    // The level is measured from frame 11025 on, past the first quarter second.
    const double a = tbtest::ToneAmplitude(w.samples, 2, 0, 44100, c.probe, 11025, 44100);
    EXPECT_NEAR(Db(a / 0.1), c.expectDb, 0.5);
}

// A tone at the centre expects the full gain. Tones three octaves away (for example 8000 or 125 Hz
// against 1000 Hz) expect 0 dB within 0.5.
INSTANTIATE_TEST_SUITE_P(Bands, AudioEqualiser,
                         ::testing::Values(EqCase{1000, 15, 1000, 15}, EqCase{1000, 15, 8000, 0},
                                           EqCase{1000, 15, 125, 0}, EqCase{80, 15, 80, 15},
                                           EqCase{80, 15, 640, 0}, EqCase{10000, -15, 10000, -15},
                                           EqCase{10000, -15, 1250, 0}, EqCase{6000, 8, 6000, 8},
                                           EqCase{31, 15, 31, 15}, EqCase{31, -15, 250, 0}));

TEST(AudioEqualiserFlat, TenFlatBandsAreBitExact) {
    SKIP_WITHOUT_FFMPEG();
    const QString path = tbtest::MakeTone("eq-flat", "mp3", 2.0, 440);
    const Handle d = StreamCreateFile(path, STREAM_DECODE);
    const std::vector<float> decoded = DecodeAll(d);
    StreamFree(d);
    FileOutput out;
    const Handle h = OpenPlay(path);
    // Ten bands, all at 0 dB gain.
    const float centres[] = {80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000};
    std::vector<Handle> fx;
    for (float f : centres) {
        fx.push_back(ChannelSetFX(h, FX_DX8_PARAMEQ, 1));
        ParamEqParameters p;
        p.fCenter = f;
        p.fBandwidth = 3;
        p.fGain = 0;
        FXSetParameters(fx.back(), p);
    }
    ChannelPlay(h);
    // First half second flat, second half second with the 1000 Hz band at +12 dB, then flat again
    // to the end.
    Render(22050);
    // Up and back to flat while playing.
    ParamEqParameters p;
    FXGetParameters(fx[4], &p);
    p.fGain = 12;
    FXSetParameters(fx[4], p);
    Render(22050);
    p.fGain = 0;
    FXSetParameters(fx[4], p);
    RenderUntilIdle(10);
    const tbtest::WavData w = out.finish();
    ASSERT_GE(w.samples.size(), decoded.size());
    // The first 44100 floats are the 22050 stereo frames rendered before any gain change, and must
    // be bit-exact.
    for (size_t i = 0; i < 44100; ++i) ASSERT_EQ(w.samples[i], decoded[i]) << i;
    double err = 0, sig = 0;
    // Start at float 92610 (frame 46305), which is 2205 frames (0.05 s) after the band returned to
    // flat at frame 44100. That gives the filter time to settle before the -90 dB check.
    for (size_t i = 2 * 44100 + 4410; i < decoded.size(); ++i) {
        err += double(w.samples[i] - decoded[i]) * (w.samples[i] - decoded[i]);
        sig += double(decoded[i]) * decoded[i];
    }
    // The 1e-30 keeps the log finite when the two are identical.
    EXPECT_LT(10 * std::log10(err / sig + 1e-30), -90.0);
}

TEST(AudioEqualiserFlat, GainChangesWhilePlayingDoNotClick) {
    SKIP_WITHOUT_FFMPEG();
    tbtest::ToneOptions o;
    o.amplitude = 0.1;
    const QString path = tbtest::MakeTone("eq-1000", "wav", 1.0, 1000, {}, o);
    FileOutput out;
    const Handle h = OpenPlay(path);
    const Handle fx = ChannelSetFX(h, FX_DX8_PARAMEQ, 1);
    ParamEqParameters p;
    p.fCenter = 1000;
    p.fBandwidth = 3;
    p.fGain = -15;
    FXSetParameters(fx, p);
    ChannelPlay(h);
    Render(11025);
    // The gain jumps from -15 to +15 dB in a single change, a quarter second in.
    p.fGain = 15;   // the largest jump a slider can make
    FXSetParameters(fx, p);
    RenderUntilIdle(10);
    const tbtest::WavData w = out.finish();
    // The largest step between two samples never exceeds that of the loud
    // steady sine (a jump of the filter would).
    const double loud = 0.1 * std::pow(10.0, 15.0 / 20.0);
    // A sine of amplitude A at f moves at most A × 2πf / fs between samples, here 0.562 × 0.1425 ≈
    // 0.080.
    const double steadyStep = loud * 2 * M_PI * 1000 / 44100;
    double maxStep = 0, maxAbs = 0;
    // Only the left channel (even indices) is scanned.
    for (size_t i = 1; i < w.frames(); ++i) {
        maxStep = std::max(maxStep, double(std::fabs(w.samples[2 * i] - w.samples[2 * i - 2])));
        maxAbs = std::max(maxAbs, double(std::fabs(w.samples[2 * i])));
    }
    EXPECT_LT(maxStep, steadyStep * 1.1);
    EXPECT_LT(maxAbs, loud * 1.1);
    // Over the second half second the tone sits at +15 dB relative to 0.1.
    EXPECT_NEAR(Db(tbtest::ToneAmplitude(w.samples, 2, 0, 44100, 1000, 22050, 44100) / 0.1), 15, 0.5);
}

TEST(AudioEqualiserFlat, EffectsDieWithTheirStream) {
    SKIP_WITHOUT_FFMPEG();
    const QString path = tbtest::MakeTone("eq-1000", "wav", 1.0, 1000, {}, Amp(0.1));
    FileOutput out;
    const Handle h = OpenPlay(path);
    const Handle fx = ChannelSetFX(h, FX_DX8_PARAMEQ, 1);
    ASSERT_NE(fx, 0u);
    // An unknown effect type (99) gives handle 0.
    EXPECT_EQ(ChannelSetFX(h, 99, 1), 0u);
    EXPECT_TRUE(ChannelRemoveFX(h, fx));
    // A removed effect's handle no longer accepts parameters.
    EXPECT_FALSE(FXSetParameters(fx, ParamEqParameters{}));
    const Handle fx2 = ChannelSetFX(h, FX_DX8_PARAMEQ, 1);
    // Freeing the stream also takes its remaining effect with it: fx2 stops answering, and the
    // freed stream takes no new effects.
    StreamFree(h);
    ParamEqParameters p;
    EXPECT_FALSE(FXGetParameters(fx2, &p));
    EXPECT_EQ(ChannelSetFX(h, FX_DX8_PARAMEQ, 1), 0u);
}

// ---- Spectrum and levels ----------------------------------------------------

TEST(AudioAnalysis, FftPeakOfASineOnABinCentre) {
    SKIP_WITHOUT_FFMPEG();
    const double bin = 100;
    // 100 × 44100 / 2048 ≈ 2153.3 Hz lands on the centre of bin 100, so the peak does not leak
    // into neighbouring bins.
    const double freq = bin * 44100.0 / 2048.0;
    const QString path = tbtest::MakeTone("fft-bin100", "wav-float", 2.0, freq, {}, Amp(1.0));
    FileOutput out;
    const Handle h = OpenPlay(path);
    ChannelPlay(h);
    // Volume 0.2 is set after play starts. Because the analysis reads the signal before the
    // volume, the FFT and levels still see full scale.
    ChannelSetAttribute(h, ATTRIB_VOL, 0.2f);   // the analysis looks before the volume
    Render(22050);
    std::vector<float> fft(2048, -1.0f);
    // DATA_FFT2048 fills 1024 floats (4096 bytes). The buffer is twice that size with -1 in every
    // slot, so any write past 1024 would show.
    EXPECT_EQ(ChannelGetData(h, fft.data(), DATA_FFT2048), 4096);
    EXPECT_EQ(fft[1024], -1.0f) << "only 1024 values are written";
    const auto peak = std::max_element(fft.begin(), fft.begin() + 1024) - fft.begin();
    EXPECT_EQ(peak, 100);
    // A full-scale sine reads close to 1.0 in its own bin; bin 90, ten bins away, stays under
    // 0.001.
    EXPECT_NEAR(fft[100], 1.0, 0.02);
    EXPECT_LT(fft[90], 0.001);
    const quint32 level = ChannelGetLevel(h);
    // The left level is in the low 16 bits and the right in the high 16. Full scale lies between
    // 32700 and 32768.
    EXPECT_GE(level & 0xFFFF, 32700u);
    EXPECT_LE(level & 0xFFFF, 32768u);
    EXPECT_GE(level >> 16, 32700u);
    ChannelPause(h);
    // A paused channel reports level 0.
    EXPECT_EQ(ChannelGetLevel(h), 0u);
}

TEST(AudioAnalysis, SilenceReadsZero) {
    SKIP_WITHOUT_FFMPEG();
    const QString path = tbtest::MakeTone("silence", "ogg", 1.0, 440, {}, Amp(0.0));
    FileOutput out;
    const Handle h = OpenPlay(path);
    ChannelPlay(h);
    Render(11025);
    EXPECT_EQ(ChannelGetLevel(h), 0u);
    std::vector<float> fft(1024);
    ChannelGetData(h, fft.data(), DATA_FFT2048);
    EXPECT_LT(*std::max_element(fft.begin(), fft.end()), 1e-4f);
    // Handle 0 reports level 0.
    EXPECT_EQ(ChannelGetLevel(0), 0u);
}

TEST(AudioAnalysis, LeftAndRightLevelsApart) {
    SKIP_WITHOUT_FFMPEG();
    // Left at full scale, right at a quarter.
    const QString path = tbtest::MakeTone("left-right", "wav", 1.0, 500,
                                          {}, {.amplitude = 1.0, .extra = {"-af", "pan=stereo|c0=c0|c1=0.25*c1"}});
    FileOutput out;
    const Handle h = OpenPlay(path);
    ChannelPlay(h);
    Render(11025);
    const quint32 level = ChannelGetLevel(h);
    EXPECT_NEAR(double(level & 0xFFFF), 32767, 40);
    EXPECT_NEAR(double(level >> 16), 8192, 40);
}

// The output's own record for visualisations: the frames last sent, exactly
// as they went into the file; nothing before the first block or without output.
TEST(AudioAnalysis, OutputDataIsWhatWasLastSent) {
    SKIP_WITHOUT_FFMPEG();
    const QString path = tbtest::MakeTone("left-right", "wav", 1.0, 500,
                                          {}, {.amplitude = 1.0, .extra = {"-af", "pan=stereo|c0=c0|c1=0.25*c1"}});
    // Room for 2048 stereo frames, filled with -9 so anything not written shows up.
    std::vector<float> tap(2 * 2048, -9.0f);
    FileOutput out;
    // Before the first block is sent there is nothing to give.
    EXPECT_EQ(GetOutputData(tap.data(), 1024), 0);
    const Handle h = OpenPlay(path);
    ChannelPlay(h);
    Render(300);
    // 1024 frames are asked for, but only the 300 sent so far come back.
    EXPECT_EQ(GetOutputData(tap.data(), 1024), 300);   // only what was sent
    Render(10000);
    // After 10300 frames have been sent, the last 2048 frames are available.
    ASSERT_EQ(GetOutputData(tap.data(), 2048), 2048);
    const tbtest::WavData wav = out.finish();
    ASSERT_EQ(wav.frames(), 10300u);
    // The tap must equal the last 4096 floats of the written file, sample for sample.
    for (size_t i = 0; i < tap.size(); ++i)
        ASSERT_EQ(tap[i], wav.samples[wav.samples.size() - tap.size() + i]) << i;
    // Once the file output is finished, there is no output left to read from.
    EXPECT_EQ(GetOutputData(tap.data(), 1024), 0);
}

// ---- The sound card output ---------------------------------------------------

TEST(AudioDevice, PlaysOnItsOwnThreadAndEnds) {
    SKIP_WITHOUT_FFMPEG();
    const QString path = tbtest::MakeTone("short", "mp3", 0.4, 440);
    ASSERT_TRUE(Init(DEVICE_DEFAULT, 44100, 0));
    EXPECT_FALSE(Init(DEVICE_DEFAULT, 44100, 0)) << "only one output at a time";
    EXPECT_GT(GetOutputRate(), 0);
    // A buffer of 1000 is set before the stream is made; the test only checks that the call
    // succeeds.
    EXPECT_TRUE(SetConfig(CONFIG_BUFFER, 1000));
    const Handle h = StreamCreateFile(path);
    ASSERT_NE(h, 0u);
    QElapsedTimer t;
    t.start();
    ChannelPlay(h);
    // ChannelPlay returns in under 50 ms, while the sound plays on the output's own thread.
    EXPECT_LT(t.elapsed(), 50);
    int state = ChannelIsActive(h);
    // Right after play the channel may still be stalled while the output fills.
    EXPECT_TRUE(state == ACTIVE_PLAYING || state == ACTIVE_STALLED);
    while (ChannelIsActive(h) != ACTIVE_STOPPED && t.elapsed() < 5000) QThread::msleep(10);
    EXPECT_EQ(ChannelIsActive(h), ACTIVE_STOPPED);
    // A 0.4 s clip cannot finish in under 300 ms when played in real time.
    EXPECT_GE(t.elapsed(), 300) << "the sound card output keeps real time";
    EXPECT_EQ(ChannelGetPosition(h), ChannelGetLength(h));
    // A seek while playing returns at once; the stream plays on from there.
    ChannelSetPosition(h, 0);
    ChannelPlay(h);
    QThread::msleep(100);
    // After a seek to 0 and play, the position advances within 100 ms.
    EXPECT_GT(ChannelGetPosition(h), 0);
    EXPECT_TRUE(Free());
    // Freeing the output stops every channel on it.
    EXPECT_EQ(ChannelIsActive(h), ACTIVE_STOPPED);
    EXPECT_EQ(StreamCreateFile(path), 0u) << "playing needs an output";
}

// The threads SDL runs for open sound cards (one per card).
static int CardThreads() {
    int n = 0;
    // Counts this process's threads, listed under /proc/self/task, whose name begins with
    // "SDLAudioP".
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("SDLAudioP")) ++n;
    }
    return n;
}

// Polls every 10 ms until done() holds or ms milliseconds pass. It returns a fresh call to done(),
// so a condition met at the deadline still counts.
static bool WaitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QThread::msleep(10);
    return done();
}

// With nothing to play for a second, the sound card is let go (its thread
// would wake the machine scores of times a second); the next sound opens it
// again and the song plays on from where it was.
TEST(AudioDevice, TheCardRestsWhileNothingPlays) {
    SKIP_WITHOUT_FFMPEG();
    const QString path = tbtest::MakeTone("rest", "mp3", 3.0, 440);
    ASSERT_TRUE(Init(DEVICE_DEFAULT, 44100, 0));
    const Handle h = StreamCreateFile(path);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(ChannelPlay(h));
    // 4 × 4410 bytes is 2205 frames, about 50 ms of playback, enough to know the card is running.
    EXPECT_TRUE(WaitUntil([h] { return ChannelGetPosition(h) > 4 * 4410; }, 3000));
    // While a stream is playing, exactly one card thread exists.
    EXPECT_EQ(CardThreads(), 1);
    ASSERT_TRUE(ChannelPause(h));
    const qint64 at = ChannelGetPosition(h);
    // After the pause, the card thread must be gone within 4 s.
    EXPECT_TRUE(WaitUntil([] { return CardThreads() == 0; }, 4000)) << "the card rests";
    EXPECT_GT(GetOutputRate(), 0) << "the output stays";
    // Closing the card does not move the paused position.
    EXPECT_EQ(ChannelGetPosition(h), at);
    ASSERT_TRUE(ChannelPlay(h));
    // Playing again reopens the card and continues from the kept position.
    EXPECT_TRUE(WaitUntil([&] { return ChannelGetPosition(h) > at + 4 * 4410; }, 3000)) << "it plays on";
    EXPECT_EQ(CardThreads(), 1);
    EXPECT_TRUE(Free());
    // Freeing the output leaves no card thread behind.
    EXPECT_EQ(CardThreads(), 0);
}

// A window's output waits for the warm-up or the first song: until then
// nothing is opened, and either one opens it on its own thread.
TEST(AudioDevice, AnAwaitedOutputOpensOnTheWarmUpOrWithTheFirstSong) {
    SKIP_WITHOUT_FFMPEG();
    const QString path = tbtest::MakeTone("short", "mp3", 0.4, 440);
    for (const bool warmUp : {false, true}) {
        SCOPED_TRACE(warmUp ? "warm-up" : "first song");
        // A deferred output is registered, but no device is opened yet.
        ASSERT_TRUE(InitLater(DEVICE_DEFAULT, 44100, 0));
        EXPECT_FALSE(InitLater(DEVICE_DEFAULT, 44100, 0)) << "only one output at a time";
        // Init is refused too while a deferred output exists.
        EXPECT_FALSE(Init(DEVICE_DEFAULT, 44100, 0));
        // Start succeeds, yet the rate stays 0 because nothing has been opened.
        EXPECT_TRUE(Start());
        EXPECT_EQ(GetOutputRate(), 0) << "nothing opened yet";
        if (warmUp) {
            std::atomic<bool> done{false};
            QString problem = QStringLiteral("not called");
            // The callback may run on another thread, so completion is signalled through an atomic
            // flag. An empty problem string means success.
            WarmUp([&](const QString& p) {
                problem = p;
                done = true;
            });
            QElapsedTimer t;
            t.start();
            while (!done && t.elapsed() < 10000) QThread::msleep(5);
            ASSERT_TRUE(done);
            EXPECT_EQ(problem, QString());
            EXPECT_GT(GetOutputRate(), 0) << "the warm-up opened the output";
        }
        // Without a warm-up, creating the first stream is what opens the output, so the rate is
        // nonzero right after.
        const Handle h = StreamCreateFile(path);
        ASSERT_NE(h, 0u);
        EXPECT_GT(GetOutputRate(), 0);
        ASSERT_TRUE(ChannelPlay(h));
        QElapsedTimer t;
        t.start();
        while (ChannelIsActive(h) != ACTIVE_STOPPED && t.elapsed() < 5000) QThread::msleep(10);
        EXPECT_EQ(ChannelGetPosition(h), ChannelGetLength(h)) << "it played to the end";
        EXPECT_TRUE(Free());
    }
    // Freed before it opened: nothing is left open, and a new output can come.
    ASSERT_TRUE(InitLater(DEVICE_DEFAULT, 44100, 0));
    EXPECT_TRUE(Free());
    EXPECT_FALSE(Free());
    EXPECT_EQ(StreamCreateFile(path), 0u) << "playing needs an output";
}

TEST(AudioDevice, FallsBackToTheDummyDriverWithoutASoundDevice) {
    // The variable is saved so it can be restored exactly, including when it was unset.
    const QByteArray saved = qgetenv("SDL_AUDIODRIVER");
    // Naming a driver that cannot exist forces the fallback.
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    const bool ok = Init(DEVICE_DEFAULT, 44100, 0);
    // The dummy state is read before Free. The checks come after the variable is restored, so the
    // environment is put back whatever the outcome.
    const bool dummy = IsDummyOutput();
    Free();
    if (saved.isNull()) qunsetenv("SDL_AUDIODRIVER");
    else qputenv("SDL_AUDIODRIVER", saved);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(dummy);
}

}  // namespace
