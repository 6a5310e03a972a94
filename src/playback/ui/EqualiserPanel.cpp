// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/ui/EqualiserPanel.h"

#include "app/ui/Pictures.h"
#include "i18n/LanguageTable.h"
#include "playback/Equaliser.h"
#include "playback/ui/DeleteEqPreset.h"
#include "playback/ui/SaveEqPreset.h"
#include "playback/ui/SelectEqPreset.h"
#include "playback/ui/StandartEqPreset.h"
#include "i18n/TextRole.h"

#include <QEvent>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

namespace tb {

namespace {

// Slider i stands at x = 12 + 24 * i and is 20 wide, so the tenth (i = 9) spans 228 to 248, inside
// the 260-wide panel; the button row starts 22 px below the sliders' bottom at 128.
constexpr int kSliderLeft = 12;
constexpr int kSliderPitch = 24;
constexpr int kSliderTop = 24;
constexpr int kSliderHeight = 104;
constexpr int kButtonTop = 154;
constexpr int kButtonHeight = 24;

const QColor kBack(0x17, 0x18, 0x1b);
const QColor kText(0xC8, 0xC8, 0xC8);
const QColor kLabel(0x00, 0xFF, 0x80);

QPushButton* MakeButton(QWidget* parent, const QRect& r) {
    auto* b = new QPushButton(parent);
    b->setGeometry(r);
    // No button takes keyboard focus, so clicks on the panel leave focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

EqualiserPanel::EqualiserPanel(Equaliser& eq, SettingsStore& store, const LanguageTable& table,
                               TConfirmForm* confirm, QWidget* parent, QWidget* dialogParent)
    : QWidget(parent), eq_(eq), table_(table) {
    setObjectName(QStringLiteral("EqualiserPanel"));
    resize(kSize);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBack);
    pal.setColor(QPalette::WindowText, kText);
    setPalette(pal);

    PresetLabel = new QLabel(this);
    PresetLabel->setObjectName(QStringLiteral("EqPresetLabel"));
    PresetLabel->setGeometry(6, 3, kSize.width() - 12, 17);
    PresetLabel->setAlignment(Qt::AlignCenter);
    MarkAsData(PresetLabel);
    QPalette lp = PresetLabel->palette();
    lp.setColor(QPalette::WindowText, kLabel);
    PresetLabel->setPalette(lp);

    // Band numbers given to the equaliser are 1-based (1 to 10), while the arrays are indexed 0 to
    // 9.
    for (int i = 0; i < 10; ++i) {
        const int band = i + 1;
        auto* s = new QSlider(Qt::Vertical, this);
        s->setObjectName(QStringLiteral("spSkinTrackBar%1").arg(band));
        s->setRange(kEqMin, kEqMax);
        s->setPageStep(3);
        s->setTickPosition(QSlider::NoTicks);
        s->setGeometry(kSliderLeft + i * kSliderPitch, kSliderTop, 20, kSliderHeight);
        // The starting value is set before valueChanged is connected, so building the panel sends
        // nothing back to the equaliser.
        s->setValue(eq_.Value(band));
        s->setFocusPolicy(Qt::NoFocus);
        // The panel watches each slider's mouse presses to start and stop the drag read-out; see
        // eventFilter.
        s->installEventFilter(this);
        connect(s, &QSlider::valueChanged, this, [this, band](int v) { eq_.SetSliderValue(band, v); });
        Bands[size_t(i)] = s;

        // Labels are 28 wide and start 4 px left of their 20-wide slider, so (28 - 20) / 2 = 4
        // centres them under it.
        auto* l = new QLabel(QString::fromLatin1(kEqBands[size_t(i)].label), this);
        l->setGeometry(kSliderLeft + i * kSliderPitch - 4, kSliderTop + kSliderHeight + 2, 28, 14);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QFont f = l->font();
        f.setPixelSize(10);
        l->setFont(f);
        MarkAsData(l);
        BandLabels[size_t(i)] = l;
    }

    OnOffButton = MakeButton(this, QRect(6, kButtonTop, 58, kButtonHeight));
    OnOffButton->setObjectName(QStringLiteral("EqOnOff"));
    OnOffButton->setIconSize(QSize(8, 8));
    // Pressed while the equaliser is on, as the player's mode buttons are;
    // its caption offers the other state.
    OnOffButton->setCheckable(true);
    ResetButton = MakeButton(this, QRect(68, kButtonTop, 56, kButtonHeight));
    PresetsButton = MakeButton(this, QRect(128, kButtonTop, 64, kButtonHeight));
    CloseButton = MakeButton(this, QRect(196, kButtonTop, 58, kButtonHeight));
    buttonFont_ = OnOffButton->font();
    // The point size is fixed from the resolved font, so LayOutButtons can step down in half
    // points even when the font was given in pixels and pointSizeF would not give a usable size.
    buttonFont_.setPointSizeF(QFontInfo(buttonFont_).pointSizeF());

    PresetsMenu = new QMenu(this);
    LoadMenu = PresetsMenu->addMenu(QString());
    StandardAction = LoadMenu->addAction(QString(), this, &EqualiserPanel::ShowStandardPresets);
    UserAction = LoadMenu->addAction(QString(), this, &EqualiserPanel::ShowUserPresets);
    SaveAction = PresetsMenu->addAction(QString(), this, &EqualiserPanel::ShowSavePreset);
    DeleteAction = PresetsMenu->addAction(QString(), this, &EqualiserPanel::ShowDeletePreset);

    DragTimer = new QTimer(this);
    DragTimer->setInterval(50);
    connect(DragTimer, &QTimer::timeout, this, [this] { eq_.DragTick(); });

    // The dialogs are created once here and reused by every menu entry; they live as long as their
    // owner.
    QWidget* owner = dialogParent ? dialogParent : this;
    StandardDialog = new TForm7(eq_, table_, owner);
    UserDialog = new TForm5(eq_, store, table_, owner);
    SaveDialog = new TForm6(eq_, store, table_, confirm, owner);
    DeleteDialog = new TForm10(eq_, store, table_, owner);

    // The click has already flipped the button's checked state; ShowSwitchState sets it back from
    // what the equaliser now reports.
    connect(OnOffButton, &QPushButton::clicked, this, [this] {
        eq_.ToggleEqualiser();
        ShowSwitchState(eq_.IsOn());
    });
    connect(ResetButton, &QPushButton::clicked, this, [this] { eq_.ResetEqualiser(); });
    connect(PresetsButton, &QPushButton::clicked, this, &EqualiserPanel::ShowPresetsMenu);
    connect(CloseButton, &QPushButton::clicked, this, [this] {
        hide();
        emit VisibilityChanged(false);
    });

    // The blocker keeps setValue from emitting valueChanged, which would send the same value
    // straight back through SetSliderValue.
    connect(&eq_, &Equaliser::ValueChanged, this, [this](int band, int value) {
        QSlider* s = Bands[size_t(band - 1)];
        const QSignalBlocker block(s);
        s->setValue(value);
    });
    connect(&eq_, &Equaliser::PresetLabelChanged, PresetLabel, &QLabel::setText);
    connect(&eq_, &Equaliser::Switched, this, &EqualiserPanel::ShowSwitchState);

    // The label and switch are set once from the current state, since the signals above report
    // only later changes.
    PresetLabel->setText(eq_.PresetLabel());
    ShowSwitchState(eq_.IsOn());
}

void EqualiserPanel::ShowSwitchState(bool on) {
    // The button stays pressed while the equaliser is on and offers the
    // opposite state in its caption and hint.
    {
        // Blocked so that setting the checked state from code emits no toggled signal.
        const QSignalBlocker block(OnOffButton);
        OnOffButton->setChecked(on);
    }
    OnOffButton->setText(QLatin1Char(' ') + table_.LookUpText(on ? QStringLiteral("EqOff") : QStringLiteral("EqOn")));
    OnOffButton->setToolTip(table_.LookUpText(on ? QStringLiteral("EqOffHint") : QStringLiteral("EqOnHint")));
    OnOffButton->setIcon(QIcon(LoadPicture(on ? QStringLiteral("on") : QStringLiteral("off"))));
    OnOffButton->update();
    // The caption's length changes with the state, so the row is laid out again.
    LayOutButtons();
}

void EqualiserPanel::LayOutButtons() {
    // The four buttons share the row: each as wide as its caption needs, the
    // room left over shared out. Captions too wide together are set in a
    // smaller font, down to the smallest that still reads well.
    const std::array<QPushButton*, 4> buttons{OnOffButton, ResetButton, PresetsButton, CloseButton};
    constexpr int kLeft = 6;
    constexpr int kGap = 4;
    constexpr qreal kSmallestPoints = 7.0;
    // With four buttons: 260 - 2 * 6 - 3 * 4 = 236 px to share.
    const int room = kSize.width() - 2 * kLeft - int(buttons.size() - 1) * kGap;
    QFont font = buttonFont_;
    std::array<int, 4> widths{};
    for (;;) {
        int total = 0;
        for (size_t i = 0; i < buttons.size(); ++i) {
            buttons[i]->setFont(font);
            widths[i] = buttons[i]->sizeHint().width();
            total += widths[i];
        }
        // The loop stops once the captions fit, or when another half-point step would go below 7
        // points; from 7.5 it may still try 7.0, but from 7.0 it stops.
        if (total <= room || font.pointSizeF() - 0.5 < kSmallestPoints) {
            const int spare = room - total;
            int x = kLeft;
            for (size_t i = 0; i < buttons.size(); ++i) {
                // Spare room (or, at the last resort, the shortfall) in equal parts.
                const int share = spare / int(buttons.size()) + (i + 1 == buttons.size() ? spare % int(buttons.size()) : 0);
                buttons[i]->setGeometry(x, kButtonTop, widths[i] + share, kButtonHeight);
                x += widths[i] + share + kGap;
            }
            return;
        }
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
}

void EqualiserPanel::ApplyLanguage() {
    auto t = [this](const char* key) { return table_.LookUpText(QString::fromLatin1(key)); };
    // ShowSwitchState lays out with the old captions of the other three buttons, so the final
    // LayOutButtons below is needed once all captions are new.
    ShowSwitchState(eq_.IsOn());
    ResetButton->setText(t("EqReset"));
    ResetButton->setToolTip(t("EqResetHint"));
    PresetsButton->setText(t("EqPreset"));
    PresetsButton->setToolTip(t("EqPresetHint"));
    CloseButton->setText(t("EqClose"));
    CloseButton->setToolTip(t("EqCloseHint"));
    LoadMenu->setTitle(t("EqPum1"));
    StandardAction->setText(t("EqSubPum1"));
    UserAction->setText(t("EqSubPum2"));
    SaveAction->setText(t("EqPum2"));
    DeleteAction->setText(t("EqPum3"));
    LayOutButtons();
}

void EqualiserPanel::ToggleVisible() {
    setVisible(!isVisible());
    // Raised only when shown, so the panel comes up above the song list it folds out over.
    if (isVisible()) raise();
    emit VisibilityChanged(isVisible());
}

void EqualiserPanel::ShowPresetsMenu() {
    // The menu opens at the button's lower left corner, in global coordinates.
    PresetsMenu->popup(PresetsButton->mapToGlobal(QPoint(0, PresetsButton->height())));
}

// Each dialog is run modally; exec returns only once it has closed.
void EqualiserPanel::ShowStandardPresets() { StandardDialog->exec(); }
void EqualiserPanel::ShowUserPresets() { UserDialog->exec(); }
void EqualiserPanel::ShowSavePreset() { SaveDialog->exec(); }
void EqualiserPanel::ShowDeletePreset() { DeleteDialog->exec(); }

bool EqualiserPanel::eventFilter(QObject* watched, QEvent* event) {
    // Presses start the 50 ms DragTimer that calls DragTick, and releases stop it before EndDrag;
    // the event is passed on in every case, so the slider still handles it.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            for (int i = 0; i < 10; ++i) {
                if (watched != Bands[size_t(i)]) continue;
                if (event->type() == QEvent::MouseButtonPress) {
                    eq_.BeginDrag(i + 1);
                    DragTimer->start();
                } else {
                    DragTimer->stop();
                    eq_.EndDrag();
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EqualiserPanel::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(0x3a, 0x3c, 0x42));
    // Shrunk by one pixel because a one-pixel pen draws the rectangle's right and bottom edges
    // just outside the given width and height.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The 0 dB line across the sliders.
    const int y = kSliderTop + kSliderHeight / 2;
    p.setPen(QColor(0x30, 0x32, 0x38));
    p.drawLine(kSliderLeft - 4, y, kSliderLeft + 10 * kSliderPitch - 4, y);
}

}  // namespace tb
