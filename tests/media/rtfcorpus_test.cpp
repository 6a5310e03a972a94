// SPDX-License-Identifier: GPL-3.0-or-later
// Replays the fuzz corpus of the rich-text reader (tests/media/fuzz/corpus,
// grown by the libFuzzer target) and the hand-made samples: every input is
// read, written and read again without a crash, and quickly.
#include "media/RtfReader.h"
#include "media/RtfWriter.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace tb;

TEST(RtfCorpus, EveryInputReadsWritesAndReadsAgain) {
    int inputs = 0;
    for (const char* folder : {TB_SOURCE_DIR "/tests/media/fuzz/corpus", TB_SOURCE_DIR "/tests/media/fixtures"}) {
        QDirIterator it(folder, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            const QByteArray bytes = f.readAll();
            QElapsedTimer t;
            t.start();
            QTextDocument doc;
            ReadRtf(bytes, doc);
            QTextDocument again;
            const RtfReadResult r = ReadRtf(WriteRtf(doc), again);
            EXPECT_FALSE(r.Truncated) << "the writer's output is whole: " << path.toStdString();
            EXPECT_EQ(again.toPlainText(), doc.toPlainText()) << path.toStdString();
            EXPECT_LT(t.elapsed(), 2000) << path.toStdString();
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 20) << "the corpus is kept in the source tree";
}
