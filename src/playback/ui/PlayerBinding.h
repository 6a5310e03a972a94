// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Connects the player display's controls to the playback engine: the user's
// clicks and drags go to the engine, the engine's state is drawn on the
// display (format line, performer, running title, time, lamps, position bar,
// mode buttons, speaker picture, meters). The meter feed runs here too.
#include <QObject>
#include <QTimer>

namespace tb {

class Collection;
class PlaybackEngine;
class PlayerPanel;

class PlayerBinding : public QObject {
    Q_OBJECT
public:
    static constexpr int kMeterFeedMs = 33;

    // The binding lives as a child of the panel.
    PlayerBinding(PlayerPanel& panel, PlaybackEngine& engine, Collection& collection);

    // Draws the engine's whole state on the display.
    void Refresh();
    // Places the running title line and sets its texts for the playing song.
    void LayoutTitleLine();
    void RefreshTime();
    // One tick of the meter feed: the playing stream's spectrum or levels.
    void FeedMeters();
    // The meter feed's timer runs (only while music is heard).
    bool MeterFeedRunning() const { return meterTimer_.isActive(); }
    // A click on the meters: the next meter mode (kept in the settings).
    void CycleMeterMode();

signals:
    // A double click on the running title or the performer line: track
    // information of the playing song (`favourites`: the favourites play).
    void TrackInfoRequested(bool favourites);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    PlayerPanel& panel_;
    PlaybackEngine& engine_;
    Collection& collection_;
    // Compared only: they may be mid-destruction.
    QObject* muteImage_;
    QObject* artistLabel_;
    QString shownTitle_;
    QTimer meterTimer_;
};

}  // namespace tb
