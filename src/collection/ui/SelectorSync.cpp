// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/ui/SelectorSync.h"

#include "collection/Collection.h"

#include <QComboBox>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>

namespace tb {

// Indexes 1 and 3 use the playing colour and get the play triangle. 1 and below draw a disc; 2 and
// above draw a figure.
QPixmap MarkerPicture(int index) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const bool playing = index == 1 || index == 3;
    const QColor ink = playing ? QColor(0x40, 0xE0, 0x40) : QColor(0xA0, 0xA0, 0xA0);
    if (index <= 1) {
        // A disc with its hole.
        p.setPen(QPen(ink, 1.2));
        p.setBrush(Qt::NoBrush);
        // Half-pixel offsets with antialiasing keep the 1.2-pixel ring sharp inside the 16-pixel
        // square.
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(ink);
        p.drawEllipse(QRectF(6, 6, 4, 4));
    } else {
        // A head and shoulders.
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QRectF(5, 1.5, 6, 6));
        QPainterPath body;
        body.moveTo(2, 15);
        body.cubicTo(2, 8, 14, 8, 14, 15);
        body.closeSubpath();
        p.drawPath(body);
    }
    if (playing) {
        // The play triangle in the corner.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xFF, 0xFF));
        QPolygonF tri;
        // The triangle sits in the lower right corner, over part of the disc or figure.
        tri << QPointF(9, 9) << QPointF(15, 12) << QPointF(9, 15);
        p.drawPolygon(tri);
    }
    return pm;
}

// Takes each item's marker from the Collection by its position, so the boxes must already hold the
// Collection's items in the same order.
void ApplySelectorMarkers(QComboBox* performers, QComboBox* albums, const Collection& collection) {
    for (int i = 0; i < performers->count(); ++i)
        performers->setItemIcon(i, MarkerPicture(collection.PerformerMarker(i)));
    for (int i = 0; i < albums->count(); ++i) albums->setItemIcon(i, MarkerPicture(collection.AlbumMarker(i)));
}

void MirrorSelectors(QComboBox* performers, QComboBox* albums, const Collection& collection) {
    // The blockers keep both boxes silent until return, including the setCurrentIndex calls below.
    const QSignalBlocker b1(performers);
    const QSignalBlocker b2(albums);
    const SelectorState& p = collection.Performers();
    const SelectorState& a = collection.Albums();
    if (performers->count() != p.Items.size() ||
        [&] {
            for (int i = 0; i < p.Items.size(); ++i)
                if (performers->itemText(i) != p.Items.at(i)) return true;
            return false;
        }()) {
        performers->clear();
        performers->addItems(p.Items);
    }
    performers->setCurrentIndex(p.Current);
    albums->clear();
    albums->addItems(a.Items);
    albums->setCurrentIndex(a.Current);
    albums->setEnabled(a.Enabled);
    // Markers go last because setItemIcon needs the items to exist.
    ApplySelectorMarkers(performers, albums, collection);
}

}  // namespace tb
