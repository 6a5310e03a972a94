// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/Fields.h"

#include <gtest/gtest.h>

namespace {

// Only pieces that end with a bar are kept, so the trailing "b" and text without any bar give
// nothing. Empty pieces are dropped, while a piece of blanks and control characters is trimmed,
// giving "" and "y".
TEST(Fields, SplitFieldsKeepsOnlyBarEndedPieces) {
    struct Case {
        const char* text;
        QStringList fields;
    } cases[] = {
        {"1| a |||b", {"1", "a"}},
        {"15|15|15|", {"15", "15", "15"}},
        {"|x|", {"x"}},
        {"   |\t\x01y\x02|", {"", "y"}},
        {"no bar", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(tb::SplitFields(QString::fromUtf8(c.text)), c.fields) << c.text;
    // The two-argument form appends to the list it is given and keeps what was there.
    QStringList target{"keep"};
    tb::SplitFields("a|", target);
    EXPECT_EQ(target, (QStringList{"keep", "a"}));
}

// Mode 2 is mm:ss with minutes past 59 (65:30), and 59999 ms truncates to 00:59. Mode 1 is
// hh:mm:ss with hours past 99. Mode 0 adds days: 90061000 ms is 1 d 1 h 1 min 1 s. Mode 3 gives
// "", and negative values give 00:00.
TEST(Fields, FormatTimeModes) {
    struct Case {
        int mode;
        qint64 ms;
        const char* text;
    } cases[] = {
        {2, 0, "00:00"},         {2, 59999, "00:59"},           {2, 3930000, "65:30"},
        {1, 3930000, "01:05:30"}, {1, 360000000, "100:00:00"},  {0, 90061000, "01:01:01:01"},
        {0, 3600000, "00:01:00:00"}, {3, 1000, ""},             {2, -5, "00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(tb::FormatTime(c.mode, c.ms), c.text) << c.mode << " " << c.ms;
}

}  // namespace
