// SPDX-License-Identifier: GPL-3.0-or-later
#include "external/MprisService.h"

#include "app/AppInfo.h"
#include "app/DiscLayout.h"
#include "app/IniFile.h"
#include "collection/SongList.h"
#include "external/DesktopArgument.h"
#include "external/MprisPlayer.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace tb {

namespace {

// The music folder of the disc in `disc` as its Config.ini names it.
QString MusicFolderOf(const QString& disc) {
    // The layout gets the disc as its program folder, with a trailing slash, before MusicPath is
    // asked, so the path is worked out for that disc. Without a [Directories] music key, the
    // layout's default MusicFolder is kept.
    IniFile ini;
    ini.Load(FindConfigIni(disc));
    DiscLayout layout;
    layout.ProgramFolder = disc + QLatin1Char('/');
    layout.MusicFolder = ini.ReadString(QStringLiteral("Directories"), QStringLiteral("music"), layout.MusicFolder);
    return layout.MusicPath();
}

// Whether `path` lies inside `folder`, both taken as the file system resolves them.
bool Inside(const QString& path, const QString& folder) {
    // canonicalFilePath resolves links and gives "" for a path that does not exist, and either
    // being empty means "not inside". The added '/' keeps "/d/Music2/x" out of "/d/Music" and
    // excludes the folder itself.
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !real.isEmpty() && !root.isEmpty() && real.startsWith(root + QLatin1Char('/'));
}

}  // namespace

// Reported as SupportedMimeTypes on the root interface.
const QStringList& MprisService::MimeTypes() {
    static const QStringList types = {
        QStringLiteral("audio/mpeg"),   QStringLiteral("audio/ogg"),       QStringLiteral("audio/x-vorbis+ogg"),
        QStringLiteral("audio/flac"),   QStringLiteral("audio/x-flac"),    QStringLiteral("audio/x-wav"),
        QStringLiteral("audio/vnd.wave"), QStringLiteral("audio/x-ms-wma"), QStringLiteral("audio/x-ape"),
    };
    return types;
}

const QStringList& MprisService::UriSchemes() {
    static const QStringList schemes = {QStringLiteral("file")};
    return schemes;
}

MprisService::UriCheck MprisService::CheckUri(const QString& uri) {
    UriCheck c;
    // errorString turns the type into the D-Bus error name (such as
    // org.freedesktop.DBus.Error.InvalidArgs) that OpenUri sends back.
    auto refuse = [&c](QDBusError::ErrorType type, const QString& message) {
        c.Error = QDBusError::errorString(type);
        c.Message = message;
        return c;
    };
    // StrictMode makes malformed input invalid instead of corrected.
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return refuse(QDBusError::InvalidArgs, QStringLiteral("Not a URI: %1").arg(uri));
    // The scheme is lowercased first, so "FILE:" is taken too.
    if (!UriSchemes().contains(url.scheme().toLower()))
        return refuse(QDBusError::NotSupported, QStringLiteral("Only file:// URIs are opened: %1").arg(uri));
    // An empty host and "localhost" are both this machine; any other host is refused.
    if (!url.host().isEmpty() && url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return refuse(QDBusError::NotSupported, QStringLiteral("Only local files are opened: %1").arg(uri));
    // A query or fragment cannot belong to a file name, so such URIs are refused as a whole.
    if (url.hasQuery() || url.hasFragment() || url.path().isEmpty())
        return refuse(QDBusError::InvalidArgs, QStringLiteral("Not a file URI: %1").arg(uri));
    // ("localhost" is this machine: the path alone names the file.)
    const QString path = QDir::cleanPath(url.path(QUrl::FullyDecoded));
    // cleanPath has already folded "." and ".." parts, so only a relative path is left to refuse
    // here.
    if (!QDir::isAbsolutePath(path))
        return refuse(QDBusError::InvalidArgs, QStringLiteral("Not a file URI: %1").arg(uri));
    const QFileInfo file(path);
    if (!file.exists()) return refuse(QDBusError::InvalidArgs, QStringLiteral("No such file: %1").arg(path));
    // Directories, unreadable files and names IsSongFile does not accept are refused with the same
    // message.
    if (!file.isFile() || !file.isReadable() || !IsSongFile(file.fileName()))
        return refuse(QDBusError::InvalidArgs, QStringLiteral("Not a song file: %1").arg(path));
    const DiscTarget target = LocateDisc(path);
    // The file must belong to a disc that LocateDisc recognises and must lie inside that disc's
    // music folder after links are resolved. A path that reaches outside it through a link is
    // refused.
    if (target.kind != DiscTarget::Kind::Disc || target.song.isEmpty() || !Inside(path, MusicFolderOf(target.disc)))
        return refuse(QDBusError::InvalidArgs, QStringLiteral("Not a song of a disc: %1").arg(path));
    // The caller receives LocateDisc's name for the song, not the path.
    c.Song = target.song;
    return c;
}

// org.mpris.MediaPlayer2: the program itself.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    // The adaptor is parented to root_, and Start exports root_ with ExportAdaptors, so this
    // interface appears at the object path.
    MprisRootAdaptor(QObject* root, MprisService& service) : QDBusAbstractAdaptor(root), service_(service) {}
    // Raise and Quit only emit service signals; whatever owns the service acts on them.
    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    // No TrackList interface is exported, so this must stay false.
    bool HasTrackList() const { return false; }
    QString Identity() const { return kAppName; }
    // The desktop entry's name without its ".desktop" suffix, as MPRIS expects.
    QString DesktopEntry() const { return QStringLiteral("tunebrook"); }
    // OpenUri takes the songs of a disc.
    QStringList SupportedUriSchemes() const { return MprisService::UriSchemes(); }
    QStringList SupportedMimeTypes() const { return MprisService::MimeTypes(); }

public slots:
    void Raise() { emit service_.RaiseRequested(); }
    void Quit() { emit service_.QuitRequested(); }

private:
    MprisService& service_;
};

// org.mpris.MediaPlayer2.Player: the transport and what plays.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    // Written out for what the properties cannot say themselves: Position
    // changes without a signal (a desktop reads it, or follows Seeked), and
    // so does CanControl, which never changes.
    Q_CLASSINFO("D-Bus Introspection",
                "  <interface name=\"org.mpris.MediaPlayer2.Player\">\n"
                "    <method name=\"Next\"/>\n"
                "    <method name=\"Previous\"/>\n"
                "    <method name=\"Pause\"/>\n"
                "    <method name=\"PlayPause\"/>\n"
                "    <method name=\"Stop\"/>\n"
                "    <method name=\"Play\"/>\n"
                "    <method name=\"Seek\">\n"
                "      <arg name=\"Offset\" type=\"x\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"SetPosition\">\n"
                "      <arg name=\"TrackId\" type=\"o\" direction=\"in\"/>\n"
                "      <arg name=\"Position\" type=\"x\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"OpenUri\">\n"
                "      <arg name=\"Uri\" type=\"s\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <signal name=\"Seeked\">\n"
                "      <arg name=\"Position\" type=\"x\"/>\n"
                "    </signal>\n"
                "    <property name=\"PlaybackStatus\" type=\"s\" access=\"read\"/>\n"
                "    <property name=\"LoopStatus\" type=\"s\" access=\"readwrite\"/>\n"
                "    <property name=\"Rate\" type=\"d\" access=\"readwrite\"/>\n"
                "    <property name=\"Shuffle\" type=\"b\" access=\"readwrite\"/>\n"
                "    <property name=\"Metadata\" type=\"a{sv}\" access=\"read\">\n"
                "      <annotation name=\"org.qtproject.QtDBus.QtTypeName\" value=\"QVariantMap\"/>\n"
                "    </property>\n"
                "    <property name=\"Volume\" type=\"d\" access=\"readwrite\"/>\n"
                "    <property name=\"Position\" type=\"x\" access=\"read\">\n"
                "      <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" value=\"false\"/>\n"
                "    </property>\n"
                "    <property name=\"MinimumRate\" type=\"d\" access=\"read\"/>\n"
                "    <property name=\"MaximumRate\" type=\"d\" access=\"read\"/>\n"
                "    <property name=\"CanGoNext\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"CanGoPrevious\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"CanPlay\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"CanPause\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"CanSeek\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"CanControl\" type=\"b\" access=\"read\">\n"
                "      <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" value=\"false\"/>\n"
                "    </property>\n"
                "  </interface>\n")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)
public:
    // A signal of an exported adaptor goes out over D-Bus, so relaying the player's Seeked here
    // publishes it.
    MprisPlayerAdaptor(QObject* root, MprisPlayer& player, MprisService& service)
        : QDBusAbstractAdaptor(root), p_(player), service_(service) {
        connect(&p_, &MprisPlayer::Seeked, this, [this](qint64 us) { emit Seeked(us); });
    }
    QString PlaybackStatus() const { return p_.PlaybackStatus(); }
    QString LoopStatus() const { return p_.LoopStatus(); }
    void SetLoopStatus(const QString& s) { p_.SetLoopStatus(s); }
    // The player plays at its own speed only.
    double Rate() const { return 1.0; }
    // Writes to Rate are accepted and dropped.
    void SetRate(double) {}
    bool Shuffle() const { return p_.Shuffle(); }
    void SetShuffle(bool on) { p_.SetShuffle(on); }
    // The player keeps the track id as a string; here it becomes an object path (type o).
    QVariantMap Metadata() const { return MprisService::ToDBus(p_.Metadata()); }
    double Volume() const { return p_.Volume(); }
    void SetVolume(double v) { p_.SetVolume(v); }
    // Read on demand only; the introspection marks it as sending no change signal.
    qlonglong Position() const { return p_.PositionUs(); }
    bool CanGoNext() const { return p_.CanGoNext(); }
    bool CanGoPrevious() const { return p_.CanGoPrevious(); }
    bool CanPlay() const { return p_.CanPlay(); }
    bool CanPause() const { return p_.CanPause(); }
    bool CanSeek() const { return p_.CanSeek(); }
    bool CanControl() const { return true; }

public slots:
    void Next() { p_.Next(); }
    void Previous() { p_.Previous(); }
    void Pause() { p_.Pause(); }
    void PlayPause() { p_.PlayPause(); }
    void Stop() { p_.Stop(); }
    void Play() { p_.Play(); }
    void Seek(qlonglong Offset) { p_.Seek(Offset); }
    // The object path's string is compared with the id MprisPlayer made, so an older song's id is
    // ignored.
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) { p_.SetPosition(TrackId.path(), Position); }
    // A refused URI is answered with an error; a taken one is opened once
    // the call is answered (the window that answers may close for another disc).
    void OpenUri(const QString& Uri, const QDBusMessage& message) {
        // Checked synchronously so a refusal can be answered within this call.
        const MprisService::UriCheck c = MprisService::CheckUri(Uri);
        if (!c.Error.isEmpty()) {
            // With a delayed reply QtDBus sends no automatic empty reply, leaving the error reply
            // below as the only answer.
            message.setDelayedReply(true);
            service_.bus_.send(message.createErrorReply(c.Error, c.Message));
            return;
        }
        // Queued, so the slot returns first and QtDBus answers the call. The song is captured by
        // value because `c` is gone by then.
        QMetaObject::invokeMethod(
            &service_, [service = &service_, song = c.Song] { emit service->OpenRequested(song); },
            Qt::QueuedConnection);
    }

signals:
    void Seeked(qlonglong Position);

private:
    MprisPlayer& p_;
    MprisService& service_;
};

// bus_ starts as an unconnected connection with an empty name until Start assigns a real bus.
// root_ is owned by the service, and both adaptors are owned by root_.
MprisService::MprisService(MprisPlayer& player, QObject* parent)
    : QObject(parent), player_(player), root_(new QObject(this)), bus_(QString()) {
    new MprisRootAdaptor(root_, *this);
    new MprisPlayerAdaptor(root_, player_, *this);
    // Several changes of one moment (a song start changes the status, the
    // metadata and what Next can do) go out as one signal.
    coalesce_.setSingleShot(true);
    // A zero-interval single-shot timer is restarted by every Changed. All Changed emitted before
    // control returns to the event loop therefore lead to one AnnounceChanges.
    coalesce_.setInterval(0);
    connect(&coalesce_, &QTimer::timeout, this, &MprisService::AnnounceChanges);
    // qOverload<> selects start() without an interval argument.
    connect(&player_, &MprisPlayer::Changed, &coalesce_, qOverload<>(&QTimer::start));
}

MprisService::~MprisService() {
    // Nothing was registered unless Start succeeded, which is when name_ is set.
    if (name_.isEmpty()) return;
    bus_.unregisterObject(QLatin1String(kObjectPath));
    bus_.unregisterService(name_);
}

// Refuses a second start and a disconnected bus. The object is registered before any name, so it
// is already there when the name appears on the bus.
bool MprisService::Start(QDBusConnection bus) {
    if (!name_.isEmpty() || !bus.isConnected()) return false;
    if (!bus.registerObject(QLatin1String(kObjectPath), root_, QDBusConnection::ExportAdaptors)) return false;
    // A second copy (on another disc) takes a name of its own.
    const QString base = QLatin1String(kBaseName);
    // The base name is tried first, then the base name plus ".instance" and the process id.
    // Example: pid 4321 gives "<base>.instance4321".
    for (const QString& name : {base, base + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid())}) {
        if (bus.registerService(name)) {
            bus_ = bus;
            name_ = name;
            // This snapshot is the baseline, so the first AnnounceChanges sends only what differs
            // from the state at start.
            announced_ = player_.Properties();
            return true;
        }
    }
    // When neither name can be taken, the object is withdrawn again so nothing stays half
    // registered.
    bus.unregisterObject(QLatin1String(kObjectPath));
    return false;
}

// Only the trackid entry is replaced; a map without it (as while stopped with an empty list) comes
// back unchanged.
QVariantMap MprisService::ToDBus(const QVariantMap& metadata) {
    QVariantMap m = metadata;
    const auto id = m.constFind(QStringLiteral("mpris:trackid"));
    if (id != m.constEnd()) m.insert(id.key(), QVariant::fromValue(QDBusObjectPath(id.value().toString())));
    return m;
}

// Compares the current Properties() with the last announced ones, key by key. Metadata is compared
// in its string-id form and converted only for sending. Position is not among the properties, so
// it is never announced.
void MprisService::AnnounceChanges() {
    // Before Start (or after a failed one) there is no bus name to send from.
    if (name_.isEmpty()) return;
    const QVariantMap now = player_.Properties();
    QVariantMap changed;
    for (auto it = now.constBegin(); it != now.constEnd(); ++it)
        if (announced_.value(it.key()) != it.value())
            changed.insert(it.key(), it.key() == QLatin1String("Metadata") ? QVariant(ToDBus(it.value().toMap()))
                                                                             : it.value());
    // The baseline is updated even when nothing differs.
    announced_ = now;
    if (changed.isEmpty()) return;
    QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(kObjectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // PropertiesChanged carries the interface name, the changed values and a list of invalidated
    // names, which is always empty here.
    signal << QLatin1String(kPlayerInterface) << changed << QStringList();
    bus_.send(signal);
}

}  // namespace tb

#include "MprisService.moc"
