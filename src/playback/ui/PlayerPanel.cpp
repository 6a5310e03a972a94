// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/ui/PlayerPanel.h"

#include "app/ui/Pictures.h"
#include "controls/kvButton.h"
#include "controls/kvColor.h"
#include "controls/kvLed.h"
#include "controls/kvLevel.h"
#include "controls/kvRunningString.h"
#include "controls/kvSpectrum.h"
#include "i18n/LanguageTable.h"
#include "settings/UserSettings.h"
#include "i18n/TextRole.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProxyStyle>

namespace tb {

namespace {

// The settings keep colours as signed 32-bit numbers; the cast keeps the same bits as unsigned
// before the conversion, so a negative stored value is passed on unchanged rather than clamped.
QColor Rgb(qint32 value) { return ColorFromRgbValue(static_cast<quint32>(value)); }

// The lamps' colours: lime behind Play, aqua behind Pause.
const QColor kPlayingLamp(0x00, 0xff, 0x00);
const QColor kPausedLamp(0x00, 0xff, 0xff);
// The format line's starting pixel size; ShowFormat shrinks it one pixel at a time and never goes
// below kFormatSmallest.
constexpr int kFormatPixelSize = 10;
constexpr int kFormatSmallest = 7;

// Only the place and the picture are set here; the button belongs to `parent` through Qt's parent
// ownership.
TkvButton* PictureButton(QWidget* parent, const QString& picture, const QPoint& at) {
    auto* b = new TkvButton(parent);
    b->move(at);
    b->SetImage(LoadPictureImage(picture));
    return b;
}

// The translucent background lets the display picture behind the label show through; labels are 11
// pixels unless told otherwise, and the format line asks for 10.
QLabel* TextLabel(QWidget* parent, const QPoint& at, bool bold, int pixelSize = 11) {
    auto* l = new QLabel(parent);
    l->move(at);
    QFont f = l->font();
    f.setBold(bold);
    f.setPixelSize(pixelSize);
    l->setFont(f);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

// Only WindowText changes, the role a QLabel draws its text with; the rest of the label's palette
// is kept.
void SetTextColor(QLabel* label, const QColor& c) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, c);
    label->setPalette(p);
}

// A piece of the display picture (the place of a control), scaled to the control.
// The display picture is decoded once: the pieces are cut as the window
// is first shown.
QImage CutDisplay(const QRect& piece, const QSize& size) {
    // A function-local static, so the picture is decoded on the first call and kept for the
    // program's life; each later call only copies and scales a piece.
    static const QImage display = LoadPictureImage(QStringLiteral("display"));
    return display.copy(piece)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Presses on the groove set the value where they land.
class AbsoluteSetStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Returning the left button for SH_Slider_AbsoluteSetButtons makes a left press jump the
    // handle to the press point. Returning no button for SH_Slider_PageSetButtons turns off page
    // stepping, so a press never moves the value by a page.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
        if (hint == SH_Slider_PageSetButtons) return Qt::NoButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

// The proxy wraps a new style made from the application style's name. setStyle does not take
// ownership, so the style is parented to the bar and is deleted with it. NoFocus keeps a click on
// the bar from taking keyboard focus.
PlayerBar::PlayerBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    auto* style = new AbsoluteSetStyle(QApplication::style()->name());
    style->setParent(this);
    setStyle(style);
    setFocusPolicy(Qt::NoFocus);
}

// Mouse events pass through to the button above it. The lamp starts hidden and shows only once
// something calls show on it.
PlayerLamp::PlayerLamp(const QColor& color, QWidget* parent) : QWidget(parent), color_(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void PlayerLamp::paintEvent(QPaintEvent*) {
    // A glow that grows towards the bottom, where the button's lamp window is.
    QPainter p(this);
    // A vertical gradient over the full height. The top 60% is the colour at alpha 60 of 255, it
    // rises to full strength by 75%, and it stays full to the bottom. On the 19-pixel Play lamp
    // that gives about 11 faint rows, a ramp over about 3 rows, then full colour.
    QLinearGradient g(0, 0, 0, height());
    QColor faint = color_;
    faint.setAlpha(60);
    g.setColorAt(0.0, faint);
    g.setColorAt(0.6, faint);
    g.setColorAt(0.75, color_);
    g.setColorAt(1.0, color_);
    p.fillRect(rect(), g);
}

// Every control sits at fixed coordinates on the 259 x 139 display picture. Siblings stack in the
// order they are created, so widgets made later lie above earlier ones, and the background label,
// made first, lies under all of them.
PlayerPanel::PlayerPanel(QWidget* parent) : QWidget(parent) {
    setFixedSize(259, 139);
    background_ = new QLabel(this);
    background_->setGeometry(0, 0, 259, 139);
    background_->setPixmap(LoadPicture(QStringLiteral("display")));

    kvLed1 = new TkvLed(this);
    kvLed1->setGeometry(15, 28, 59, 15);
    kvLed1->SetPicture(LoadPictureImage(QStringLiteral("digit")));
    kvLed1->SetTransparent(true);
    kvLed1->SetText(QStringLiteral("00:00"));
    MarkAsData(kvLed1);

    ArtistLabel = TextLabel(this, QPoint(88, 23), true);
    ArtistLabel->resize(155, 13);
    MarkAsData(ArtistLabel);
    // The volume label sits over the performer line's place (y 28 against 23) and starts hidden,
    // so by default only the performer is seen there.
    VolumeLabel = TextLabel(this, QPoint(88, 28), true);
    VolumeLabel->resize(155, 14);
    VolumeLabel->hide();

    kvRunningString1 = new TkvRunningString(this);
    kvRunningString1->setGeometry(88, 36, 155, 15);

    // The spectrum: 26 columns 4 wide with 2 between, bars falling 3 pixels
    // and peaks 1 pixel per frame, segments of 1 pixel with 1 between.
    kvSpectrum1 = new TkvSpectrum(this);
    // 26 columns of 4 pixels plus 25 gaps of 2 make 104 + 50 = 154 pixels, which fills the
    // 155-pixel width with one pixel to spare.
    kvSpectrum1->setGeometry(88, 53, 155, 21);
    kvSpectrum1->SetColumnCount(26);
    kvSpectrum1->SetColumnWidth(4);
    kvSpectrum1->SetSpace(2);
    kvSpectrum1->SetSpeedPeakFall(1);
    kvSpectrum1->SetSpeedLineFall(3);
    kvSpectrum1->SetShowSegments(true);
    kvSpectrum1->SetHeightSegment(1);
    kvSpectrum1->SetSpaceSegment(1);
    // This is only the starting value; ApplyColours later sets it from the user's ShowInactive
    // option.
    kvSpectrum1->SetShowInactive(false);
    kvSpectrum1->hide();

    // The level meters: segments 2 pixels wide, bars falling 8 pixels a frame.
    kvLevel1 = new TkvLevel(this);
    // Two 7-pixel bars at y 55 and 66 lie inside the spectrum's band (y 53 to 74). All three
    // meters start hidden, and ShowMeterMode picks which ones appear.
    kvLevel1->setGeometry(88, 55, 155, 7);
    kvLevel2 = new TkvLevel(this);
    kvLevel2->setGeometry(88, 66, 155, 7);
    for (TkvLevel* level : {kvLevel1, kvLevel2}) {
        level->SetSpeedLineFall(8);
        level->SetShowSegments(true);
        level->SetHeightSegment(2);
        level->hide();
    }

    // The label starts kFormatWidth wide. ShowFormat may make it wider but never narrower than
    // that.
    FormatLabel = TextLabel(this, QPoint(13, 56), false, kFormatPixelSize);
    FormatLabel->resize(kFormatWidth, 14);
    MarkAsData(FormatLabel);

    PositionBar = new PlayerBar(this);
    PositionBar->setGeometry(10, 77, 172, 15);

    EqButton = PictureButton(this, QStringLiteral("Eq"), QPoint(191, 81));
    LoopButton = PictureButton(this, QStringLiteral("loop"), QPoint(210, 81));
    RandomButton = PictureButton(this, QStringLiteral("random"), QPoint(229, 81));

    // The lamps lie behind their buttons.
    PlayLamp = new PlayerLamp(kPlayingLamp, this);
    PlayLamp->setGeometry(43, 103, 26, 19);
    PauseLamp = new PlayerLamp(kPausedLamp, this);
    PauseLamp->setGeometry(96, 103, 24, 19);
    // The Play and Pause buttons share their lamps' top-left corners (43,103 and 96,103), so each
    // lamp lies exactly under its button.
    PrevButton = PictureButton(this, QStringLiteral("prev"), QPoint(18, 103));
    PlayButton = PictureButton(this, QStringLiteral("play"), QPoint(43, 103));
    StopButton = PictureButton(this, QStringLiteral("stop"), QPoint(70, 103));
    PauseButton = PictureButton(this, QStringLiteral("pause"), QPoint(96, 103));
    NextButton = PictureButton(this, QStringLiteral("next"), QPoint(121, 103));

    MuteImage = new QLabel(this);
    MuteImage->setGeometry(170, 106, 16, 16);
    MuteImage->setPixmap(LoadPicture(QStringLiteral("sound_on")));

    // The range 0..100 matches the clamp ApplySettings puts on the stored volume.
    VolumeBar = new PlayerBar(this);
    VolumeBar->setGeometry(189, 107, 60, 15);
    VolumeBar->setRange(0, 100);
}

// ShowMeterMode is called with shown false here, so every meter stays hidden until it is called
// again with shown true. The stored volume is clamped to 0..100 before it reaches the bar. Random
// play counts as on only when it is stored as exactly 1, so for example 2 shows it off.
void PlayerPanel::ApplySettings(const UserSettings& s) {
    ApplyColours(s);
    ShowMeterMode(s.SpectrumRect, false);
    kvRunningString1->SetSpeedScroll(s.ScrollSpeed);
    kvRunningString1->SetScrollDirection(StoredScrollDirection(s.ScrollDirect));
    VolumeBar->setValue(qBound(0, s.VolumeLevel, 100));
    ShowModes(s.EqOn, s.PlayLoopOn, s.RndPlayOn == 1);
}

void PlayerPanel::ApplyColours(const UserSettings& s) {
    // The level meters share the spectrum's colours.
    for (TkvMeter* meter : std::initializer_list<TkvMeter*>{kvSpectrum1, kvLevel1, kvLevel2}) {
        meter->SetActiveMinColor(Rgb(s.spectrumColorLow1));
        meter->SetInactiveMinColor(Rgb(s.spectrumColorLow2));
        meter->SetActiveMidColor(Rgb(s.spectrumColorMid1));
        meter->SetInactiveMidColor(Rgb(s.spectrumColorMid2));
        meter->SetActiveMaxColor(Rgb(s.spectrumColorHigh1));
        meter->SetInactiveMaxColor(Rgb(s.spectrumColorHigh2));
        meter->SetPeakColor(Rgb(s.spectrumPeakColor));
        // Peaks and ShowInactive are set here as well, so calling ApplyColours alone brings them
        // up to date. This ShowInactive replaces the false the constructor gave the spectrum.
        meter->SetShowPeaks(s.Peaks);
        meter->SetShowInactive(s.ShowInactive);
    }

    SetTextColor(ArtistLabel, Rgb(s.ArtistColor));
    SetTextColor(VolumeLabel, Rgb(s.VolumeColor));
    SetTextColor(FormatLabel, Rgb(s.BitColor));
    kvLed1->SetColor(Rgb(s.TimeColor));
    // Slots 1 and 4 both take KovColor, and slot 2 takes ArtistColor, the same colour as the
    // performer label.
    kvRunningString1->SetFontColor1(Rgb(s.KovColor));
    kvRunningString1->SetFontColor2(Rgb(s.ArtistColor));
    kvRunningString1->SetFontColor3(Rgb(s.TittleColor));
    kvRunningString1->SetFontColor4(Rgb(s.KovColor));
}

void PlayerPanel::ShowModes(bool eqOn, bool loopOn, bool randomOn) {
    // The buttons take another strip only when their mode changed (a new
    // strip rebuilds the looks and would cut a fade short).
    auto show = [](TkvButton* button, bool& shown, bool on, const char* pressed, const char* plain, bool force) {
        // `shown` is the member cache, passed by reference. On the first call `force` reloads
        // every button whatever its cache says; after that a button reloads only when its mode
        // changed. Example: eqOn true with the cache false loads EqPress and sets the cache, and a
        // second call with true returns here.
        if (!force && shown == on) return;
        shown = on;
        button->SetImage(LoadPictureImage(QLatin1String(on ? pressed : plain)));
        button->UpdateImages();
    };
    // modesShown_ is read before it is set, so only the very first call gets force true.
    const bool force = !modesShown_;
    modesShown_ = true;
    show(EqButton, eqOn_, eqOn, "EqPress", "Eq", force);
    show(LoopButton, loopOn_, loopOn, "loopPress", "loop", force);
    show(RandomButton, randomOn_, randomOn, "randomPress", "random", force);
}

// Modes 0 and 1 differ only in segments: 0 is solid and 1 is segmented. Any other mode leaves the
// spectrum's segment setting as it was. Example: mode 2 with shown true shows both level bars and
// hides the spectrum.
void PlayerPanel::ShowMeterMode(int mode, bool shown) {
    if (mode == 0) kvSpectrum1->SetShowSegments(false);
    if (mode == 1) kvSpectrum1->SetShowSegments(true);
    const bool spectrum = mode == 0 || mode == 1;
    kvSpectrum1->setVisible(shown && spectrum);
    kvLevel1->setVisible(shown && !spectrum);
    kvLevel2->setVisible(shown && !spectrum);
}

void PlayerPanel::ShowFormat(const QString& text) {
    QFont f = FormatLabel->font();
    int size = kFormatPixelSize;
    // The loop tries 10, 9 and 8 pixels and stops at the first size whose text fits in 67 pixels.
    // If none fits, it ends with size 7, which is used without being measured.
    for (; size > kFormatSmallest; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(text) <= kFormatWidth) break;
    }
    f.setPixelSize(size);
    FormatLabel->setFont(f);
    FormatLabel->setText(text);
    // The label takes the text's width plus 2, so text that still overflows at 7 pixels is shown
    // in full. Example: 80 pixels of text gives an 82-pixel label, and shorter text keeps the
    // 67-pixel width.
    const int width = QFontMetrics(f).horizontalAdvance(text) + 2;
    FormatLabel->resize(qMax(kFormatWidth, width), FormatLabel->height());
}

void PlayerPanel::PlaceTitleLine(bool wide) {
    const int top = wide ? 27 : 35;
    // The line's y follows the spectrum's y of 53: 28 when wide, 36 when narrow (the constructor's
    // place). Its x never changes.
    kvRunningString1->move(kvRunningString1->x(), kvSpectrum1->y() - (wide ? 25 : 17));
    // The piece spans x 87..246 and y top..top+15 of the display, 160 x 16 pixels, and is scaled
    // to the line's 155 x 15, so the line looks painted on the display wherever it sits.
    kvRunningString1->SetBackPicture(CutDisplay(QRect(QPoint(87, top), QPoint(246, top + 15)), kvRunningString1->size()));
}

void PlayerPanel::ApplyLanguage(const LanguageTable& t) {
    const std::pair<QWidget*, const char*> hints[] = {
        {PositionBar, "seeking"}, {EqButton, "eq"},        {LoopButton, "loopPlay"}, {RandomButton, "randomPlay"},
        {MuteImage, "SoundOff"},  {VolumeBar, "Vollevel"}, {PrevButton, "PrevHint"}, {PlayButton, "PlayHint"},
        {StopButton, "StopHint"}, {PauseButton, "PauseHint"}, {NextButton, "NextHint"}, {kvLed1, "TimeHint"},
    };
    // Only tooltips change here: each widget gets the text the table gives for its key, and no
    // visible widget text is touched.
    for (const auto& [widget, key] : hints) widget->setToolTip(t.LookUpText(QLatin1String(key)));
}

void PlayerPanel::GiveBackgrounds() {
    // The title line goes back to its narrow place before the meters get their pieces.
    PlaceTitleLine(false);
    kvRunningString1->SetBackPicOverAlpha(LoadPictureImage(QStringLiteral("audiofon")));
    // Each meter's piece is cut from its own rows of the one decoded display picture. Example: the
    // spectrum's rows 53..74 (22 rows) are scaled to its 155 x 21 widget.
    kvSpectrum1->SetBackPicture(CutDisplay(QRect(QPoint(87, 53), QPoint(246, 74)), kvSpectrum1->size()));
    kvLevel1->SetBackPicture(CutDisplay(QRect(QPoint(87, 54), QPoint(246, 61)), kvLevel1->size()));
    kvLevel2->SetBackPicture(CutDisplay(QRect(QPoint(87, 65), QPoint(246, 72)), kvLevel2->size()));
}

}  // namespace tb
