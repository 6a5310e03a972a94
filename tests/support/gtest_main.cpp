// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the GoogleTest programs: a QCoreApplication exists for the
// whole run so that core classes may use timers, event loops and codecs.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
