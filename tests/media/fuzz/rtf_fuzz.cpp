// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target of the rich-text reader: any bytes are read into a
// document, written back and read again, and read once more under small
// text limits (the cut at a paragraph, the text and the paragraph count). Crashes, hangs, leaks and undefined
// behaviour are findings; the corpus it grows is kept in corpus/ and
// replayed by the test programs on every run.
//
//   build/<dir>/fuzz/rtf_fuzz -max_total_time=600 tests/media/fuzz/corpus
#include "media/RtfReader.h"
#include "media/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTextDocument doc;
    tb::ReadRtf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), doc);
    QTextDocument again;
    tb::ReadRtf(tb::WriteRtf(doc), again);
    tb::RtfTextLimits limits;
    limits.MaxChars = 200;
    limits.MaxLineChars = 24;
    limits.MaxParagraphs = 6;
    QTextDocument cut;
    tb::ReadRtf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), cut, limits);
    return 0;
}
