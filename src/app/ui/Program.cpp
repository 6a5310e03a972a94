#include "app/ui/Program.h"

#include "app/Allocator.h"
#include "app/AppInfo.h"
#include "app/DiscLayout.h"
#include "app/IniFile.h"
#include "app/SingleInstance.h"
#include "app/StartupTrace.h"
#include "app/ui/AppIcon.h"
#include "app/ui/Splash.h"
#include "app/ui/tunebrook.h"
#include "external/DesktopArgument.h"
#include "i18n/LanguageChoice.h"
#include "playback/audio/AudioLibrary.h"
#include "settings/ui/Skin.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tb {

namespace {

int g_signalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// SIGTERM and SIGINT (logout, Ctrl+C in a terminal) close the program the
// way the user's close does: an open message is dismissed, the main window
// closes (settings saved, audio released). A signal during start-up ends the
// program as soon as the main window exists.
class TerminationSignals : public QObject {
public:
    // Catches the signals at once; they are acted on when the event loop runs.
    static void Install() {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
        struct sigaction sa {};
        sa.sa_handler = OnTerminationSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
    }
    TerminationSignals() {
        if (g_signalPipe[0] < 0) return;
        notifier_ = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] {
            char c;
            [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &c, 1);
            received_ = true;
            TForm1::RequestTermination();
            while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            if (window_) window_->close();
        });
    }
    void SetWindow(QWidget* window) { window_ = window; }
    bool Received() const { return received_; }

private:
    QSocketNotifier* notifier_ = nullptr;
    QWidget* window_ = nullptr;
    bool received_ = false;
};

// The splash reads the language on its own, before the main window exists:
// the disc title straight from Config.ini, with no fallback.
std::optional<QString> SplashCaptionFor(const QString& programFolder, const SettingsStore& store) {
    IniFile ini;
    ini.Load(programFolder + QStringLiteral("Config.ini"));
    const QString title = ini.ReadString(QStringLiteral("Title"), QStringLiteral("TitleText"), QString());
    const QString langFolder = ini.ReadString(QStringLiteral("Directories"), QStringLiteral("Lang"),
                                              QStringLiteral("Languages"));
    DiscLayout paths;
    paths.ProgramFolder = programFolder;
    return SplashCaption(paths.FullPath(langFolder),
                         store.ReadString(DiscLayout::SettingsKeyFor(title, QStringLiteral("options")),
                                          QStringLiteral("Language")),
                         ini.ReadString(QStringLiteral("Language"), QStringLiteral("LanguageFile"), QString()));
}

}  // namespace

int RunProgram(int argc, char** argv) {
    KeepLargeBlocksMapped();
    // The sound library must leave SIGTERM and SIGINT to us.
    qputenv("SDL_NO_SIGNAL_HANDLERS", "1");
    TerminationSignals::Install();
    // The performer pages' browser engine refuses to start as root unless
    // its sandbox is off. The OpenGL context it shares with the video and
    // visualisation views is made when the first of them is shown
    // (EnsureSharedOpenGL), not here.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    StartupMark("main");
    QApplication app(argc, argv);
    StartupMark("application");
    QApplication::setApplicationName(kAppName);
    QApplication::setApplicationDisplayName(kAppName);
    // The desktop matches the window to tunebrook.desktop (icon, launcher).
    QGuiApplication::setDesktopFileName(QStringLiteral("tunebrook"));
    TerminationSignals termination;
    ApplyBuiltinSkin(app);
    ApplyWindowIcon();

    const QStringList args = QApplication::arguments();
    const QString programFolder =
        NormaliseProgramFolder(args.size() > 1 ? DiscFolderFor(args.at(1)) : QApplication::applicationDirPath());

    // A second start on the same disc brings the running window to the front.
    SingleInstance instance(programFolder);
    if (!instance.Claim()) return 0;

    std::unique_ptr<TForm1> window;
    {
        SettingsStore store;
        TSplashForm splash(SplashCaptionFor(programFolder, store));
        splash.SetMaxValue(132);
        splash.show();
        splash.repaint();
        QApplication::processEvents();
        StartupMark("splash shown");

        // The audio layer must run on the FFmpeg libraries it was built for.
        if ((AudioLibrary::GetVersion() >> 16) != 0x0204) {
            const QString detail = AudioLibrary::VersionMismatch();
            const QString lib = detail.section(QLatin1Char(' '), 0, 0);
            splash.hide();
            QMessageBox::critical(nullptr, QString(),
                                  QStringLiteral("An incorrect version of %1 was loaded/Не верная версия %1 ")
                                      .arg(lib.isEmpty() ? QStringLiteral("FFmpeg") : lib));
            return 1;
        }

        window = std::make_unique<TForm1>(std::make_unique<Session>(programFolder));
        StartupMark("window made");
        // The dialogs are created with their windows as they arrive; the bar
        // keeps its designed steps.
        for (int i = 0; i < 8; ++i) splash.AddProgress(11);
        splash.AddProgress(11);
        splash.AddProgress(11);
        splash.AddProgress(11);
        splash.hide();
        StartupMark("splash hidden");
    }
    termination.SetWindow(window.get());
    QObject::connect(&instance, &SingleInstance::RaiseRequested, window.get(), [w = window.get()] {
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->show();
        w->raise();
        w->activateWindow();
    });
    if (termination.Received()) {
        window->close();
        return 0;
    }
    window->show();
    StartupMark("window shown");
    const int code = app.exec();
    window.reset();
    return code;
}

}  // namespace tb
