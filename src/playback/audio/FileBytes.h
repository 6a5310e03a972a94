// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Buffered random access to the bytes of a file, for the header parsers, the
// tag reader and the MP3 and WAV readers of the audio library.
//
// Two windows of the file are kept: header parsers and tag readers jump
// between the start and the end of a file, and each jump would otherwise
// read the same bytes again.
#include <QString>

#include <cstdint>
#include <memory>

namespace tbaudio {

class FileBytes {
public:
    FileBytes() = default;
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    bool open(const QString& path);
    bool isOpen() const { return fd_ >= 0; }
    // Size when opened (the file may shrink later; reads then come up short).
    int64_t size() const { return size_; }
    const QString& path() const { return path_; }

    // Pointer to `n` bytes at `pos`, valid until the next call; nullptr when
    // fewer than `n` bytes exist there. `n` must not exceed kWindow.
    const uint8_t* at(int64_t pos, size_t n);
    // Copies up to `n` bytes at `pos` into `out`; returns the count read.
    // Served from a window when it holds them, else read from the file.
    size_t read(int64_t pos, void* out, size_t n);

    static constexpr size_t kWindow = 64 * 1024;
    // How much a refill reads: small for header probing, large for scans.
    void setReadAhead(size_t n) { readAhead_ = n < 4096 ? 4096 : (n > kWindow ? kWindow : n); }

private:
    struct Window {
        std::unique_ptr<uint8_t[]> data;   // kWindow bytes
        int64_t start = 0;
        size_t length = 0;
        uint64_t used = 0;   // when it last served a call, for replacing the older one
    };
    size_t readFile(int64_t pos, void* out, size_t n) const;
    // The `n` bytes at `pos` in a window that holds them all (marked used),
    // or nullptr.
    const uint8_t* held(int64_t pos, size_t n);

    int fd_ = -1;
    int64_t size_ = 0;
    QString path_;
    Window windows_[2];
    uint64_t calls_ = 0;
    size_t readAhead_ = 4096;
};

inline uint32_t BE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline uint32_t BE24(const uint8_t* p) {
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}
inline uint16_t BE16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t LE32(const uint8_t* p) {
    return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}
inline uint16_t LE16(const uint8_t* p) { return uint16_t((p[1] << 8) | p[0]); }

}  // namespace tbaudio
