// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/ThumbnailStrip.h"

#include "media/PictureDecoding.h"

#include <QPixmap>
#include <QSignalBlocker>

namespace tb {

// A single row of thumbnails with no wrapping. Each cell is `itemWidth` wide and 6 pixels taller
// than a thumbnail; it scrolls sideways only.
ThumbnailStrip::ThumbnailStrip(int itemWidth, QWidget* parent) : QListWidget(parent) {
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setIconSize(kThumbnailSize);
    setGridSize(QSize(itemWidth, kThumbnailSize.height() + 6));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QListWidget { background: #101114; }"
                                 "QListWidget::item:selected { background: #3f6fb0; }"));
    // Picked carries the clicked row. Selecting a row with SelectIndex is not a click and emits
    // nothing.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { emit Picked(row(item)); });
}

// Signals are blocked while the list is cleared and refilled. A null thumbnail shows as a black
// square of thumbnail size until SetThumbnail replaces it at its index.
void ThumbnailStrip::Fill(const QList<QImage>& thumbs) {
    const QSignalBlocker block(this);
    clear();
    QPixmap black(kThumbnailSize);
    black.fill(Qt::black);
    for (const QImage& t : thumbs) {
        auto* item = new QListWidgetItem(QIcon(t.isNull() ? black : QPixmap::fromImage(t)), QString());
        item->setSizeHint(gridSize());
        addItem(item);
    }
}

void ThumbnailStrip::SetThumbnail(int index, const QImage& image) {
    // An index outside the list gives no item and is ignored.
    if (QListWidgetItem* it = item(index)) it->setIcon(QIcon(QPixmap::fromImage(image)));
}

void ThumbnailStrip::SelectIndex(int index) {
    // Out-of-range indexes change nothing. Signals are blocked, so a selection made here is not
    // reported as the user's.
    if (index < 0 || index >= count()) return;
    const QSignalBlocker block(this);
    setCurrentRow(index);
    scrollToItem(item(index));
}

}  // namespace tb
