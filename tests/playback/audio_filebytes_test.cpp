// SPDX-License-Identifier: GPL-3.0-or-later
// The buffered reader under the header parsers and the tag reader: whatever
// order the bytes are asked for in, they are the file's.
#include "playback/audio/FileBytes.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using tbaudio::FileBytes;

TEST(FileBytes, EveryReadGivesTheFileBytesWhereverItJumps) {
    QTemporaryDir dir;
    const QString path = dir.filePath("song.bin");
    QByteArray data(200 * 1024 + 77, '\0');
    QRandomGenerator g(7);
    for (char& c : data) c = char(g.bounded(256));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    FileBytes file;
    ASSERT_TRUE(file.open(path));
    ASSERT_EQ(file.size(), data.size());
    const int64_t size = data.size();
    const auto expectAt = [&](int64_t pos, size_t n) {
        const uint8_t* p = file.at(pos, n);
        if (pos < 0 || n > FileBytes::kWindow || pos + int64_t(n) > size) {
            EXPECT_EQ(p, nullptr) << pos << " " << n;
            return;
        }
        ASSERT_NE(p, nullptr) << pos << " " << n;
        EXPECT_EQ(std::memcmp(p, data.constData() + pos, n), 0) << pos << " " << n;
    };
    const auto expectRead = [&](int64_t pos, size_t n) {
        std::vector<uint8_t> out(n + 1, 0xAB);
        const size_t got = file.read(pos, out.data(), n);
        const size_t want = pos < 0 || pos >= size ? 0 : size_t(std::min<int64_t>(int64_t(n), size - pos));
        ASSERT_EQ(got, want) << pos << " " << n;
        EXPECT_EQ(std::memcmp(out.data(), data.constData() + std::max<int64_t>(pos, 0), got), 0) << pos << " " << n;
        EXPECT_EQ(out[n], 0xAB);   // nothing written past what was asked
    };

    // The jumps tag readers and header parsers make: the start, the last
    // bytes, back, the middle; the edges of the file and of a window.
    struct Case { int64_t pos; size_t n; };
    const Case cases[] = {
        {0, 10}, {size - 128, 128}, {size - 32, 32}, {10, 4086}, {size - 4096 - 200, 300},
        {0, FileBytes::kWindow}, {size - int64_t(FileBytes::kWindow), FileBytes::kWindow}, {size - 1, 1},
        {size, 1}, {size - 5, 10}, {-1, 4}, {100, FileBytes::kWindow + 1}, {size / 2, 7}, {4095, 2},
    };
    for (const size_t ahead : {size_t(0), size_t(16 * 1024), FileBytes::kWindow}) {
        file.setReadAhead(ahead);
        for (const Case& c : cases) {
            expectAt(c.pos, c.n);
            expectRead(c.pos, c.n);
        }
    }
    // Large reads and a long walk of small ones, in no order.
    expectRead(1000, 150000);
    expectRead(size - 70000, 100000);
    for (int i = 0; i < 2000; ++i) {
        const int64_t pos = g.bounded(int(size + 100));
        const size_t n = size_t(g.bounded(i % 7 == 0 ? 70000 : 600));
        if (i % 3 == 0) file.setReadAhead(size_t(g.bounded(70000)));
        expectAt(pos, n);
        if (i % 5 == 0) expectRead(pos, n);
    }
}

}  // namespace
