#include "playback/ui/PlayerBinding.h"

#include "app/ui/Pictures.h"
#include "collection/Collection.h"
#include "controls/kvLed.h"
#include "controls/kvRunningString.h"
#include "controls/kvSpectrum.h"
#include "controls/kvLevel.h"
#include "playback/MeterFeed.h"
#include "playback/PlaybackEngine.h"
#include "playback/ui/PlayerPanel.h"
#include "app/Session.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

namespace tb {

PlayerBinding::PlayerBinding(PlayerPanel& panel, PlaybackEngine& engine, Collection& collection)
    : QObject(&panel), panel_(panel), engine_(engine), collection_(collection), muteImage_(panel.MuteImage) {
    PlayerPanel* p = &panel_;
    PlaybackEngine* e = &engine_;
    connect(p->PrevButton, &QToolButton::clicked, e, &PlaybackEngine::PlayPrevious);
    connect(p->PlayButton, &QToolButton::clicked, &collection_, &Collection::PlayAlbumCommand);
    connect(p->StopButton, &QToolButton::clicked, e, &PlaybackEngine::StopPlay);
    connect(p->PauseButton, &QToolButton::clicked, e, &PlaybackEngine::TogglePause);
    connect(p->NextButton, &QToolButton::clicked, e, &PlaybackEngine::PlayNext);
    connect(p->LoopButton, &QToolButton::clicked, e, &PlaybackEngine::ToggleLoop);
    connect(p->RandomButton, &QToolButton::clicked, e, [e] { e->ToggleRandomOrder(); });
    connect(p->kvLed1, &TkvLed::OnClick, e, &PlaybackEngine::ToggleRemaining);
    connect(p->VolumeBar, &QSlider::valueChanged, e, &PlaybackEngine::SetVolume);
    connect(p->VolumeBar, &QSlider::sliderPressed, e, &PlaybackEngine::VolumePressed);
    connect(p->VolumeBar, &QSlider::sliderReleased, e, [e] { e->VolumeReleased(-1); });
    connect(p->PositionBar, &QSlider::sliderPressed, e, &PlaybackEngine::SeekPressed);
    connect(p->PositionBar, &QSlider::sliderReleased, e, [this] { engine_.SeekReleased(panel_.PositionBar->value()); });
    p->MuteImage->installEventFilter(this);

    const QFont performerFont = p->ArtistLabel->font();
    engine_.SetPerformerMeasure([performerFont](const QString& text) {
        return QFontMetrics(performerFont).horizontalAdvance(text);
    });
    connect(e, &PlaybackEngine::DisplayChanged, this, &PlayerBinding::Refresh);
    connect(e, &PlaybackEngine::ModesChanged, this, &PlayerBinding::Refresh);
    connect(e, &PlaybackEngine::TimeChanged, this, &PlayerBinding::RefreshTime);
    connect(e, &PlaybackEngine::MetersShown, this, [this](bool shown) {
        const int mode = collection_.session().Settings().SpectrumRect;
        panel_.kvSpectrum1->setVisible(shown && MeterFeed::ShowsSpectrum(mode));
        panel_.kvLevel1->setVisible(shown && !MeterFeed::ShowsSpectrum(mode));
        panel_.kvLevel2->setVisible(shown && !MeterFeed::ShowsSpectrum(mode));
    });
    panel_.VolumeBar->setValue(engine_.Volume());
    Refresh();
}

bool PlayerBinding::eventFilter(QObject* watched, QEvent* e) {
    if (watched == muteImage_ && e->type() == QEvent::MouseButtonRelease) {
        engine_.ToggleMute();
        return true;
    }
    return QObject::eventFilter(watched, e);
}

void PlayerBinding::LayoutTitleLine() {
    TkvRunningString* line = panel_.kvRunningString1;
    const TitleLine title = engine_.TitleLayout();
    const int spectrumTop = panel_.kvSpectrum1->y();
    if (!title.Wide) {
        line->move(line->x(), spectrumTop - 17);
        line->ClearTexts();
        line->SetText3(title.Plain);
        if (line->IsScrolling()) {
            line->SetText1(title.Text1);
            line->SetText2(title.Text2);
            line->SetText3(title.Text3);
            line->SetText4(title.Text4);
        }
    } else {
        line->move(line->x(), spectrumTop - 25);
        line->SetBackPicOverAlpha(LoadPictureImage(QStringLiteral("audiofon2")));
        line->Restart();
        line->SetText1(title.Text1);
        line->SetText2(title.Text2);
        line->SetText3(title.Text3);
        line->SetText4(title.Text4);
    }
}

void PlayerBinding::Refresh() {
    PlayerPanel& p = panel_;
    p.FormatLabel->setText(engine_.FormatLine());
    p.FormatLabel->setVisible(engine_.FormatVisible());
    p.ArtistLabel->setText(engine_.PerformerLine());
    p.ArtistLabel->setVisible(engine_.PerformerVisible() && !engine_.TitleLayout().Wide);
    p.VolumeLabel->setText(engine_.VolumeLabelText());
    p.VolumeLabel->setVisible(engine_.VolumeLabelVisible());
    const bool titleShown = engine_.TitleVisible() && !engine_.VolumeLabelVisible();
    const QString key = engine_.PlayingTitle() + QLatin1Char('\n') + engine_.PerformerLine();
    if (titleShown && key != shownTitle_) {
        shownTitle_ = key;
        LayoutTitleLine();
    }
    if (!engine_.TitleVisible()) shownTitle_.clear();
    p.kvRunningString1->setVisible(titleShown);
    p.PlayLamp->setStyleSheet(engine_.PlayLamp() ? QStringLiteral("background: #3da5d9;") : QString());
    p.PauseLamp->setStyleSheet(engine_.PauseLamp() ? QStringLiteral("background: #e0a030;") : QString());
    const UserSettings& s = collection_.session().Settings();
    p.ShowModes(s.EqOn, engine_.LoopOn(), collection_.Lists().RandomOn);
    p.MuteImage->setPixmap(LoadPicture(engine_.SpeakerOn() ? QStringLiteral("sound_on") : QStringLiteral("sound_off")));
    if (p.VolumeBar->value() != engine_.Volume() && !p.VolumeBar->isSliderDown()) p.VolumeBar->setValue(engine_.Volume());
    RefreshTime();
}

void PlayerBinding::RefreshTime() {
    PlayerPanel& p = panel_;
    p.kvLed1->SetText(engine_.TimeText());
    if (!engine_.PositionHeld() && !p.PositionBar->isSliderDown()) {
        p.PositionBar->setRange(engine_.PositionMin(), engine_.PositionMax());
        p.PositionBar->setValue(engine_.Position());
    }
}

}  // namespace tb
