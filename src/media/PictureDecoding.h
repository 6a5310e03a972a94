// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoding pictures and thumbnails. Both are safe to call from any thread.
//
// Every picture of a disc is decoded here, whatever shows it (the Photos tab,
// covers, full screen, the wallpaper copy, printing), and each decode costs
// what its output costs. Before any pixel is decoded, the header is read and
// the picture refused (a null image, the thumbnail's error look) when it
// declares a side over kMaxPictureSide, an area over the allocation limit
// (4 bytes a pixel), or a decode that would need more than the limit: a
// progressive JPEG keeps all of its coefficients in memory (2 bytes for each
// pixel of each colour plane) even when it is decoded small. A file that is
// not a picture or is cut short gives a null image too.
//
// Decodes running at one time share the limit: a decode whose memory would
// take the running ones over it waits for them.
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

namespace tb {

inline constexpr QSize kThumbnailSize{64, 48};
// Megabytes one decoded picture may take (a 12-megapixel photo takes 46).
inline constexpr int kPictureAllocationLimitMb = 256;
// The longest side a picture may declare.
inline constexpr int kMaxPictureSide = 32767;

// Asked by a decode now and then: true once its result is no longer wanted
// (the list changed, the window closes). The decode then stops reading the
// file and gives a null image. An empty function never cancels.
using DecodeCancelled = std::function<bool()>;

// The picture at its own size, or a null image.
QImage DecodePicture(const QString& path, const DecodeCancelled& cancelled = {});
// The same for a picture held in memory (one embedded in a document).
QImage DecodePictureData(const QByteArray& data);

// Where a picture of `size` is drawn in its thumbnail: scaled to height 48
// with its aspect ratio, centred (left = round(32 - width / 2)); a wide
// picture is cut at both sides, a narrow one has black at both.
QRect ThumbnailPlacement(QSize size);

// The part of a picture of `size` the thumbnail shows, in the picture's
// pixels: all of it, or for a wide one the middle columns that fall inside.
QRect ThumbnailSource(QSize size);

// The 64 x 48 thumbnail: black, with the picture drawn at ThumbnailPlacement.
// Only the part that shows is decoded, at the drawn size (a JPEG never
// decodes in full; other formats decode at their own size, then shrink); the
// decoded image is never larger than the thumbnail. A file that cannot be
// decoded gives the thumbnail's error look.
QImage MakeThumbnail(const QString& path, const DecodeCancelled& cancelled = {});

// Whether the picture at `path` shows: the header checks of a full decode,
// then a decode as small as a thumbnail's (so a disc's pictures are checked
// quickly). Size is the size the header declares (invalid when none).
enum class PictureRefusal { None, Unreadable, NotDecodable, TooLarge };
struct PictureCheck {
    PictureRefusal Refusal = PictureRefusal::Unreadable;
    QSize Size;
};
PictureCheck CheckPicture(const QString& path);

// The thumbnail of a file that cannot be decoded: black with a grey cross.
QImage ErrorThumbnail();

}  // namespace tb
