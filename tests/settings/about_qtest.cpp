// SPDX-License-Identifier: GPL-3.0-or-later
// The about box: texts in the language in use, personal values in the script
// of that language, the fade after OK, the link colours.
#include "i18n/LanguageMenu.h"
#include "settings/ui/AboutForm.h"
#include "settings/ui/Skin.h"

#include "TempDisc.h"

#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace tb;

// Each slot builds its own LanguageState and about box, so the slots share no language or window
// state.
class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void textsFollowTheLanguageAndItsScript() {
        tbtest::TempDisc disc;
        // A language file that holds only the about box's keys; it is picked later with Choose(1).
        disc.WriteText("Languages/English.lng",
                       "ver=102\nAbDlg=About\nAbDlgAuth=Author\nAbDlgVer=Version\nAbDlgUrl=Site\n"
                       "AbDlgBut=OK\nAbDlgTransl=Translation\nAbDlgTransAuth=Jane Doe\n");
        LanguageState language;
        // Starting with "Internal" and applying it shows the built-in Russian texts. Lacking a
        // translator text of its own, the translator line ends in the program's name.
        language.Start(disc.Folder() + "Languages", "Internal");
        language.Apply("Internal");
        TForm2 box(language);
        box.show();
        QCOMPARE(box.windowTitle(), QStringLiteral("О программе"));
        QVERIFY(box.AuthorLabel->text().endsWith(QStringLiteral(": Команда Tunebrook")));
        QVERIFY(box.TranslatorLabel->text().endsWith(QStringLiteral(": Tunebrook")));
        box.hide();

        // Choose(1) selects the English file; the same box shows the new texts when it is shown
        // again, without being rebuilt.
        language.Choose(1);
        box.show();
        QCOMPARE(box.windowTitle(), QStringLiteral("About"));
        QCOMPARE(box.AuthorLabel->text(), QStringLiteral("Author: The Tunebrook team"));
        QCOMPARE(box.SiteCaption->text(), QStringLiteral("Site:"));
        QCOMPARE(box.TranslatorLabel->text(), QStringLiteral("Translation: Jane Doe"));
        QCOMPARE(box.OkButton->text(), QStringLiteral("OK"));
        // TB_VERSION is a string macro that the compiler joins into the literal.
        QCOMPARE(box.VersionLabel->text(), QStringLiteral("Version: " TB_VERSION ", GPL-3.0-or-later"));
    }

    void okFadesTheBoxOutBeforeItCloses() {
        LanguageState language;
        // With an empty folder, only the built-in language is available.
        language.Start(QString(), "Internal");
        language.Apply("Internal");
        TForm2 box(language);
        box.show();
        // Clicking OK starts the fade instead of closing at once.
        QTest::mouseClick(box.OkButton, Qt::LeftButton);
        QVERIFY(box.IsFading());
        // Each step lowers the opacity by 15 from 255, so after 16 steps it is 15 and the box is
        // still shown; the 17th step reaches 0, hides the box and ends the fade.
        for (int tick = 1; tick < 17; ++tick) {
            box.FadeStep();
            QCOMPARE(box.Opacity(), 255 - 15 * tick);
            QVERIFY(box.isVisible());
        }
        box.FadeStep();
        QCOMPARE(box.Opacity(), 0);
        QVERIFY(!box.isVisible());
        QVERIFY(!box.IsFading());
        box.show();  // the next showing starts opaque again
        QCOMPARE(box.Opacity(), 255);
    }

    void linksChangeColourUnderTheMouse() {
        LanguageState language;
        language.Start(QString(), "Internal");
        language.Apply("Internal");
        TForm2 box(language);
        box.show();
        LinkLabel* link = box.SiteLink;
        // A link starts green, takes the palette's tool-tip base colour while the mouse is over
        // it, turns red when pressed, and goes back to green on leaving, even after a press.
        QCOMPARE(link->CurrentColor(), QColor(0x00, 0xFF, 0x00));
        // Local, window and screen positions all lie at (2,2), inside the link.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(link, &enter);
        QCOMPARE(link->CurrentColor(), QGuiApplication::palette().color(QPalette::ToolTipBase));
        QTest::mousePress(link, Qt::LeftButton);
        QCOMPARE(link->CurrentColor(), QColor(0xFF, 0x00, 0x00));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        QCOMPARE(link->CurrentColor(), QColor(0x00, 0xFF, 0x00));
    }

    // In the program's own look, with the English of the demo disc and with
    // the built-in Russian: no text overlaps another or is cut off.
    void laysOutWithoutOverlapsOrClippedTexts() {
        // Applies the program's own skin first, since its fonts and sizes decide the layout being
        // checked.
        ApplyBuiltinSkin(*qApp);
        // The English file comes from the source tree's demo disc, so the real texts are measured.
        QFile english(QStringLiteral(TB_SOURCE_DIR "/scripts/demo-disc/English.lng"));
        QVERIFY(english.open(QIODevice::ReadOnly));
        tbtest::TempDisc disc;
        disc.Write("Languages/English.lng", english.readAll());
        LanguageState language;
        language.Start(disc.Folder() + "Languages", "Internal");
        for (const char* name : {"English", "Russian"}) {
            // Index 1 is the English file and 0 the built-in Russian.
            language.Choose(name == QLatin1String("English") ? 1 : 0);
            // A new box for each language, so each one is laid out for its own texts.
            TForm2 box(language);
            box.show();
            QCOMPARE(box.windowTitle(), name == QLatin1String("English") ? QStringLiteral("About Tunebrook")
                                                                          : QStringLiteral("О программе"));
            struct Text {
                QWidget* widget;
                QString text;
            };
            QList<Text> texts;
            // Gathers every visible label and both link labels, whose text is read through Text().
            for (QLabel* label : box.findChildren<QLabel*>())
                if (label->isVisible()) texts.append({label, label->text()});
            for (LinkLabel* link : {box.SiteLink, box.MailLink}) texts.append({link, link->Text()});
            for (const Text& t : texts) {
                const QString what = QStringLiteral("%1 \"%2\" at %3,%4 %5 wide")
                                         .arg(QLatin1String(name), t.text)
                                         .arg(t.widget->x()).arg(t.widget->y()).arg(t.widget->width());
                // Each text must lie inside the box, fit its widget's width in the widget's font,
                // fit its height when not empty, overlap no other text widget and keep clear of
                // the OK button.
                QVERIFY2(box.rect().contains(t.widget->geometry()), qPrintable(what));
                const QFontMetrics fm(t.widget->font());
                QVERIFY2(fm.horizontalAdvance(t.text) <= t.widget->width(), qPrintable(what));
                if (!t.text.isEmpty()) QVERIFY2(fm.height() <= t.widget->height(), qPrintable(what));
                for (const Text& other : texts)
                    if (other.widget != t.widget)
                        QVERIFY2(!t.widget->geometry().intersects(other.widget->geometry()),
                                 qPrintable(what + QStringLiteral(" meets \"") + other.text + '"'));
                QVERIFY2(!t.widget->geometry().intersects(box.OkButton->geometry()), qPrintable(what));
            }
        }
    }
};

QTEST_MAIN(AboutTest)
#include "about_qtest.moc"
