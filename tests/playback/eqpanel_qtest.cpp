// SPDX-License-Identifier: GPL-3.0-or-later
// The equaliser panel on the offscreen platform: texts, on/off with its lamp,
// sliders following the equaliser and driving it, the drag read-out, reset,
// close, and the presets menu leading to its dialogs.
#include "i18n/BuiltinLanguage.h"
#include "i18n/LanguageTable.h"
#include "playback/Equaliser.h"
#include "playback/ui/EqualiserPanel.h"
#include "playback/ui/StandartEqPreset.h"
#include "settings/SettingsStore.h"
#include "settings/UserSettings.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QtTest>

using namespace tb;

namespace {

// Fills the style option as the slider would for itself and asks the style where the handle is
// drawn, so the point follows the current value. Vertical sliders are drawn upside down unless
// inverted, which the upsideDown line mirrors.
QPoint HandleCentre(QSlider* s) {
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.orientation = s->orientation();
    opt.minimum = s->minimum();
    opt.maximum = s->maximum();
    opt.sliderPosition = s->sliderPosition();
    opt.sliderValue = s->value();
    opt.singleStep = s->singleStep();
    opt.pageStep = s->pageStep();
    opt.upsideDown = s->orientation() == Qt::Vertical ? !s->invertedAppearance() : s->invertedAppearance();
    opt.tickPosition = s->tickPosition();
    return s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s).center();
}

// Sends a mouse event straight to the widget. Press and release carry the left button as the
// changing button, a move carries none, and buttons gives the held state. A drag is therefore a
// press, moves with the left button held, then a release with nothing held.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

class EqPanelTest : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a fresh equaliser, store and window. The panel is placed where the main
    // window puts it and given the built-in language before the window shows.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        store_ = std::make_unique<SettingsStore>(dir_->filePath("settings.json"));
        eq_ = std::make_unique<Equaliser>();
        window_ = std::make_unique<QWidget>();
        window_->resize(820, 570);
        // The panel is a child of window_, which owns and deletes it.
        panel_ = new EqualiserPanel(*eq_, *store_, BuiltinLanguageTable(), nullptr, window_.get(), window_.get());
        panel_->move(1, 217);
        panel_->ApplyLanguage();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    // window_ goes first, so the panel, which refers to the equaliser and the store, is deleted
    // before them.
    void cleanup() {
        window_.reset();
        eq_.reset();
        store_.reset();
    }

    void TextsAndTheSwitch() {
        QCOMPARE(panel_->size(), QSize(260, 185));
        QCOMPARE(panel_->OnOffButton->text(), QStringLiteral(" Вкл"));
        QCOMPARE(panel_->OnOffButton->toolTip(), QStringLiteral("Включить эквалайзер"));
        QCOMPARE(panel_->ResetButton->text(), QStringLiteral("Сброс"));
        QCOMPARE(panel_->ResetButton->toolTip(), QStringLiteral("Сброс значений эквалайзера на 0"));
        QCOMPARE(panel_->PresetsButton->text(), QStringLiteral("Пресеты"));
        QCOMPARE(panel_->PresetsButton->toolTip(), QStringLiteral("Пресеты эквалайзера"));
        QCOMPARE(panel_->CloseButton->text(), QStringLiteral("Закрыть"));
        QCOMPARE(panel_->CloseButton->toolTip(), QStringLiteral("Закрыть эквалайзер"));
        QCOMPARE(panel_->LoadMenu->title(), QStringLiteral("Загрузить"));
        QCOMPARE(panel_->StandardAction->text(), QStringLiteral("Стандартные"));
        QCOMPARE(panel_->UserAction->text(), QStringLiteral("Пользовательские"));
        QCOMPARE(panel_->SaveAction->text(), QStringLiteral("Сохранить"));
        QCOMPARE(panel_->DeleteAction->text(), QStringLiteral("Удалить"));
        QCOMPARE(panel_->BandLabels[4]->text(), QStringLiteral("1k"));
        // The off lamp's pixels are kept to tell whether the icon changes with the state.
        const QImage offLamp = panel_->OnOffButton->icon().pixmap(8, 8).toImage();

        // Switched must fire once per click.
        QSignalSpy switched(eq_.get(), &Equaliser::Switched);
        QTest::mouseClick(panel_->OnOffButton, Qt::LeftButton);
        QVERIFY(eq_->IsOn());
        QCOMPARE(switched.count(), 1);
        QCOMPARE(panel_->OnOffButton->text(), QStringLiteral(" Выкл"));
        QCOMPARE(panel_->OnOffButton->toolTip(), QStringLiteral("Выключить эквалайзер"));
        // While on, the lamp differs from the off lamp; off again, it is pixel for pixel the same.
        QVERIFY(panel_->OnOffButton->icon().pixmap(8, 8).toImage() != offLamp);
        QTest::mouseClick(panel_->OnOffButton, Qt::LeftButton);
        QVERIFY(!eq_->IsOn());
        QCOMPARE(panel_->OnOffButton->icon().pixmap(8, 8).toImage(), offLamp);
    }

    // The switch stays pressed while the equaliser is on, as the player's mode
    // buttons do, and its caption and hint offer the other state: in the
    // built-in language and in the demo disc's files.
    void SwitchShowsTheStateAndOffersTheOther_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::newRow("built-in, off") << QString() << false << " Вкл" << "Включить эквалайзер";
        QTest::newRow("built-in, on") << QString() << true << " Выкл" << "Выключить эквалайзер";
        QTest::newRow("English, off") << "English.lng" << false << " Turn on" << "Switch the equalizer on";
        QTest::newRow("English, on") << "English.lng" << true << " Turn off" << "Switch the equalizer off";
        QTest::newRow("German, off") << "German.lng" << false << " Ein" << "Equalizer einschalten";
        QTest::newRow("German, on") << "German.lng" << true << " Aus" << "Equalizer ausschalten";
    }
    void SwitchShowsTheStateAndOffersTheOther() {
        QFETCH(QString, file);
        QFETCH(bool, on);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        LanguageTable table;
        if (!file.isEmpty()) {
            // Language files of the demo disc are read from the source tree named by
            // TB_SOURCE_DIR.
            QFile f(QStringLiteral(TB_SOURCE_DIR "/scripts/demo-disc/") + file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            table.LoadFromBytes(f.readAll());
        }
        const LanguageTable& t = file.isEmpty() ? BuiltinLanguageTable() : table;
        // Each row builds a panel of its own with the row's table; the one from init stays
        // underneath.
        auto* panel = new EqualiserPanel(*eq_, *store_, t, nullptr, window_.get(), window_.get());
        panel->move(1, 217);
        panel->ApplyLanguage();
        panel->show();
        // Reached by clicks, so the pressed look follows the clicks too.
        QTest::mouseClick(panel->OnOffButton, Qt::LeftButton);
        // The fresh equaliser starts off, so the first click turns it on and a second click is
        // needed for the off rows.
        if (!on) QTest::mouseClick(panel->OnOffButton, Qt::LeftButton);
        QCOMPARE(eq_->IsOn(), on);
        QCOMPARE(panel->OnOffButton->isChecked(), on);
        QCOMPARE(panel->OnOffButton->text(), caption);
        QCOMPARE(panel->OnOffButton->toolTip(), hint);
        // Set from outside (the settings at start), the same.
        eq_->SetOn(!on);
        QCOMPARE(panel->OnOffButton->isChecked(), !on);
        eq_->SetOn(on);
        QCOMPARE(panel->OnOffButton->isChecked(), on);
        QCOMPARE(panel->OnOffButton->text(), caption);
        // The row's four buttons within the panel, the switch showing its whole caption.
        for (QPushButton* b : {panel->OnOffButton, panel->ResetButton, panel->PresetsButton, panel->CloseButton})
            QVERIFY2(b->geometry().right() < panel->width() - 4, qPrintable(b->text()));
        // Wide enough for the caption text itself, so the caption is not cut.
        QVERIFY(panel->OnOffButton->width() >= panel->OnOffButton->fontMetrics().horizontalAdvance(caption));
        delete panel;
    }

    void SlidersFollowAndDrive() {
        UserSettings s;
        // The tenth value, 99, is above the range and is expected to show as 30 on its slider.
        s.EqVal = QStringLiteral("1|2|3|4|5|6|7|8|9|99|");
        eq_->LoadSettings(s);
        // Bands index from 0, while Value counts bands from 1.
        for (int i = 0; i < 9; ++i) QCOMPARE(panel_->Bands[size_t(i)]->value(), i + 1);
        QCOMPARE(panel_->Bands[9]->value(), 30);
        panel_->Bands[2]->setValue(25);
        // Bands[2] drives band 3 of the equaliser.
        QCOMPARE(eq_->Value(3), 25);
        // The read-out gives the offset from the flat 15: 25 - 15 = 10.
        QCOMPARE(eq_->DragText(), QStringLiteral("310hz - 10"));

        QTest::mouseClick(panel_->ResetButton, Qt::LeftButton);
        // Reset sets every slider to 15, the flat value.
        for (QSlider* b : panel_->Bands) QCOMPARE(b->value(), 15);
        QCOMPARE(eq_->FormatEqValues(), kFlatEqVal);
    }

    void DragShowsTheBandThenTheName() {
        eq_->ApplyValueList(QStringLiteral("14|18|19|20|18|15|13|13|14|14|"), QStringLiteral("Pop"));
        QCOMPARE(panel_->PresetLabel->text(), QStringLiteral("Pop"));
        QSlider* band = panel_->Bands[4];
        QCOMPARE(band->value(), 18);
        // Pressing on the handle itself starts a drag rather than a page step.
        const QPoint from = HandleCentre(band);
        Mouse(band, QEvent::MouseButtonPress, from, Qt::LeftButton);
        // The timer that updates the read-out runs only while the button is down.
        QVERIFY(panel_->DragTimer->isActive());
        // Fifteen moves of 2 pixels upward; on this vertical slider, up raises the value.
        for (int dy = 2; dy <= 30; dy += 2) Mouse(band, QEvent::MouseMove, from - QPoint(0, dy), Qt::LeftButton);
        QVERIFY(band->value() > 18);
        QCOMPARE(eq_->Value(5), band->value());
        // The label is updated by the timer, so QTRY waits for it; the number is the offset from
        // 15.
        QTRY_COMPARE(panel_->PresetLabel->text(), QStringLiteral("1Khz - %1").arg(band->value() - 15));
        Mouse(band, QEvent::MouseButtonRelease, from - QPoint(0, 30), Qt::NoButton);
        QVERIFY(!panel_->DragTimer->isActive());
        // On release the preset name comes back.
        QCOMPARE(panel_->PresetLabel->text(), QStringLiteral("Pop"));
    }

    void CloseAndToggleVisibility() {
        panel_->hide();   // as the window starts it when EqVisible is off
        QSignalSpy visible(panel_, &EqualiserPanel::VisibilityChanged);
        panel_->ToggleVisible();
        QVERIFY(panel_->isVisible());
        QTest::mouseClick(panel_->CloseButton, Qt::LeftButton);
        QVERIFY(!panel_->isVisible());
        // One signal for showing and one for closing, the second carrying false.
        QCOMPARE(visible.count(), 2);
        QCOMPARE(visible.at(1).at(0).toBool(), false);
    }

    void MenuOpensTheStandardChooser() {
        panel_->show();
        QTest::mouseClick(panel_->PresetsButton, Qt::LeftButton);
        // The menu pops up asynchronously, so the test waits for it and then hides it.
        QTRY_VERIFY(panel_->PresetsMenu->isVisible());
        panel_->PresetsMenu->hide();
        // The chooser opens modally; pick "Rock" and press OK from inside its loop.
        QTimer::singleShot(0, this, [this] {
            TForm7* d = panel_->StandardDialog;
            QVERIFY(d->isVisible());
            QCOMPARE(d->windowTitle(), QStringLiteral("Стандартные пресеты"));
            // Row 11 is Rock.
            d->List->setCurrentRow(11);
            QTest::mouseClick(d->OkButton, Qt::LeftButton);
        });
        // trigger returns only after the modal chooser closes, so the checks below see its result.
        panel_->StandardAction->trigger();
        QCOMPARE(panel_->PresetLabel->text(), QStringLiteral("Rock"));
        // Rock's first and last bands, read back from the sliders.
        QCOMPARE(panel_->Bands[0]->value(), 20);
        QCOMPARE(panel_->Bands[9]->value(), 22);
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<Equaliser> eq_;
    std::unique_ptr<QWidget> window_;
    // Owned by window_, not by the test.
    EqualiserPanel* panel_ = nullptr;
};

QTEST_MAIN(EqPanelTest)
#include "eqpanel_qtest.moc"
