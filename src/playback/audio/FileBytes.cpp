// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/audio/FileBytes.h"

#include "disc/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tbaudio {

namespace {

// Window buffers of the files this thread has closed, kept for its next
// file: a song list reads thousands of files one after another. Freed when
// the thread ends; a file closed after that frees its own.
struct SpareBuffers {
    std::unique_ptr<uint8_t[]> buffers[2];
    bool ended = false;
    ~SpareBuffers() {
        for (auto& b : buffers) b.reset();
        ended = true;
    }
};
thread_local SpareBuffers t_spare;

std::unique_ptr<uint8_t[]> TakeBuffer() {
    if (!t_spare.ended)
        for (auto& b : t_spare.buffers)
            if (b) return std::move(b);
    return std::unique_ptr<uint8_t[]>(new uint8_t[FileBytes::kWindow]);
}

}  // namespace

FileBytes::~FileBytes() {
    if (fd_ >= 0) ::close(fd_);
    if (t_spare.ended) return;
    for (Window& w : windows_)
        for (auto& b : t_spare.buffers)
            if (w.data && !b) b = std::move(w.data);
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
    path_ = path;
    return true;
}

size_t FileBytes::readFile(int64_t pos, void* out, size_t n) const {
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

const uint8_t* FileBytes::held(int64_t pos, size_t n) {
    for (Window& w : windows_) {
        if (w.length && pos >= w.start && pos + int64_t(n) <= w.start + int64_t(w.length)) {
            w.used = ++calls_;
            return w.data.get() + (pos - w.start);
        }
    }
    return nullptr;
}

size_t FileBytes::read(int64_t pos, void* out, size_t n) {
    if (fd_ < 0 || pos < 0) return 0;
    if (const uint8_t* p = held(pos, n)) {
        if (n) std::memcpy(out, p, n);
        return n;
    }
    return readFile(pos, out, n);
}

const uint8_t* FileBytes::at(int64_t pos, size_t n) {
    if (n > kWindow || pos < 0 || fd_ < 0) return nullptr;
    if (const uint8_t* p = held(pos, n)) return p;
    // Refill the window used longer ago. Near the end of the file the window
    // ends with the file, so that what lies just before is at hand too.
    Window& w = windows_[0].used <= windows_[1].used ? windows_[0] : windows_[1];
    const size_t want = n > readAhead_ ? n : readAhead_;
    int64_t start = pos;
    if (pos + int64_t(n) <= size_ && pos + int64_t(want) > size_) start = std::max<int64_t>(0, size_ - int64_t(want));
    if (!w.data) w.data = TakeBuffer();
    w.start = start;
    w.length = readFile(start, w.data.get(), want);
    w.used = ++calls_;
    if (pos + int64_t(n) > w.start + int64_t(w.length)) return nullptr;
    return w.data.get() + (pos - w.start);
}

}  // namespace tbaudio
