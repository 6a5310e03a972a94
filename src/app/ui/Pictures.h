// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's built-in pictures (compiled in from src/resources/pictures.qrc).
//
// Names are those of the resources, without extension: "digit", "fonL",
// "fonC", "fonR", "Eq", "EqPress", "loop", "loopPress", "random",
// "randomPress", the transport keys "prev", "play", "stop", "pause", "next"
// (strips of four looks 19 pixels high), "on", "off", "sound_on", "sound_off", "sw_on", "sw_off",
// "widthon", "widthoff", "previewOn", "previewOff", "FonPhotoBut",
// "videoDisplay", "videoButFon", "audiofon", "audiofon2", "display" (the
// player display's background) and "splash". An unknown name gives a null
// picture.
#include <QImage>
#include <QPixmap>
#include <QString>

namespace tb {

// The picture as a pixmap for drawing on screen (needs a QGuiApplication).
QPixmap LoadPicture(const QString& name);

// The picture as an image, for pixel work (the digit strip's recolouring).
QImage LoadPictureImage(const QString& name);

// The resource path of a picture: ":/pictures/<name>.png".
QString PicturePath(const QString& name);

}  // namespace tb

namespace tb {

// A panel background strip `width` pixels wide (a multiple of 7): "fonL" at
// the left, "fonC" tiles between, "fonR" at the right end.
QPixmap MakeFrameStrip(int width);

}  // namespace tb
