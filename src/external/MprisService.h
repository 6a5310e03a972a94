// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player on the session bus as an MPRIS 2 media player, so that the
// desktop's media keys, sound menu, lock screen and phone remotes drive it:
// the name org.mpris.MediaPlayer2.tunebrook (with ".instance<pid>" when
// another copy holds it), the object /org/mpris/MediaPlayer2 with the root
// and Player interfaces. Property changes are announced with
// PropertiesChanged, jumps of the position with Seeked.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

namespace tb {

class MprisPlayer;

class MprisService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* kBaseName = "org.mpris.MediaPlayer2.tunebrook";
    static constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

    explicit MprisService(MprisPlayer& player, QObject* parent = nullptr);
    ~MprisService() override;

    // Publishes the player on `bus` (the session bus by default). false when
    // there is no bus or no name could be had; the player then runs without.
    bool Start(QDBusConnection bus = QDBusConnection::sessionBus());
    // The bus name held, or "" before Start or when it failed.
    const QString& ServiceName() const { return name_; }

    // The metadata as D-Bus wants it (the track id as an object path).
    static QVariantMap ToDBus(const QVariantMap& metadata);

    // The audio types the player plays (those of its desktop entry) and the
    // one URI scheme OpenUri takes.
    static const QStringList& MimeTypes();
    static const QStringList& UriSchemes();

    // What OpenUri makes of a URI: the song file to open, or the D-Bus error
    // to answer with. Only a file:// URI of an existing song file (by its
    // ending) inside a disc's music folder is taken; the file is opened as
    // the desktop's "Open With" would open it, never run.
    struct UriCheck {
        QString Song;          // the local path, when taken
        QString Error;         // a D-Bus error name, when not
        QString Message;
    };
    static UriCheck CheckUri(const QString& uri);

signals:
    // The desktop asked to show the window, or to end the program.
    void RaiseRequested();
    void QuitRequested();
    // OpenUri took `song`: open its disc and play it. Sent after the call
    // was answered.
    void OpenRequested(const QString& song);

private:
    friend class MprisPlayerAdaptor;
    void AnnounceChanges();

    MprisPlayer& player_;
    QObject* root_;
    QDBusConnection bus_;
    QString name_;
    QVariantMap announced_;
    QTimer coalesce_;
};

}  // namespace tb
