// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DiscVolumes.h"

#include "app/DiscLayout.h"
#include "app/IniFile.h"
#include "disc/DiscFiles.h"
#include "external/DesktopArgument.h"

#include <QDir>
#include <QSet>
#include <QSocketNotifier>
#include <QStorageInfo>
#include <fcntl.h>
#include <unistd.h>

namespace tb {

namespace {

// Only folders that are not hidden count toward this cap; it bounds the time spent on a volume
// holding very many folders.
constexpr int kMaxFoldersPerVolume = 256;

bool IsNetworkFileSystem(const QByteArray& type) {
    // Compared against the exact type string QStorageInfo reports; any type not in this set counts
    // as local.
    static const QSet<QByteArray> kNetwork{"nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "afs", "ceph",
                                          "glusterfs", "fuse.sshfs", "fuse.gvfsd-fuse", "fuse.rclone",
                                          "davfs", "fuse.davfs2", "ncpfs"};
    return kNetwork.contains(type);
}

}  // namespace

MountedVolumes::MountedVolumes(QObject* parent) : VolumeSource(parent) {
    // The kernel marks /proc/self/mountinfo as changed (POLLPRI) whenever a
    // file system is mounted or unmounted.
    mountsFd_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    // Without the file, no notifier is made: Changed is then never emitted, while Roots still
    // works.
    if (mountsFd_ < 0) return;
    // The Exception notifier type is the one that reacts to POLLPRI; the notifier's parent is this
    // object.
    notifier_ = new QSocketNotifier(mountsFd_, QSocketNotifier::Exception, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        // Reading to the end re-arms the notification.
        char buffer[4096];
        ::lseek(mountsFd_, 0, SEEK_SET);
        // Drains the file; the data read is thrown away, since only the change itself matters.
        while (::read(mountsFd_, buffer, sizeof buffer) > 0) {
        }
        emit Changed();
    });
}

MountedVolumes::~MountedVolumes() {
    // The notifier is deleted before the descriptor is closed, so it is never left watching a
    // closed descriptor.
    delete notifier_;
    if (mountsFd_ >= 0) ::close(mountsFd_);
}

QStringList MountedVolumes::Roots() const {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Volumes that are invalid, not ready or on a network file system are left out.
        if (!volume.isValid() || !volume.isReady() || IsNetworkFileSystem(volume.fileSystemType())) continue;
        roots.append(volume.rootPath());
    }
    return roots;
}

QString DiscTitleOf(const QString& discFolder) {
    IniFile ini;
    if (const QString config = FindConfigIni(discFolder); !config.isEmpty()) ini.Load(config);
    // A missing Config.ini leaves the INI empty, so the default title is taken; a TitleText that
    // is present but empty also falls back to it.
    const QString title = ini.ReadString(QStringLiteral("Title"), QStringLiteral("TitleText"), kDefaultDiscTitle);
    return title.isEmpty() ? kDefaultDiscTitle : title;
}

QList<FoundDisc> FindDiscsOnVolumes(const QStringList& roots) {
    QList<FoundDisc> found;
    QSet<QString> seen;
    // `seen` holds cleaned paths, so a folder reached twice (e.g. as "/media/d/" and as
    // "/media/d") is listed only once.
    auto add = [&](const QString& folder) {
        const QString path = CleanFolderPath(folder);
        if (seen.contains(path)) return;
        seen.insert(path);
        found.append({path, DiscTitleOf(path)});
    };
    for (const QString& root : roots) {
        if (HoldsConfigIni(root)) add(root);
        const QStringList folders = ListFolder(root, ListKind::Folders);
        int looked = 0;
        for (const QString& name : folders) {
            // Hidden folders are skipped before counting, so they never use up the cap.
            if (name.startsWith(QLatin1Char('.'))) continue;
            // The 257th folder that is not hidden ends the search on this volume.
            if (++looked > kMaxFoldersPerVolume) break;
            const QString folder = QDir(root).filePath(name);
            if (HoldsConfigIni(folder)) add(folder);
        }
    }
    return found;
}

}  // namespace tb

// Meta-object code beside the class (see src/CMakeLists.txt).
#include "moc_DiscVolumes.cpp"
