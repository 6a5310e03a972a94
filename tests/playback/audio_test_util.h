// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers shared by the audio library tests.
#include "AudioFixtures.h"
#include "playback/audio/AudioLibrary.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

#define SKIP_WITHOUT_FFMPEG()                                                   \
    do {                                                                        \
        if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";   \
    } while (0)

namespace audiotest {

// Every sample a measuring stream yields, interleaved float.
inline std::vector<float> DecodeAll(AudioLibrary::Handle h) {
    std::vector<float> all;
    std::vector<float> buf(8192);
    for (;;) {
        const qint64 got = AudioLibrary::ChannelGetData(h, buf.data(), quint32(buf.size() * sizeof(float)));
        if (got <= 0) break;
        all.insert(all.end(), buf.begin(), buf.begin() + got / qint64(sizeof(float)));
    }
    return all;
}

inline int Channels(AudioLibrary::Handle h) {
    AudioLibrary::ChannelInfo info;
    return AudioLibrary::ChannelGetInfo(h, &info) ? int(info.chans) : 0;
}

inline qint64 LengthFrames(AudioLibrary::Handle h) {
    return AudioLibrary::ChannelGetLength(h) / (4 * Channels(h));
}

// The file output for one test: opened in the constructor, closed (and the
// WAV file finished) in the destructor or by finish().
class FileOutput {
public:
    explicit FileOutput(int rate = 44100, int bits = 32) {
        path_ = dir_.path() + "/out.wav";
        ok_ = AudioLibrary::InitFile(path_, rate, bits);
    }
    ~FileOutput() { AudioLibrary::Free(); }
    bool ok() const { return ok_; }
    tbtest::WavData finish() {
        AudioLibrary::Free();
        tbtest::WavData w;
        tbtest::ReadWav(path_, &w);
        return w;
    }

private:
    QTemporaryDir dir_;
    QString path_;
    bool ok_ = false;
};

inline double Db(double ratio) { return 20.0 * std::log10(ratio); }

}  // namespace audiotest
