// SPDX-License-Identifier: GPL-3.0-or-later
// The program as the desktop sees it on a session bus: the real main window
// on a generated disc (a CUE album of three tracks and a plain song), driven
// over MPRIS with QtDBus calls and with playerctl. Runs under
// dbus-run-session.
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
#include <QSet>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>

namespace {

// The bus name of the first running copy; the test below expects a second copy to take this name
// plus ".instance<pid>".
const QString kService = QStringLiteral("org.mpris.MediaPlayer2.tunebrook");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
// MPRIS positions and lengths are in microseconds, so one second is 1,000,000.
constexpr qint64 kSecond = 1000000;

// Copies the generated song `source` to `relative` of the disc.
bool CopySong(tbtest::TempDisc& disc, const QString& source, const QString& relative) {
    QFile in(source);
    // An empty source means the tone could not be generated; either failure makes the caller
    // abandon the disc.
    if (source.isEmpty() || !in.open(QIODevice::ReadOnly)) return false;
    disc.Write(relative, in.readAll());
    return true;
}

// A disc with two albums: a 30-second FLAC image cut into three tracks of
// ten seconds by its CUE sheet (with a cover), and one plain song.
bool MakeDisc(tbtest::TempDisc& disc) {
    // If either generated song is missing, no disc is built and the test stops at
    // QVERIFY(MakeDisc(...)).
    if (!CopySong(disc, tbtest::MakeTone("mpris-image", "flac", 30.0, 330), "Sounds/Band/Live/live.flac") ||
        !CopySong(disc, tbtest::MakeTone("mpris-plain", "ogg", 20.0, 440), "Sounds/Band/Studio/Studio Song.ogg"))
        return false;
    disc.WriteText("Config.ini", "[Title]\nTitleText=Bus Disc\n");
    // REM GENRE and REM DATE feed the xesam:genre and xesam:contentCreated values checked later.
    QString sheet = "REM GENRE Rock\nREM DATE 1994\nPERFORMER \"Band\"\nTITLE \"Live\"\nFILE \"live.flac\" WAVE\n";
    const char* titles[] = {"One", "Two", "Three"};
    // For i = 1 this appends "TRACK 02", TITLE "Two" and INDEX 01 00:10:00, so the tracks start at
    // 0, 10 and 20 s of the 30 s image.
    for (int i = 0; i < 3; ++i)
        sheet += QStringLiteral("  TRACK %1 AUDIO\n    TITLE \"%2\"\n    PERFORMER \"Band\"\n    INDEX 01 00:%3:00\n")
                     .arg(i + 1, 2, 10, QLatin1Char('0'))
                     .arg(titles[i])
                     .arg(i * 10, 2, 10, QLatin1Char('0'));
    disc.WriteText("Sounds/Band/Live/live.cue", sheet);
    // The cover sits under Covers/ at the album's own path; artUrl is later expected to end with
    // it.
    disc.Write("Covers/Band/Live/cover.png", "png");
    return true;
}

// Runs the built program on one disc with a temporary home and kills it on destruction if it is
// still running.
class Program {
public:
    explicit Program(const QString& disc) {
        // The environment comes from ProgramEnvironment with this copy's own temporary home, so
        // two copies do not share one home folder.
        process_.setProcessEnvironment(tbtest::ProgramEnvironment(home_.path()));
        // The program's output goes straight to the test's own output.
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(QStringLiteral(TB_PROGRAM), {disc});
    }
    ~Program() {
        // A copy that already ended, for example after Quit, is left alone; otherwise it is killed
        // and waited on for up to five seconds.
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(5000);
    }
    qint64 Pid() const { return process_.processId(); }
    QProcess& Process() { return process_; }

private:
    // home_ is declared before process_, so the process is destroyed before its home folder is
    // removed.
    QTemporaryDir home_;
    QProcess process_;
};

// Polls every 100 ms until the name is registered or ms runs out; qWait keeps the event loop
// turning, so bus signals keep reaching the slots meanwhile.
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
    // Properties.Get wraps its value in a QDBusVariant, so the first step unwraps it. An a{sv}
    // such as Metadata then still arrives as a QDBusArgument and is demarshalled into a
    // QVariantMap. Any other signature is returned as it came.
    if (v.userType() == qMetaTypeId<QDBusVariant>()) v = v.value<QDBusVariant>().variant();
    if (v.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument arg = v.value<QDBusArgument>();
        if (arg.currentSignature() == QLatin1String("a{sv}")) return qdbus_cast<QVariantMap>(arg);
    }
    return v;
}

}  // namespace

// The slots record what the player announces, and the private helpers call it and read it back.
// The checks compare both views.
class MprisDBusTest : public QObject {
    Q_OBJECT

public slots:
    // PropertiesChanged of the player, as a desktop receives it.
    void PropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
        // Only the Player interface is recorded. Each value is unwrapped so that Metadata can be
        // read as a map, as with Get.
        if (interface != kPlayer) return;
        QVariantMap m;
        for (auto it = changed.begin(); it != changed.end(); ++it) m.insert(it.key(), Unwrap(it.value()));
        changes_.append(m);
    }
    // Positions arrive in microseconds; SeekedAfter reads the last one.
    void Seeked(qlonglong position) { seeks_.append(position); }
    void LauncherUpdate(const QString& app, const QVariantMap& props) {
        // Only updates for this program's launcher entry are kept; the test reads "progress" and
        // "progress-visible" from them.
        if (app == QLatin1String("application://tunebrook.desktop")) launcher_.append(props);
    }

private:
    // Every PropertiesChanged in arrival order; Announced searches it from the newest.
    QList<QVariantMap> changes_;
    QList<qint64> seeks_;
    QList<QVariantMap> launcher_;

    QVariant Get(const QString& service, const QString& iface, const QString& name) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, kPath, "org.freedesktop.DBus.Properties", "Get");
        call << iface << name;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
        // An error, a timeout or an empty reply gives an invalid QVariant, so the checks fail on
        // the value instead of reading a missing argument.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return Unwrap(reply.arguments().first());
    }
    QVariant Prop(const QString& name) { return Get(kService, kPlayer, name); }
    QVariantMap Metadata() { return Prop("Metadata").toMap(); }
    QString Title() { return Metadata().value("xesam:title").toString(); }
    // The track id travels as a D-Bus object path, not a string.
    QString TrackId() { return Metadata().value("mpris:trackid").value<QDBusObjectPath>().path(); }
    QDBusMessage Reply(const QString& method, const QVariantList& args = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kPlayer, method);
        call.setArguments(args);
        return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    }
    bool Call(const QString& method, const QVariantList& args = {}) {
        // True only for a method return; an error reply or a timeout gives false.
        return Reply(method, args).type() == QDBusMessage::ReplyMessage;
    }
    // Seeked after `call` (made while paused, so the position stands still).
    qint64 SeekedAfter(const std::function<void()>& call) {
        // Cleared first, so a Seeked from an earlier step cannot be taken for this one; -1 means
        // none came within five seconds.
        seeks_.clear();
        call();
        QDeadlineTimer deadline(5000);
        while (seeks_.isEmpty() && !deadline.hasExpired()) QTest::qWait(20);
        return seeks_.isEmpty() ? -1 : seeks_.last();
    }
    // Property name -> its annotations, from the player's introspection.
    QMap<QString, QVariantMap> IntrospectedProperties() {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Introspectable",
                                                           "Introspect");
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
        QMap<QString, QVariantMap> properties;
        if (reply.arguments().isEmpty()) return properties;
        // The reply is introspection XML; only property elements of the Player interface and their
        // annotations are kept.
        QXmlStreamReader xml(reply.arguments().first().toString());
        QString iface, property;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("interface"))
                iface = xml.attributes().value("name").toString();
            // iface holds the name of the latest interface start, so every element of other
            // interfaces is skipped.
            if (iface != kPlayer) continue;
            if (xml.isStartElement() && xml.name() == QLatin1String("property")) {
                property = xml.attributes().value("name").toString();
                // operator[] inserts an empty map, so a property without annotations still appears
                // among the keys compared with GetAll.
                properties[property];
            } else if (xml.isEndElement() && xml.name() == QLatin1String("property")) {
                // Cleared at the property's end, so annotations of methods or signals are not
                // attributed to it.
                property.clear();
            } else if (xml.isStartElement() && xml.name() == QLatin1String("annotation") && !property.isEmpty()) {
                properties[property].insert(xml.attributes().value("name").toString(),
                                            xml.attributes().value("value").toString());
            }
        }
        return properties;
    }
    // The audio types the desktop entry names.
    static QStringList DesktopAudioTypes() {
        // TB_SOURCE_DIR is a compile-time string, so the entry is read from the source tree, not
        // from an installed copy.
        QFile entry(QStringLiteral(TB_SOURCE_DIR "/dist/tunebrook.desktop"));
        if (!entry.open(QIODevice::ReadOnly)) return {};
        for (const QString& line : QString::fromUtf8(entry.readAll()).split('\n'))
            if (line.startsWith("MimeType="))
                return line.mid(9).split(';', Qt::SkipEmptyParts).filter(QRegularExpression("^audio/"));
        return {};
    }
    bool Set(const QString& name, const QVariant& value) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Properties", "Set");
        // The new value must travel as a D-Bus variant, hence the QDBusVariant wrapper.
        call << kPlayer << name << QVariant::fromValue(QDBusVariant(value));
        return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }
    // The last announced value of `name` (invalid when none came).
    QVariant Announced(const QString& name) const {
        // From the newest change backwards, so the latest announced value wins.
        for (auto it = changes_.crbegin(); it != changes_.crend(); ++it)
            if (it->contains(name)) return it->value(name);
        return {};
    }
    static QString Playerctl(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("playerctl"), QStringList{"-p", "tunebrook"} + args);
        // On a timeout or a non-zero exit the result is "<failed: ...>" with stderr, so
        // comparisons with the expected output show the error.
        if (!p.waitForFinished(10000) || p.exitCode() != 0) return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    void initTestCase() {
        if (!QDBusConnection::sessionBus().isConnected()) QSKIP("no session bus (run under dbus-run-session)");
        if (!tbtest::HaveFfmpeg()) QSKIP("ffmpeg is not installed");
        QDBusConnection bus = QDBusConnection::sessionBus();
        // An empty service matches any sender, so signals from every copy on this path are
        // recorded, including the second copy started near the end.
        QVERIFY(bus.connect(QString(), kPath, "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                            SLOT(PropertiesChanged(QString, QVariantMap, QStringList))));
        QVERIFY(bus.connect(QString(), kPath, kPlayer, "Seeked", this, SLOT(Seeked(qlonglong))));
        // With neither service nor path given, launcher updates from any object are received;
        // LauncherUpdate filters them by application.
        QVERIFY(bus.connect(QString(), QString(), "com.canonical.Unity.LauncherEntry", "Update", this,
                            SLOT(LauncherUpdate(QString, QVariantMap))));
    }

    void theDesktopDrivesThePlayer() {
        tbtest::TempDisc disc;
        QVERIFY(MakeDisc(disc));
        Program program(disc.Folder());
        // WaitForName allows 30 s by default for the program to start and register.
        QVERIFY2(WaitForName(kService), "the player never took its bus name");

        // The program itself.
        QCOMPARE(Get(kService, "org.mpris.MediaPlayer2", "Identity").toString(), QStringLiteral("Tunebrook"));
        QCOMPARE(Get(kService, "org.mpris.MediaPlayer2", "DesktopEntry").toString(), QStringLiteral("tunebrook"));
        QVERIFY(Get(kService, "org.mpris.MediaPlayer2", "CanRaise").toBool());
        QCOMPARE(Prop("PlaybackStatus").toString(), QStringLiteral("Stopped"));
        QVERIFY(Prop("CanControl").toBool());
        // What OpenUri takes: the audio types of the desktop entry, from files.
        QCOMPARE(Get(kService, "org.mpris.MediaPlayer2", "SupportedUriSchemes").toStringList(), QStringList{"file"});
        const QStringList types = Get(kService, "org.mpris.MediaPlayer2", "SupportedMimeTypes").toStringList();
        const QStringList desktop = DesktopAudioTypes();
        QVERIFY(!desktop.isEmpty());
        // Compared as sets, so order and duplicates in either list do not matter.
        QCOMPARE(QSet<QString>(types.begin(), types.end()), QSet<QString>(desktop.begin(), desktop.end()));

        // Position changes without a signal, and the introspection says so;
        // every property is introspected.
        const QMap<QString, QVariantMap> introspected = IntrospectedProperties();
        const QString emits = QStringLiteral("org.freedesktop.DBus.Property.EmitsChangedSignal");
        // Position is annotated "false" because it changes without a signal; PlaybackStatus has no
        // annotation.
        QCOMPARE(introspected.value("Position").value(emits).toString(), QStringLiteral("false"));
        QVERIFY(!introspected.value("PlaybackStatus").contains(emits));
        QDBusMessage getAll =
            QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Properties", "GetAll");
        getAll << kPlayer;
        const QDBusMessage allReply = QDBusConnection::sessionBus().call(getAll, QDBus::Block, 5000);
        const QVariantMap all = Unwrap(allReply.arguments().value(0)).toMap();
        // Both key lists come from maps, so they are sorted and can be compared in order.
        QVERIFY(all.size() > 10);
        QCOMPARE(QStringList(introspected.keys()), QStringList(all.keys()));

        // Stopped before the first play: the song Play starts, with what its
        // list row and its CUE sheet tell.
        QVariantMap m = Metadata();
        QCOMPARE(m.value("xesam:title").toString(), QStringLiteral("One"));
        QCOMPARE(m.value("xesam:trackNumber").toInt(), 1);
        QCOMPARE(m.value("xesam:album").toString(), QStringLiteral("Live"));
        QCOMPARE(m.value("xesam:albumArtist").toStringList(), QStringList{"Band"});
        QCOMPARE(m.value("xesam:genre").toStringList(), QStringList{"Rock"});
        // DATE 1994 alone becomes the first moment of that year.
        QCOMPARE(m.value("xesam:contentCreated").toString(), QStringLiteral("1994-01-01T00:00:00"));
        // The length must be within 0.1 s of ten seconds: 10,000,000 ± 100,000 µs.
        QVERIFY(qAbs(m.value("mpris:length").toLongLong() - 10 * kSecond) < kSecond / 10);
        QVERIFY(m.value("mpris:trackid").canConvert<QDBusObjectPath>());
        // Kept so the test can check that starting playback produces a new track id.
        const QString stoppedId = TrackId();
        if (!QStandardPaths::findExecutable("playerctl").isEmpty()) {
            const QString meta = Playerctl({"metadata"});
            QVERIFY2(meta.contains(QRegularExpression("xesam:title\\s+One")), qPrintable(meta));
            QVERIFY2(meta.contains(QRegularExpression("xesam:trackNumber\\s+1")), qPrintable(meta));
        }

        // PlayPause with nothing loaded starts the album at its first track.
        QVERIFY(Call("PlayPause"));
        // Waits for the announced value, not just the property, so the signal itself is checked.
        QTRY_COMPARE_WITH_TIMEOUT(Announced("PlaybackStatus").toString(), QStringLiteral("Playing"), 10000);
        QCOMPARE(Prop("PlaybackStatus").toString(), QStringLiteral("Playing"));
        m = Announced("Metadata").toMap();
        QVERIFY(TrackId() != stoppedId);  // a song start is a new track
        QCOMPARE(m.value("xesam:title").toString(), QStringLiteral("One"));
        QCOMPARE(m.value("xesam:artist").toStringList(), QStringList{"Band"});
        QVERIFY(m.value("mpris:trackid").canConvert<QDBusObjectPath>());
        QCOMPARE(Title(), QStringLiteral("One"));
        m = Metadata();
        QVERIFY(qAbs(m.value("mpris:length").toLongLong() - 10 * kSecond) < kSecond / 10);
        // For a CUE track, artUrl is the mirrored cover and xesam:url is the image file itself.
        QVERIFY(m.value("mpris:artUrl").toString().endsWith("/Covers/Band/Live/cover.png"));
        QVERIFY(m.value("xesam:url").toString().endsWith("/Sounds/Band/Live/live.flac"));
        QCOMPARE(Announced("CanGoNext").toBool(), true);

        // The position moves on the track's own scale.
        QTest::qWait(1500);
        const qint64 at = Prop("Position").toLongLong();
        // After 1.5 s of play the position lies between 0.5 and 4 s, counted from the start of the
        // track.
        QVERIFY2(at > kSecond / 2 && at < 4 * kSecond, qPrintable(QString::number(at)));
        // Launcher progress must rise above zero during play and be shown.
        QTRY_VERIFY_WITH_TIMEOUT(!launcher_.isEmpty() && launcher_.last().value("progress").toDouble() > 0.0, 5000);
        QVERIFY(launcher_.last().value("progress-visible").toBool());

        // Next: the second track of the image, again from 0.
        QVERIFY(Call("Next"));
        QTRY_COMPARE_WITH_TIMEOUT(Title(), QStringLiteral("Two"), 5000);
        // Track Two starts 10 s into the image, yet its position restarts near zero.
        QVERIFY(Prop("Position").toLongLong() < 3 * kSecond);
        const QString two = TrackId();
        // Seeks reach the sample frame (22.7 µs at 44.1 kHz), and Seeked
        // tells the position reached. Paused, so that it stands still.
        QVERIFY(Call("Pause"));
        QTRY_COMPARE_WITH_TIMEOUT(Prop("PlaybackStatus").toString(), QStringLiteral("Paused"), 5000);
        const struct {
            const char* what;
            QString method;
            QVariantList args;
            qint64 reached;
        } seeks[] = {
            {"to 6.251234 s", "SetPosition", {QVariant::fromValue(QDBusObjectPath(two)), qlonglong(6251234)}, 6251234},
            {"on by a quarter second", "Seek", {qlonglong(250000)}, 6501234},
            {"back by 1.5 ms", "Seek", {qlonglong(-1500)}, 6499734},
        };
        for (const auto& seek : seeks) {
            const qint64 at = SeekedAfter([&] { QVERIFY(Call(seek.method, seek.args)); });
            // 12 µs is about half of a 22.7 µs frame at 44.1 kHz.
            QVERIFY2(qAbs(at - seek.reached) <= 12, qPrintable(QStringLiteral("%1: %2").arg(seek.what).arg(at)));
            // Paused, so the position read back must equal the Seeked value exactly.
            QCOMPARE(Prop("Position").toLongLong(), at);
        }
        QVERIFY(Call("Play"));
        QTRY_COMPARE_WITH_TIMEOUT(Prop("PlaybackStatus").toString(), QStringLiteral("Playing"), 5000);
        const qint64 afterSeek = Prop("Position").toLongLong();
        // Resumed from about 6.5 s, the position must be between 6 and 9 s.
        QVERIFY2(afterSeek >= 6 * kSecond && afterSeek < 9 * kSecond, qPrintable(QString::number(afterSeek)));

        // Next on the last track does nothing.
        QVERIFY(Call("Next"));
        QTRY_COMPARE_WITH_TIMEOUT(Title(), QStringLiteral("Three"), 5000);
        // On the last track CanGoNext turns false.
        QTRY_COMPARE_WITH_TIMEOUT(Prop("CanGoNext").toBool(), false, 5000);
        const QString three = TrackId();
        QVERIFY(Call("Next"));
        // Gives an ignored Next 300 ms in which a change would have shown.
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
        // After Stop, Metadata still names the song Play would start, under a new track id.
        QVERIFY(!Metadata().value("xesam:title").toString().isEmpty());
        QVERIFY(TrackId() != three);
        // Stopping hides the launcher's progress.
        QTRY_VERIFY_WITH_TIMEOUT(!launcher_.last().value("progress-visible").toBool(), 5000);
        QVERIFY(Call("PlayPause"));
        QTRY_COMPARE_WITH_TIMEOUT(Title(), QStringLiteral("One"), 5000);

        // Volume, endless play and random order are the window's.
        QVERIFY(Set("Volume", 0.3));
        QTRY_COMPARE_WITH_TIMEOUT(Announced("Volume").toDouble(), 0.3, 5000);
        QCOMPARE(Prop("Volume").toDouble(), 0.3);
        // Endless play is "Playlist"; the player has no repeat of one track,
        // so "Track" (or any other value) leaves the status and announces nothing.
        const struct {
            const char* set;
            const char* status;
        } loops[] = {{"Playlist", "Playlist"}, {"Track", "Playlist"}, {"None", "None"}, {"Track", "None"}};
        for (const auto& loop : loops) {
            const qsizetype before = changes_.size();
            QVERIFY(Set("LoopStatus", loop.set));
            QTRY_COMPARE_WITH_TIMEOUT(Prop("LoopStatus").toString(), QString(loop.status), 5000);
            // The extra 200 ms lets a late LoopStatus announcement be counted.
            QTest::qWait(200);
            const bool announced = std::any_of(changes_.begin() + before, changes_.end(),
                                               [](const QVariantMap& c) { return c.contains("LoopStatus"); });
            // An announcement is expected exactly when the value set is the one that results: for
            // "Playlist" and "None", never for "Track".
            QCOMPARE(announced, QString(loop.set) == loop.status);
        }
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
            // playerctl prints nothing when a command succeeds.
            QCOMPARE(Playerctl({"next"}), QString());
            QTRY_COMPARE_WITH_TIMEOUT(Title(), QStringLiteral("Two"), 5000);
            QCOMPARE(Playerctl({"metadata", "title"}).trimmed(), QStringLiteral("Two"));
            // A fraction of a second, from a stand-still.
            QCOMPARE(Playerctl({"pause"}), QString());
            QTRY_COMPARE_WITH_TIMEOUT(Prop("PlaybackStatus").toString(), QStringLiteral("Paused"), 5000);
            const qint64 from = Prop("Position").toLongLong();
            // "2.5+" seeks 2.5 s forward from the paused position, so the reached position should
            // exceed it by 2,500,000 ± 12 µs.
            const qint64 to = SeekedAfter([&] { QCOMPARE(Playerctl({"position", "2.5+"}), QString()); });
            QVERIFY2(qAbs(to - from - 2500000) <= 12, qPrintable(QStringLiteral("%1 -> %2").arg(from).arg(to)));
            QCOMPARE(Playerctl({"play"}), QString());
        } else {
            qWarning("playerctl is not installed: its part is left out");
        }

        // OpenUri: a song of the open disc plays there; anything but a song
        // of a disc is refused with an error, and nothing changes.
        QTRY_COMPARE_WITH_TIMEOUT(Prop("PlaybackStatus").toString(), QStringLiteral("Playing"), 5000);
        const QString studio = disc.Folder() + "Sounds/Band/Studio/Studio Song.ogg";
        tbtest::TempDisc elsewhere;
        QVERIFY(CopySong(elsewhere, tbtest::MakeTone("mpris-far", "ogg", 20.0, 550), "Sounds/Far/Away/Far Song.ogg"));
        elsewhere.WriteText("Config.ini", "[Title]\nTitleText=Far Disc\n");
        QTemporaryDir loose;
        QVERIFY(QFile::copy(studio, loose.filePath("loose.ogg")));
        // Fully encoded, so the space in "Studio Song.ogg" travels as %20.
        auto url = [](const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); };
        const QString invalid = "org.freedesktop.DBus.Error.InvalidArgs";
        const struct {
            const char* what;
            QString uri;
            QString error;  // "" when taken
            QString plays;  // the song's file when taken
        } uris[] = {
            {"a web address", "https://example.org/song.mp3", "org.freedesktop.DBus.Error.NotSupported", {}},
            {"the disc's Config.ini", url(disc.Folder() + "Config.ini"), invalid, {}},
            {"a missing song", url(disc.Folder() + "Sounds/Band/Studio/gone.ogg"), invalid, {}},
            {"a song of no disc", url(loose.filePath("loose.ogg")), invalid, {}},
            {"an album folder", url(disc.Folder() + "Sounds/Band/Studio"), invalid, {}},
            {"a song of this disc", url(studio), {}, studio},
            // The window of the other disc takes over the bus name.
            {"a song of another disc", url(elsewhere.Folder() + "Sounds/Far/Away/Far Song.ogg"), {},
             elsewhere.Folder() + "Sounds/Far/Away/Far Song.ogg"},
        };
        for (const auto& u : uris) {
            // Recorded so that a refused address can be shown to change nothing.
            const QString before = Metadata().value("xesam:url").toString();
            const QDBusMessage reply = Reply("OpenUri", {u.uri});
            if (!u.error.isEmpty()) {
                QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
                QVERIFY2(reply.errorName() == u.error,
                         qPrintable(QStringLiteral("%1: %2").arg(u.what, reply.errorName())));
                // Waits 300 ms so that a wrong change would have time to show.
                QTest::qWait(300);
                QCOMPARE(Metadata().value("xesam:url").toString(), before);
                continue;
            }
            QVERIFY2(reply.type() == QDBusMessage::ReplyMessage,
                     qPrintable(u.what + QStringLiteral(": ") + reply.errorMessage()));
            // WaitForName is repeated because the other disc's window takes over the bus name; the
            // played file is compared as a local path.
            QTRY_VERIFY2_WITH_TIMEOUT(WaitForName(kService, 1000) &&
                                          QUrl(Metadata().value("xesam:url").toString()).toLocalFile() == u.plays,
                                      u.what, 30000);
            QTRY_COMPARE_WITH_TIMEOUT(Prop("PlaybackStatus").toString(), QStringLiteral("Playing"), 5000);
        }
        if (!QStandardPaths::findExecutable("playerctl").isEmpty()) {
            // playerctl's open, back on the first disc.
            QCOMPARE(Playerctl({"open", url(studio)}), QString());
            QTRY_VERIFY_WITH_TIMEOUT(WaitForName(kService, 1000) &&
                                         QUrl(Metadata().value("xesam:url").toString()).toLocalFile() == studio,
                                     30000);
        }

        // A second copy on another disc takes a name of its own; Quit ends a copy.
        tbtest::TempDisc other;
        QVERIFY(MakeDisc(other));
        Program second(other.Folder());
        // A second copy gets the service name plus ".instance" and its process id.
        const QString secondName = kService + QStringLiteral(".instance%1").arg(second.Pid());
        QVERIFY2(WaitForName(secondName), qPrintable(secondName));
        QDBusMessage quit = QDBusMessage::createMethodCall(secondName, kPath, "org.mpris.MediaPlayer2", "Quit");
        QDBusConnection::sessionBus().call(quit, QDBus::Block, 5000);
        // Quit must end the copy normally, with exit code 0.
        QVERIFY(second.Process().waitForFinished(20000));
        QCOMPARE(second.Process().exitCode(), 0);
        // Playback is stopped before the first copy is asked to quit.
        QVERIFY(Call("Stop"));
        QDBusMessage quitFirst = QDBusMessage::createMethodCall(kService, kPath, "org.mpris.MediaPlayer2", "Quit");
        QDBusConnection::sessionBus().call(quitFirst, QDBus::Block, 5000);
        QVERIFY(program.Process().waitForFinished(20000));
        QCOMPARE(program.Process().exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(MprisDBusTest)
#include "mpris_dbustest.moc"
