#pragma once
// Decoding pictures and thumbnails. Both are safe to call from any thread.
//
// A file that is not a picture, is cut short or would need more memory than
// the allocation limit (a 30000 x 30000 picture) gives a null image; it is
// never decoded at a size it cannot hold.
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace tb {

inline constexpr QSize kThumbnailSize{64, 48};
// Megabytes one decoded picture may take (a 12-megapixel photo takes 46).
inline constexpr int kPictureAllocationLimitMb = 256;

// The picture at its own size, or a null image.
QImage DecodePicture(const QString& path);

// Where a picture of `size` is drawn in its thumbnail: scaled to height 48
// with its aspect ratio, centred (left = round(32 - width / 2)); a wide
// picture is cut at both sides, a narrow one has black at both.
QRect ThumbnailPlacement(QSize size);

// The 64 x 48 thumbnail: black, with the picture drawn at ThumbnailPlacement.
// The picture is decoded at the drawn size (a JPEG never decodes in full). A
// file that cannot be decoded gives the thumbnail's error look.
QImage MakeThumbnail(const QString& path);

// The thumbnail of a file that cannot be decoded: black with a grey cross.
QImage ErrorThumbnail();

}  // namespace tb
