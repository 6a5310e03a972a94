// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: tbfuzz::Lrc (FuzzBodies.h) on every input. Its seed
// corpus is corpus/lrc/; inputs that once found a fault stay there and are
// replayed by the tests on every run.
//
//   build/test/fuzz-readers/lrc_fuzz -max_total_time=60 tests/fuzz/corpus/lrc
#include "FuzzBodies.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tbfuzz::Lrc(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
