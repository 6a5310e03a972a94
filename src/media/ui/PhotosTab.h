// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Photos tab: the picture view, the thumbnail strip with its panel toggle
// and the load-thumbnails note, and the control strip (previous and next, the
// view-type selector, the slide show with its lamps and interval, the
// background colour). It draws the PhotoAlbum's state and hands it the
// user's clicks; the picture actions (full screen, save, print, wallpaper,
// colour, options) are menu items the main window answers.
#include "media/SlideShow.h"

#include <QLabel>
#include <QWidget>

class QAction;
class QActionGroup;
class QComboBox;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace tb {

class LanguageTable;
class PhotoAlbum;
class PictureView;
class ThumbnailStrip;

// A caption with a shadow copy two pixels down and right.
class ShadowLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* e) override;
};

class PhotosTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThumbItemWidth = 78;

    PhotosTab(PhotoAlbum& album, QWidget* parent = nullptr);

    void ApplyLanguage(const LanguageTable& table);
    // The strip panel shown or hidden ("ShowThumbPanel").
    void SetStripPanelShown(bool shown);
    bool StripPanelShown() const;
    void SetBackground(const QColor& colour);
    // The interval field (seconds); changes go to the slide show at once.
    int Interval() const;
    void SetInterval(int seconds);
    // The tab's view shows the album's current picture (`animate`: with a
    // transition).
    void ShowPicture(bool animate);

    PictureView* View = nullptr;
    ThumbnailStrip* Strip = nullptr;
    QWidget* StripPanel = nullptr;
    QLabel* ThumbsNote = nullptr;
    QPushButton* LoadThumbsButton = nullptr;
    QToolButton* StripToggle = nullptr;
    QToolButton* PrevButton = nullptr;
    QToolButton* NextButton = nullptr;
    QToolButton* StartButton = nullptr;
    QToolButton* PauseButton = nullptr;
    QLabel* RunningLamp = nullptr;
    QLabel* PausedLamp = nullptr;
    QSpinBox* IntervalField = nullptr;
    QComboBox* ViewTypeBox = nullptr;
    QToolButton* ColourButton = nullptr;

    QMenu* Menu = nullptr;
    QAction* FullScreenItem = nullptr;
    QAction* SequentialItem = nullptr;
    QAction* RandomItem = nullptr;
    QAction* WallpaperItems[3] = {};  // stretch, centre, tile
    QAction* SaveItem = nullptr;
    QAction* ColourItem = nullptr;
    QAction* OptionsItem = nullptr;
    QAction* PrintItem = nullptr;

signals:
    void StripPanelToggled(bool shown);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void FitStripPanel();
    void Reloaded();
    void ShowThumbnailState();
    void ShowLamps(SlideShow::State state);

    PhotoAlbum& album_;
    QMenu* orderMenu_ = nullptr;
    QMenu* wallpaperMenu_ = nullptr;
    QList<ShadowLabel*> labels_;
    QWidget* controls_ = nullptr;
};

}  // namespace tb
