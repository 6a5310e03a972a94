#include "app/ui/Pictures.h"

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
    return QImage(PicturePath(name));
}

QPixmap LoadPicture(const QString& name) {
    RegisterPictureResources();
    if (name.isEmpty()) return {};
    return QPixmap(PicturePath(name));
}

}  // namespace tb
