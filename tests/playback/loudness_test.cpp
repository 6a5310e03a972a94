// SPDX-License-Identifier: GPL-3.0-or-later
// Finding each song's loudness: tags of every form, CUE sheets, the
// measurement cache and the measuring worker.
#include "AudioFixtures.h"
#include "TempDisc.h"
#include "playback/LoudnessLibrary.h"
#include "playback/LoudnessMeter.h"
#include "playback/LoudnessTags.h"
#include "playback/audio/GainTags.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

#include <ebur128.h>

#include <gtest/gtest.h>

namespace {

using tb::GainSource;
using tb::LoudnessFigures;
using tb::LoudnessKey;
using tb::LoudnessLibrary;

// Skips the rest of the test when ffmpeg cannot be found, since every fixture that generates audio
// calls it; it is the first statement of each test that needs generated files.
#define NEED_FFMPEG() \
    if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed"

// Turns each "KEY=value" string into the ffmpeg arguments "-metadata KEY=value", so tag cases can
// be written as plain lists.
QStringList Meta(std::initializer_list<const char*> pairs) {
    QStringList a;
    for (const char* p : pairs) a << "-metadata" << p;
    return a;
}

// Places a fixture at a chosen path inside the test folder, creating its folder, and returns that
// path, or an empty string when the copy fails. The target is removed first because QFile::copy
// does not overwrite an existing file; the stale-cache test relies on this to put a different song
// under the same name.
QString Copy(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    return QFile::copy(from, to) ? to : QString();
}

// An AAC file in MP4 with ReplayGain in iTunes freeform items, as taggers
// write them.
QString Mp4WithFreeform(const QString& path) {
    // Makes one second of a 440 Hz sine as AAC; any failure here, in opening the file or in saving
    // the tags yields an empty path, which the caller's ASSERT_FALSE reports.
    if (!tbtest::RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                                       "-c:a", "aac", path}))
        return {};
    TagLib::MP4::File f(QFile::encodeName(path).constData());
    if (!f.isValid()) return {};
    f.tag()->setItem("----:com.apple.iTunes:replaygain_track_gain", TagLib::StringList(TagLib::String("-4.10 dB")));
    f.tag()->setItem("----:com.apple.iTunes:replaygain_track_peak", TagLib::StringList(TagLib::String("0.501")));
    f.tag()->setItem("----:com.apple.iTunes:replaygain_album_gain", TagLib::StringList(TagLib::String("-3.00 dB")));
    return f.save() ? path : QString();
}

// One tag scenario: the fixture name, the container ffmpeg writes, extra ffmpeg arguments, and the
// three figures Known should report, where NAN means the field must be empty.
struct TagCase {
    const char* name;
    const char* format;
    QStringList extra;
    double trackGain, trackPeak, albumGain;   // NAN: none expected
};

TEST(LoudnessTags, GainsFromEveryTagForm) {
    NEED_FFMPEG();
    // R128 values are Q7.8 integers, so R128_ALBUM_GAIN=256 is 1 dB towards -23 LUFS and thus 6 dB
    // towards -18. In rg-and-r128 the R128 track value 0 alone would have given +5 dB, so the
    // expected -1 shows that the ReplayGain value was taken.
    const std::vector<TagCase> cases = {
        {"rg-id3v2", "mp3",
         Meta({"REPLAYGAIN_TRACK_GAIN=-6.50 dB", "REPLAYGAIN_TRACK_PEAK=0.912", "REPLAYGAIN_ALBUM_GAIN=-7.25 dB"}),
         -6.5, 0.912, -7.25},
        {"rg-ape-in-mp3", "mp3",
         QStringList{"-write_id3v2", "0", "-write_apetag", "1"} +
             Meta({"REPLAYGAIN_TRACK_GAIN=+2.00 dB", "REPLAYGAIN_TRACK_PEAK=0.25"}),
         2.0, 0.25, NAN},
        {"rg-flac", "flac", Meta({"replaygain_track_gain=-1.5 dB", "replaygain_album_gain=-2.5 dB",
                                  "replaygain_album_peak=0.99"}),
         -1.5, NAN, -2.5},
        {"rg-vorbis", "ogg", Meta({"REPLAYGAIN_TRACK_GAIN=3.25 dB"}), 3.25, NAN, NAN},
        // Q7.8 towards -23 LUFS: -2560 is -10 dB there, -5 dB towards -18.
        {"r128-vorbis", "ogg", Meta({"R128_TRACK_GAIN=-2560", "R128_ALBUM_GAIN=256"}), -5.0, NAN, 6.0},
        // ReplayGain wins over R128 in the same file.
        {"rg-and-r128", "flac", Meta({"REPLAYGAIN_TRACK_GAIN=-1.00 dB", "R128_TRACK_GAIN=0"}), -1.0, NAN, NAN},
        {"none", "flac", {}, NAN, NAN, NAN},
    };
    tbtest::TempDisc dir;
    LoudnessLibrary lib(dir.Folder() + "cache.json");
    // One library serves all cases; each file has its own key, so the cases do not share results.
    const auto check = [&](const QString& path, const TagCase& c) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(path.isEmpty());
        // Each file is asked about as a one-song album, so any album value can only come from its
        // own tags.
        const LoudnessFigures f = lib.Known(LoudnessKey{path}, {LoudnessKey{path}});
        // A NAN expectation demands an absent value; otherwise the value must be present and equal
        // to the decimal text within rounding.
        const auto expect = [](const std::optional<double>& got, double want, const char* what) {
            if (std::isnan(want)) {
                EXPECT_FALSE(got.has_value()) << what;
            } else {
                ASSERT_TRUE(got.has_value()) << what;
                EXPECT_NEAR(*got, want, 1e-9) << what;
            }
        };
        expect(f.trackGainDb, c.trackGain, "track gain");
        expect(f.trackPeak, c.trackPeak, "track peak");
        expect(f.albumGainDb, c.albumGain, "album gain");
        // The expected source depends on the track gain alone: a track gain gives Tag, no track
        // gain gives None.
        EXPECT_EQ(f.source, std::isnan(c.trackGain) ? GainSource::None : GainSource::Tag);
        EXPECT_FALSE(f.integratedLufs.has_value()) << "Known never measures";
    };
    for (const TagCase& c : cases) {
        tbtest::ToneOptions o;
        o.extra = c.extra;
        // Each case gets a one-second 440 Hz tone in its format, with the case's extra arguments
        // passed to ffmpeg through the tone options.
        check(tbtest::MakeTone(QStringLiteral("loud-%1").arg(c.name), c.format, 1.0, 440, {}, o), c);
    }
    // The MP4 case is made apart from the table because its tags are written through TagLib rather
    // than through ffmpeg.
    check(Mp4WithFreeform(dir.Folder() + "freeform.m4a"), TagCase{"mp4-freeform", "m4a", {}, -4.1, 0.501, -3.0});
}

TEST(LoudnessTags, MalformedValuesAreIgnored) {
    struct Case {
        const char* text;
        std::optional<double> gain, peak, r128;
    };
    // Each text goes to three parsers: a gain in dB, a linear peak and an R128 Q7.8 integer offset
    // to -18 LUFS, so -512 is -2 dB and thus 3 dB. Out-of-range numbers (-100 dB, 99999),
    // non-numbers, non-finite values and the empty string give nothing; a unit suffix or a
    // fraction keeps a text from being an R128 integer, and a negative number is no peak.
    const Case cases[] = {
        {"-6.20 dB", -6.2, std::nullopt, std::nullopt},
        {"+3dB", 3.0, std::nullopt, std::nullopt},
        {" 0.75 ", 0.75, 0.75, std::nullopt},
        {"-512", std::nullopt, std::nullopt, 3.0},
        {"+abc dB", std::nullopt, std::nullopt, std::nullopt},
        {"-100 dB", std::nullopt, std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt, std::nullopt},
        {"inf dB", std::nullopt, std::nullopt, std::nullopt},
        {"1e400", std::nullopt, std::nullopt, std::nullopt},
        {"-0.5", -0.5, std::nullopt, std::nullopt},   // a negative peak
        {"250", std::nullopt, std::nullopt, 5.0 + 250 / 256.0},   // beyond 50 dB as a gain, 250 as a peak
        {"99999", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The gain and peak parsers are compared exactly as optionals; the R128 result is first
        // checked for presence and then compared within a tolerance.
        EXPECT_EQ(tb::ParseGainDb(c.text), c.gain);
        EXPECT_EQ(tb::ParsePeak(c.text), c.peak);
        const auto r = tb::ParseR128Gain(c.text);
        ASSERT_EQ(r.has_value(), c.r128.has_value());
        if (r) {
            EXPECT_NEAR(*r, *c.r128, 1e-9);
        }
    }
    // A file: the damaged value is left out and named, the good one kept.
    tbaudio::GainTagText t;
    t.trackGain = "+abc dB";
    t.albumGain = "-3 dB";
    t.trackPeak = "-1";
    const tb::TagGains g = tb::GainsFromTagText(t);
    EXPECT_FALSE(g.trackGainDb);
    EXPECT_FALSE(g.trackPeak);
    EXPECT_EQ(g.albumGainDb, -3.0);
    ASSERT_EQ(g.problems.size(), 2);
    // The first problem names the tag key and quotes the rejected text, and the track gain is
    // reported before the peak.
    EXPECT_TRUE(g.problems.at(0).contains("REPLAYGAIN_TRACK_GAIN \"+abc dB\"")) << qPrintable(g.problems.at(0));
}

TEST(LoudnessTags, CueSheetRemGains) {
    NEED_FFMPEG();
    tbtest::TempDisc dir;
    // Six seconds of 330 Hz FLAC placed in A/ beside the cue sheet written below. The sheet's FILE
    // line names Image.wav, yet its values are expected to apply to Image.flac.
    const QString image = Copy(tbtest::MakeTone("loud-image", "flac", 6.0, 330), dir.Folder() + "A/Image.flac");
    ASSERT_FALSE(image.isEmpty());
    // CRLF line endings, album values at the top, track values inside each TRACK, a quoted value
    // in track two and a damaged one in track three.
    dir.WriteText("A/Image.cue", "REM GENRE Rock\r\n"
                                 "REM REPLAYGAIN_ALBUM_GAIN -8.40 dB\r\n"
                                 "REM REPLAYGAIN_ALBUM_PEAK 0.977\r\n"
                                 "FILE \"Image.wav\" WAVE\r\n"
                                 "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n"
                                 "    REM REPLAYGAIN_TRACK_GAIN -7.10 dB\r\n    REM REPLAYGAIN_TRACK_PEAK 0.800\r\n"
                                 "    INDEX 01 00:00:00\r\n"
                                 "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n"
                                 "    REM REPLAYGAIN_TRACK_GAIN \"-9.5 dB\"\r\n"
                                 "    INDEX 01 00:02:37\r\n"
                                 "  TRACK 03 AUDIO\r\n    TITLE \"Three\"\r\n"
                                 "    REM REPLAYGAIN_TRACK_GAIN +abc dB\r\n"
                                 "    INDEX 01 00:04:00\r\n");
    LoudnessLibrary lib(dir.Folder() + "cache.json");
    // CUE times are minutes:seconds:frames at 75 frames per second, so 00:02:37 is 2 s + 37/75 s ≈
    // 2493 ms and 00:04:00 is 4000 ms. Each key runs from its INDEX 01 to the next one, and the
    // last one's -1 stands for the image's end.
    const LoudnessKey one{image, 0, 2493}, two{image, 2493, 4000}, three{image, 4000, -1};
    const QList<LoudnessKey> album{one, two, three};
    // All three are asked with the same album list, so each one receives the sheet's album values.
    const LoudnessFigures f1 = lib.Known(one, album), f2 = lib.Known(two, album), f3 = lib.Known(three, album);
    EXPECT_EQ(f1.trackGainDb, -7.1);
    EXPECT_EQ(f1.trackPeak, 0.8);
    EXPECT_EQ(f1.albumGainDb, -8.4);
    EXPECT_EQ(f1.albumPeak, 0.977);
    EXPECT_EQ(f2.trackGainDb, -9.5);   // 00:02:37 = 2493 ms
    EXPECT_EQ(f2.albumGainDb, -8.4);
    EXPECT_FALSE(f3.trackGainDb) << "a damaged value is ignored";
    EXPECT_EQ(f3.source, GainSource::None);
    EXPECT_EQ(f3.albumGainDb, -8.4);
}

// ---- measurement and cache -------------------------------------------------

QString LoudSine(const QString& name, double seconds, double amplitude, const QString& format = "flac") {
    // A 1 kHz sine of the given length and peak amplitude, written as FLAC unless another format
    // is named.
    tbtest::ToneOptions o;
    o.amplitude = amplitude;
    return tbtest::MakeTone(name, format, seconds, 1000, {}, o);
}

TEST(LoudnessCache, HitStaleAndDamaged) {
    NEED_FFMPEG();
    tbtest::TempDisc dir;
    // The song is copied into the temp folder so it can later be overwritten in place; the other
    // song has one fifth of its amplitude.
    const QString song = Copy(LoudSine("loud-cache", 3.0, 0.5), dir.Folder() + "s.flac");
    const QString other = LoudSine("loud-cache-b", 3.0, 0.1);
    // The cache lies in a subfolder that does not exist yet; the later QFile::exists check expects
    // the library to create it.
    const QString cache = dir.Folder() + "cache/figures.json";
    const LoudnessKey key{song};
    {
        LoudnessLibrary lib(cache);
        EXPECT_EQ(lib.Known(key, {key}).source, GainSource::None);
        // MeasureNow measures at once and returns one result per key, in key order.
        const auto figures = lib.MeasureNow({key});
        ASSERT_EQ(figures.size(), 1u);
        EXPECT_EQ(figures[0].source, GainSource::Measured);
        // A 1 kHz sine of peak 0.5 in both channels: -3.0 dBFS, about -6.0 LUFS.
        ASSERT_TRUE(figures[0].integratedLufs);
        EXPECT_NEAR(*figures[0].integratedLufs, -3.0103 - 3.0103 + 0.0, 0.2);
        // The track gain brings the song to -18 LUFS: a song at about -6 LUFS gets about -12 dB.
        EXPECT_NEAR(*figures[0].trackGainDb, -18.0 - *figures[0].integratedLufs, 1e-9);
        ASSERT_TRUE(figures[0].albumGainDb);   // a one-song album
        // A one-song album measures the same audio, so its gain matches the track gain closely.
        EXPECT_NEAR(*figures[0].albumGainDb, *figures[0].trackGainDb, 0.01);
    }
    ASSERT_TRUE(QFile::exists(cache));
    {
        // Hit: another library (another run) knows it without measuring.
        LoudnessLibrary lib(cache);
        const LoudnessFigures f = lib.Known(key, {key});
        EXPECT_EQ(f.source, GainSource::Measured);
        EXPECT_TRUE(f.integratedLufs && f.albumGainDb);
    }
    // Stale: the file changed (another song under the same name).
    QThread::msleep(20);
    ASSERT_FALSE(Copy(other, song).isEmpty());
    {
        LoudnessLibrary lib(cache);
        // The cached entry no longer matches the file, so it is not served.
        EXPECT_EQ(lib.Known(key, {key}).source, GainSource::None);
        const auto figures = lib.MeasureNow({key});
        ASSERT_TRUE(figures[0].integratedLufs);
        // Amplitude 0.1 is 20*log10(0.1/0.5) ≈ -13.98 dB below the first song, so about -20 LUFS
        // and a track gain near +2 dB.
        EXPECT_NEAR(*figures[0].integratedLufs, -6.02 - 13.98, 0.2);   // 0.1 = -20 dBFS
    }
    // Damaged: taken as empty, then written anew.
    {
        QFile f(cache);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Writes a cut-off JSON document that cannot be parsed; the braces close this QFile before
        // the library opens the path.
        f.write("{\"version\": 1, \"songs\": {\"x\": [1,2");
    }
    {
        LoudnessLibrary lib(cache);
        EXPECT_EQ(lib.Known(key, {key}).source, GainSource::None);
        // A damaged cache is treated like an empty one: the song is unknown and is measured again.
        EXPECT_EQ(lib.MeasureNow({key})[0].source, GainSource::Measured);
    }
    QFile f(cache);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // After measuring, the cache is rewritten as a valid JSON object, and a fresh library below
    // finds the song in it.
    EXPECT_TRUE(QJsonDocument::fromJson(f.readAll()).isObject());
    LoudnessLibrary lib(cache);
    EXPECT_EQ(lib.Known(key, {key}).source, GainSource::Measured);
}

TEST(LoudnessMeasure, CueTrackOnItsOwnStretchAlbumOnTheWholeImage) {
    NEED_FFMPEG();
    tbtest::TempDisc dir;
    // 3 s at -14 dBFS, then 3 s at -6 dBFS: the tracks differ by 8 dB, the
    // album (the whole image) lies between, nearer the louder half.
    tbtest::ToneOptions o;
    o.amplitude = 1.0;
    // gte(t,3) is 1 from the third second on, so the amplitude is 0.2 for the first 3 s and 0.5
    // after: 20*log10(0.2) ≈ -13.98 dB and 20*log10(0.5) ≈ -6.02 dB, a difference of 7.96 dB.
    o.expression = "(0.2+0.3*gte(t\\,3))*sin(2*PI*1000*t)";   // the comma escaped for the filter graph
    const QString image = Copy(tbtest::MakeTone("loud-twolevels2", "flac", 6.0, 1000, {}, o), dir.Folder() + "i.flac");
    // The two keys split the image at 3000 ms, and the second one runs to the end.
    const LoudnessKey quiet{image, 0, 3000}, loud{image, 3000, -1};
    LoudnessLibrary lib(dir.Folder() + "cache.json");
    // Both tracks are measured in one call and share one album gain.
    const auto f = lib.MeasureNow({quiet, loud});
    ASSERT_TRUE(f[0].integratedLufs && f[1].integratedLufs && f[0].albumGainDb);
    EXPECT_NEAR(*f[1].integratedLufs - *f[0].integratedLufs, 7.96, 0.2);
    EXPECT_NEAR(*f[0].truePeakDbtp, -13.98, 0.2);
    EXPECT_NEAR(*f[1].truePeakDbtp, -6.02, 0.2);
    EXPECT_EQ(f[0].albumGainDb, f[1].albumGainDb);
    // Inverts the rule gain = -18 - loudness to get the album loudness, which must lie at least 4
    // dB above the quiet half and 1 dB below the loud one.
    const double albumLufs = -18.0 - *f[0].albumGainDb;
    EXPECT_GT(albumLufs, *f[0].integratedLufs + 4.0);
    EXPECT_LT(albumLufs, *f[1].integratedLufs - 1.0);
    // The album peak is linear: the loud half's 0.5.
    EXPECT_NEAR(*f[0].albumPeak, 0.5, 0.02);
    // The album of an image is the whole image, measured as one.
    const auto whole = tb::MeasureSong(LoudnessKey{image});
    ASSERT_TRUE(whole && whole->integratedLufs);
    EXPECT_NEAR(albumLufs, *whole->integratedLufs, 1e-9);
    // Played from its second track, the first is measured as well.
    LoudnessLibrary again(dir.Folder() + "cache2.json");
    const auto g = again.MeasureNow({loud, quiet});
    EXPECT_NEAR(*g[0].integratedLufs, *f[1].integratedLufs, 1e-9);
    EXPECT_NEAR(*g[1].integratedLufs, *f[0].integratedLufs, 1e-9);
    EXPECT_NEAR(*g[0].albumGainDb, *f[0].albumGainDb, 1e-9);
}

TEST(LoudnessMeasure, TruePeakAsLibebur128FindsIt) {
    // Signals whose peaks lie between samples (a tone near a quarter of the
    // rate, a square wave, noise), quiet stretches after loud ones and the
    // other way round, in blocks of odd sizes.
    struct Case {
        const char* name;
        unsigned channels, rate;
        std::function<float(size_t frame, unsigned channel)> sample;
    };
    // A fixed seed keeps the noise, and so the expected peak, the same on every run.
    std::mt19937 rng(7);
    std::vector<float> noise(200000);
    for (float& v : noise) v = std::uniform_real_distribution<float>(-0.9f, 0.9f)(rng);
    // The quarter-rate tone is sampled only four times per period at offset phases, so its samples
    // fall on either side of each crest. The square wave flips every 37 samples and drops to 0.2
    // after frame 60000. The noise tables are read modulo their 200000 values.
    const Case cases[] = {
        {"quarter-rate tone", 2, 44100,
         [](size_t n, unsigned c) { return 0.7f * std::sin(float(M_PI) / 2.f * float(n) + 0.785f + 0.3f * float(c)); }},
        {"square, loud then quiet", 1, 48000,
         [](size_t n, unsigned) { return ((n / 37) % 2 ? 0.95f : -0.95f) * (n < 60000 ? 1.f : 0.2f); }},
        {"quiet then loud noise", 2, 96000,
         [&](size_t n, unsigned c) { return noise[(n * 2 + c) % noise.size()] * (n < 50000 ? 0.1f : 1.f); }},
        {"six channels of noise", 6, 44100, [&](size_t n, unsigned c) { return noise[(n * 6 + c) % noise.size()]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr size_t kFrames = 100000;
        std::vector<float> frames(kFrames * c.channels);
        for (size_t n = 0; n < kFrames; ++n)
            for (unsigned k = 0; k < c.channels; ++k) frames[n * c.channels + k] = c.sample(n, k);
        // libebur128 in true-peak mode is the reference, and both meters get exactly the same
        // blocks.
        ebur128_state* st = ebur128_init(c.channels, c.rate, EBUR128_MODE_TRUE_PEAK);
        tb::TruePeakMeter ours(c.channels, c.rate);
        // Block sizes follow step = step*7 % 9973 + 1, giving 1, 8, 57, 400, 2801, 9635 and so on,
        // so blocks of very different sizes are fed; the last block is cut to the frames that
        // remain.
        for (size_t at = 0, step = 1; at < kFrames; at += step, step = step * 7 % 9973 + 1) {
            const size_t n = std::min(step, kFrames - at);
            ebur128_add_frames_float(st, frames.data() + at * c.channels, n);
            ours.Add(frames.data() + at * c.channels, n);
        }
        // The reference is the largest per-channel true peak, because the meter under test reports
        // one value over all channels.
        double want = 0.0;
        for (unsigned k = 0; k < c.channels; ++k) {
            double p = 0.0;
            ebur128_true_peak(st, k, &p);
            want = std::max(want, p);
        }
        ebur128_destroy(&st);
        EXPECT_NEAR(ours.Peak(), want, 1e-5 * want);
    }
}

// ---- the worker --------------------------------------------------------------

// Runs the event loop until `done` or `ms` passed.
template <class Done>
bool WaitFor(Done done, int ms) {
    // Pumps events in slices of up to 20 ms with 5 ms sleeps, so queued signals from worker
    // threads are delivered. It returns done's final state, which is false on time-out. Given a
    // done that is always false, it just runs the loop for ms.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

TEST(LoudnessWorker, CurrentSongFirstThenTheAlbum) {
    NEED_FFMPEG();
    tbtest::TempDisc dir;
    QList<LoudnessKey> album;
    // Three 2-second songs of amplitudes 0.1, 0.2 and 0.3, each copied to its own file.
    for (int i = 0; i < 3; ++i)
        album << LoudnessKey{Copy(LoudSine(QStringLiteral("loud-w%1").arg(i), 2.0, 0.1 * (i + 1)),
                                  dir.Folder() + QStringLiteral("%1.flac").arg(i))};
    LoudnessLibrary lib(dir.Folder() + "cache.json");
    QList<LoudnessKey> order;
    QList<LoudnessFigures> figures;
    // The slot checks that Measured reaches it on the main thread and records keys and figures in
    // the order they arrive.
    QObject::connect(&lib, &LoudnessLibrary::Measured, [&](const LoudnessKey& k, const LoudnessFigures& f) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        order << k;
        figures << f;
    });
    // Asks for the third song as the current one, with the whole album; the work then goes on
    // while the events are pumped.
    lib.Want(album.at(2), album);
    // Each song once as it is measured, then each again with the album value.
    ASSERT_TRUE(WaitFor([&] { return order.size() >= 6; }, 60000)) << order.size();
    // The current song comes first, then the rest in album order. Its first figures have no album
    // gain, since the album is not yet complete.
    EXPECT_EQ(order.at(0), album.at(2));
    EXPECT_EQ(order.at(1), album.at(0));
    EXPECT_EQ(order.at(2), album.at(1));
    EXPECT_FALSE(figures.at(0).albumGainDb);
    EXPECT_EQ(figures.at(0).source, GainSource::Measured);
    // The last three signals carry the album gain, sent once every song has been measured.
    for (int i = 3; i < 6; ++i) EXPECT_TRUE(figures.at(i).albumGainDb);
    // Asked again, everything is known: nothing more is measured.
    lib.Want(album.at(0), album);
    // Runs the loop for 300 ms so that any further measurement would have time to report.
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(order.size(), 6);
}

TEST(LoudnessWorker, CancelledOrClosedStopsAtOnce) {
    NEED_FFMPEG();
    tbtest::TempDisc dir;
    // Ten minutes of audio, so measuring takes far longer than the 100 ms waits below.
    const QString longSong = LoudSine("loud-long", 600.0, 0.3);
    const LoudnessKey key{longSong};
    {
        LoudnessLibrary lib(dir.Folder() + "cache.json");
        int measured = 0;
        QObject::connect(&lib, &LoudnessLibrary::Measured, [&] { ++measured; });
        lib.Want(key, {key});
        QThread::msleep(100);
        // Cancelling during the measurement must let no signal arrive and must leave nothing
        // cached.
        lib.Cancel();
        WaitFor([] { return false; }, 500);
        EXPECT_EQ(measured, 0);
        EXPECT_EQ(lib.Known(key, {key}).source, GainSource::None);
        // A new request that no longer holds the song drops it as well.
        const QString shortSong = LoudSine("loud-w0", 2.0, 0.1);
        // Starts the long song again and then replaces the request with one for a short song only.
        // The short song's signal shows the worker went on, and the long one must still be
        // unknown.
        lib.Want(key, {key});
        QThread::msleep(100);
        lib.Want(LoudnessKey{shortSong}, {LoudnessKey{shortSong}});
        ASSERT_TRUE(WaitFor([&] { return measured > 0; }, 20000));
        EXPECT_EQ(lib.Known(key, {key}).source, GainSource::None);
    }
    // Closing while a long measurement runs does not wait for it.
    auto lib = std::make_unique<LoudnessLibrary>(dir.Folder() + "cache.json");
    lib->Want(key, {key});
    QThread::msleep(100);
    QElapsedTimer t;
    t.start();
    // Destroying the library in the middle of a measurement must return within 500 ms.
    lib.reset();
    EXPECT_LT(t.elapsed(), 500) << "closing waited for the measurement";
}

}  // namespace
