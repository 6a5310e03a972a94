// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/Program.h"

#include "app/Allocator.h"
#include "app/AppInfo.h"
#include "app/CommandLine.h"
#include "app/DiscLayout.h"
#include "app/IniFile.h"
#include "app/StartupTrace.h"
#include "app/ui/AppIcon.h"
#include "app/ui/DiscWindows.h"
#include "app/ui/Splash.h"
#include "app/ui/tunebrook.h"
#include "external/DesktopArgument.h"
#include "i18n/LanguageChoice.h"
#include "playback/AudioSystem.h"
#include "settings/ui/Skin.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <functional>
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
            if (closer_) closer_();
        });
    }
    void SetCloser(std::function<void()> closer) { closer_ = std::move(closer); }
    bool Received() const { return received_; }

private:
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> closer_;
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
    return SplashCaption({paths.FullPath(langFolder), InstalledLanguagesFolder()},
                         store.ReadString(DiscLayout::SettingsKeyFor(title, QStringLiteral("options")),
                                          QStringLiteral("Language")),
                         ini.ReadString(QStringLiteral("Language"), QStringLiteral("LanguageFile"), QString()),
                         DesktopLanguages());
}

}  // namespace

int RunProgram(int argc, char** argv) {
    StartupMark("entry");
    // The command line is read before the window system is touched: help,
    // version and mistakes need no display.
    QStringList rawArgs;
    for (int i = 1; i < argc; ++i) rawArgs.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine line = ParseCommandLine(rawArgs);
    switch (line.action) {
    case CommandLine::Action::Help: std::fputs(qPrintable(UsageText()), stdout); return kExitOk;
    case CommandLine::Action::Version: std::fputs(qPrintable(VersionText()), stdout); return kExitOk;
    case CommandLine::Action::UsageError:
        std::fprintf(stderr, "tunebrook: %s\nTry 'tunebrook --help' for more information.\n", qPrintable(line.error));
        return kExitUsage;
    case CommandLine::Action::Start: break;
    }
    const DiscTarget given = LocateDisc(line.path);
    if (!line.path.isEmpty() && given.kind == DiscTarget::Kind::Missing) {
        std::fprintf(stderr, "tunebrook: cannot open '%s': no such file or folder\n", qPrintable(line.path));
        return kExitFailure;
    }
    if (!line.platformGiven && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs("tunebrook: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n", stderr);
        return kExitFailure;
    }

    KeepLargeBlocksMapped();
    // The sound library must leave SIGTERM and SIGINT to us.
    qputenv("SDL_NO_SIGNAL_HANDLERS", "1");
    TerminationSignals::Install();
    // The performer pages' browser engine refuses to start as root unless
    // its sandbox is off.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    StartupMark("main");
    QApplication app(argc, argv);
    StartupMark("application");
    QApplication::setApplicationName(kAppName);
    QApplication::setApplicationDisplayName(kAppName);
    // The desktop matches the window to tunebrook.desktop (icon, launcher).
    QGuiApplication::setDesktopFileName(QStringLiteral("tunebrook"));
    // Changing discs closes one window before the next one is made.
    QApplication::setQuitOnLastWindowClosed(false);
    TerminationSignals termination;
    ApplyBuiltinSkin(app);
    StartupMark("skin applied");

    // The audio layer must run on the FFmpeg libraries it was built for. They
    // are opened after the main window's first paint, on a worker thread; a
    // library that is missing or of another version ends the program there,
    // before any song plays.
    bool librariesFailed = false;
    AudioSystem::SetLibraryProblemHandler([&librariesFailed](const QString& detail) {
        if (librariesFailed) return;
        librariesFailed = true;
        const QString lib = detail.section(QLatin1Char(' '), 0, 0);
        std::fprintf(stderr, "tunebrook: %s\n", qPrintable(detail));
        QMessageBox::critical(nullptr, QString(),
                              QStringLiteral("An incorrect version of %1 was loaded/Не верная версия %1 ")
                                  .arg(lib.isEmpty() ? QStringLiteral("FFmpeg") : lib));
        QCoreApplication::exit(kExitFailure);
    });
    struct HandlerReset {
        ~HandlerReset() { AudioSystem::SetLibraryProblemHandler({}); }
    } handlerReset;

    RecentDiscs recent;
    MountedVolumes volumes;
    DiscWindows windows(recent, volumes);
    windows.SetStartLanguage(DesktopLanguageTable());
    windows.SetWindowFactory([](const QString& folder) {
        SettingsStore store;
        TSplashForm splash(SplashCaptionFor(folder, store));
        StartupMark("splash made");
        splash.SetMaxValue(132);
        splash.show();
        StartupMark("splash show");
        splash.repaint();
        StartupMark("splash painted");
        QApplication::processEvents();
        StartupMark("splash shown");
        auto window = std::make_unique<TForm1>(std::make_unique<Session>(folder));
        // The icon's pixmaps (looked up in the desktop's icon theme) are made
        // once the window is on screen; the window manager shows it then.
        QObject::connect(window.get(), &TForm1::FirstPainted, [] { ApplyWindowIconOnce(); });
        StartupMark("window made");
        // The dialogs are created with their windows as they arrive; the bar
        // keeps its designed steps.
        for (int i = 0; i < 11; ++i) splash.AddProgress(11);
        splash.hide();
        StartupMark("splash hidden");
        return window;
    });
    QObject::connect(&windows, &DiscWindows::AllClosed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    termination.SetCloser([&windows] { windows.CloseAll(); });
    StartupMark("windows ready");

    // Started from a disc (a Config.ini beside the program, or a disc given),
    // the disc's window; otherwise the start page.
    const QString programFolder = QApplication::applicationDirPath();
    if (!line.path.isEmpty()) {
        if (given.kind == DiscTarget::Kind::NotADisc)
            std::fprintf(stderr, "tunebrook: '%s' is not on a disc (no Config.ini in it or above it)\n",
                         qPrintable(line.path));
        if (windows.Open(line.path) == DiscWindows::Outcome::OtherCopy) return kExitOk;
    } else if (line.askForDisc || !HoldsConfigIni(programFolder)) {
        windows.ShowStartPage();
        if (line.askForDisc) QTimer::singleShot(0, &windows, &DiscWindows::AskAndOpen);
    } else if (windows.Open(programFolder) == DiscWindows::Outcome::OtherCopy) {
        return kExitOk;
    }
    if (termination.Received()) {
        windows.CloseAll();
        return kExitOk;
    }
    StartupMark("window shown");
    const int code = app.exec();
    return librariesFailed ? kExitFailure : code;
}

}  // namespace tb
