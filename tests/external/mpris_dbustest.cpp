// SPDX-License-Identifier: GPL-3.0-or-later
// The program as the desktop sees it on a session bus: the real main window
// on a generated disc (a CUE album of three tracks), driven over MPRIS with
// QtDBus calls and with playerctl. Runs under dbus-run-session.
#include "AudioFixtures.h"
#include "DiscCommand.h"
#include "TempDisc.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kService = QStringLiteral("org.mpris.MediaPlayer2.tunebrook");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
constexpr qint64 kSecond = 1000000;

// A disc with one album: a 30-second FLAC image cut into three tracks of
// ten seconds by its CUE sheet, and a cover.
bool MakeDisc(tbtest::TempDisc& disc) {
    const QString image = tbtest::MakeTone("mpris-image", "flac", 30.0, 330);
    if (image.isEmpty()) return false;
    QFile in(image);
    if (!in.open(QIODevice::ReadOnly)) return false;
    disc.Write("Sounds/Band/Live/live.flac", in.readAll());
    disc.WriteText("Config.ini", "[Title]\nTitleText=Bus Disc\n");
    QString sheet = "PERFORMER \"Band\"\nTITLE \"Live\"\nFILE \"live.flac\" WAVE\n";
    const char* titles[] = {"One", "Two", "Three"};
    for (int i = 0; i < 3; ++i)
        sheet += QStringLiteral("  TRACK %1 AUDIO\n    TITLE \"%2\"\n    PERFORMER \"Band\"\n    INDEX 01 00:%3:00\n")
                     .arg(i + 1, 2, 10, QLatin1Char('0'))
                     .arg(titles[i])
                     .arg(i * 10, 2, 10, QLatin1Char('0'));
    disc.WriteText("Sounds/Band/Live/live.cue", sheet);
    disc.Write("Covers/Band/Live/cover.png", "png");
    return true;
}

class Program {
public:
    explicit Program(const QString& disc) {
        process_.setProcessEnvironment(tbtest::ProgramEnvironment(home_.path()));
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(QStringLiteral(TB_PROGRAM), {disc});
    }
    ~Program() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(5000);
    }
    qint64 Pid() const { return process_.processId(); }
    QProcess& Process() { return process_; }

private:
    QTemporaryDir home_;
    QProcess process_;
};

bool WaitForName(const QString& name, int ms = 30000) {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (bus->isServiceRegistered(name)) return true;
        QTest::qWait(100);
    }
    return false;
}

// a{sv} values arrive wrapped; plain values come as they are.
QVariant Unwrap(QVariant v) {
    if (v.userType() == qMetaTypeId<QDBusVariant>()) v = v.value<QDBusVariant>().variant();
    if (v.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument arg = v.value<QDBusArgument>();
        if (arg.currentSignature() == QLatin1String("a{sv}")) return qdbus_cast<QVariantMap>(arg);
    }
    return v;
}

}  // namespace

class MprisDBusTest : public QObject {
    Q_OBJECT

public slots:
    // PropertiesChanged of the player, as a desktop receives it.
    void PropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
        if (interface != kPlayer) return;
        QVariantMap m;
        for (auto it = changed.begin(); it != changed.end(); ++it) m.insert(it.key(), Unwrap(it.value()));
        changes_.append(m);
    }
    void Seeked(qlonglong position) { seeks_.append(position); }
    void LauncherUpdate(const QString& app, const QVariantMap& props) {
        if (app == QLatin1String("application://tunebrook.desktop")) launcher_.append(props);
    }

private:
    QList<QVariantMap> changes_;
    QList<qint64> seeks_;
    QList<QVariantMap> launcher_;

    QVariant Get(const QString& service, const QString& iface, const QString& name) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, kPath, "org.freedesktop.DBus.Properties", "Get");
        call << iface << name;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return Unwrap(reply.arguments().first());
    }
    QVariant Prop(const QString& name) { return Get(kService, kPlayer, name); }
    QVariantMap Metadata() { return Prop("Metadata").toMap(); }
    QString Title() { return Metadata().value("xesam:title").toString(); }
    QString TrackId() { return Metadata().value("mpris:trackid").value<QDBusObjectPath>().path(); }
    bool Call(const QString& method, const QVariantList& args = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kPlayer, method);
        call.setArguments(args);
        return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }
    bool Set(const QString& name, const QVariant& value) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Properties", "Set");
        call << kPlayer << name << QVariant::fromValue(QDBusVariant(value));
        return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }
    // The last announced value of `name` (invalid when none came).
    QVariant Announced(const QString& name) const {
        for (auto it = changes_.crbegin(); it != changes_.crend(); ++it)
            if (it->contains(name)) return it->value(name);
        return {};
    }
    static QString Playerctl(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("playerctl"), QStringList{"-p", "tunebrook"} + args);
        if (!p.waitForFinished(10000) || p.exitCode() != 0) return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    void initTestCase() {
        if (!QDBusConnection::sessionBus().isConnected()) QSKIP("no session bus (run under dbus-run-session)");
        if (!tbtest::HaveFfmpeg()) QSKIP("ffmpeg is not installed");
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.connect(QString(), kPath, "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                            SLOT(PropertiesChanged(QString, QVariantMap, QStringList))));
        QVERIFY(bus.connect(QString(), kPath, kPlayer, "Seeked", this, SLOT(Seeked(qlonglong))));
        QVERIFY(bus.connect(QString(), QString(), "com.canonical.Unity.LauncherEntry", "Update", this,
                            SLOT(LauncherUpdate(QString, QVariantMap))));
    }

    void theDesktopDrivesThePlayer() {
        tbtest::TempDisc disc;
        QVERIFY(MakeDisc(disc));
        Program program(disc.Folder());
        QVERIFY2(WaitForName(kService), "the player never took its bus name");

        // The program itself.
        QCOMPARE(Get(kService, "org.mpris.MediaPlayer2", "Identity").toString(), QStringLiteral("Tunebrook"));
        QCOMPARE(Get(kService, "org.mpris.MediaPlayer2", "DesktopEntry").toString(), QStringLiteral("tunebrook"));
        QVERIFY(Get(kService, "org.mpris.MediaPlayer2", "CanRaise").toBool());
        QCOMPARE(Prop("PlaybackStatus").toString(), QStringLiteral("Stopped"));
        QVERIFY(Metadata().isEmpty());
        QVERIFY(Prop("CanControl").toBool());

        // PlayPause with nothing loaded starts the album at its first track.
        QVERIFY(Call("PlayPause"));
        QTRY_COMPARE_WITH_TIMEOUT(Announced("PlaybackStatus").toString(), QStringLiteral("Playing"), 10000);
        QCOMPARE(Prop("PlaybackStatus").toString(), QStringLiteral("Playing"));
        QVariantMap m = Announced("Metadata").toMap();
        QCOMPARE(m.value("xesam:title").toString(), QStringLiteral("One"));
        QCOMPARE(m.value("xesam:artist").toStringList(), QStringList{"Band"});
        QVERIFY(m.value("mpris:trackid").canConvert<QDBusObjectPath>());
        QCOMPARE(Title(), QStringLiteral("One"));
        m = Metadata();
        QVERIFY(qAbs(m.value("mpris:length").toLongLong() - 10 * kSecond) < kSecond / 10);
        QVERIFY(m.value("mpris:artUrl").toString().endsWith("/Covers/Band/Live/cover.png"));
        QVERIFY(m.value("xesam:url").toString().endsWith("/Sounds/Band/Live/live.flac"));
        QCOMPARE(Announced("CanGoNext").toBool(), true);

        // The position moves on the track's own scale.
        QTest::qWait(1500);
        const qint64 at = Prop("Position").toLongLong();
        QVERIFY2(at > kSecond / 2 && at < 4 * kSecond, qPrintable(QString::number(at)));
        QTRY_VERIFY_WITH_TIMEOUT(!launcher_.isEmpty() && launcher_.last().value("progress").toDouble() > 0.0, 5000);
        QVERIFY(launcher_.last().value("progress-visible").toBool());

        // Next: the second track of the image, again from 0.
        QVERIFY(Call("Next"));
        QTRY_COMPARE_WITH_TIMEOUT(Title(), QStringLiteral("Two"), 5000);
        QVERIFY(Prop("Position").toLongLong() < 3 * kSecond);
        const QString two = TrackId();
        QVERIFY(Call("SetPosition", {QVariant::fromValue(QDBusObjectPath(two)), qlonglong(6 * kSecond)}));
        QTRY_VERIFY_WITH_TIMEOUT(!seeks_.isEmpty(), 5000);
        QVERIFY2(qAbs(seeks_.last() - 6 * kSecond) < kSecond, qPrintable(QString::number(seeks_.last())));
        const qint64 afterSeek = Prop("Position").toLongLong();
        QVERIFY2(afterSeek >= 5 * kSecond && afterSeek < 9 * kSecond, qPrintable(QString::number(afterSeek)));

        // Next on the last track does nothing.
        QVERIFY(Call("Next"));
        QTRY_COMPARE_WITH_TIMEOUT(Title(), QStringLiteral("Three"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(Prop("CanGoNext").toBool(), false, 5000);
        const QString three = TrackId();
        QVERIFY(Call("Next"));
        QTest::qWait(300);
        QCOMPARE(TrackId(), three);

        // Pause and resume keep the track.
        QVERIFY(Call("Pause"));
        QTRY_COMPARE_WITH_TIMEOUT(Announced("PlaybackStatus").toString(), QStringLiteral("Paused"), 5000);
        QVERIFY(Call("PlayPause"));
        QTRY_COMPARE_WITH_TIMEOUT(Announced("PlaybackStatus").toString(), QStringLiteral("Playing"), 5000);
        QCOMPARE(TrackId(), three);

        // Stop: nothing loaded; PlayPause after Stop starts the album again.
        QVERIFY(Call("Stop"));
        QTRY_COMPARE_WITH_TIMEOUT(Announced("PlaybackStatus").toString(), QStringLiteral("Stopped"), 5000);
        QVERIFY(Metadata().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!launcher_.last().value("progress-visible").toBool(), 5000);
        QVERIFY(Call("PlayPause"));
        QTRY_COMPARE_WITH_TIMEOUT(Title(), QStringLiteral("One"), 5000);

        // Volume, endless play and random order are the window's.
        QVERIFY(Set("Volume", 0.3));
        QTRY_COMPARE_WITH_TIMEOUT(Announced("Volume").toDouble(), 0.3, 5000);
        QCOMPARE(Prop("Volume").toDouble(), 0.3);
        QVERIFY(Set("LoopStatus", "Playlist"));
        QTRY_COMPARE_WITH_TIMEOUT(Announced("LoopStatus").toString(), QStringLiteral("Playlist"), 5000);
        QVERIFY(Set("Shuffle", true));
        QTRY_COMPARE_WITH_TIMEOUT(Announced("Shuffle").toBool(), true, 5000);
        QVERIFY(Set("Shuffle", false));
        QTRY_COMPARE_WITH_TIMEOUT(Announced("Shuffle").toBool(), false, 5000);

        // playerctl, as desktops' scripts and key bindings use it.
        if (!QStandardPaths::findExecutable("playerctl").isEmpty()) {
            const QString meta = Playerctl({"metadata"});
            QVERIFY2(meta.contains(QRegularExpression("xesam:title\\s+One")), qPrintable(meta));
            QVERIFY2(meta.contains(QRegularExpression("xesam:artist\\s+Band")), qPrintable(meta));
            QCOMPARE(Playerctl({"status"}).trimmed(), QStringLiteral("Playing"));
            QCOMPARE(Playerctl({"next"}), QString());
            QTRY_COMPARE_WITH_TIMEOUT(Title(), QStringLiteral("Two"), 5000);
            QCOMPARE(Playerctl({"metadata", "title"}).trimmed(), QStringLiteral("Two"));
        } else {
            qWarning("playerctl is not installed: its part is left out");
        }

        // A second copy on another disc takes a name of its own; Quit ends a copy.
        tbtest::TempDisc other;
        QVERIFY(MakeDisc(other));
        Program second(other.Folder());
        const QString secondName = kService + QStringLiteral(".instance%1").arg(second.Pid());
        QVERIFY2(WaitForName(secondName), qPrintable(secondName));
        QDBusMessage quit = QDBusMessage::createMethodCall(secondName, kPath, "org.mpris.MediaPlayer2", "Quit");
        QDBusConnection::sessionBus().call(quit, QDBus::Block, 5000);
        QVERIFY(second.Process().waitForFinished(20000));
        QCOMPARE(second.Process().exitCode(), 0);
        QVERIFY(Call("Stop"));
        QDBusMessage quitFirst = QDBusMessage::createMethodCall(kService, kPath, "org.mpris.MediaPlayer2", "Quit");
        QDBusConnection::sessionBus().call(quitFirst, QDBus::Block, 5000);
        QVERIFY(program.Process().waitForFinished(20000));
        QCOMPARE(program.Process().exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(MprisDBusTest)
#include "mpris_dbustest.moc"
