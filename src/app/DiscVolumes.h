// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Discs on the mounted drives: a volume carries a disc when its root, or a
// folder right below it, holds a Config.ini. The start page lists them and
// follows drives as they are mounted and unmounted.
#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;

namespace tb {

struct FoundDisc {
    QString path;   // the disc folder, without a trailing "/"
    QString title;  // from its Config.ini
    bool operator==(const FoundDisc&) const = default;
};

// Where volumes come from: the system's mounted volumes, or a test's folders.
class VolumeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The root folders of the volumes now mounted.
    virtual QStringList Roots() const = 0;

signals:
    // A volume was mounted or unmounted.
    void Changed();
};

// The system's volumes. Network file systems are left out: looking into a
// share whose server is away can take minutes.
class MountedVolumes : public VolumeSource {
    Q_OBJECT
public:
    explicit MountedVolumes(QObject* parent = nullptr);
    ~MountedVolumes() override;
    QStringList Roots() const override;

private:
    int mountsFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

// The discs on the volumes at `roots`, in the order of the roots, each
// volume's root first, then its folders in listing order. Blocks on the
// drives: call it off the window's thread. Looks at no more than a few
// hundred folders per volume and skips hidden ones.
QList<FoundDisc> FindDiscsOnVolumes(const QStringList& roots);

// The title a disc gives itself in its Config.ini.
QString DiscTitleOf(const QString& discFolder);

}  // namespace tb
