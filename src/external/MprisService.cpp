// SPDX-License-Identifier: GPL-3.0-or-later
#include "external/MprisService.h"

#include "app/AppInfo.h"
#include "external/MprisPlayer.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>

namespace tb {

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
    MprisRootAdaptor(QObject* root, MprisService& service) : QDBusAbstractAdaptor(root), service_(service) {}
    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return kAppName; }
    QString DesktopEntry() const { return QStringLiteral("tunebrook"); }
    // The player plays its disc; it opens nothing it is handed.
    QStringList SupportedUriSchemes() const { return {}; }
    QStringList SupportedMimeTypes() const { return {}; }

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
    MprisPlayerAdaptor(QObject* root, MprisPlayer& player) : QDBusAbstractAdaptor(root), p_(player) {
        connect(&p_, &MprisPlayer::Seeked, this, [this](qint64 us) { emit Seeked(us); });
    }
    QString PlaybackStatus() const { return p_.PlaybackStatus(); }
    QString LoopStatus() const { return p_.LoopStatus(); }
    void SetLoopStatus(const QString& s) { p_.SetLoopStatus(s); }
    // The player plays at its own speed only.
    double Rate() const { return 1.0; }
    void SetRate(double) {}
    bool Shuffle() const { return p_.Shuffle(); }
    void SetShuffle(bool on) { p_.SetShuffle(on); }
    QVariantMap Metadata() const { return MprisService::ToDBus(p_.Metadata()); }
    double Volume() const { return p_.Volume(); }
    void SetVolume(double v) { p_.SetVolume(v); }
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
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) { p_.SetPosition(TrackId.path(), Position); }
    void OpenUri(const QString&) {}

signals:
    void Seeked(qlonglong Position);

private:
    MprisPlayer& p_;
};

MprisService::MprisService(MprisPlayer& player, QObject* parent)
    : QObject(parent), player_(player), root_(new QObject(this)), bus_(QString()) {
    new MprisRootAdaptor(root_, *this);
    new MprisPlayerAdaptor(root_, player_);
    // Several changes of one moment (a song start changes the status, the
    // metadata and what Next can do) go out as one signal.
    coalesce_.setSingleShot(true);
    coalesce_.setInterval(0);
    connect(&coalesce_, &QTimer::timeout, this, &MprisService::AnnounceChanges);
    connect(&player_, &MprisPlayer::Changed, &coalesce_, qOverload<>(&QTimer::start));
}

MprisService::~MprisService() {
    if (name_.isEmpty()) return;
    bus_.unregisterObject(QLatin1String(kObjectPath));
    bus_.unregisterService(name_);
}

bool MprisService::Start(QDBusConnection bus) {
    if (!name_.isEmpty() || !bus.isConnected()) return false;
    if (!bus.registerObject(QLatin1String(kObjectPath), root_, QDBusConnection::ExportAdaptors)) return false;
    // A second copy (on another disc) takes a name of its own.
    const QString base = QLatin1String(kBaseName);
    for (const QString& name : {base, base + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid())}) {
        if (bus.registerService(name)) {
            bus_ = bus;
            name_ = name;
            announced_ = player_.Properties();
            return true;
        }
    }
    bus.unregisterObject(QLatin1String(kObjectPath));
    return false;
}

QVariantMap MprisService::ToDBus(const QVariantMap& metadata) {
    QVariantMap m = metadata;
    const auto id = m.constFind(QStringLiteral("mpris:trackid"));
    if (id != m.constEnd()) m.insert(id.key(), QVariant::fromValue(QDBusObjectPath(id.value().toString())));
    return m;
}

void MprisService::AnnounceChanges() {
    if (name_.isEmpty()) return;
    const QVariantMap now = player_.Properties();
    QVariantMap changed;
    for (auto it = now.constBegin(); it != now.constEnd(); ++it)
        if (announced_.value(it.key()) != it.value())
            changed.insert(it.key(), it.key() == QLatin1String("Metadata") ? QVariant(ToDBus(it.value().toMap()))
                                                                             : it.value());
    announced_ = now;
    if (changed.isEmpty()) return;
    QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(kObjectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << QLatin1String(kPlayerInterface) << changed << QStringList();
    bus_.send(signal);
}

}  // namespace tb

#include "MprisService.moc"
