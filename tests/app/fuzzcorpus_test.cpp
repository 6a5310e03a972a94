// SPDX-License-Identifier: GPL-3.0-or-later
// Replays the seed corpora of the readers' fuzz targets (tests/fuzz/corpus),
// and every input that once found a fault there, through the same bodies.
#include "../fuzz/FuzzBodies.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace {

TEST(FuzzCorpus, EveryReaderTakesItsCorpus) {
    const struct {
        const char* name;
        std::function<void(const QByteArray&)> body;
    } targets[] = {{"ini", tbfuzz::Ini},
                   {"cue", tbfuzz::Cue},
                   {"language", tbfuzz::Language},
                   {"favourites", tbfuzz::Favourites},
                   {"settings", tbfuzz::Settings},
                   {"lrc", tbfuzz::Lrc}};
    for (const auto& t : targets) {
        const QDir dir(QStringLiteral(TB_SOURCE_DIR "/tests/fuzz/corpus/") + t.name);
        const QStringList files = dir.entryList(QDir::Files);
        EXPECT_FALSE(files.isEmpty()) << t.name;
        for (const QString& name : files) {
            SCOPED_TRACE(qPrintable(dir.filePath(name)));
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            t.body(f.readAll());
        }
    }
}

}  // namespace
