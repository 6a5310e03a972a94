// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/audio/AudioSource.h"

#include "playback/audio/AudioLoader.h"
#include "playback/audio/FileBytes.h"
#include "playback/audio/Mp3Frames.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tbaudio {

namespace {

constexpr uint32_t kCtypeOgg = 0x10002, kCtypeMp1 = 0x10003, kCtypeMp2 = 0x10004, kCtypeMp3 = 0x10005,
                   kCtypeWma = 0x10300, kCtypeApe = 0x10700, kCtypeFlac = 0x10900, kCtypeWav = 0x40000;

// Longest run of decoder packets that give nothing before a stream is taken
// to have ended (damaged or hostile files must not spin forever).
constexpr int kMaxFailedPackets = 200;

// Follows a chain of ID3v2 tags and returns the offset of the first byte that does not start one,
// or `pos` unchanged when fewer than 10 bytes can be read there. The size is syncsafe, with 7 bits
// per byte, so any size byte with its high bit set ends the walk. A footer flag adds 10 more
// bytes. Example: size bytes 00 00 02 01 give (2<<7)|1 = 257, so the next tag is looked for at pos
// + 267.
int64_t SkipId3v2(FileBytes& f, int64_t pos) {
    for (;;) {
        const uint8_t* p = f.at(pos, 10);
        if (!p || std::memcmp(p, "ID3", 3) != 0 || ((p[6] | p[7] | p[8] | p[9]) & 0x80)) return pos;
        pos += 10 + ((int64_t(p[6]) << 21) | (int64_t(p[7]) << 14) | (int64_t(p[8]) << 7) | p[9]) +
               ((p[5] & 0x10) ? 10 : 0);
    }
}

// ---- Sample conversion ------------------------------------------------------

template <typename T, typename Conv>
void Interleave(const AVFrame* f, bool planar, int ch, int from, int to, float* o, Conv conv) {
    // Stereo planar input takes a fast path that reads both planes in one pass. Every branch
    // writes (to - from) * ch interleaved floats starting at `o`.
    if (planar && ch == 2) {
        const T* l = reinterpret_cast<const T*>(f->extended_data[0]);
        const T* r = reinterpret_cast<const T*>(f->extended_data[1]);
        for (int i = from; i < to; ++i, o += 2) {
            o[0] = conv(l[i]);
            o[1] = conv(r[i]);
        }
    } else if (planar) {
        // General planar case: each channel's plane is written into its own slot with a stride of
        // ch.
        for (int c = 0; c < ch; ++c) {
            const T* d = reinterpret_cast<const T*>(f->extended_data[c]);
            float* out = o + c;
            for (int i = from; i < to; ++i, out += ch) *out = conv(d[i]);
        }
    } else {
        // Packed samples already sit interleaved, so the copy starts at from * ch and converts
        // straight through.
        const T* d = reinterpret_cast<const T*>(f->extended_data[0]) + size_t(from) * ch;
        const size_t n = size_t(to - from) * ch;
        for (size_t i = 0; i < n; ++i) o[i] = conv(d[i]);
    }
}

// Writes frames [from, to) of `f` to `o` as interleaved float.
void ConvertFrame(const AVFrame* f, int from, int to, float* o) {
    if (to <= from) return;
    // The switch works on the packed form of the format, so the planar and packed variants of a
    // type share one conversion, and `planar` picks the layout.
    const int ch = f->ch_layout.nb_channels;
    const auto fmt = AVSampleFormat(f->format);
    const bool planar = Av().av_sample_fmt_is_planar(fmt);
    switch (Av().av_get_packed_sample_fmt(fmt)) {
    case AV_SAMPLE_FMT_U8:
        // Unsigned 8-bit is centred on 128: 0 becomes -1.0, 128 becomes 0 and 255 becomes about
        // 0.992.
        Interleave<uint8_t>(f, planar, ch, from, to, o, [](uint8_t v) { return (int(v) - 128) / 128.0f; });
        break;
    case AV_SAMPLE_FMT_S16:
        // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to about 0.99997.
        Interleave<int16_t>(f, planar, ch, from, to, o, [](int16_t v) { return v / 32768.0f; });
        break;
    case AV_SAMPLE_FMT_S32:
        // Rounded once either way: float(v) * 2^-31 is float(v / 2^31).
        Interleave<int32_t>(f, planar, ch, from, to, o, [](int32_t v) { return float(v) * (1.0f / 2147483648.0f); });
        break;
    case AV_SAMPLE_FMT_S64:
        // The 64-bit value is scaled in double, because float would lose more before the division.
        Interleave<int64_t>(f, planar, ch, from, to, o,
                            [](int64_t v) { return float(double(v) / 9223372036854775808.0); });
        break;
    case AV_SAMPLE_FMT_FLT:
        Interleave<float>(f, planar, ch, from, to, o, [](float v) { return v; });
        break;
    case AV_SAMPLE_FMT_DBL:
        Interleave<double>(f, planar, ch, from, to, o, [](double v) { return float(v); });
        break;
    default:
        // Any other format gives silence of the same length, so the caller's frame count still
        // holds.
        std::fill(o, o + size_t(to - from) * ch, 0.0f);
        break;
    }
}

// Shared by the decoders: decoded frames not yet handed out. They stay in
// the decoder's own buffers (a reference each) and are converted to float
// once, straight into the reader's buffer.
class Pending {
public:
    // Segments are consumed from head_ onward without erasing them, and spent AVFrame objects go
    // back to pool_ for reuse instead of being freed.
    Pending() = default;
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    ~Pending() {
        clear();
        // clear() runs first so that every referenced frame is unreferenced and back in pool_
        // before the pool is freed.
        for (AVFrame*& f : pool_) Av().av_frame_free(&f);
    }
    // Keeps frames [from, to) of `f`.
    void keep(const AVFrame* f, int from, int to) {
        if (to <= from) return;
        // If allocation or referencing fails, the range is not kept and the caller's frame is left
        // untouched. Any frame taken from the pool is returned to it.
        AVFrame* r = nullptr;
        if (!pool_.empty()) {
            r = pool_.back();
            pool_.pop_back();
        } else {
            r = Av().av_frame_alloc();
            if (!r) return;
        }
        if (Av().av_frame_ref(r, f) < 0) {
            pool_.push_back(r);
            return;
        }
        segs_.push_back(Seg{r, from, to});
    }
    // `frames` frames of silence.
    void silence(int frames) {
        if (frames > 0) segs_.push_back(Seg{nullptr, 0, frames});
    }
    // Converts at most `frames` frames, taking them across segments in order, and returns how many
    // it wrote. A segment that is only partly taken keeps its remainder. For example, taking 1000
    // from [0,1152) leaves [1000,1152). Once every segment is spent the vector is emptied, so it
    // does not grow without bound.
    int take(float* out, int frames, int ch) {
        int done = 0;
        while (done < frames && head_ < segs_.size()) {
            Seg& s = segs_[head_];
            const int n = std::min(frames - done, s.to - s.from);
            float* o = out + size_t(done) * ch;
            if (s.frame) ConvertFrame(s.frame, s.from, s.from + n, o);
            else std::fill(o, o + size_t(n) * ch, 0.0f);
            s.from += n;
            done += n;
            if (s.from == s.to) drop(s);
        }
        if (head_ == segs_.size()) {
            segs_.clear();
            head_ = 0;
        }
        return done;
    }
    bool empty() const { return head_ == segs_.size(); }
    // drop() advances head_ itself, which is what ends this loop.
    void clear() {
        while (head_ < segs_.size()) drop(segs_[head_]);   // drop() moves head_ on
        segs_.clear();
        head_ = 0;
    }

private:
    struct Seg {
        AVFrame* frame;   // nullptr: silence
        int from, to;
    };
    void drop(Seg& s) {
        if (s.frame) {
            Av().av_frame_unref(s.frame);
            pool_.push_back(s.frame);
            s.frame = nullptr;
        }
        ++head_;
    }
    std::vector<Seg> segs_;
    size_t head_ = 0;
    std::vector<AVFrame*> pool_;
};

// Returns an opened decoder context or nullptr, and frees the context on every failure path.
// pkt_timebase makes the decoder's frame timestamps use the stream's time base.
AVCodecContext* OpenCodec(AVCodecID id, const AVCodecParameters* par, AVRational timeBase) {
    const AVCodec* codec = Av().avcodec_find_decoder(id);
    if (!codec) return nullptr;
    AVCodecContext* c = Av().avcodec_alloc_context3(codec);
    if (!c) return nullptr;
    if (par && Av().avcodec_parameters_to_context(c, par) < 0) {
        Av().avcodec_free_context(&c);
        return nullptr;
    }
    c->pkt_timebase = timeBase;
    c->thread_count = 1;
    // Lossy decoders work in float and can hand it out interleaved; lossless
    // ones keep their integers (asked for float, FLAC would widen its 16-bit
    // samples to 32).
    if (id != AV_CODEC_ID_FLAC && id != AV_CODEC_ID_APE) c->request_sample_fmt = AV_SAMPLE_FMT_FLT;
    if (Av().avcodec_open2(c, codec, nullptr) < 0) {
        Av().avcodec_free_context(&c);
        return nullptr;
    }
    return c;
}

// ---- MP3: our own frame walk feeding libavcodec ---------------------------

class Mp3Decoder : public Decoder {
public:
    // When the file cannot be opened, nothing else is created and ok() reports false. The MPEG
    // layer from the first frame header picks the codec, and the time base is one tick per sample.
    Mp3Decoder(const QString& path, const Mp3Stream& s, int channels) : s_(s), channels_(channels) {
        if (!file_.open(path)) return;
        file_.setReadAhead(FileBytes::kWindow);
        const AVCodecID id = s.first.layer == 3 ? AV_CODEC_ID_MP3
                             : s.first.layer == 2 ? AV_CODEC_ID_MP2 : AV_CODEC_ID_MP1;
        codec_ = OpenCodec(id, nullptr, AVRational{1, s.first.sampleRate});
        packet_ = Av().av_packet_alloc();
        frame_ = Av().av_frame_alloc();
        pos_ = s_.audioStart;
    }
    ~Mp3Decoder() override {
        Av().av_frame_free(&frame_);
        Av().av_packet_free(&packet_);
        Av().avcodec_free_context(&codec_);
    }
    bool ok() const { return codec_ && packet_ && frame_ && file_.isOpen(); }

    // Returns fewer than `frames` only when fill() reports the end of the stream.
    int read(float* out, int frames) override {
        int done = 0;
        while (done < frames) {
            if (pending_.empty() && !fill()) break;
            done += pending_.take(out + size_t(done) * channels_, frames - done, channels_);
        }
        return done;
    }

    // The frame offset index is built on the first seek only. `raw` counts samples from the start
    // of the decoded output, including skipStart, and k is the MPEG frame that holds it. Example:
    // spf 1152, skipStart 1105, target 100000 gives raw 101105 and k 87. The walk back then stops
    // at the first w that is at least 4 frames and 2048 bytes before k, or at 0. Samples before
    // raw are cut by keep() through dropBefore_.
    bool seek(int64_t frame) override {
        if (s_.offsets.empty()) IndexMp3Frames(file_, &s_);
        pending_.clear();
        Av().avcodec_flush_buffers(codec_);
        ended_ = false;
        failed_ = 0;
        const int spf = s_.first.samplesPerFrame;
        const int64_t raw = std::clamp<int64_t>(frame, 0, s_.length) + s_.skipStart;
        int64_t k = raw / spf;
        // A target past the indexed frames ends the stream, and the seek succeeds only if it asked
        // for the end or beyond.
        if (k >= int64_t(s_.offsets.size())) {
            ended_ = true;
            return frame >= s_.length;
        }
        // Start a few frames early: the bit reservoir and the filter banks of
        // the decoder need the frames before to give the same samples.
        int64_t w = std::max<int64_t>(0, k - 2);
        while (w > 0 && (s_.offsets[size_t(k)] - s_.offsets[size_t(w)] < 2048 || k - w < 4)) --w;
        frameIndex_ = w;
        pos_ = s_.offsets[size_t(w)];
        dropBefore_ = raw;
        return true;
    }

    int64_t filePosition() const override { return pos_; }

private:
    // Decodes the next frame into pending_; false at the end.
    bool fill() {
        while (pending_.empty()) {
            if (ended_) return false;
            Mp3Header h;
            // rawStart is taken before frameIndex_ advances, so it is the first raw sample of the
            // frame about to be decoded.
            const int64_t at = NextMp3Frame(file_, s_, pos_, &h);
            const int spf = s_.first.samplesPerFrame;
            const int64_t rawStart = frameIndex_ * spf;
            const bool pastEnd = s_.hasInfoHeader && frameIndex_ >= s_.frames;
            // failed_ counts frames that have been sent without yielding output, and it is reset
            // whenever a frame comes out. A frame count from an Info header also ends the stream
            // there.
            if (at < 0 || pastEnd || ++failed_ > kMaxFailedPackets) {
                ended_ = true;
                return false;
            }
            if (Av().av_new_packet(packet_, h.frameSize) < 0 ||
                file_.read(at, packet_->data, size_t(h.frameSize)) != size_t(h.frameSize)) {
                Av().av_packet_unref(packet_);
                ended_ = true;
                return false;
            }
            pos_ = at + h.frameSize;
            ++frameIndex_;
            const int sent = Av().avcodec_send_packet(codec_, packet_);
            Av().av_packet_unref(packet_);
            // A packet the decoder rejects is skipped, and the walk moves on to the next frame.
            if (sent < 0) continue;
            while (Av().avcodec_receive_frame(codec_, frame_) >= 0) {
                failed_ = 0;
                // At most one frame's worth of samples is kept, so the raw positions stay aligned
                // to spf.
                keep(rawStart, std::min(frame_->nb_samples, spf));
                Av().av_frame_unref(frame_);
            }
        }
        return true;
    }

    // Keeps the samples of raw range [rawStart, rawStart + n) that playback yields.
    void keep(int64_t rawStart, int n) {
        // A frame whose channel count differs from the stream's is dropped, since the reader's
        // buffer is laid out for channels_.
        if (frame_->ch_layout.nb_channels != channels_) return;
        // Clips [a, b) to this frame, to the seek target and to the encoder's start skip, then
        // keeps it. Example: rawStart 1152, n 1152, dropBefore_ 1500 keeps frame offsets 348 to
        // 1152.
        auto emit = [&](int64_t a, int64_t b) {
            a = std::max({a, rawStart, dropBefore_, s_.skipStart});
            b = std::min(b, rawStart + n);
            if (b > a) pending_.keep(frame_, int(a - rawStart), int(b - rawStart));
        };
        // A discard range cuts the samples in [discardFrom, discardTo) out of the middle, so up to
        // two pieces of the frame are kept.
        if (s_.discardFrom >= 0) {
            emit(rawStart, s_.discardFrom);
            emit(s_.discardTo, INT64_MAX);
        } else {
            emit(rawStart, INT64_MAX);
        }
    }

    FileBytes file_;
    Mp3Stream s_;
    int channels_;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int64_t pos_ = 0;
    int64_t frameIndex_ = 0;
    int64_t dropBefore_ = 0;
    bool ended_ = false;
    int failed_ = 0;
    Pending pending_;
};

// ---- WAV: PCM and float read directly ---------------------------------------

struct WavLayout {
    int64_t dataOffset = 0;
    int64_t dataBytes = 0;
    int blockAlign = 0;
    int bits = 0;
    bool isFloat = false;
    int formatTag = 0;
};

class WavDecoder : public Decoder {
public:
    // When the open fails, ok() is false and Source::decoder() drops this object.
    WavDecoder(const QString& path, const WavLayout& w, int channels, int64_t length)
        : w_(w), channels_(channels), length_(length) {
        file_.open(path);
    }
    bool ok() const { return file_.isOpen(); }

    int read(float* out, int frames) override {
        // Reads never go past length_. Only whole frames count, and the byte layout relies on
        // ParseWav having checked that blockAlign == channels * bits / 8.
        const int64_t n64 = std::min<int64_t>(frames, length_ - frame_);
        if (n64 <= 0) return 0;
        const int n = int(n64);
        raw_.resize(size_t(n) * w_.blockAlign);
        const size_t got = file_.read(w_.dataOffset + frame_ * w_.blockAlign, raw_.data(), raw_.size());
        const int whole = int(got / size_t(w_.blockAlign));
        const int bytes = w_.bits / 8;
        const uint8_t* p = raw_.data();
        for (int i = 0; i < whole * channels_; ++i, p += bytes) {
            float v;
            if (w_.isFloat) {
                if (bytes == 4) { float f; std::memcpy(&f, p, 4); v = f; }
                else { double d; std::memcpy(&d, p, 8); v = float(d); }
            } else if (bytes == 1) {
                v = (int(p[0]) - 128) / 128.0f;
            } else if (bytes == 2) {
                v = int16_t(LE16(p)) / 32768.0f;
            } else if (bytes == 3) {
                // The three bytes are placed in the top of a 32-bit value and then shifted right
                // arithmetically to extend the sign. Example: 00 00 80 gives 0x80000000 >> 8 =
                // -8388608, which maps to -1.0.
                const int32_t s = int32_t((uint32_t(p[2]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[0]) << 8)) >> 8;
                v = float(s / 8388608.0);
            } else {
                v = float(int32_t(LE32(p)) / 2147483648.0);
            }
            out[i] = v;
        }
        frame_ += whole;
        // A short read means the file shrank, so length_ is cut to the current position and later
        // reads return 0.
        if (whole < n) length_ = frame_;   // the file is shorter than it was
        return whole;
    }
    bool seek(int64_t frame) override {
        // Seeking only moves the frame counter, so it always succeeds inside [0, length_].
        frame_ = std::clamp<int64_t>(frame, 0, length_);
        return true;
    }
    int64_t filePosition() const override { return w_.dataOffset + frame_ * w_.blockAlign; }

private:
    FileBytes file_;
    WavLayout w_;
    int channels_;
    int64_t length_;
    int64_t frame_ = 0;
    std::vector<uint8_t> raw_;
};

// ---- Ogg, FLAC, APE, WMA through libavformat --------------------------------

// Opens `path` with libavformat as a file of `kind`; nullptr when it cannot.
AVFormatContext* OpenAvFormat(const QString& path, Kind kind) {
    // Any kind other than Ogg, FLAC or APE is opened as ASF.
    const char* name = kind == Kind::Ogg ? "ogg" : kind == Kind::Flac ? "flac" : kind == Kind::Ape ? "ape" : "asf";
    const AVInputFormat* fmt = Av().av_find_input_format(name);
    if (!fmt) return nullptr;
    AVDictionary* opts = nullptr;
    // The whitelist limits libavformat to the file protocol, and the URL is built from the
    // absolute path with a "file:" prefix.
    Av().av_dict_set(&opts, "protocol_whitelist", "file", 0);
    // FLAC is read raw and cut into frames by a parser: bigger reads than
    // the default 1 KiB halve the cost of that.
    if (kind == Kind::Flac) Av().av_dict_set(&opts, "raw_packet_size", "32768", 0);
    const QByteArray url = "file:" + QFile::encodeName(QFileInfo(path).absoluteFilePath());
    AVFormatContext* fc = nullptr;
    if (Av().avformat_open_input(&fc, url.constData(), fmt, &opts) < 0) fc = nullptr;
    // Whatever options the demuxer did not consume are freed here, whether or not the open
    // succeeded.
    Av().av_dict_free(&opts);
    return fc;
}

// The header values of a file whose tags TagLib cannot read, from the
// streams themselves: a damaged tag never keeps the audio from playing.
bool ProbeHeader(const QString& path, Kind kind, HeaderProperties* p) {
    if (!Ffmpeg()) return false;
    AVFormatContext* fc = OpenAvFormat(path, kind);
    if (!fc) return false;
    bool ok = false;
    if (Av().avformat_find_stream_info(fc, nullptr) >= 0) {
        // Takes the first audio stream with a positive rate and channel count that also gives a
        // length. The stream's duration is rescaled to samples. Failing that, the container's
        // duration, counted in AV_TIME_BASE units, is used: for example 180000000 at 44100 Hz
        // gives 7938000 frames.
        for (unsigned i = 0; i < fc->nb_streams && !ok; ++i) {
            const AVStream* st = fc->streams[i];
            const AVCodecParameters* cp = st->codecpar;
            if (cp->codec_type != AVMEDIA_TYPE_AUDIO || cp->sample_rate <= 0 || cp->ch_layout.nb_channels <= 0)
                continue;
            p->rate = cp->sample_rate;
            p->channels = cp->ch_layout.nb_channels;
            p->bits = cp->bits_per_raw_sample;
            if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
                p->frames = Av().av_rescale_q(st->duration, st->time_base, AVRational{1, p->rate});
            else if (fc->duration > 0)
                p->frames = Av().av_rescale(fc->duration, p->rate, AV_TIME_BASE);
            ok = p->frames > 0;
        }
    }
    Av().avformat_close_input(&fc);
    return ok;
}

class AvDecoder : public Decoder {
public:
    AvDecoder(const QString& path, const SourceInfo& info) : info_(info) {
        fc_ = OpenAvFormat(path, info.kind);
        if (!fc_) return;
        // Only the first audio stream is decoded, and every other stream is marked for discard so
        // the demuxer drops its packets.
        for (unsigned i = 0; i < fc_->nb_streams; ++i) {
            AVStream* st = fc_->streams[i];
            if (si_ < 0 && st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) si_ = int(i);
            else st->discard = AVDISCARD_ALL;
        }
        if (si_ < 0) return;
        st_ = fc_->streams[si_];
        codec_ = OpenCodec(st_->codecpar->codec_id, st_->codecpar, st_->time_base);
        packet_ = Av().av_packet_alloc();
        frame_ = Av().av_frame_alloc();
        // Coarse time bases (WMA counts milliseconds) are snapped to whole
        // decoder frames after a seek.
        coarse_ = int64_t(st_->time_base.den) < int64_t(st_->time_base.num) * info_.rate;
    }
    ~AvDecoder() override {
        Av().av_frame_free(&frame_);
        Av().av_packet_free(&packet_);
        Av().avcodec_free_context(&codec_);
        if (fc_) Av().avformat_close_input(&fc_);
    }
    bool ok() const { return fc_ && codec_ && packet_ && frame_; }

    int read(float* out, int frames) override {
        int done = 0;
        while (done < frames) {
            if (pending_.empty() && !fill()) break;
            done += pending_.take(out + size_t(done) * info_.channels, frames - done, info_.channels);
        }
        return done;
    }

    // A target at the end needs no decoding. The first seek decodes one frame to learn origin_,
    // and those samples are then cleared. After that, each try backs off from the target by 0, one
    // second and ten seconds, seeks backwards and decodes one frame. The try is accepted once that
    // frame starts at or before the target, and dropBefore_ discards the samples in between. If
    // the demuxer lands after the target, the next back-off is tried.
    bool seek(int64_t target) override {
        target = std::clamp<int64_t>(target, 0, info_.length);
        if (target == info_.length) {
            pending_.clear();
            ended_ = true;
            return true;
        }
        if (!haveOrigin_) {
            // Learn the time stamp of the first sample before jumping anywhere.
            fill();
            if (!haveOrigin_) {
                ended_ = true;
                return false;
            }
        }
        pending_.clear();
        // Example at 44100 Hz with target 441000: the goals are 441000, 396900 and 0, with the
        // final INT64_MAX pass falling back to the start.
        for (int64_t back : {int64_t(0), int64_t(info_.rate), int64_t(info_.rate) * 10, INT64_MAX}) {
            const int64_t goal = back == INT64_MAX ? 0 : std::max<int64_t>(0, target - back);
            const int64_t ts = origin_ + Av().av_rescale_q(goal, AVRational{1, info_.rate}, st_->time_base);
            if (back == INT64_MAX || Av().av_seek_frame(fc_, si_, ts, AVSEEK_FLAG_BACKWARD) < 0) {
                // Last resort: from the start, counting every sample.
                if (Av().avformat_seek_file(fc_, si_, INT64_MIN, origin_, origin_, 0) < 0 &&
                    Av().av_seek_frame(fc_, si_, origin_, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0) {
                    ended_ = true;
                    return false;
                }
                // From the start the position is counted rather than read from timestamps, so
                // resync is off and next_ restarts at 0.
                reset(target, false);
                next_ = 0;
                return true;
            }
            reset(target, true);
            if (!fill()) continue;
            if (firstAfterSeek_ <= target) return true;
            pending_.clear();
        }
        return false;
    }

    // The byte position of the demuxer's I/O context, or 0 when there is none.
    int64_t filePosition() const override { return fc_ && fc_->pb ? Av().avio_seek(fc_->pb, 0, SEEK_CUR) : 0; }

private:
    // Flushes the decoder and the pending frames before new packets arrive. resync makes take()
    // place the next frame by its timestamp instead of continuing from next_, and next_ itself is
    // left to the caller.
    void reset(int64_t dropBefore, bool resync) {
        Av().avcodec_flush_buffers(codec_);
        pending_.clear();
        ended_ = false;
        flushed_ = false;
        failed_ = 0;
        dropBefore_ = dropBefore;
        resync_ = resync;
    }

    bool fill() {
        while (pending_.empty()) {
            if (ended_) return false;
            // After the flush, every pass takes the end branch, where finish() may add padding
            // before the stream is marked ended.
            int r = flushed_ ? AVERROR_EOF : Av().av_read_frame(fc_, packet_);
            if (r >= 0) {
                if (packet_->stream_index != si_) {
                    Av().av_packet_unref(packet_);
                    continue;
                }
                r = Av().avcodec_send_packet(codec_, packet_);
                Av().av_packet_unref(packet_);
                // EAGAIN is not counted as a failure. Only repeated real send errors, with no
                // frame coming out in between, end the stream.
                if (r < 0 && r != AVERROR(EAGAIN) && ++failed_ > kMaxFailedPackets) ended_ = true;
            } else if (!flushed_) {
                flushed_ = true;
                // At the end of input, a null packet is sent once so the decoder hands out the
                // frames it still holds.
                Av().avcodec_send_packet(codec_, nullptr);
            } else {
                finish();
                if (pending_.empty()) ended_ = true;
                continue;
            }
            while (Av().avcodec_receive_frame(codec_, frame_) >= 0) {
                failed_ = 0;
                take();
                Av().av_frame_unref(frame_);
            }
            if (flushed_ && pending_.empty()) {
                finish();
                if (pending_.empty()) ended_ = true;
            }
        }
        return true;
    }

    void take() {
        // Frames whose format changed mid-stream are skipped, because positions and buffers assume
        // the stream's rate and channel count.
        if (frame_->ch_layout.nb_channels != info_.channels || frame_->sample_rate != info_.rate) return;
        const int n = frame_->nb_samples;
        const int64_t pts = frame_->best_effort_timestamp;
        if (!haveOrigin_) {
            origin_ = pts == AV_NOPTS_VALUE ? 0 : pts;
            haveOrigin_ = true;
        }
        // frameSize_ is 0 until the first frame, then the common frame size, and -1 once sizes
        // differ. Snapping is done only with a constant size.
        if (frameSize_ == 0) frameSize_ = n;
        else if (frameSize_ != n && frameSize_ > 0) frameSize_ = -1;
        int64_t start = next_;
        if (resync_) {
            // While resyncing, frames without a timestamp are dropped entirely.
            if (pts == AV_NOPTS_VALUE) return;   // wait for a frame that says where it is
            start = Av().av_rescale_q(pts - origin_, st_->time_base, AVRational{1, info_.rate});
            // Rounds to the nearest whole frame. Example: frameSize_ 2048 and start 4100 give
            // (4100 + 1024) / 2048 * 2048 = 4096.
            if (coarse_ && frameSize_ > 0) start = (start + frameSize_ / 2) / frameSize_ * frameSize_;
            resync_ = false;
            firstAfterSeek_ = start;
        }
        next_ = start + n;
        // Samples before the seek target and past the stream's length are cut from the kept range.
        const int64_t a = std::max(start, dropBefore_);
        const int64_t b = std::min(start + n, info_.length);
        if (b > a) pending_.keep(frame_, int(a - start), int(b - start));
    }

    // At the end of a WMA stream: its length comes from the container, so a
    // short tail is filled with silence up to it (a long one means damage).
    void finish() {
        // padded_ makes the padding happen at most once. Example: next_ 1000000 with length
        // 1002000 adds 2000 frames of silence, while a gap over 8192 frames adds nothing.
        if (padded_ || info_.kind != Kind::Wma) return;
        padded_ = true;
        const int64_t from = std::max(next_, dropBefore_);
        const int64_t missing = info_.length - from;
        if (missing > 0 && missing <= 8192) {
            pending_.silence(int(missing));
            next_ = info_.length;
        }
    }

    SourceInfo info_;
    AVFormatContext* fc_ = nullptr;
    AVStream* st_ = nullptr;
    int si_ = -1;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    bool coarse_ = false;
    bool haveOrigin_ = false;
    int64_t origin_ = 0;
    int64_t next_ = 0;
    int64_t dropBefore_ = 0;
    int64_t firstAfterSeek_ = 0;
    int frameSize_ = 0;
    bool resync_ = false;
    bool ended_ = false;
    bool flushed_ = false;
    bool padded_ = false;
    int failed_ = 0;
    Pending pending_;
};

// Walks the RIFF chunks from offset 12 and stops at the first "data" chunk, which must come after
// "fmt ". It returns false for anything other than integer PCM or float with consistent sizes.
bool ParseWav(FileBytes& f, WavLayout* w, int* rate, int* channels) {
    const uint8_t* p = f.at(0, 12);
    if (!p || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return false;
    int64_t pos = 12;
    bool haveFmt = false;
    while (pos + 8 <= f.size()) {
        const uint8_t* c = f.at(pos, 8);
        if (!c) break;
        const int64_t size = LE32(c + 4);
        if (std::memcmp(c, "fmt ", 4) == 0 && size >= 16) {
            // Reads at most 40 bytes of the format chunk, which is enough for the extensible form.
            const uint8_t* d = f.at(pos + 8, size_t(std::min<int64_t>(size, 40)));
            if (!d) return false;
            w->formatTag = LE16(d);
            *channels = LE16(d + 2);
            *rate = int(LE32(d + 4));
            w->blockAlign = LE16(d + 12);
            w->bits = LE16(d + 14);
            // An extensible format chunk (tag 0xFFFE) carries the real tag in the first two bytes
            // of its subformat, at offset 24.
            if (w->formatTag == 0xFFFE && size >= 40) w->formatTag = LE16(d + 24);
            haveFmt = true;
        } else if (std::memcmp(c, "data", 4) == 0) {
            if (!haveFmt) return false;
            w->dataOffset = pos + 8;
            const int64_t avail = f.size() - w->dataOffset;
            // A size of 0 or 0xFFFFFFFF is taken to mean the rest of the file. Any other size is
            // cut to what the file actually holds.
            w->dataBytes = (size == 0 || size == 0xFFFFFFFF) ? avail : std::min(size, avail);
            break;
        }
        // RIFF chunks are padded to an even length, so an odd size skips one extra byte.
        pos += 8 + size + (size & 1);
    }
    if (!haveFmt || w->dataOffset == 0) return false;
    // isFloat is set before the tag check, but a tag other than 1 or 3 is rejected right after.
    w->isFloat = w->formatTag == 3;
    if (w->formatTag != 1 && w->formatTag != 3) return false;
    if (*channels < 1 || *channels > 8 || *rate < 1000 || *rate > 768000) return false;
    const bool bitsOk = w->isFloat ? (w->bits == 32 || w->bits == 64)
                                   : (w->bits == 8 || w->bits == 16 || w->bits == 24 || w->bits == 32);
    return bitsOk && w->blockAlign == *channels * w->bits / 8;
}

}  // namespace

// Only the member for the detected kind is filled. The other keeps its default.
struct Source::Detail {
    Mp3Stream mp3;
    WavLayout wav;
};

Source::~Source() = default;

std::unique_ptr<Source> Source::Open(const QString& path, bool withTags) {
    FileBytes f;
    // A file that cannot be opened or is under 16 bytes is rejected before any format check.
    if (!f.open(path) || f.size() < 16) return nullptr;
    std::unique_ptr<Source> s(new Source);
    s->path_ = path;
    s->detail_ = std::make_unique<Detail>();
    SourceInfo& in = s->info_;
    in.fileSize = f.size();
    const int64_t start = SkipId3v2(f, 0);
    // The 36 bytes are enough for the Ogg check, which reads 7 bytes at offset 28.
    const uint8_t* m = f.at(start, 36);
    static const uint8_t asfGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                        0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    // Header and tags come from one pass over the open file. When that fails, the tags are cleared
    // and the header is probed with FFmpeg. tagsRead_ is set on both paths, so tags() never
    // retries.
    auto viaTagLib = [&](Kind kind, uint32_t ctype) -> std::unique_ptr<Source> {
        HeaderProperties hp;
        in.kind = kind;
        if (!ReadHeaderAndTags(f, kind, &hp, &s->tags_)) {
            // TagLib could not make sense of the file: the streams decide.
            s->tags_ = TagValues{};
            if (!ProbeHeader(path, kind, &hp)) return nullptr;
        }
        if (hp.frames <= 0 || hp.channels > 8) return nullptr;
        s->tagsRead_ = true;
        in.rate = hp.rate;
        in.channels = hp.channels;
        in.length = hp.frames;
        in.origres = hp.bits;
        in.ctype = ctype;
        return std::move(s);
    };
    // MP3 and WAV headers are our own; their tags come from the same open file.
    auto withTagsRead = [&]() -> std::unique_ptr<Source> {
        s->tags_ = ReadTags(f, in.kind);
        s->tagsRead_ = true;
        return std::move(s);
    };
    // The signatures are tested in order against the bytes after any ID3v2 tags. RIFF is accepted
    // only at offset 0, and anything unmatched falls through to the MP3 probe.
    if (m && std::memcmp(m, "fLaC", 4) == 0) return viaTagLib(Kind::Flac, kCtypeFlac);
    if (m && std::memcmp(m, "OggS", 4) == 0 && std::memcmp(m + 28, "\x01vorbis", 7) == 0)
        return viaTagLib(Kind::Ogg, kCtypeOgg);
    if (m && std::memcmp(m, "MAC ", 4) == 0) return viaTagLib(Kind::Ape, kCtypeApe);
    if (m && std::memcmp(m, asfGuid, 16) == 0) return viaTagLib(Kind::Wma, kCtypeWma);
    // The Vorbis check came first, so this rejects any other Ogg codec.
    if (m && std::memcmp(m, "OggS", 4) == 0) return nullptr;   // Ogg, but not Vorbis
    if (start == 0 && m && std::memcmp(m, "RIFF", 4) == 0) {
        in.kind = Kind::Wav;
        WavLayout& w = s->detail_->wav;
        if (!ParseWav(f, &w, &in.rate, &in.channels)) return nullptr;
        // Any partial frame at the end of the data is ignored. Example: 1000003 bytes with a block
        // align of 4 give 250000 frames.
        in.length = w.dataBytes / w.blockAlign;
        in.origres = w.bits;
        // The WAV format tag (1 or 3 after ParseWav) sits in the low bits. Example: a float file
        // gives 0x40000 | 0x10000 | 3 = 0x50003.
        in.ctype = kCtypeWav | 0x10000u | uint32_t(w.formatTag);
        return withTags ? withTagsRead() : std::move(s);
    }
    in.kind = Kind::Mp3;
    Mp3Stream& mp3 = s->detail_->mp3;
    if (!ProbeMp3(f, &mp3) || mp3.length <= 0) return nullptr;
    in.rate = mp3.first.sampleRate;
    in.channels = mp3.first.channels;
    in.length = mp3.length;
    in.origres = 0;
    in.ctype = mp3.first.layer == 3 ? kCtypeMp3 : mp3.first.layer == 2 ? kCtypeMp2 : kCtypeMp1;
    return withTags ? withTagsRead() : std::move(s);
}

// When Open skipped the tags, they are read on the first call by path and cached. The mutex keeps
// concurrent callers from reading them twice, and each call returns a copy.
TagValues Source::tags() {
    std::lock_guard<std::mutex> lock(tagMutex_);
    if (!tagsRead_) {
        tags_ = ReadTags(path_, info_.kind);
        tagsRead_ = true;
    }
    return tags_;
}

// The decoder is built once. A failed build, including a missing FFmpeg for non-WAV kinds, is
// remembered, and every later call returns null.
Decoder* Source::decoder() {
    if (decoderTried_) return decoder_.get();
    decoderTried_ = true;
    // WAV is read directly; the others decode with FFmpeg.
    if (info_.kind != Kind::Wav && !Ffmpeg()) return nullptr;
    switch (info_.kind) {
    case Kind::Mp3: {
        auto d = std::make_unique<Mp3Decoder>(path_, detail_->mp3, info_.channels);
        if (d->ok()) decoder_ = std::move(d);
        break;
    }
    case Kind::Wav: {
        auto d = std::make_unique<WavDecoder>(path_, detail_->wav, info_.channels, info_.length);
        if (d->ok()) decoder_ = std::move(d);
        break;
    }
    default: {
        auto d = std::make_unique<AvDecoder>(path_, info_);
        if (d->ok()) decoder_ = std::move(d);
        break;
    }
    }
    return decoder_.get();
}

}  // namespace tbaudio
