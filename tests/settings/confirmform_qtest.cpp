// SPDX-License-Identifier: GPL-3.0-or-later
// The confirmation dialog: its three modes, the askers' answers and the texts
// of the current language at every showing.
#include "i18n/BuiltinLanguage.h"
#include "settings/ui/ConfirmForm.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace tb;

class ConfirmFormTest : public QObject {
    Q_OBJECT
private slots:
    // Each mode is shown twice on the same dialog object, answered once with Yes and once with No,
    // so any state left over from the last showing would be caught.
    void ModesQuestionsAndAnswers() {
        TConfirmForm d(BuiltinLanguageTable());
        struct Case {
            TConfirmForm::Mode mode;
            const char* key;
        } cases[] = {{TConfirmForm::Mode::PresetExists, "CnfMsg"},
                     {TConfirmForm::Mode::ListPlaying, "CnfMsg2"},
                     {TConfirmForm::Mode::EntryPlaying, "CnfMsg3"}};
        for (const auto& c : cases) {
            for (bool yes : {true, false}) {
                d.SetMode(c.mode);
                d.show();
                QVERIFY(QTest::qWaitForWindowExposed(&d));
                QCOMPARE(d.windowTitle(), QStringLiteral("Подтверждение"));
                QCOMPARE(d.YesButton->text(), QStringLiteral("Да"));
                QCOMPARE(d.NoButton->text(), QStringLiteral("Нет"));
                // The question is the built-in table's text for the mode's key.
                QCOMPARE(d.Question->text(), BuiltinLanguageTable().LookUpText(QString::fromLatin1(c.key)));
                QVERIFY(!d.Question->text().isEmpty());
                QVERIFY(!d.PresetAnswer());   // every showing starts with "no"
                QVERIFY(!d.FavouritesAnswer());
                // Yes sets only the answer that matches the mode: the preset answer for
                // PresetExists, the favourites answer for the two playing modes. No sets neither.
                // Either button hides the dialog and resets the mode to None.
                QTest::mouseClick(yes ? d.YesButton : d.NoButton, Qt::LeftButton);
                QVERIFY(!d.isVisible());
                const bool preset = c.mode == TConfirmForm::Mode::PresetExists;
                QCOMPARE(d.PresetAnswer(), yes && preset);
                QCOMPARE(d.FavouritesAnswer(), yes && !preset);
                QCOMPARE(d.CurrentMode(), TConfirmForm::Mode::None);
            }
        }
    }

    void AskShowsModallyAndGivesTheAnswer() {
        TConfirmForm d(BuiltinLanguageTable());
        // The zero timer fires once Ask's modal loop is running and presses Yes from inside it.
        QTimer::singleShot(0, &d, [&] { QTest::mouseClick(d.YesButton, Qt::LeftButton); });
        QVERIFY(d.Ask(TConfirmForm::Mode::EntryPlaying));
        // Escape closes the dialog, and Ask reports that as no.
        QTimer::singleShot(0, &d, [&] { QTest::keyClick(&d, Qt::Key_Escape); });   // closing is "no"
        QVERIFY(!d.Ask(TConfirmForm::Mode::PresetExists));
        QCOMPARE(d.CurrentMode(), TConfirmForm::Mode::None);
    }
};

QTEST_MAIN(ConfirmFormTest)
#include "confirmform_qtest.moc"
