// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Video tab: the video window, the seek bar, the display with the
// scrolling title and the time, the transport buttons with their lamps, mute
// and volume, and the performer's clip list (drawn like the song lists).
// Every command goes to the VideoList; the tab draws what it holds. Full
// screen moves the video window into a window of its own on the screen that
// shows the main window, and back.
#include "collection/ui/SongListView.h"

#include <QAbstractListModel>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace tb {

class LanguageTable;
class PlayerBar;
class PlayerLamp;
class TkvButton;
class TkvRunningString;
class VideoList;
struct UserSettings;

// The title display of a clip: the title alone, or with the decorations
// "   .:: " and " ::.   " when it is too wide and scrolls.
void ShowVideoTitle(TkvRunningString* line, const QString& title);

class VideoListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit VideoListModel(VideoList& list, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    VideoList& list_;
};

class VideoListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    VideoListDelegate(VideoList& list, const SongListLook& look, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    VideoList& list_;
    const SongListLook& look_;
    QPixmap on_, off_;
};

class VideoListView : public SongRowsView {
    Q_OBJECT
public:
    explicit VideoListView(VideoList& list, QWidget* parent = nullptr);
    QString HintAt(const QPoint&) const override { return {}; }

protected:
    void ToggleRow(int row) override;
    void MoveRowTo(int from, int to) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    VideoList& list_;
};

class VideoTab : public QWidget {
    Q_OBJECT
public:
    // `videoWindow`: where the player draws its picture; the tab takes it.
    VideoTab(VideoList& list, QWidget* videoWindow, QWidget* parent = nullptr);
    ~VideoTab() override;

    // The list's look, the title and time colours, the scroll speed and kind.
    void ApplySettings(const UserSettings& s);
    // Only the list's look and the colours of the title line and time.
    void ApplyLook(const UserSettings& s);
    void ApplyLanguage(const LanguageTable& t);

    QWidget* VideoWindow() const { return video_; }
    // The window that holds the video window in full screen (null otherwise).
    QWidget* FullScreenWindow() const { return fullScreen_; }
    QMenu* Menu() const { return menu_; }

    PlayerBar* SeekBar;
    TkvRunningString* kvRunningString2;
    QLabel* TimeLabel;
    TkvButton* PrevButton;
    TkvButton* PlayButton;
    TkvButton* StopButton;
    TkvButton* PauseButton;
    TkvButton* NextButton;
    PlayerLamp* PlayLamp;
    PlayerLamp* PauseLamp;
    QToolButton* MuteButton;
    PlayerBar* VolumeBar;
    VideoListView* List;
    QAction* FullScreenItem;
    QAction* PlayItem;
    QAction* StopItem;
    QAction* PauseItem;
    QAction* NextItem;
    QAction* PreviousItem;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ShowDisplay();
    void ShowVolume();
    void ShowFullScreen(bool on);
    void ShowTitle();

    VideoList& list_;
    QWidget* video_;
    QPointer<QWidget> fullScreen_;   // the window the video covers while full screen
    bool restoreMaximised_ = false;
    QRect restoreGeometry_;
    QLabel* display_;
    QLabel* buttonBack_;
    QMenu* menu_;
    QString fullScreenText_, normalSizeText_, failedText_;
    QString shownTitle_;
    bool shownFailed_ = false;
    bool seekHeld_ = false;
};

}  // namespace tb
