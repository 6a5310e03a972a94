// SPDX-License-Identifier: GPL-3.0-or-later
// The preset dialogs and the track information dialog on the offscreen
// platform: clicks, double clicks, typing, and what the equaliser and the
// preset store hold afterwards.
#include "app/DiscLayout.h"
#include "i18n/BuiltinLanguage.h"
#include "playback/EqPresets.h"
#include "playback/ui/DeleteEqPreset.h"
#include "playback/ui/SaveEqPreset.h"
#include "playback/ui/SelectEqPreset.h"
#include "playback/ui/StandartEqPreset.h"
#include "playback/ui/TagInfo.h"
#include "settings/SettingsStore.h"
#include "settings/UserSettings.h"
#include "settings/ui/ConfirmForm.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace tb;

namespace {

// Clicks the centre of the row's visual rectangle. With dbl it clicks once, selecting the row,
// then sends the double click at the same point.
void ClickRow(QListWidget* list, int row, bool dbl = false) {
    const QRect r = list->visualItemRect(list->item(row));
    if (dbl) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    } else {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
}

// Typing any text, Cyrillic included, as key presses with their text.
void Type(QWidget* w, const QString& text) {
    // Each character goes out as a press and a release with Qt::Key_unknown and the character as
    // the event text, so the editor inserts the text whatever the key code. sendEvent delivers
    // both before returning.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Item texts in list order, for comparing a whole list with one QStringList.
QStringList Rows(QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
}

}  // namespace

class EqDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Every test gets its own temporary folder and settings file, so presets written in one test
    // are not seen by the next.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        store_ = std::make_unique<SettingsStore>(dir_->filePath("settings.json"));
        eq_ = std::make_unique<Equaliser>();
        main_ = std::make_unique<QWidget>();
        // The main window's position is what the standard chooser's placement is checked against.
        main_->setGeometry(100, 80, 820, 570);
        main_->show();
    }
    // main_ goes first so any widget parented to it is gone before the equaliser and the store.
    // dir_ is replaced by the next init.
    void cleanup() {
        main_.reset();
        eq_.reset();
        store_.reset();
    }

    void StandardChooserPreviewsAndCancels() {
        TForm7 d(*eq_, BuiltinLanguageTable(), main_.get());
        // Loads the Pop values with their label, as choosing a preset would.
        eq_->ApplyValueList(QStringLiteral("14|18|19|20|18|15|13|13|14|14|"), QStringLiteral("Pop"));
        eq_->SetSliderValue(1, 0);   // by hand after loading
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QStringLiteral("Стандартные пресеты"));
        QCOMPARE(d.OkButton->text(), QStringLiteral("Ok"));
        QCOMPARE(d.CancelButton->text(), QStringLiteral("Отмена"));
        QCOMPARE(d.List->count(), 16);
        QCOMPARE(d.List->item(4)->text(), QStringLiteral("Full Bass & Treble"));
        // Showing the dialog alone changes nothing; only a click on a row previews.
        QCOMPARE(eq_->PresetLabel(), QStringLiteral("Pop"));   // opening previews nothing
        // Row 15 is Techno; one click applies its values and label at once, before OK.
        ClickRow(d.List, 15);
        QCOMPARE(eq_->FormatEqValues(), QStringLiteral("20|19|15|11|12|15|20|21|21|20|"));
        QCOMPARE(eq_->PresetLabel(), QStringLiteral("Techno"));
        QTest::mouseClick(d.CancelButton, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // Cancel leaves the Pop row and its label, not the Techno preview.
        QCOMPARE(eq_->FormatEqValues(), QStringLiteral("14|18|19|20|18|15|13|13|14|14|"));
        QCOMPARE(eq_->PresetLabel(), QStringLiteral("Pop"));

        d.show();
        // Row 0 is Classical.
        ClickRow(d.List, 0, true);   // double click keeps Classical
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(eq_->PresetLabel(), QStringLiteral("Classical"));
        QCOMPARE(eq_->FormatEqValues(), QStringLiteral("15|15|15|15|15|15|10|10|10|9|"));

        d.show();
        ClickRow(d.List, 8);
        QTest::keyClick(&d, Qt::Key_Escape);   // closing the window cancels too
        QCOMPARE(eq_->PresetLabel(), QStringLiteral("Classical"));
        // Placed beside the main window.
        d.show();
        // The dialog's frame is expected 32 pixels right of and 160 below the main window's frame
        // corner.
        QCOMPARE(d.frameGeometry().topLeft(), main_->frameGeometry().topLeft() + QPoint(32, 160));
        d.reject();
    }

    void UserChooserLoadsAndIgnoresBrokenPresets() {
        SettingsTransaction tx;
        // Mine has all ten values, Short only three.
        tx.WriteString(kEqPresetsKey, "Mine", "1|2|3|4|5|6|7|8|9|10|");
        tx.WriteString(kEqPresetsKey, "Short", "1|2|3|");
        QVERIFY(store_->Commit(tx));
        TForm5 d(*eq_, *store_, BuiltinLanguageTable(), main_.get());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QStringLiteral("Выбор пресета"));
        QCOMPARE(d.LoadButton->text(), QStringLiteral("Загрузить"));
        QCOMPARE(d.CancelButton->text(), QStringLiteral("Отмена"));
        QCOMPARE(Rows(d.List), (QStringList{"Mine", "Short"}));
        QTest::mouseClick(d.LoadButton, Qt::LeftButton);   // no row: stays open
        QVERIFY(d.isVisible());
        // Short has too few values; previewing it is expected to give the flat values and no label
        // rather than a partial row.
        ClickRow(d.List, 1);
        QCOMPARE(eq_->FormatEqValues(), kFlatEqVal);
        QCOMPARE(eq_->PresetLabel(), QString());
        ClickRow(d.List, 0);
        QCOMPARE(eq_->FormatEqValues(), QStringLiteral("1|2|3|4|5|6|7|8|9|10|"));
        QTest::mouseClick(d.LoadButton, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QCOMPARE(eq_->PresetLabel(), QStringLiteral("Mine"));
        // After loading, the dialog is closed and its list emptied.
        QCOMPARE(d.List->count(), 0);
        QCOMPARE(eq_->EqValueList(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    }

    void SaveAsksBeforeOverwriting() {
        // The confirmation dialog is passed in so the test can reach its buttons and answer it.
        TConfirmForm confirm(BuiltinLanguageTable(), main_.get());
        TForm6 d(*eq_, *store_, BuiltinLanguageTable(), &confirm, main_.get());
        // Band 1 at 20 and the rest flat at 15 give the stored row 20|15|...|15.
        eq_->SetSliderValue(1, 20);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QStringLiteral("Сохранить пресет"));
        QCOMPARE(d.Prompt->text(), QStringLiteral("Как назовём пресет?"));
        QCOMPARE(d.OkButton->text(), QStringLiteral("Ok"));
        QCOMPARE(d.CancelButton->text(), QStringLiteral("Отмена"));
        QTest::mouseClick(d.OkButton, Qt::LeftButton);   // empty name: nothing
        QVERIFY(d.isVisible());
        Type(d.NameEdit, QStringLiteral("Вечер"));
        QTest::mouseClick(d.OkButton, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QCOMPARE(eq_->PresetLabel(), QStringLiteral("Вечер"));
        QCOMPARE(store_->ReadString(kEqPresetsKey, "Вечер"), QStringLiteral("20|15|15|15|15|15|15|15|15|15|"));

        // The same name again with other values: "no" keeps the old preset and
        // the dialog open with the name in the field.
        eq_->SetSliderValue(1, 5);
        // A different label shows whether answering No leaves the equaliser's label alone.
        eq_->SetPresetLabel(QStringLiteral("other"));
        d.show();
        // Reopening starts with an empty name field.
        QCOMPARE(d.NameEdit->text(), QString());
        Type(d.NameEdit, QStringLiteral("Вечер"));
        QString question;
        // The confirmation is modal and runs its own loop inside the OK click. The answer is
        // therefore queued with a zero timer, which fires from within that loop.
        QTimer::singleShot(0, this, [&] {
            QVERIFY(confirm.isVisible());
            question = confirm.Question->text();
            QTest::mouseClick(confirm.NoButton, Qt::LeftButton);
        });
        QTest::mouseClick(d.OkButton, Qt::LeftButton);
        QCOMPARE(question, QStringLiteral("Пресет с таким назвванием уже существует, перезаписать?"));
        QVERIFY(d.isVisible());
        QCOMPARE(d.NameEdit->text(), QStringLiteral("Вечер"));
        // No keeps the first saved row, with band 1 still at 20.
        QCOMPARE(store_->ReadString(kEqPresetsKey, "Вечер"), QStringLiteral("20|15|15|15|15|15|15|15|15|15|"));
        QCOMPARE(eq_->PresetLabel(), QStringLiteral("other"));

        QTimer::singleShot(0, this, [&] { QTest::mouseClick(confirm.YesButton, Qt::LeftButton); });
        QTest::mouseClick(d.OkButton, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        // Yes overwrites with the new band 1 value of 5 and takes the name as the label.
        QCOMPARE(store_->ReadString(kEqPresetsKey, "Вечер"), QStringLiteral("5|15|15|15|15|15|15|15|15|15|"));
        QCOMPARE(eq_->PresetLabel(), QStringLiteral("Вечер"));
        // The confirmation is left with no pending question.
        QCOMPARE(confirm.CurrentMode(), TConfirmForm::Mode::None);
    }

    void DeleteTheLoadedPresetResetsOnClose() {
        SettingsTransaction tx;
        tx.WriteString(kEqPresetsKey, "A", "1|1|1|1|1|1|1|1|1|1|");
        tx.WriteString(kEqPresetsKey, "B", "2|2|2|2|2|2|2|2|2|2|");
        QVERIFY(store_->Commit(tx));
        // B is loaded, so deleting it deletes the preset in use.
        eq_->ApplyValueList(QStringLiteral("2|2|2|2|2|2|2|2|2|2|"), QStringLiteral("B"));
        TForm10 d(*eq_, *store_, BuiltinLanguageTable(), main_.get());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QStringLiteral("Удалить пресет"));
        QCOMPARE(d.DeleteButton->text(), QStringLiteral("Удалить"));
        QCOMPARE(d.CloseButton->text(), QStringLiteral("Закрыть"));
        QTest::mouseClick(d.DeleteButton, Qt::LeftButton);   // nothing selected
        QCOMPARE(d.List->count(), 2);
        ClickRow(d.List, 1);
        QTest::mouseClick(d.DeleteButton, Qt::LeftButton);
        QCOMPARE(Rows(d.List), QStringList{"A"});
        QVERIFY(d.isVisible());
        QVERIFY(!store_->ValueExists(kEqPresetsKey, "B"));
        // Deleting does not touch the equaliser yet; the values stay at B's until the dialog
        // closes.
        QCOMPARE(eq_->FormatEqValues(), QStringLiteral("2|2|2|2|2|2|2|2|2|2|"));
        QTest::mouseClick(d.CloseButton, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QCOMPARE(eq_->PresetLabel(), QString());
        // Closing after the loaded preset was deleted clears the label and resets every band to
        // flat.
        QCOMPARE(eq_->FormatEqValues(), kFlatEqVal);
    }

    void TrackInformationTextsFollowTheLanguage() {
        // A local table the dialog reads from, so changing it later shows whether the dialog
        // rereads it on the next show.
        LanguageTable table = BuiltinLanguageTable();
        TForm3 d(table, main_.get());
        TrackInfoValues v;
        v.path = QStringLiteral("/disc/Sounds/A/B/song.mp3");
        v.artist = QStringLiteral("Кино");
        // A two-line misc value checks that the plain-text field keeps the line break.
        v.misc = QStringLiteral("line 1\nline 2");
        v.length = QStringLiteral("04:54");
        v.channels = QStringLiteral("2");
        v.bits = QStringLiteral("-");
        v.frequency = QStringLiteral("44100 Hz");
        v.bitrate = QStringLiteral("128 Kbps");
        v.sizeMegabytes = QStringLiteral("4.5");
        v.sizeBytes = QStringLiteral("4718592");
        v.type = QStringLiteral("Mp3");
        d.SetValues(v);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QStringLiteral("Информация о трэке"));
        QCOMPARE(d.MetaGroup->title(), QStringLiteral("Метаданные"));
        QCOMPARE(d.FormatGroup->title(), QStringLiteral("Сведения о формате"));
        QCOMPARE(d.ArtistLabel->text(), QStringLiteral("Артист"));
        QCOMPARE(d.MiscLabel->text(), QStringLiteral("Разное"));
        QCOMPARE(d.CloseButton->text(), QStringLiteral("Закрыть"));
        QCOMPARE(d.PathEdit->text(), v.path);
        QCOMPARE(d.ArtistEdit->text(), QStringLiteral("Кино"));
        QVERIFY(d.ArtistEdit->isReadOnly());
        QCOMPARE(d.MiscEdit->toPlainText(), v.misc);
        QCOMPARE(d.LengthLine->text(), QStringLiteral("Длина: 04:54"));
        QCOMPARE(d.ChannelsLine->text(), QStringLiteral("Каналов: 2"));
        QCOMPARE(d.BitsLine->text(), QStringLiteral("Бит: -"));
        QCOMPARE(d.FrequencyLine->text(), QStringLiteral("Частота дискретизации: 44100 Hz"));
        QCOMPARE(d.BitrateLine->text(), QStringLiteral("Средняя скорость потока: 128 Kbps"));
        QCOMPARE(d.TypeLine->text(), QStringLiteral("Формат файла: Mp3"));
        // The size line joins the caption, the megabytes with their unit, and the bytes with
        // theirs.
        QCOMPARE(d.SizeLine->text(), QStringLiteral("Размер файла: 4.5 Мб (4718592 байт)"));
        QTest::mouseClick(d.CloseButton, Qt::LeftButton);
        QVERIFY(!d.isVisible());

        // Another language: the next showing reads it; a missing key is empty.
        table.SetLines({QStringLiteral("TagsDlg=Track information"), QStringLiteral("TagsDlgSize=File size"),
                        QStringLiteral("TagsDlgMegaByte=MB"), QStringLiteral("TagsDlgByte=bytes")});
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Track information"));
        QCOMPARE(d.SizeLine->text(), QStringLiteral("File size: 4.5 MB (4718592 bytes)"));
        // The length caption's key is absent, so only the separator and the value remain.
        QCOMPARE(d.LengthLine->text(), QStringLiteral(": 04:54"));
        // Clear empties the fields while the dialog is still open.
        d.Clear();
        QCOMPARE(d.PathEdit->text(), QString());
        QCOMPARE(d.ArtistEdit->text(), QString());
        d.accept();
    }

private:
    // Owns the folder holding settings.json for the current test.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<SettingsStore> store_;
    // One equaliser shared by every dialog made in a test, so each assertion reads what the
    // dialogs left in it.
    std::unique_ptr<Equaliser> eq_;
    std::unique_ptr<QWidget> main_;
};

QTEST_MAIN(EqDialogsTest)
#include "eqdialogs_qtest.moc"
