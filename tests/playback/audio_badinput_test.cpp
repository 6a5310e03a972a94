// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged and hostile files: opening gives 0, or the stream plays up to the
// damage and ends; nothing crashes, hangs or sticks the output.
#include "audio_test_util.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QThread>

using namespace AudioLibrary;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray Random(int n, quint32 seed) {
    QRandomGenerator g(seed);
    QByteArray b(n, '\0');
    for (char& c : b) c = char(g.bounded(256));
    return b;
}

struct BadFile {
    QString name;
    QByteArray data;
    bool mayOpen;   // plays up to the damage, or refuses to open
};

std::vector<BadFile> BadFiles() {
    std::vector<BadFile> v;
    for (const char* ext : {"mp3", "ogg", "wav", "flac", "ape", "wma"}) {
        v.push_back({QString("empty.%1").arg(ext), QByteArray(), false});
        v.push_back({QString("random.%1").arg(ext), Random(100000, 7), false});
    }
    const QString flac = tbtest::MakeTone("bad-src", "flac", 5.0, 440);
    const QString mp3 = tbtest::MakeTone("bad-src", "mp3", 5.0, 440);
    const QString ogg = tbtest::MakeTone("bad-src", "ogg", 5.0, 440);
    const QString wav = tbtest::MakeTone("bad-src", "wav", 5.0, 440);
    const QString wma = tbtest::MakeTone("bad-src", "wma", 5.0, 440);
    const QString ape = tbtest::MakeTone("bad-src", "ape", 5.0, 440);
    for (const QString& src : {flac, mp3, ogg, wav, wma, ape}) {
        if (src.isEmpty()) continue;
        const QByteArray d = ReadAll(src);
        const QString ext = src.section('.', -1);
        v.push_back({"truncated-half." + ext, d.left(d.size() / 2), true});
        v.push_back({"truncated-header." + ext, d.left(40), true});
        QByteArray holed = d;
        holed.replace(d.size() / 2, 4000, Random(4000, 3));
        v.push_back({"broken-middle." + ext, holed, true});
        QByteArray zeroed = d;
        zeroed.replace(d.size() / 3, 20000, QByteArray(20000, '\0'));
        v.push_back({"zeros-middle." + ext, zeroed, true});
        v.push_back({"garbage-tail." + ext, d + Random(50000, 11), true});
    }
    // A huge ID3v2 tag (8 MB of text) in front of a good MP3.
    if (!mp3.isEmpty()) {
        QByteArray audio = ReadAll(mp3);
        const int body = 8 * 1024 * 1024;
        QByteArray frame = "TXXX";
        const int fsize = body + 1;
        frame += char(fsize >> 24);
        frame += char(fsize >> 16);
        frame += char(fsize >> 8);
        frame += char(fsize);
        frame += QByteArray(2, '\0');
        frame += '\0';
        frame += QByteArray(body, 'x');
        QByteArray tag = "ID3";
        tag += char(3);
        tag += QByteArray(2, '\0');
        const int n = frame.size();
        tag += char((n >> 21) & 0x7F);
        tag += char((n >> 14) & 0x7F);
        tag += char((n >> 7) & 0x7F);
        tag += char(n & 0x7F);
        v.push_back({"huge-tag.mp3", tag + frame + audio, true});
        // A WAV whose header promises far more data than the file holds.
        QByteArray w = ReadAll(wav);
        w[40] = char(0xF0);
        w[41] = char(0xFF);
        w[42] = char(0xFF);
        w[43] = char(0x7F);
        v.push_back({"promises-more.wav", w, true});
        v.push_back({"flac-named.mp3", ReadAll(flac), true});
    }
    return v;
}

TEST(AudioBadInput, OpenPlayToTheEndAndFree) {
    SKIP_WITHOUT_FFMPEG();
    QTemporaryDir dir;
    audiotest::FileOutput out;
    ASSERT_TRUE(out.ok());
    for (const BadFile& b : BadFiles()) {
        SCOPED_TRACE(b.name.toStdString());
        const QString path = dir.path() + "/" + b.name;
        Write(path, b.data);
        const Handle d = StreamCreateFile(path, STREAM_DECODE);
        if (!b.mayOpen) {
            EXPECT_EQ(d, 0u);
        }
        if (d) {
            // Measuring: tags, length, every sample.
            ChannelGetTags(d, "%TITL");
            const qint64 length = ChannelGetLength(d);
            EXPECT_GE(length, 0);
            const qint64 decoded = qint64(audiotest::DecodeAll(d).size()) * 4;
            EXPECT_LE(decoded, length + 8192 * 8);
            StreamFree(d);
        }
        const Handle h = StreamCreateFile(path);
        if (!b.mayOpen) {
            EXPECT_EQ(h, 0u);
        }
        if (h) {
            ChannelPlay(h);
            // Ends within its length (plus a little), never spins.
            const double seconds = ChannelBytes2Seconds(h, ChannelGetLength(h));
            RenderUntilIdle(seconds + 2);
            EXPECT_EQ(ChannelIsActive(h), ACTIVE_STOPPED);
            ChannelSetPosition(h, ChannelGetLength(h) / 2);
            ChannelPlay(h);
            RenderUntilIdle(seconds + 2);
            EXPECT_EQ(ChannelIsActive(h), ACTIVE_STOPPED);
            EXPECT_TRUE(StreamFree(h));
        }
    }
    EXPECT_EQ(StreamCreateFile(dir.path() + "/missing.mp3", STREAM_DECODE), 0u);
    EXPECT_EQ(StreamCreateFile(dir.path(), STREAM_DECODE), 0u) << "a folder is not a file";
}

// A file that vanishes or is cut short while it plays through the sound card
// output: the stream ends, the output thread carries on with the next one.
TEST(AudioBadInput, FileCutShortWhilePlaying) {
    SKIP_WITHOUT_FFMPEG();
    QTemporaryDir dir;
    const QString src = tbtest::MakeTone("bad-src", "wav", 5.0, 440);
    const QString path = dir.path() + "/going.wav";
    ASSERT_TRUE(QFile::copy(src, path));
    ASSERT_TRUE(Init());
    SetConfig(CONFIG_BUFFER, 200);
    const Handle h = StreamCreateFile(path);
    ASSERT_NE(h, 0u);
    ChannelPlay(h);
    QThread::msleep(100);
    QFile f(path);
    ASSERT_TRUE(f.resize(100000));   // cut to about half a second
    QFile::remove(path);
    QElapsedTimer t;
    t.start();
    while (ChannelIsActive(h) != ACTIVE_STOPPED && t.elapsed() < 5000) QThread::msleep(10);
    EXPECT_EQ(ChannelIsActive(h), ACTIVE_STOPPED);
    EXPECT_LT(t.elapsed(), 2000);
    const QString other = tbtest::MakeTone("short", "mp3", 0.4, 440);
    const Handle next = StreamCreateFile(other);
    ChannelPlay(next);
    t.restart();
    while (ChannelIsActive(next) != ACTIVE_STOPPED && t.elapsed() < 5000) QThread::msleep(10);
    EXPECT_EQ(ChannelGetPosition(next), ChannelGetLength(next));
    SetConfig(CONFIG_BUFFER, 1000);
    Free();
}

}  // namespace

namespace {

// A tag TagLib cannot read never keeps the audio from playing: the file opens
// with its length from the stream, and its tags read as empty.
TEST(AudioBadInput, DamagedTagsDoNotVetoTheAudio) {
    SKIP_WITHOUT_FFMPEG();
    tbtest::ToneTags tags;
    tags.title = "Tagged";
    const QString wma = tbtest::MakeTone("badtag", "wma", 2.0, 440, tags);
    ASSERT_FALSE(wma.isEmpty());
    QTemporaryDir tmp;
    // The header's object count claims far more objects than there are, so
    // a reader of the header walks off its end.
    QByteArray bytes = ReadAll(wma);
    ASSERT_GT(bytes.size(), 30);
    bytes[24] = char(0xff);
    bytes[25] = char(0xff);
    const QString damaged = tmp.filePath("damaged.wma");
    Write(damaged, bytes);

    const Handle h = StreamCreateFile(damaged, STREAM_DECODE);
    ASSERT_NE(h, 0u) << "the damaged tag vetoed the audio";
    EXPECT_NEAR(ChannelBytes2Seconds(h, ChannelGetLength(h)), 2.0, 0.1);
    EXPECT_EQ(ChannelGetTags(h, "%TITL"), "");
    const std::vector<float> samples = audiotest::DecodeAll(h);
    EXPECT_GT(samples.size(), size_t(44100 * 2 * 1.8));
    StreamFree(h);
}

}  // namespace
