// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/ui/PlayerBinding.h"

#include "app/Session.h"
#include "app/ui/Pictures.h"
#include "collection/Collection.h"
#include "controls/kvButton.h"
#include "controls/kvLed.h"
#include "controls/kvLevel.h"
#include "controls/kvRunningString.h"
#include "controls/kvSpectrum.h"
#include "playback/MeterFeed.h"
#include "playback/PlaybackEngine.h"
#include "playback/ui/PlayerPanel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include <array>

namespace tb {

// Parented to the panel, so the binding is destroyed with it; the mute image and artist label are
// kept for eventFilter to compare against.
PlayerBinding::PlayerBinding(PlayerPanel& panel, PlaybackEngine& engine, Collection& collection)
    : QObject(&panel), panel_(panel), engine_(engine), collection_(collection), muteImage_(panel.MuteImage),
      artistLabel_(panel.ArtistLabel) {
    PlayerPanel* p = &panel_;
    PlaybackEngine* e = &engine_;
    connect(p->PrevButton, &TkvButton::OnClick, e, &PlaybackEngine::PlayPrevious);
    connect(p->PlayButton, &TkvButton::OnClick, &collection_, &Collection::PlayAlbumCommand);
    connect(p->StopButton, &TkvButton::OnClick, e, &PlaybackEngine::StopPlay);
    connect(p->PauseButton, &TkvButton::OnClick, e, &PlaybackEngine::TogglePause);
    connect(p->NextButton, &TkvButton::OnClick, e, &PlaybackEngine::PlayNext);
    connect(p->LoopButton, &TkvButton::OnClick, e, &PlaybackEngine::ToggleLoop);
    connect(p->RandomButton, &TkvButton::OnClick, e, [e] { e->ToggleRandomOrder(); });
    connect(p->kvLed1, &TkvLed::OnClick, e, &PlaybackEngine::ToggleRemaining);
    connect(p->VolumeBar, &QSlider::valueChanged, e, &PlaybackEngine::SetVolume);
    connect(p->VolumeBar, &QSlider::sliderPressed, e, &PlaybackEngine::VolumePressed);
    connect(p->VolumeBar, &QSlider::sliderReleased, e, [e] { e->VolumeReleased(-1); });
    connect(p->PositionBar, &QSlider::sliderPressed, e, &PlaybackEngine::SeekPressed);
    // The seek target is the slider's value at release, not any value passed while it was dragged.
    connect(p->PositionBar, &QSlider::sliderReleased, e, [this] { engine_.SeekReleased(panel_.PositionBar->value()); });
    connect(p->kvRunningString1, &TkvRunningString::OnDblClick, this,
            [this] { emit TrackInfoRequested(engine_.FavouritesPlayMode()); });
    p->MuteImage->installEventFilter(this);
    p->ArtistLabel->installEventFilter(this);

    // The font is captured by value here, so later changes to the label's font do not reach the
    // measurement.
    const QFont performerFont = p->ArtistLabel->font();
    engine_.SetPerformerMeasure([performerFont](const QString& text) {
        return QFontMetrics(performerFont).horizontalAdvance(text);
    });
    connect(e, &PlaybackEngine::DisplayChanged, this, &PlayerBinding::Refresh);
    connect(e, &PlaybackEngine::ModesChanged, this, &PlayerBinding::Refresh);
    connect(e, &PlaybackEngine::TimeChanged, this, &PlayerBinding::RefreshTime);
    connect(e, &PlaybackEngine::MetersShown, this, [this](bool shown) {
        panel_.ShowMeterMode(collection_.session().Settings().SpectrumRect, shown);
    });
    // All three meters share one click handler, so clicking any of them moves the same mode
    // setting on.
    for (TkvMeter* meter : std::initializer_list<TkvMeter*>{p->kvSpectrum1, p->kvLevel1, p->kvLevel2})
        connect(meter, &TkvMeter::OnClick, this, &PlayerBinding::CycleMeterMode);

    // The meter feed runs about 30 times a second while music is heard. It
    // feeds nothing at other times (the meters keep their last frame), so
    // then it does not run at all and nothing wakes the program for it.
    meterTimer_.setInterval(kMeterFeedMs);
    connect(&meterTimer_, &QTimer::timeout, this, &PlayerBinding::FeedMeters);
    connect(e, &PlaybackEngine::MusicChanged, this, [this](bool heard) {
        if (heard) meterTimer_.start();
        else meterTimer_.stop();
    });
    // Started here when music is already heard, since MusicChanged reports only later changes.
    if (engine_.MusicHeard()) meterTimer_.start();

    panel_.VolumeBar->setValue(engine_.Volume());
    Refresh();
}

bool PlayerBinding::eventFilter(QObject* watched, QEvent* e) {
    // Returning true consumes the event, so the watched widget never sees it.
    if (watched == muteImage_ && e->type() == QEvent::MouseButtonRelease) {
        engine_.ToggleMute();
        return true;
    }
    if (watched == artistLabel_ && e->type() == QEvent::MouseButtonDblClick) {
        emit TrackInfoRequested(engine_.FavouritesPlayMode());
        return true;
    }
    return QObject::eventFilter(watched, e);
}

void PlayerBinding::LayoutTitleLine() {
    TkvRunningString* line = panel_.kvRunningString1;
    const TitleLine title = engine_.TitleLayout();
    panel_.PlaceTitleLine(title.Wide);
    // A narrow title scrolls only when it does not fit: a still line keeps only the plain text, a
    // scrolling one goes on to take the four parts, Text3 included.
    if (!title.Wide) {
        line->ClearTexts();
        line->SetText3(title.Plain);
        if (!line->IsScrolling()) return;
    } else {
        line->SetBackPicOverAlpha(LoadPictureImage(QStringLiteral("audiofon2")));
        line->Restart();
    }
    line->SetText1(title.Text1);
    line->SetText2(title.Text2);
    line->SetText3(title.Text3);
    line->SetText4(title.Text4);
}

void PlayerBinding::Refresh() {
    PlayerPanel& p = panel_;
    p.ShowFormat(engine_.FormatLine());
    p.FormatLabel->setVisible(engine_.FormatVisible());
    p.ArtistLabel->setText(engine_.PerformerLine());
    p.ArtistLabel->setVisible(engine_.PerformerVisible() && !engine_.TitleLayout().Wide);
    p.VolumeLabel->setText(engine_.VolumeLabelText());
    p.VolumeLabel->setVisible(engine_.VolumeLabelVisible());
    const bool titleShown = engine_.TitleVisible() && !engine_.VolumeLabelVisible();
    // The title line is laid out again only when title or performer changes, so a running scroll
    // is not restarted on every refresh.
    const QString key = engine_.PlayingTitle() + QLatin1Char('\n') + engine_.PerformerLine();
    if (titleShown && key != shownTitle_) {
        shownTitle_ = key;
        LayoutTitleLine();
    }
    // Forgetting the key when the title is hidden makes it be laid out afresh when it next
    // appears; a title hidden only by the volume label keeps its key.
    if (!engine_.TitleVisible()) shownTitle_.clear();
    p.kvRunningString1->setVisible(titleShown);
    p.PlayLamp->setVisible(engine_.PlayLamp());
    p.PauseLamp->setVisible(engine_.PauseLamp());
    const UserSettings& s = collection_.session().Settings();
    p.ShowModes(s.EqOn, engine_.LoopOn(), collection_.Lists().RandomOn);
    p.MuteImage->setPixmap(LoadPicture(engine_.SpeakerOn() ? QStringLiteral("sound_on") : QStringLiteral("sound_off")));
    // The bar is left alone while the user holds it, so the engine's volume does not fight the
    // drag.
    if (p.VolumeBar->value() != engine_.Volume() && !p.VolumeBar->isSliderDown()) p.VolumeBar->setValue(engine_.Volume());
    RefreshTime();
}

void PlayerBinding::RefreshTime() {
    PlayerPanel& p = panel_;
    p.kvLed1->SetText(engine_.TimeText());
    // While a seek is held or the bar dragged, the position bar keeps the user's value until
    // release.
    if (!engine_.PositionHeld() && !p.PositionBar->isSliderDown()) {
        p.PositionBar->setRange(engine_.PositionMin(), engine_.PositionMax());
        p.PositionBar->setValue(engine_.Position());
    }
}

void PlayerBinding::FeedMeters() {
    std::array<int, MeterFeed::kMaxColumns> values;
    const std::span<TkvSpectrumColumn> columns = panel_.kvSpectrum1->Columns();
    // Feed fills at most as many values as there are columns, and never more than the array holds.
    const std::size_t count = std::min(columns.size(), values.size());
    int left = 0, right = 0;
    switch (MeterFeed::Feed(engine_.CurrentStream(), collection_.session().Settings().SpectrumRect,
                            std::span<int>(values.data(), count), left, right)) {
    case MeterFeed::Fed::Spectrum:
        for (std::size_t i = 0; i < count; ++i) columns[i].Value = values[i];
        panel_.kvSpectrum1->UpdateColumns();
        break;
    case MeterFeed::Fed::Levels:
        panel_.kvLevel1->SetLevel(left);
        panel_.kvLevel2->SetLevel(right);
        break;
    case MeterFeed::Fed::Nothing:
        break;
    }
}

void PlayerBinding::CycleMeterMode() {
    // The mode is changed in place in the session settings, so the new mode is kept there and read
    // again by FeedMeters on its next tick.
    int& mode = collection_.session().Settings().SpectrumRect;
    mode = MeterFeed::NextMode(mode);
    panel_.ShowMeterMode(mode, true);
}

}  // namespace tb
