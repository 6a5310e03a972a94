// SPDX-License-Identifier: GPL-3.0-or-later
// Thumbnails and decoding, with files that are not what their names say.
#include "media/PictureDecoding.h"

#include "TempDisc.h"
#include "picture_fixtures.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tb;

namespace {

using tbtest::EncodedPicture;

TEST(Thumbnails, PlacementAtHeight48CentredAndCut) {
    const struct {
        QSize picture;
        QRect placed;
    } cases[] = {
        {{800, 600}, {0, 0, 64, 48}},     // 4:3 fills it
        {{1600, 900}, {-11, 0, 85, 48}},  // wide: cut at both sides
        {{600, 800}, {14, 0, 36, 48}},    // tall: black at both sides
        {{10, 10}, {8, 0, 48, 48}},       // small ones are enlarged
        {{30000, 1}, {-719968, 0, 1440000, 48}},
        {{0, 10}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ThumbnailPlacement(c.picture), c.placed) << c.picture.width();
}

TEST(Thumbnails, DrawnFromTheFileOnBlack) {
    tbtest::TempDisc disc;
    const QString tall = disc.Write("tall.png", EncodedPicture({300, 400}, "PNG"));
    const QImage t = MakeThumbnail(tall);
    ASSERT_EQ(t.size(), kThumbnailSize);
    EXPECT_EQ(t.pixelColor(5, 24), QColor(Qt::black));
    EXPECT_EQ(t.pixelColor(58, 24), QColor(Qt::black));
    EXPECT_EQ(t.pixelColor(32, 24), QColor(Qt::red));
    const QString wide = disc.Write("wide.JPG", EncodedPicture({1920, 1080}, "JPEG", Qt::blue));
    const QImage w = MakeThumbnail(wide);
    for (QPoint p : {QPoint(0, 0), QPoint(63, 47), QPoint(32, 24)}) EXPECT_GT(w.pixelColor(p).blue(), 200);
}

TEST(BadPictures, DecodeToNothingAndThumbnailToTheErrorLook) {
    tbtest::TempDisc disc;
    const QByteArray png = EncodedPicture({200, 100}, "PNG");
    const QByteArray jpeg = EncodedPicture({200, 100}, "JPEG");
    // Cut files may decode in part; the others never decode.
    const struct {
        const char* name;
        QByteArray data;
        bool nothing;
    } cases[] = {
        {"text.jpg", "this is not a picture", true},
        {"empty.png", {}, true},
        {"huge.jpg", tbtest::DeclaredJpeg({30000, 30000}, false), true},
        {"cut.png", png.left(png.size() / 3), false},
        {"cut.jpg", jpeg.left(jpeg.size() / 2), false},
    };
    for (const auto& c : cases) {
        const QString path = disc.Write(QString::fromUtf8(c.name), c.data);
        const QImage decoded = DecodePicture(path);
        if (c.nothing) {
            EXPECT_TRUE(decoded.isNull()) << c.name;
        }
        const QImage thumb = MakeThumbnail(path);
        EXPECT_EQ(thumb.size(), kThumbnailSize) << c.name;
    }
    EXPECT_EQ(MakeThumbnail(disc.Folder() + "missing.png"), ErrorThumbnail());
    EXPECT_TRUE(DecodePicture(disc.Folder() + "missing.png").isNull());
    // A picture under another format's extension is still a picture.
    const QString png2 = disc.Write("really-png.jpg", png);
    EXPECT_EQ(DecodePicture(png2).size(), QSize(200, 100));
}

// Tiny files declaring huge pictures: refused before any pixel is decoded,
// by every path (the thumbnail strip, the shown picture, covers and full
// screen, the wallpaper copy and printing all decode through these two).
TEST(PictureBombs, RefusedBeforeDecoding) {
    tbtest::TempDisc disc;
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        // libjpeg would keep 1.2 GB of coefficients, even for a thumbnail.
        {"progressive-20000x20000.jpg", tbtest::DeclaredJpeg({20000, 20000}, true)},
        {"60000x60000.jpg", tbtest::DeclaredJpeg({60000, 60000}, false)},
        // Sides over 32767; their thumbnails once asked for a 48 M-pixel row.
        {"1000000x1.png", EncodedPicture({1000000, 1}, "PNG")},
        {"40000x10.png", EncodedPicture({40000, 10}, "PNG")},
    };
    for (const auto& c : cases) {
        ASSERT_LT(c.data.size(), 8192) << c.name;
        const QString path = disc.Write(QString::fromUtf8(c.name), c.data);
        EXPECT_TRUE(DecodePicture(path).isNull()) << c.name;
        EXPECT_EQ(MakeThumbnail(path), ErrorThumbnail()) << c.name;
    }
    // 7000 x 7000 fits the limit as a picture (196 MB), but not with the
    // 147 MB of coefficients a progressive JPEG of that size keeps as well.
    const QString progressive = disc.Write("progressive-7000.jpg", tbtest::DeclaredJpeg({7000, 7000}, true));
    EXPECT_TRUE(DecodePicture(progressive).isNull());
}

// Only the part of a wide picture that shows is decoded; the middle of the
// picture, as shown (after its EXIF turn), fills the thumbnail.
TEST(Thumbnails, WideOnesShowTheirMiddle) {
    tbtest::TempDisc disc;
    auto striped = [](QSize size, bool across) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::red);
        QPainter p(&img);
        const int length = across ? size.width() : size.height();
        const QRect middle = across ? QRect(length / 2 - 100, 0, 200, size.height())
                                    : QRect(0, length / 2 - 100, size.width(), 200);
        p.fillRect(middle, Qt::blue);
        return img;
    };
    auto encoded = [](const QImage& img, const char* format) {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, format);
        return bytes;
    };
    const QString wide = disc.Write("wide.png", encoded(striped({4000, 100}, true), "PNG"));
    const QString thin = disc.Write("thin.png", encoded(striped({30000, 2}, true), "PNG"));
    // Stored standing, shown lying: the EXIF turn is applied.
    const QString turned =
        disc.Write("turned.jpg", tbtest::WithExifOrientation(encoded(striped({100, 4000}, false), "JPEG"), 6));
    ASSERT_EQ(QImageReader(turned).transformation(), QImageIOHandler::TransformationRotate90);
    for (const QString& path : {wide, thin, turned}) {
        const QImage t = MakeThumbnail(path);
        ASSERT_EQ(t.size(), kThumbnailSize) << path.toStdString();
        for (QPoint p : {QPoint(0, 0), QPoint(32, 24), QPoint(63, 47)})
            EXPECT_GT(t.pixelColor(p).blue(), 200) << path.toStdString() << " at " << p.x();
    }
    EXPECT_EQ(ThumbnailSource({4000, 100}), QRect(1933, 0, 133, 100));   // 64 of 1920 columns
    EXPECT_EQ(ThumbnailSource({300, 400}), QRect(0, 0, 300, 400));
}

TEST(Decoding, CancelledDecodesGiveUp) {
    tbtest::TempDisc disc;
    const QString path = disc.Write("a.png", EncodedPicture({200, 100}, "PNG"));
    const DecodeCancelled cancelled = [] { return true; };
    EXPECT_TRUE(DecodePicture(path, cancelled).isNull());
    EXPECT_EQ(MakeThumbnail(path, cancelled), ErrorThumbnail());
    EXPECT_EQ(DecodePicture(path).size(), QSize(200, 100));
}

}  // namespace
