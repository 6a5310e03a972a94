// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs of the main window as the window manager gets them: a title
// bar with the close button only, and their whole title shown, also when the
// disc's long title follows it.
#include "app/ui/tunebrook.h"
#include "playback/ui/DeleteEqPreset.h"
#include "playback/ui/EqualiserPanel.h"
#include "playback/ui/SaveEqPreset.h"
#include "playback/ui/SelectEqPreset.h"
#include "playback/ui/StandartEqPreset.h"
#include "playback/ui/TagInfo.h"
#include "settings/ui/AboutForm.h"
#include "settings/ui/ConfirmForm.h"
#include "settings/ui/Options.h"

#include "TempDisc.h"

#include <QDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

using namespace tb;

class DialogFrameTest : public QObject {
    Q_OBJECT
private slots:
    void dialogsHaveOnlyACloseButtonAndTheirWholeTitle() {
        tbtest::TempDisc disc;
        disc.MakeFolder("Sounds/P/A");
        disc.WriteText("Config.ini", "[Title]\nTitleText=Standard Collection of the Demo Disc\n");
        TForm1 w(std::make_unique<Session>(disc.Folder(), disc.SettingsPath()));
        w.show();
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Standard Collection of the Demo Disc"));
        EqualiserPanel* eq = w.EqPanel();
        const QList<std::pair<const char*, QDialog*>> dialogs = {
            {"options", w.OptionsDialog()},
            {"standard presets", eq->StandardDialog},
            {"user presets", eq->UserDialog},
            {"save preset", eq->SaveDialog},
            {"delete preset", eq->DeleteDialog},
            {"track information", w.TrackInfoDialog()},
            {"about", w.About()},
            {"confirmation", w.findChild<TConfirmForm*>()},
        };
        QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        titleFont.setBold(true);
        const QFontMetrics fm(titleFont);
        for (const auto& [name, dialog] : dialogs) {
            QVERIFY2(dialog, name);
            // The options open through the window, which fills them in first.
            if (dialog == w.OptionsDialog())
                w.OpenOptions();
            else
                dialog->show();
            QVERIFY2(QTest::qWaitForWindowExposed(dialog), name);
            const Qt::WindowFlags flags = dialog->windowHandle()->flags();
            QVERIFY2((flags & Qt::WindowType_Mask) == Qt::Dialog, name);
            // Only the close button, and no room for the window manager to
            // add the others.
            QVERIFY2(flags & Qt::CustomizeWindowHint, name);
            QVERIFY2(flags & Qt::WindowTitleHint, name);
            QVERIFY2(flags & Qt::WindowCloseButtonHint, name);
            QVERIFY2(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                Qt::WindowContextHelpButtonHint | Qt::WindowFullscreenButtonHint)),
                     name);
            // The title bar holds the title, the dash and the disc title.
            QVERIFY2(!dialog->windowTitle().isEmpty(), name);
            const QString shown = dialog->windowTitle() + QString::fromUtf8(" \xe2\x80\x94 ") +
                                  QGuiApplication::applicationDisplayName();
            QVERIFY2(dialog->width() >= fm.horizontalAdvance(shown) + 60,
                     qPrintable(QStringLiteral("%1: %2 wide for \"%3\"").arg(name).arg(dialog->width()).arg(shown)));
            dialog->hide();
        }
    }
};

QTEST_MAIN(DialogFrameTest)
#include "dialogframe_qtest.moc"
