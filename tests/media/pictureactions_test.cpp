// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a picture in the format its name asks for, and its printed size.
#include "media/PictureActions.h"

#include "TempDisc.h"

#include <QFile>
#include <QImageReader>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// Every drawn rect starts at the page's top-left. A wide or square picture takes the page width
// with its height scaled (300 x 200 gives 4800 x 3200); a tall one takes the page height (300 x
// 600 gives 3300 x 6600). A picture already as wide as the page is kept, and an empty page or
// picture gives an empty rect.
TEST(PrintRect, FitsThePictureToThePage) {
    const QSize page(4800, 6600);
    const struct {
        QSize picture, page;
        QRect drawn;
    } cases[] = {
        {{300, 200}, page, {0, 0, 4800, 3200}},   // small and wide: page width
        {{300, 600}, page, {0, 0, 3300, 6600}},   // small and tall: page height
        {{300, 300}, page, {0, 0, 4800, 4800}},   // square counts as wide
        {{9600, 3300}, page, {0, 0, 4800, 1650}}, // larger: shrunk, ratio kept
        {{2400, 13200}, page, {0, 0, 1200, 6600}},
        {{6000, 5000}, page, {0, 0, 4800, 4000}},
        {{4800, 100}, page, {0, 0, 4800, 100}},   // as wide as the page: kept
        {{100, 200}, {0, 0}, {}},
        {{0, 0}, page, {}},
    };
    // The picture size is printed for each case that fails.
    for (const auto& c : cases) EXPECT_EQ(PrintRect(c.picture, c.page), c.drawn) << c.picture.width() << "x" << c.picture.height();
}

// An empty string means success. The format follows the extension regardless of case, and an
// unknown extension falls back to BMP. The reader judges by content, so the file's real format is
// checked rather than its name; JPEG loss is why green is allowed a tolerance of 6.
TEST(SavePicture, WritesTheFormatTheExtensionNames) {
    tbtest::TempDisc disc;
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    const struct {
        const char* name;
        const char* format;
    } cases[] = {{"a.bmp", "bmp"}, {"b.jpg", "jpeg"}, {"c.JPEG", "jpeg"}, {"d.Png", "png"}, {"e.picture", "bmp"}};
    for (const auto& c : cases) {
        const QString path = disc.Folder() + QString::fromUtf8(c.name);
        ASSERT_EQ(SavePicture(image, path), QString()) << c.name;
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray(c.format)) << c.name;
        const QImage back = reader.read();
        EXPECT_EQ(back.size(), image.size()) << c.name;
        EXPECT_NEAR(back.pixelColor(20, 15).green(), 200, 6) << c.name;
    }
}

// Each failure returns a message; a null image writes no file at all.
TEST(SavePicture, AFailedWriteSaysWhy) {
    tbtest::TempDisc disc;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    EXPECT_NE(SavePicture(image, disc.Folder() + "no/such/folder/x.png"), QString());
    EXPECT_NE(SavePicture(QImage(), disc.Folder() + "empty.png"), QString());
    EXPECT_FALSE(QFile::exists(disc.Folder() + "empty.png"));
}

}  // namespace
