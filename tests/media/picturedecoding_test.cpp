// Thumbnails and decoding, with files that are not what their names say.
#include "media/PictureDecoding.h"

#include "TempDisc.h"
#include "picture_fixtures.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tb;

namespace {

using tbtest::EncodedPicture;

// A JPEG whose header claims 30000 x 30000 pixels.
QByteArray HugeJpeg() {
    QByteArray jpeg = EncodedPicture({16, 16}, "JPEG");
    const int sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0) return {};
    for (int at : {sof + 5, sof + 7}) {
        jpeg[at] = char(30000 >> 8);
        jpeg[at + 1] = char(30000 & 0xFF);
    }
    return jpeg;
}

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
        {"huge.jpg", HugeJpeg(), true},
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

}  // namespace
