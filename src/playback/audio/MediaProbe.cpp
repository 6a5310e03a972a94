// SPDX-License-Identifier: GPL-3.0-or-later
// A quick look at a media file with FFmpeg's demuxers, without playing it.
#include "playback/audio/AudioLibrary.h"
#include "playback/audio/AudioLoader.h"

#include <QElapsedTimer>
#include <QFile>

namespace AudioLibrary {

namespace {

// The zero-filled buffer keeps the text terminated within AV_ERROR_MAX_STRING_SIZE bytes.
QString AvError(const tbaudio::FfmpegCalls& av, int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av.av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}

// Passed to FFmpeg as the opaque pointer of the interrupt callback; it lives on ProbeMediaFile's
// stack, so the format context must be closed or freed before that function returns, as every path
// there does.
struct Deadline {
    QElapsedTimer timer;
    int ms = 0;
};

// A nonzero return makes FFmpeg abandon the blocking operation in progress once `ms` milliseconds
// have passed since the timer started.
int TimedOut(void* deadline) {
    const auto* d = static_cast<const Deadline*>(deadline);
    return d->timer.hasExpired(d->ms) ? 1 : 0;
}

}  // namespace

// Returns an empty string when the file opens and holds a decodable video or sound stream, else
// text naming the problem. The timer starts before opening, so the timeout covers both opening and
// stream analysis.
QString ProbeMediaFile(const QString& path, const char* formats, int probeBytes, int timeoutMs) {
    const tbaudio::FfmpegCalls* av = tbaudio::Ffmpeg();
    if (!av) return tbaudio::FfmpegProblem();
    Deadline deadline;
    deadline.ms = timeoutMs;
    deadline.timer.start();
    AVFormatContext* fc = av->avformat_alloc_context();
    if (!fc) return QStringLiteral("out of memory");
    fc->interrupt_callback = AVIOInterruptCB{&TimedOut, &deadline};
    AVDictionary* options = nullptr;
    // Only the file protocol and the demuxers listed in `formats` are allowed, and probing reads
    // at most `probeBytes` bytes.
    av->av_dict_set(&options, "protocol_whitelist", "file", 0);
    av->av_dict_set(&options, "format_whitelist", formats, 0);
    av->av_dict_set_int(&options, "probesize", probeBytes, 0);
    av->av_dict_set_int(&options, "formatprobesize", probeBytes, 0);
    av->av_dict_set_int(&options, "analyzeduration", 500000, 0);   // microseconds
    const QByteArray url = "file:" + QFile::encodeName(path);
    int rc = av->avformat_open_input(&fc, url.constData(), nullptr, &options);   // frees fc on failure
    // Freed after the call whether it succeeded or not: entries the demuxer did not take stay in
    // the dictionary.
    av->av_dict_free(&options);
    if (rc < 0) {
        // The two commonest failures get a plain sentence; any other error gets FFmpeg's own text.
        if (rc == AVERROR_INVALIDDATA || rc == AVERROR(EINVAL))
            return QStringLiteral("damaged, cut short, or not in a container the player opens");
        return AvError(*av, rc);
    }
    QString problem;
    rc = av->avformat_find_stream_info(fc, nullptr);
    if (rc < 0) {
        problem = AvError(*av, rc);
    } else {
        bool playable = false;
        // Stops at the first stream that is video or audio and has a decoder available.
        for (unsigned i = 0; i < fc->nb_streams && !playable; ++i) {
            const AVCodecParameters* p = fc->streams[i]->codecpar;
            playable = (p->codec_type == AVMEDIA_TYPE_VIDEO || p->codec_type == AVMEDIA_TYPE_AUDIO) &&
                       av->avcodec_find_decoder(p->codec_id) != nullptr;
        }
        if (!playable) problem = QStringLiteral("no video or sound stream that can be decoded");
    }
    av->avformat_close_input(&fc);
    return problem;
}

void QuietLibraryLog() { tbaudio::QuietFfmpegLog(); }

}  // namespace AudioLibrary
