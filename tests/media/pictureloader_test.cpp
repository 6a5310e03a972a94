// SPDX-License-Identifier: GPL-3.0-or-later
// The picture loader never makes its owner wait: a decode that is no longer
// wanted is told so, and one still running when the loader goes is left to
// end on its own, delivering nothing.
#include "media/PictureLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

using namespace tb;

namespace {

// A decode that takes its time; `heedsCancel`: it stops when told to (as the
// file reads do), or it does not (as libjpeg's last pass does not).
struct SlowDecode {
    std::atomic<bool> started{false};
    std::atomic<bool> toldToStop{false};
    std::atomic<bool> finished{false};
};

PictureDecoders SlowDecoders(std::shared_ptr<SlowDecode> run, bool heedsCancel) {
    auto decode = [run, heedsCancel](const QString&, const DecodeCancelled& cancelled) {
        run->started = true;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1500 && !(heedsCancel && cancelled())) QThread::msleep(5);
        run->toldToStop = cancelled();
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::green);
        run->finished = true;
        return image;
    };
    return {decode, decode};
}

bool WaitFor(const std::atomic<bool>& flag) {
    QElapsedTimer clock;
    clock.start();
    while (!flag && clock.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    return flag;
}

TEST(PictureLoader, GoingAwayNeverWaitsForADecode) {
    for (const bool heedsCancel : {true, false}) {
        for (const bool thumbnail : {false, true}) {
            SCOPED_TRACE(testing::Message() << "heeds cancel " << heedsCancel << ", thumbnail " << thumbnail);
            auto run = std::make_shared<SlowDecode>();
            auto delivered = std::make_shared<std::atomic<int>>(0);
            {
                auto loader = std::make_unique<PictureLoader>(nullptr, SlowDecoders(run, heedsCancel));
                QObject::connect(loader.get(), &PictureLoader::PictureDecoded, [delivered] { ++*delivered; });
                QObject::connect(loader.get(), &PictureLoader::ThumbnailDecoded, [delivered] { ++*delivered; });
                if (thumbnail)
                    loader->RequestThumbnails({"a.jpg", "b.jpg", "c.jpg"});
                else
                    loader->RequestPicture(0, "a.jpg");
                ASSERT_TRUE(WaitFor(run->started));
                QElapsedTimer clock;
                clock.start();
                loader.reset();
                EXPECT_LT(clock.elapsed(), 500);
            }
            // The decode ends later, is told it is not wanted, and its result
            // goes nowhere (the sanitizers watch what it touches meanwhile).
            ASSERT_TRUE(WaitFor(run->finished));
            EXPECT_TRUE(run->toldToStop);
            QThread::msleep(50);
            QCoreApplication::processEvents();
            EXPECT_EQ(*delivered, 0);
        }
    }
}

TEST(PictureLoader, ANewListCancelsTheRunningDecode) {
    auto run = std::make_shared<SlowDecode>();
    PictureLoader loader(nullptr, SlowDecoders(run, true));
    int delivered = 0;
    QObject::connect(&loader, &PictureLoader::ThumbnailDecoded, [&] { ++delivered; });
    loader.RequestThumbnails({"a.jpg"});
    ASSERT_TRUE(WaitFor(run->started));
    QElapsedTimer clock;
    clock.start();
    loader.Cancel();
    loader.WaitForDone();
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_TRUE(run->toldToStop);
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

}  // namespace
