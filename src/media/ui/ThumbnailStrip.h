// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A horizontal strip of 64 x 48 thumbnails, item i for picture i. Items
// appear at once (black) and take their picture when it has been made.
#include <QListWidget>

namespace tb {

class ThumbnailStrip : public QListWidget {
    Q_OBJECT
public:
    explicit ThumbnailStrip(int itemWidth, QWidget* parent = nullptr);

    // `count` items; `thumbs` gives those already made (null ones stay black).
    void Fill(const QList<QImage>& thumbs);
    void SetThumbnail(int index, const QImage& image);
    // Selects item `index` when the strip has it, without a click signal.
    void SelectIndex(int index);

signals:
    void Picked(int index);
};

}  // namespace tb
