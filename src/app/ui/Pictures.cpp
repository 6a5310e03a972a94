// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/Pictures.h"

#include <QHash>
#include <QPainter>
#include <mutex>

// Resources compiled into a static library are registered only when asked;
// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterPictureResources() {
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(pictures); });
}

namespace tb {

QString PicturePath(const QString& name) {
    return QStringLiteral(":/pictures/") + name + QStringLiteral(".png");
}

QImage LoadPictureImage(const QString& name) {
    RegisterPictureResources();
    if (name.isEmpty()) return {};
    // Each picture is decoded once: the controls ask for the same ones again
    // and again while the window is built, and a decode costs a good part of
    // a millisecond. The images are shared, and copied only when changed.
    static std::mutex mutex;
    static QHash<QString, QImage> decoded;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = decoded.constFind(name);
    if (it == decoded.cend()) it = decoded.insert(name, QImage(PicturePath(name)));
    return *it;
}

QPixmap LoadPicture(const QString& name) {
    if (name.isEmpty()) return {};
    return QPixmap::fromImage(LoadPictureImage(name));
}

}  // namespace tb

namespace tb {

QPixmap MakeFrameStrip(int width) {
    const QPixmap left = LoadPicture(QStringLiteral("fonL"));
    const QPixmap middle = LoadPicture(QStringLiteral("fonC"));
    const QPixmap right = LoadPicture(QStringLiteral("fonR"));
    QPixmap strip(width, left.height());
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.drawPixmap(0, 0, left);
    for (int x = left.width(); x < width - right.width(); x += middle.width()) p.drawPixmap(x, 0, middle);
    p.drawPixmap(width - right.width(), 0, right);
    return strip;
}

}  // namespace tb
