// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/Wallpaper.h"

#include "disc/DiscFiles.h"
#include "app/DiscLayout.h"
#include "media/PictureActions.h"
#include "media/PictureDecoding.h"
#include "settings/SettingsStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tb {

namespace {

// The settings value that holds the current wallpaper copy's path under kSettingsRoot;
// SetWallpaper reads it to find the previous copy and then writes the new copy's path to it.
const QString kPathValue = QStringLiteral("path");

// The default RunProgram: findExecutable looks the program up on PATH, so a tool that is not
// installed gives false without starting anything, and the arguments go to the process one by one
// with no shell.
bool RunWithArgs(const QString& program, const QStringList& args, QString* output) {
    const QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty()) return false;
    QProcess proc;
    proc.start(exe, args);
    // A program still running after 5 seconds is killed and counts as failed; the second wait
    // gives the killed process time to end before the QProcess object is destroyed.
    if (!proc.waitForFinished(5000)) {
        proc.kill();
        proc.waitForFinished(1000);
        return false;
    }
    // The output is filled even when the exit code is not 0; only the returned bool says whether
    // the call worked.
    if (output) *output = QString::fromLocal8Bit(proc.readAllStandardOutput());
    return proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0;
}

// org.freedesktop.portal.Wallpaper.SetWallpaperFile: the file goes as an open
// descriptor; the portal itself may ask the user. It has no style.
bool PortalWallpaper(const QString& file) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // With no session bus or no portal service this gives false at once, and Apply goes on to the
    // desktop's own tools.
    if (!bus.isConnected() || !bus.interface()) return false;
    const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    if (!bus.interface()->isServiceRegistered(service)) return false;
    QFile f(file);
    // The file is opened so that the portal gets a descriptor rather than a path; f stays open
    // until the blocking call below returns, because the descriptor comes from its handle.
    if (!f.open(QIODevice::ReadOnly)) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/portal/desktop"),
                                                       QStringLiteral("org.freedesktop.portal.Wallpaper"),
                                                       QStringLiteral("SetWallpaperFile"));
    QVariantMap options;
    options.insert(QStringLiteral("show-preview"), false);
    options.insert(QStringLiteral("set-on"), QStringLiteral("background"));
    // The arguments in order: the parent window (an empty string, none), the descriptor, and the
    // options (no preview, background as the target).
    call << QString() << QVariant::fromValue(QDBusUnixFileDescriptor(f.handle())) << options;
    // Waits up to 5 seconds; an error reply or a timeout is not a ReplyMessage and gives false.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// The picture-options value of the gsettings desktops; Stretch falls out of the switch to "zoom".
QString GnomeOption(WallpaperStyle style) {
    switch (style) {
    case WallpaperStyle::Centre: return QStringLiteral("centered");
    case WallpaperStyle::Tile: return QStringLiteral("wallpaper");
    case WallpaperStyle::Stretch: break;
    }
    return QStringLiteral("zoom");
}

// xfce4-desktop image-style: 1 centred, 2 tiled, 5 zoomed.
QString XfceStyle(WallpaperStyle style) {
    switch (style) {
    case WallpaperStyle::Centre: return QStringLiteral("1");
    case WallpaperStyle::Tile: return QStringLiteral("2");
    case WallpaperStyle::Stretch: break;
    }
    // Stretch, and any value the switch does not return for, gives zoomed.
    return QStringLiteral("5");
}

// gsettings prints a string value as GVariant text: in single quotes (in
// double quotes when it holds a single quote), with backslash escapes.
// Anything else (another type, no value) gives a null string.
QString GVariantString(const QString& printed) {
    const QString t = printed.trimmed();
    // Only a quoted text passes: for example "'a b'" gives "a b", while a printed "uint32 5" or
    // "@as []" gives a null string.
    if (t.size() < 2 || (t.front() != QLatin1Char('\'') && t.front() != QLatin1Char('"')) || t.back() != t.front())
        return QString();
    // An empty but not null string, so a printed '' gives an empty value and not the null string
    // of a failed parse.
    QString value(QLatin1String(""));
    for (qsizetype i = 1; i < t.size() - 1; ++i) {
        QChar c = t.at(i);
        // A backslash right before the closing quote is kept as it is. Otherwise the next
        // character replaces it: n and t become newline and tab, u followed by four characters
        // becomes that hex code unit (with fewer than four, "u" stays), and anything else stands
        // for itself, so 'it\'s' gives it's.
        if (c == QLatin1Char('\\') && i + 1 < t.size() - 1) {
            c = t.at(++i);
            if (c == QLatin1Char('n')) c = QLatin1Char('\n');
            else if (c == QLatin1Char('t')) c = QLatin1Char('\t');
            else if (c == QLatin1Char('u') && i + 4 < t.size() - 1) {
                c = QChar(t.mid(i + 1, 4).toUShort(nullptr, 16));
                i += 4;
            }
        }
        value += c;
    }
    return value;
}

// Both paths are resolved through links and "..", and a path that does not exist has no canonical
// form, which gives false. The added slash keeps "/data2/x" from counting as inside "/data".
bool Inside(const QString& path, const QString& folder) {
    const QString f = QDir(folder).canonicalPath();
    const QString p = QFileInfo(path).canonicalFilePath();
    return !f.isEmpty() && !p.isEmpty() && p.startsWith(f + QLatin1Char('/'));
}

}  // namespace

// Fills the seams with the real portal call and program runner. The desktop name is turned to
// upper case so that Apply's family matching ignores letter case.
LinuxDesktopWallpaper::LinuxDesktopWallpaper()
    : Portal(PortalWallpaper),
      Run(RunWithArgs),
      CurrentDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP").toUpper()) {}

bool LinuxDesktopWallpaper::ApplyWith(const QString& family, const QString& file, WallpaperStyle style) {
    const QString uri = QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded());
    auto gsettings = [&](const QString& schema, const QString& key, const QString& value) {
        return Run(QStringLiteral("gsettings"), {QStringLiteral("set"), schema, key, value}, nullptr);
    };
    // gsettings ends with status 0 also when nothing was stored (with no
    // dconf service it keeps the value in memory and drops it): the picture
    // counts as set when reading it back gives it.
    auto stored = [&](const QString& schema, const QString& key, const QString& value) {
        QString printed;
        return Run(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key}, &printed) &&
               GVariantString(printed) == value;
    };
    if (family == QLatin1String("GNOME")) {
        const QString schema = QStringLiteral("org.gnome.desktop.background");
        const QString key = QStringLiteral("picture-uri");
        // Only the picture-uri write decides at this point; the dark key may fail without effect.
        if (!gsettings(schema, key, uri)) return false;
        gsettings(schema, QStringLiteral("picture-uri-dark"), uri);  // older GNOME has no dark key
        // Success needs both the style write and the read-back of picture-uri to give the same
        // URI.
        return gsettings(schema, QStringLiteral("picture-options"), GnomeOption(style)) && stored(schema, key, uri);
    }
    if (family == QLatin1String("CINNAMON")) {
        const QString schema = QStringLiteral("org.cinnamon.desktop.background");
        const QString key = QStringLiteral("picture-uri");
        return gsettings(schema, key, uri) &&
               gsettings(schema, QStringLiteral("picture-options"), GnomeOption(style)) && stored(schema, key, uri);
    }
    if (family == QLatin1String("MATE")) {
        const QString schema = QStringLiteral("org.mate.background");
        const QString key = QStringLiteral("picture-filename");
        // MATE stores a plain path, so the read-back compares with the file and not with the URI.
        return gsettings(schema, key, file) &&
               gsettings(schema, QStringLiteral("picture-options"), GnomeOption(style)) && stored(schema, key, file);
    }
    if (family == QLatin1String("KDE")) {
        // The style is not passed to Plasma's tool; the result is only its exit status.
        return Run(QStringLiteral("plasma-apply-wallpaperimage"), {file}, nullptr);
    }
    if (family == QLatin1String("XFCE")) {
        // xfconf-query -l lists the channel's properties one per line. Every property ending in
        // /last-image gets the file, and every one ending in /image-style gets the style.
        QString list;
        const QString channel = QStringLiteral("xfce4-desktop");
        if (!Run(QStringLiteral("xfconf-query"), {QStringLiteral("-c"), channel, QStringLiteral("-l")}, &list))
            return false;
        bool any = false;
        for (const QString& line : list.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString property = line.trimmed();
            if (property.endsWith(QLatin1String("/last-image"))) {
                any |= Run(QStringLiteral("xfconf-query"),
                           {QStringLiteral("-c"), channel, QStringLiteral("-p"), property, QStringLiteral("-s"), file},
                           nullptr);
            } else if (property.endsWith(QLatin1String("/image-style"))) {
                Run(QStringLiteral("xfconf-query"),
                    {QStringLiteral("-c"), channel, QStringLiteral("-p"), property, QStringLiteral("-s"),
                     XfceStyle(style)},
                    nullptr);
            }
        }
        // True when at least one last-image write worked; failed style writes do not count, and a
        // channel with no last-image property gives false.
        return any;
    }
    // A family name not handled above gives false.
    return false;
}

bool LinuxDesktopWallpaper::Apply(const QString& file, WallpaperStyle style) {
    // The portal wins whenever it answers and takes no style; a null Portal seam skips it.
    if (Portal && Portal(file)) return true;
    static const QStringList families{QStringLiteral("GNOME"), QStringLiteral("CINNAMON"), QStringLiteral("MATE"),
                                      QStringLiteral("KDE"), QStringLiteral("XFCE")};
    // Desktops based on GNOME name themselves in the list ("ubuntu:GNOME").
    for (const QString& family : families)
        if (CurrentDesktop.contains(family)) return ApplyWith(family, file, style);
    // No family named: each family is tried in list order until one works; a tool that is not
    // installed fails quickly in RunWithArgs.
    for (const QString& family : families)
        if (ApplyWith(family, file, style)) return true;
    return false;
}

QString WallpaperCopyName(const QString& picture) {
    // completeBaseName drops only the last suffix: "beach.large.jpg" gives "beach.large.png".
    // Pictures with the same base name from different folders share one copy name.
    return QFileInfo(picture).completeBaseName() + QStringLiteral(".png");
}

WallpaperResult SetWallpaper(const QString& picture, WallpaperStyle style, const QString& userDataFolder,
                             SettingsStore& store, DesktopWallpaper& desktop) {
    WallpaperResult result;
    // CopyPath is set before any check, so it is filled on failure too.
    result.CopyPath = JoinPath(userDataFolder, WallpaperCopyName(picture));
    // The copy is written from the decoded image, not by copying the file's bytes.
    const QImage image = DecodePicture(picture);
    if (image.isNull()) {
        result.Error = QStringLiteral("the picture cannot be read");
        result.Problem = WallpaperProblem::Unreadable;
        return result;
    }
    // The result is not checked here; only SavePicture's error leads to CopyFailed.
    QDir().mkpath(userDataFolder);
    result.Error = SavePicture(image, result.CopyPath);
    if (!result.Error.isEmpty()) {
        result.Problem = WallpaperProblem::CopyFailed;
        return result;
    }

    // Read before the new path is stored. With no stored value the result is empty, and nothing is
    // removed.
    const QString previous = store.ReadString(kSettingsRoot, kPathValue).value_or(QString());
    // A desktop that refuses is only recorded: the copy is kept, the old copy is removed and the
    // new path is still stored.
    if (!desktop.Apply(result.CopyPath, style)) {
        result.Error = QStringLiteral("no wallpaper service answered");
        result.Problem = WallpaperProblem::NoService;
    }
    // The previous copy goes when it has another name; a stored path outside
    // the user data folder is never deleted (the settings file is editable).
    if (!previous.isEmpty() && QFileInfo(previous).fileName() != QFileInfo(result.CopyPath).fileName() &&
        Inside(previous, userDataFolder))
        QFile::remove(previous);
    SettingsTransaction tx;
    tx.WriteString(kSettingsRoot, kPathValue, result.CopyPath);
    // A settings failure is reported only when nothing went wrong before, so NoService is kept
    // over NotStored.
    if (!store.Commit(tx) && result.Problem == WallpaperProblem::None) {
        result.Error = QStringLiteral("the settings could not be written");
        result.Problem = WallpaperProblem::NotStored;
    }
    return result;
}

}  // namespace tb
