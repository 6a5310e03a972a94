// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Buffered random access to the bytes of a file, for the header parsers and
// the MP3 and WAV readers of the audio library.
#include <QString>

#include <cstdint>
#include <vector>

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

    // Pointer to `n` bytes at `pos`, valid until the next call; nullptr when
    // fewer than `n` bytes exist there. `n` must not exceed kWindow.
    const uint8_t* at(int64_t pos, size_t n);
    // Copies up to `n` bytes at `pos` into `out`; returns the count read.
    size_t read(int64_t pos, void* out, size_t n);

    static constexpr size_t kWindow = 64 * 1024;
    // How much a refill reads: small for header probing, large for scans.
    void setReadAhead(size_t n) { readAhead_ = n < 4096 ? 4096 : (n > kWindow ? kWindow : n); }

private:
    int fd_ = -1;
    int64_t size_ = 0;
    std::vector<uint8_t> buf_;
    int64_t bufStart_ = 0;
    size_t bufLen_ = 0;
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
