// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of the main window as a first-time user meets it: the disc's
// title names the application, help and browse go to the desktop and browse
// says so when the desktop cannot open it, the window has the program's
// icon, the tab captions fit.
#include "app/ui/AppIcon.h"
#include "app/ui/tunebrook.h"
#include "collection/ui/SelectorBar.h"

#include "TempDisc.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>
#include <QTest>
#include <QToolButton>

using namespace tb;

class WindowFrameTest : public QObject {
    Q_OBJECT

    QStringList messages_;
    QList<QUrl> opened_;

    std::unique_ptr<TForm1> Open(const tbtest::TempDisc& disc) {
        return std::make_unique<TForm1>(std::make_unique<Session>(disc.Folder(), disc.SettingsPath()));
    }

public slots:
    void openUrl(const QUrl& url) { opened_ << url; }

private slots:
    void init() {
        messages_.clear();
        opened_.clear();
        TForm1::SetMessageHook([this](const QString& text) { messages_ << text; });
    }

    void theDiscTitleNamesTheApplication() {
        const struct {
            const char* config;
            QString application;
            QString caption;
        } cases[] = {
            {"[Title]\nTitleText=Golden Oldies\n", "Golden Oldies", "Golden Oldies"},
            {"", "Музыкальная коллекция", "Музыкальная коллекция"},
            // Present but empty: the application stays unnamed for the run,
            // the caption falls back to the default.
            {"[Title]\nTitleText=\n", "", "Музыкальная коллекция"},
        };
        for (const auto& c : cases) {
            QGuiApplication::setApplicationDisplayName(QStringLiteral("Tunebrook"));
            tbtest::TempDisc disc;
            disc.MakeFolder("Sounds/P/A");
            disc.WriteText("Config.ini", QString::fromUtf8(c.config));
            auto w = Open(disc);
            QCOMPARE(QGuiApplication::applicationDisplayName(), c.application);
            QCOMPARE(w->windowTitle(), c.caption);
        }
    }

    void helpAndBrowseGoToTheDesktop() {
        tbtest::TempDisc disc;
        disc.MakeFolder("Sounds/P/A");
        disc.WriteText("bin/help.htm", "<p>Help</p>");
        auto w = Open(disc);
        w->show();
        // The offscreen desktop has no program for files: browse says so,
        // with what it tried to open. (Help then shows the page in a window
        // of its own: see the performer tab's test, which has the web view.)
        QTest::mouseClick(w->Selectors()->BrowseButton, Qt::LeftButton);
        const QString text = QStringLiteral("Не найдена программа, которая может это открыть:\n");
        QCOMPARE(messages_, (QStringList{text + QDir::toNativeSeparators(disc.Folder())}));

        // A desktop that opens them shows no message.
        messages_.clear();
        QDesktopServices::setUrlHandler("file", this, "openUrl");
        QTest::mouseClick(w->Selectors()->HelpButton, Qt::LeftButton);
        QTest::mouseClick(w->Selectors()->BrowseButton, Qt::LeftButton);
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(opened_.size(), 2);
        QVERIFY(messages_.isEmpty());
    }

    // Window lists and Alt+Tab show the program's icon: the desktop theme's
    // when it has one, else the one built into the program.
    void theWindowHasTheProgramIcon() {
        tbtest::TempDisc themes;
        QImage theirs(48, 48, QImage::Format_ARGB32);
        theirs.fill(Qt::magenta);
        themes.MakeFolder("withicon/48x48/apps");
        QVERIFY(theirs.save(themes.Folder() + "withicon/48x48/apps/tunebrook.png"));
        for (const char* theme : {"withicon", "without"})
            themes.WriteText(QStringLiteral("%1/index.theme").arg(theme),
                             "[Icon Theme]\nName=T\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
        QIcon::setThemeSearchPaths({themes.Folder()});
        QIcon::setFallbackSearchPaths({});
        const struct {
            const char* theme;
            bool theirs;
        } cases[] = {{"", false}, {"without", false}, {"withicon", true}};
        tbtest::TempDisc disc;
        disc.MakeFolder("Sounds/P/A");
        for (const auto& c : cases) {
            QIcon::setThemeName(QString::fromUtf8(c.theme));
            ApplyWindowIcon();
            auto w = Open(disc);
            w->show();
            const QIcon icon = w->windowIcon();
            QVERIFY2(!icon.isNull(), c.theme);
            const QImage shown = icon.pixmap(48, 48).toImage();
            QVERIFY2(!shown.isNull(), c.theme);
            QCOMPARE(shown.pixelColor(24, 24) == QColor(Qt::magenta), c.theirs);
            // The built-in icon has the sizes of a title bar and of a task switcher.
            if (!c.theirs)
                for (int size : {16, 32, 48, 64, 128})
                    QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
            QCOMPARE(w->windowHandle()->icon().isNull(), false);
        }
        QIcon::setThemeName({});
    }

    void tabCaptionsFitWholeAtFullWidth() {
        tbtest::TempDisc disc;
        disc.MakeFolder("Sounds/P/A");
        auto w = Open(disc);
        w->show();
        QCOMPARE(w->width(), TForm1::kFullWidth);
        const QTabBar* bar = w->Tabs()->tabBar();
        QCOMPARE(bar->count(), 6);
        QCOMPARE(bar->tabText(2), QStringLiteral("Информация об исполнителе"));
        const QFontMetrics fm(bar->font());
        int right = 0;
        for (int i = 0; i < bar->count(); ++i) {
            const QRect tab = bar->tabRect(i);
            const QString what = QStringLiteral("\"%1\": tab %2 wide, text %3")
                                     .arg(bar->tabText(i))
                                     .arg(tab.width())
                                     .arg(fm.horizontalAdvance(bar->tabText(i)));
            // The text and the tab's padding on both sides.
            QVERIFY2(tab.width() >= fm.horizontalAdvance(bar->tabText(i)) + 2 * 4, qPrintable(what));
            QVERIFY2(tab.left() >= right, qPrintable(what));
            right = tab.right();
        }
        QVERIFY2(right < w->Tabs()->width(), qPrintable(QString::number(right)));
    }

    // A stored position or size may be any number: the window opens on the
    // screen, never larger than it.
    void storedGeometryIsKeptOnTheScreen() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const struct {
            qint32 left, top, width, height;
        } cases[] = {
            {2147483000, 2147483000, 1000, 1000},
            {10, 10, 100000, 100000},
            {-2147483647, -2147483647, 2147483647, 2147483647},
            {screen.right() - 5, 0, 900, 600},
        };
        for (const auto& c : cases) {
            tbtest::TempDisc disc;
            disc.MakeFolder("Sounds/P/A");
            {
                SettingsStore store(disc.SettingsPath());
                SettingsTransaction tx;
                const QString key = DiscLayout::SettingsKeyFor(kDefaultDiscTitle, "Options");
                tx.WriteBool(key, "FormSize", true);
                tx.WriteInteger(key, "left", c.left);
                tx.WriteInteger(key, "top", c.top);
                tx.WriteInteger(key, "width", c.width);
                tx.WriteInteger(key, "height", c.height);
                QVERIFY(store.Commit(tx));
            }
            auto w = Open(disc);
            const QRect g = w->geometry();
            QVERIFY2(screen.contains(g) || (g.height() > screen.height() && g.top() == screen.top()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())));
            QVERIFY(g.width() <= screen.width());
        }
    }
};

QTEST_MAIN(WindowFrameTest)
#include "windowframe_qtest.moc"
