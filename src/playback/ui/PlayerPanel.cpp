#include "playback/ui/PlayerPanel.h"

#include "app/ui/Pictures.h"
#include "controls/kvColor.h"
#include "controls/kvLed.h"
#include "controls/kvLevel.h"
#include "controls/kvRunningString.h"
#include "controls/kvSpectrum.h"
#include "i18n/LanguageTable.h"
#include "settings/UserSettings.h"

#include <QLabel>
#include <QSlider>
#include <QPainter>
#include <QToolButton>

namespace tb {

namespace {

QColor Rgb(qint32 value) { return ColorFromRgbValue(static_cast<quint32>(value)); }

QToolButton* PictureButton(QWidget* parent, const QString& picture, const QRect& geometry) {
    auto* b = new QToolButton(parent);
    b->setGeometry(geometry);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    // The mode pictures are strips of four 17 x 17 looks; the first is the plain one.
    const QPixmap strip = LoadPicture(picture);
    b->setIcon(QIcon(strip.copy(0, 0, strip.height(), strip.height())));
    b->setIconSize(QSize(geometry.width(), geometry.height()));
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    return b;
}

enum class Transport { Previous, Play, Stop, Pause, Next };

// The transport glyphs, drawn light on the dark display.
QIcon TransportIcon(Transport kind) {
    QPixmap pm(28, 28);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc8, 0xd2, 0xdc));
    auto triangle = [&](qreal x0, qreal x1, qreal top, qreal bottom) {
        const QPointF pts[3] = {{x0, top}, {x1, (top + bottom) / 2}, {x0, bottom}};
        p.drawPolygon(pts, 3);
    };
    switch (kind) {
    case Transport::Play: triangle(9, 21, 6, 22); break;
    case Transport::Stop: p.drawRoundedRect(QRectF(8, 8, 12, 12), 1.5, 1.5); break;
    case Transport::Pause:
        p.drawRoundedRect(QRectF(8, 7, 4.5, 14), 1, 1);
        p.drawRoundedRect(QRectF(15.5, 7, 4.5, 14), 1, 1);
        break;
    case Transport::Next:
        triangle(6, 14, 8, 20);
        triangle(14, 22, 8, 20);
        p.drawRect(QRectF(22, 8, 2, 12));
        break;
    case Transport::Previous: {
        p.drawRect(QRectF(4, 8, 2, 12));
        const QPointF a[3] = {{14, 8}, {6, 14}, {14, 20}};
        const QPointF b[3] = {{22, 8}, {14, 14}, {22, 20}};
        p.drawPolygon(a, 3);
        p.drawPolygon(b, 3);
        break;
    }
    }
    return QIcon(pm);
}

QToolButton* TransportButton(QWidget* parent, Transport kind, const QRect& geometry) {
    auto* b = new QToolButton(parent);
    b->setGeometry(geometry);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(TransportIcon(kind));
    b->setIconSize(QSize(14, 14));
    return b;
}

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

void SetTextColor(QLabel* label, const QColor& c) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, c);
    label->setPalette(p);
}

}  // namespace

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

    ArtistLabel = TextLabel(this, QPoint(88, 20), true);
    ArtistLabel->resize(155, 14);
    VolumeLabel = TextLabel(this, QPoint(88, 28), true);
    VolumeLabel->resize(155, 14);
    VolumeLabel->hide();

    kvRunningString1 = new TkvRunningString(this);
    kvRunningString1->setGeometry(88, 36, 155, 15);

    kvSpectrum1 = new TkvSpectrum(this);
    kvSpectrum1->setGeometry(88, 53, 155, 21);
    kvSpectrum1->SetColumnCount(26);
    kvSpectrum1->SetColumnWidth(4);
    kvSpectrum1->SetSpace(2);

    kvLevel1 = new TkvLevel(this);
    kvLevel1->setGeometry(88, 55, 155, 7);
    kvLevel2 = new TkvLevel(this);
    kvLevel2->setGeometry(88, 66, 155, 7);

    FormatLabel = TextLabel(this, QPoint(13, 56), false, 10);
    FormatLabel->resize(72, 14);

    PositionBar = new QSlider(Qt::Horizontal, this);
    PositionBar->setGeometry(10, 77, 172, 15);
    PositionBar->setFocusPolicy(Qt::NoFocus);

    EqButton = PictureButton(this, QStringLiteral("Eq"), QRect(191, 81, 17, 17));
    LoopButton = PictureButton(this, QStringLiteral("loop"), QRect(210, 81, 17, 17));
    RandomButton = PictureButton(this, QStringLiteral("random"), QRect(229, 81, 17, 17));

    PlayLamp = new QLabel(this);
    PlayLamp->setGeometry(43, 101, 26, 2);
    PauseLamp = new QLabel(this);
    PauseLamp->setGeometry(96, 101, 24, 2);
    PrevButton = TransportButton(this, Transport::Previous, QRect(18, 103, 24, 19));
    PlayButton = TransportButton(this, Transport::Play, QRect(43, 103, 26, 19));
    StopButton = TransportButton(this, Transport::Stop, QRect(70, 103, 25, 19));
    PauseButton = TransportButton(this, Transport::Pause, QRect(96, 103, 24, 19));
    NextButton = TransportButton(this, Transport::Next, QRect(121, 103, 24, 19));

    MuteImage = new QLabel(this);
    MuteImage->setGeometry(170, 106, 16, 16);
    MuteImage->setPixmap(LoadPicture(QStringLiteral("sound_on")));

    VolumeBar = new QSlider(Qt::Horizontal, this);
    VolumeBar->setGeometry(189, 107, 60, 15);
    VolumeBar->setRange(0, 100);
    VolumeBar->setFocusPolicy(Qt::NoFocus);
}

void PlayerPanel::ApplySettings(const UserSettings& s) {
    // The level meters share the spectrum's colours.
    for (TkvMeter* meter : std::initializer_list<TkvMeter*>{kvSpectrum1, kvLevel1, kvLevel2}) {
        meter->SetActiveMinColor(Rgb(s.spectrumColorLow1));
        meter->SetInactiveMinColor(Rgb(s.spectrumColorLow2));
        meter->SetActiveMidColor(Rgb(s.spectrumColorMid1));
        meter->SetInactiveMidColor(Rgb(s.spectrumColorMid2));
        meter->SetActiveMaxColor(Rgb(s.spectrumColorHigh1));
        meter->SetInactiveMaxColor(Rgb(s.spectrumColorHigh2));
        meter->SetPeakColor(Rgb(s.spectrumPeakColor));
        meter->SetShowPeaks(s.Peaks);
        meter->SetShowInactive(s.ShowInactive);
    }
    ShowMeterMode(s.SpectrumRect);

    SetTextColor(ArtistLabel, Rgb(s.ArtistColor));
    SetTextColor(VolumeLabel, Rgb(s.VolumeColor));
    SetTextColor(FormatLabel, Rgb(s.BitColor));
    kvLed1->SetColor(Rgb(s.TimeColor));
    kvRunningString1->SetFontColor1(Rgb(s.KovColor));
    kvRunningString1->SetFontColor2(Rgb(s.ArtistColor));
    kvRunningString1->SetFontColor3(Rgb(s.TittleColor));
    kvRunningString1->SetFontColor4(Rgb(s.KovColor));
    kvRunningString1->SetSpeedScroll(s.ScrollSpeed);
    switch (s.ScrollDirect) {
    case 0: kvRunningString1->SetScrollDirection(TDirection::tdEdgeToEdge); break;
    case 2: kvRunningString1->SetScrollDirection(TDirection::tdPingPong); break;
    default: kvRunningString1->SetScrollDirection(TDirection::tdInfinite); break;
    }
    VolumeBar->setValue(qBound(0, s.VolumeLevel, 100));
    ShowModes(s.EqOn, s.PlayLoopOn, s.RndPlayOn == 1);
}

void PlayerPanel::ShowModes(bool eqOn, bool loopOn, bool randomOn) {
    auto look = [](const char* on, const char* off, bool state) {
        return QIcon(LoadPicture(QLatin1String(state ? on : off)).copy(0, 0, 17, 17));
    };
    EqButton->setIcon(look("EqPress", "Eq", eqOn));
    LoopButton->setIcon(look("loopPress", "loop", loopOn));
    RandomButton->setIcon(look("randomPress", "random", randomOn));
}

void PlayerPanel::ShowMeterMode(int mode) {
    if (mode == 0) kvSpectrum1->SetShowSegments(false);
    if (mode == 1) kvSpectrum1->SetShowSegments(true);
    const bool levels = mode == 2;
    kvSpectrum1->setVisible(!levels);
    kvLevel1->setVisible(levels);
    kvLevel2->setVisible(levels);
}

void PlayerPanel::ApplyLanguage(const LanguageTable& t) {
    PositionBar->setToolTip(t.LookUpText(QStringLiteral("seeking")));
    EqButton->setToolTip(t.LookUpText(QStringLiteral("eq")));
    LoopButton->setToolTip(t.LookUpText(QStringLiteral("loopPlay")));
    RandomButton->setToolTip(t.LookUpText(QStringLiteral("randomPlay")));
    MuteImage->setToolTip(t.LookUpText(QStringLiteral("SoundOff")));
    VolumeBar->setToolTip(t.LookUpText(QStringLiteral("Vollevel")));
}

void PlayerPanel::GiveBackgrounds() {
    const QImage display = LoadPictureImage(QStringLiteral("display"));
    auto cut = [&](int x0, int x1, int y0, int y1, const QSize& size) {
        return display.copy(QRect(QPoint(x0, y0), QPoint(x1, y1)))
            .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    kvRunningString1->SetBackPicture(cut(87, 246, 35, 50, kvRunningString1->size()));
    kvRunningString1->SetBackPicOverAlpha(LoadPictureImage(QStringLiteral("audiofon")));
    kvSpectrum1->SetBackPicture(cut(87, 246, 53, 74, kvSpectrum1->size()));
    kvLevel1->SetBackPicture(cut(87, 246, 54, 61, kvLevel1->size()));
    kvLevel2->SetBackPicture(cut(87, 246, 65, 72, kvLevel2->size()));
}

}  // namespace tb
