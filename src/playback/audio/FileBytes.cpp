// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/audio/FileBytes.h"

#include "disc/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tbaudio {

FileBytes::~FileBytes() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileBytes::open(const QString& path) {
    fd_ = tb::OpenRegularFile(path);
    if (fd_ < 0) return false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    size_ = st.st_size;
    return true;
}

size_t FileBytes::read(int64_t pos, void* out, size_t n) {
    if (fd_ < 0 || pos < 0) return 0;
    size_t done = 0;
    auto* dst = static_cast<uint8_t*>(out);
    while (done < n) {
        ssize_t r = ::pread(fd_, dst + done, n - done, pos + int64_t(done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += size_t(r);
    }
    return done;
}

const uint8_t* FileBytes::at(int64_t pos, size_t n) {
    if (n > kWindow || pos < 0) return nullptr;
    if (pos >= bufStart_ && pos + int64_t(n) <= bufStart_ + int64_t(bufLen_))
        return buf_.data() + (pos - bufStart_);
    if (buf_.size() < kWindow) buf_.resize(kWindow);
    bufStart_ = pos;
    bufLen_ = read(pos, buf_.data(), n > readAhead_ ? n : readAhead_);
    if (bufLen_ < n) return nullptr;
    return buf_.data();
}

}  // namespace tbaudio
