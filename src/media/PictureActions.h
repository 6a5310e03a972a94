// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both photo viewers do with the picture they show: save a copy, lay it
// out on a printed page.
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace tb {

// The printed rectangle of a picture of `picture` pixels on a page of `page`
// pixels, at the page's top-left corner: a picture smaller than the page in
// both directions is enlarged to the page's width (wider than tall) or height;
// then a picture wider or taller than the page is shrunk to fit. The aspect
// ratio is kept.
QRect PrintRect(QSize picture, QSize page);

// Draws `image` stretched into PrintRect on a page of `page` pixels.
void PaintPrintPage(QPainter& painter, QSize page, const QImage& image);

// The file format that `path`'s extension names (bmp, jpg/jpeg, png); BMP for
// any other extension.
QByteArray SaveFormatFor(const QString& path);

// Writes `image` to `path` in the format its extension names, replacing the
// file atomically. Returns "" or the reason it failed.
QString SavePicture(const QImage& image, const QString& path);

// The save dialog's filter: `description` of all picture files, then one
// entry per format, as the dialog of the platform expects it.
QString PictureSaveFilter(const QString& description);

}  // namespace tb
