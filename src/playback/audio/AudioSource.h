// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One opened audio file: what its headers say (cheap, exact length), its tags
// (read when first asked) and, when asked for samples, a decoder that yields
// interleaved float frames and seeks to the sample.
#include "playback/audio/AudioTags.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>

namespace tbaudio {

struct SourceInfo {
    Kind kind = Kind::Mp3;
    int rate = 0;
    int channels = 0;
    int64_t length = 0;   // sample frames
    uint32_t ctype = 0;
    int origres = 0;
    int64_t fileSize = 0;
};

class Decoder {
public:
    virtual ~Decoder() = default;
    // Up to `frames` frames into `out` (interleaved, the source's channels).
    // Returns the frames written; 0 means the end (or damage that ends it).
    virtual int read(float* out, int frames) = 0;
    // Next read starts at `frame` (0..length). False when seeking failed; the
    // decoder then sits at its end.
    virtual bool seek(int64_t frame) = 0;
    // Approximate byte offset of the decoder in the file.
    virtual int64_t filePosition() const = 0;
};

class Source {
public:
    // Reads the headers; nullptr when the file is not audio we can play.
    // With `withTags` the tags are read too, from the file opened for the
    // headers (tags() is then free).
    static std::unique_ptr<Source> Open(const QString& path, bool withTags = false);
    ~Source();

    const SourceInfo& info() const { return info_; }
    const QString& path() const { return path_; }
    TagValues tags();

    // The decoder, created on first use (nullptr when it cannot start).
    Decoder* decoder();

private:
    Source() = default;
    QString path_;
    SourceInfo info_;
    std::mutex tagMutex_;
    bool tagsRead_ = false;
    TagValues tags_;
    std::unique_ptr<Decoder> decoder_;
    bool decoderTried_ = false;
    struct Detail;
    std::unique_ptr<Detail> detail_;
};

}  // namespace tbaudio
