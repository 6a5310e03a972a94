#pragma once
// Connects the player display's controls to the playback engine: the user's
// clicks and drags go to the engine, the engine's state is drawn on the
// display (format line, performer, running title, time, lamps, position bar,
// mode buttons, speaker picture, meters).
#include <QObject>

namespace tb {

class Collection;
class PlaybackEngine;
class PlayerPanel;

class PlayerBinding : public QObject {
    Q_OBJECT
public:
    // The binding lives as a child of the panel.
    PlayerBinding(PlayerPanel& panel, PlaybackEngine& engine, Collection& collection);

    // Draws the engine's whole state on the display.
    void Refresh();
    // Places the running title line and sets its texts for the playing song.
    void LayoutTitleLine();
    void RefreshTime();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    PlayerPanel& panel_;
    PlaybackEngine& engine_;
    Collection& collection_;
    QObject* muteImage_;  // compared only: it may be mid-destruction
    QString shownTitle_;
    bool shownWide_ = false;
};

}  // namespace tb
