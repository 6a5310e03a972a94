// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ClipProbe.h"

#include "disc/DiscFiles.h"

#include <QElapsedTimer>
#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace tb {

namespace {

QString AvError(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}

int TimedOut(void* timer) {
    return static_cast<QElapsedTimer*>(timer)->hasExpired(kClipProbeMs) ? 1 : 0;
}

}  // namespace

QString ClipProblem(const QString& path) {
    // Only a regular file is a clip (not a FIFO or a device in its place).
    int error = 0;
    if (const ReadProblem problem = ProbeDiscFile(path, &error); problem != ReadProblem::None)
        return ReadProblemText(problem, error, FileKind{"video clip", 0});

    QElapsedTimer timer;
    timer.start();
    AVFormatContext* fc = avformat_alloc_context();
    if (!fc) return QStringLiteral("out of memory");
    fc->interrupt_callback = AVIOInterruptCB{&TimedOut, &timer};
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kClipFormats, 0);
    av_dict_set_int(&options, "probesize", kClipProbeBytes, 0);
    av_dict_set_int(&options, "formatprobesize", kClipProbeBytes, 0);
    av_dict_set_int(&options, "analyzeduration", 500000, 0);   // microseconds
    const QByteArray url = "file:" + QFile::encodeName(path);
    int rc = avformat_open_input(&fc, url.constData(), nullptr, &options);   // frees fc on failure
    av_dict_free(&options);
    if (rc < 0) {
        if (rc == AVERROR_INVALIDDATA || rc == AVERROR(EINVAL))
            return QStringLiteral("damaged, cut short, or not in a container the player opens");
        return AvError(rc);
    }
    QString problem;
    rc = avformat_find_stream_info(fc, nullptr);
    if (rc < 0) {
        problem = AvError(rc);
    } else {
        bool playable = false;
        for (unsigned i = 0; i < fc->nb_streams && !playable; ++i) {
            const AVCodecParameters* p = fc->streams[i]->codecpar;
            playable = (p->codec_type == AVMEDIA_TYPE_VIDEO || p->codec_type == AVMEDIA_TYPE_AUDIO) &&
                       avcodec_find_decoder(p->codec_id) != nullptr;
        }
        if (!playable) problem = QStringLiteral("no video or sound stream that can be decoded");
    }
    avformat_close_input(&fc);
    return problem;
}

void QuietClipProbeLog() { av_log_set_level(AV_LOG_QUIET); }

}  // namespace tb
