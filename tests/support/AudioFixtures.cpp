// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <taglib/apefile.h>
#include <taglib/apetag.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace tbtest {

namespace {

// A function-local static, built on first use, so every caller in the process shares one mutex.
// MakeTone holds it for a whole fixture build, so threads of one test program never build the same
// file at once.
std::mutex& FixtureMutex() {
    static std::mutex m;
    return m;
}

// Turns each non-null tag into an ffmpeg "-metadata key=value" pair. A default QString() is null
// and is skipped, but an empty non-null string still goes out as "key=". For example, a title of
// "Song" alone gives {"-metadata", "title=Song"}.
QStringList MetadataArgs(const ToneTags& t) {
    QStringList a;
    auto add = [&](const char* key, const QString& v) {
        if (!v.isNull()) a << "-metadata" << QString("%1=%2").arg(key, v);
    };
    add("title", t.title);
    add("artist", t.artist);
    add("album", t.album);
    add("date", t.year);
    add("genre", t.genre);
    add("comment", t.comment);
    return a;
}

// An empty list means the format is unknown, and MakeTone treats that as "cannot make". For "ape",
// ffmpeg only writes 16-bit PCM WAV, which jmac then compresses.
QStringList CodecArgs(const QString& format) {
    if (format == "mp3") return {"-c:a", "libmp3lame", "-q:a", "4"};
    if (format == "mp3-noxing") return {"-c:a", "libmp3lame", "-q:a", "4", "-write_xing", "0"};
    if (format == "mp3-cbr") return {"-c:a", "libmp3lame", "-b:a", "128k"};
    if (format == "ogg") return {"-c:a", "libvorbis", "-q:a", "4"};
    if (format == "flac") return {"-c:a", "flac", "-sample_fmt", "s16"};
    if (format == "wav" || format == "ape") return {"-c:a", "pcm_s16le"};
    if (format == "wav-float") return {"-c:a", "pcm_f32le"};
    if (format == "wma") return {"-c:a", "wmav2", "-b:a", "128k"};
    return {};
}

// Tags an APE file that jmac has already made. It returns false when TagLib cannot open or save
// the file, and APETag(true) creates the tag when the file has none yet.
bool WriteApeTags(const QString& path, const ToneTags& t) {
    TagLib::APE::File f(QFile::encodeName(path).constData());
    if (!f.isValid()) return false;
    TagLib::APE::Tag* tag = f.APETag(true);
    auto str = [](const QString& s) { return TagLib::String(s.toStdString(), TagLib::String::UTF8); };
    if (!t.title.isNull()) tag->setTitle(str(t.title));
    if (!t.artist.isNull()) tag->setArtist(str(t.artist));
    if (!t.album.isNull()) tag->setAlbum(str(t.album));
    // The year is added as an item keyed "Year" rather than set through a setter.
    if (!t.year.isNull()) tag->addValue("Year", str(t.year));
    if (!t.genre.isNull()) tag->setGenre(str(t.genre));
    if (!t.comment.isNull()) tag->setComment(str(t.comment));
    return f.save();
}

}  // namespace

// Variant formats share their base extension: "mp3-cbr" and "mp3-noxing" give "mp3", and
// "wav-float" gives "wav". Any other name, such as "ape", is its own extension.
QString FormatExtension(const QString& format) {
    if (format.startsWith("mp3")) return "mp3";
    if (format.startsWith("wav")) return "wav";
    return format;
}

// The PATH lookup runs once per process, and the static keeps its answer for later calls.
bool HaveFfmpeg() {
    static const bool have = !QStandardPaths::findExecutable("ffmpeg").isEmpty();
    return have;
}

bool HaveJmac() {
    static const bool have = !QStandardPaths::findExecutable("jmac").isEmpty();
    return have;
}

// TB_FIXTURE_DIR comes from the build. The folder is created on every call, so callers may write
// into it straight away.
QString FixtureDir() {
    const QString dir = QStringLiteral(TB_FIXTURE_DIR) + "/audio";
    QDir().mkpath(dir);
    return dir;
}

// Polls in 100 ms steps and drains stdout at each one, so a chatty child cannot stall on a full
// pipe. With no `out` the channels are merged, so stderr is drained and dropped too. The timeout
// is spent 100 ms per poll: the default 120000 allows about 1200 polls before the child is killed
// and false is returned. A failure to start within 10 s also gives false.
bool RunProgram(const QString& program, const QStringList& args, QByteArray* out, int timeoutMs) {
    QProcess p;
    p.setProcessChannelMode(out ? QProcess::SeparateChannels : QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000)) return false;
    // Closing stdin lets a child that reads it see end of input instead of waiting forever.
    p.closeWriteChannel();
    QByteArray data;
    while (!p.waitForFinished(100)) {
        data += p.readAllStandardOutput();
        // A child that ended between polls leaves the loop without counting against the timeout.
        if (p.state() == QProcess::NotRunning) break;
        timeoutMs -= 100;
        if (timeoutMs <= 0) {
            p.kill();
            p.waitForFinished();
            return false;
        }
    }
    data += p.readAllStandardOutput();
    if (out) *out = data;
    // Anything but a normal exit with code 0 counts as failure, a crash included.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString MakeTone(const QString& name, const QString& format, double seconds, double freq,
                 const ToneTags& tags, const ToneOptions& o) {
    // Without ffmpeg, or for an unknown format, nothing is made and an empty QString is returned.
    // APE also needs jmac.
    if (!HaveFfmpeg() || CodecArgs(format).isEmpty()) return {};
    if (format == "ape" && !HaveJmac()) return {};
    std::lock_guard<std::mutex> lock(FixtureMutex());
    const QString dir = FixtureDir();
    const QString path = dir + "/" + name + "." + FormatExtension(format);
    // Numbers are printed with 17 significant digits, so distinct doubles give distinct
    // expressions and recipes. For example, amplitude 0.5 and freq 440 give "0.5*sin(2*PI*440*t)".
    const QString expr = !o.expression.isEmpty()
                             ? o.expression
                             : QString("%1*sin(2*PI*%2*t)").arg(o.amplitude, 0, 'g', 17).arg(freq, 0, 'g', 17);
    // One expression per channel (ffmpeg's own mono to stereo step would
    // lower the level by 3 dB).
    QStringList exprs;
    // Channel counts below 1 are treated as 1. Two channels give "expr|expr", one aevalsrc
    // expression per channel.
    for (int c = 0; c < std::max(1, o.channels); ++c) exprs << expr;
    QStringList args = {"-v", "error", "-y", "-f", "lavfi", "-i",
                        QString("aevalsrc=%1:s=%2:d=%3").arg(exprs.join('|')).arg(o.rate).arg(seconds, 0, 'g', 17)};
    args << CodecArgs(format) << o.extra;
    // For APE the tags cannot ride on the ffmpeg WAV step; TagLib writes them later. They are
    // still added to the recipe below, so changing them remakes the file.
    if (format != "ape") args << MetadataArgs(tags);
    // The recipe beside the file: a fixture is remade when it changes.
    QString recipe = format + "\n" + args.join('\n');
    if (format == "ape") recipe += "\n" + MetadataArgs(tags).join('\n');
    QFile stamp(path + ".recipe");
    // The cached file is reused only when it exists and its stamp matches this recipe exactly. Any
    // change of format, options, duration or tags forces a rebuild.
    if (QFileInfo::exists(path) && stamp.open(QIODevice::ReadOnly) && QString::fromUtf8(stamp.readAll()) == recipe)
        return path;
    stamp.close();
    // Test programs run side by side: each makes its own copy under a unique
    // name and renames it into place, so no one ever reads half a file.
    const QString unique = QString("%1/.%2-%3").arg(dir, name).arg(QCoreApplication::applicationPid());
    const QString made = unique + "." + FormatExtension(format);
    // For APE, ffmpeg writes an intermediate WAV that jmac compresses into `made`. That WAV is
    // removed whether or not jmac succeeds.
    const QString target = format == "ape" ? unique + ".src.wav" : made;
    if (!RunProgram("ffmpeg", QStringList(args) << target)) return {};
    if (format == "ape") {
        QByteArray ignored;
        const bool ok = RunProgram("jmac", {"c2", target, made}, &ignored);
        QFile::remove(target);
        if (!ok || !QFileInfo::exists(made)) return {};
        // TagLib opens the file only when at least one tag is set, so an untagged APE file stays
        // exactly as jmac wrote it.
        const bool anyTag = !tags.title.isNull() || !tags.artist.isNull() || !tags.album.isNull() ||
                            !tags.year.isNull() || !tags.genre.isNull() || !tags.comment.isNull();
        if (anyTag && !WriteApeTags(made, tags)) return {};
    }
    // rename() replaces any older file at path in one step, so readers see either the old file or
    // the new one.
    if (std::rename(QFile::encodeName(made).constData(), QFile::encodeName(path).constData()) != 0) return {};
    // The stamp is written only after the audio is in place. If a run stops in between, the old or
    // missing stamp does not match and the next call rebuilds. A failed stamp write still returns
    // the path.
    QFile tmpStamp(unique + ".recipe");
    if (tmpStamp.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        tmpStamp.write(recipe.toUtf8());
        tmpStamp.close();
        std::rename(QFile::encodeName(unique + ".recipe").constData(), QFile::encodeName(path + ".recipe").constData());
    }
    return path;
}

// ffmpeg writes raw 32-bit little-endian floats to stdout, mixed to `channels`. A failure gives an
// empty vector.
std::vector<float> FfmpegDecode(const QString& path, int channels) {
    QByteArray out;
    if (!RunProgram("ffmpeg", {"-v", "error", "-i", path, "-f", "f32le", "-ac", QString::number(channels), "-"},
                    &out))
        return {};
    // Integer division drops any trailing partial float.
    std::vector<float> s(size_t(out.size()) / sizeof(float));
    std::memcpy(s.data(), out.constData(), s.size() * sizeof(float));
    return s;
}

// Walks RIFF chunks from byte 12; each has a 4-byte id and a 4-byte little-endian size. Only
// format tag 1 with 16 bits and tag 3 with 32 bits are accepted. A "data" chunk met before "fmt "
// fails because tag is still 0. The data size is clamped to the bytes present, so a truncated file
// yields what it holds.
bool ReadWav(const QString& path, WavData* w) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray b = f.readAll();
    if (b.size() < 44 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") return false;
    // Built from unsigned bytes, so bytes above 0x7F do not sign-extend.
    auto u16 = [&](int i) { return int(uint8_t(b[i]) | (uint8_t(b[i + 1]) << 8)); };
    auto u32 = [&](int i) { return uint32_t(u16(i)) | (uint32_t(u16(i + 2)) << 16); };
    int pos = 12, tag = 0, bits = 0;
    while (pos + 8 <= b.size()) {
        const QByteArray id = b.mid(pos, 4);
        const int size = int(u32(pos + 4));
        if (id == "fmt ") {
            // Offsets from the chunk start: format tag at +8, channels at +10, rate at +12, bits
            // per sample at +22.
            tag = u16(pos + 8);
            w->channels = u16(pos + 10);
            w->rate = int(u32(pos + 12));
            bits = u16(pos + 22);
        } else if (id == "data") {
            const int avail = std::min(size, int(b.size()) - pos - 8);
            const char* d = b.constData() + pos + 8;
            w->samples.clear();
            if (tag == 3 && bits == 32) {
                w->samples.resize(size_t(avail) / 4);
                std::memcpy(w->samples.data(), d, w->samples.size() * 4);
            } else if (tag == 1 && bits == 16) {
                w->samples.resize(size_t(avail) / 2);
                for (size_t i = 0; i < w->samples.size(); ++i) {
                    int16_t v;
                    std::memcpy(&v, d + 2 * i, 2);
                    // Dividing by 32768 maps -32768 to -1.0 and 32767 to about 0.99997.
                    w->samples[i] = v / 32768.0f;
                }
            } else {
                return false;
            }
            return w->channels > 0;
        }
        // Odd sizes are followed by a pad byte. A 16-byte fmt chunk at 12 moves pos to 36, while a
        // 17-byte one would move it 26 bytes.
        pos += 8 + size + (size & 1);
    }
    return false;
}

// Covers frames from up to, but not including, to. The loop stops at the end of the data and
// divides by the frames actually read, so a range wholly past the end gives 0. A 0.5-amplitude
// sine reads about 0.354.
double RmsOf(const std::vector<float>& s, int channels, int channel, size_t from, size_t to) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i < to && i * channels + channel < s.size(); ++i, ++n) {
        const double v = s[i * channels + channel];
        sum += v * v;
    }
    return n ? std::sqrt(sum / n) : 0.0;
}

// The Hann weight uses the offset within the window, while the phase uses the absolute frame
// index. Doubling and dividing by the summed weight restores the peak: a 0.5-amplitude tone at
// exactly `freq` reads about 0.5. An empty range gives 0.
double ToneAmplitude(const std::vector<float>& s, int channels, int channel, int rate, double freq,
                     size_t from, size_t to) {
    double re = 0, im = 0, wsum = 0;
    const size_t n = to - from;
    for (size_t i = 0; i < n && (from + i) * channels + channel < s.size(); ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n));
        const double v = s[(from + i) * channels + channel] * w;
        const double ph = 2 * M_PI * freq * double(from + i) / rate;
        re += v * std::cos(ph);
        im += v * std::sin(ph);
        wsum += w;
    }
    return wsum > 0 ? 2.0 * std::hypot(re, im) / wsum : 0.0;
}

}  // namespace tbtest
