// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The full-screen photo viewer: borderless on the screen that shows the main
// window, with the caption strip of the song that has just started at the
// top and, while the pointer is in the lowest 90 pixels, the thumbnail strip
// at the bottom. It shares the Photos tab's album (list, current picture,
// order, slide show); closing hands the current picture back to the tab.
#include <QLabel>
#include <QTimer>
#include <QWidget>

class QAction;
class QActionGroup;
class QMenu;
class QPushButton;

namespace tb {

class LanguageTable;
class PhotoAlbum;
class PhotosTab;
class PictureView;
class ThumbnailStrip;

class TForm4 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCaptionHeight = 25;
    static constexpr int kStripPanelHeight = 90;
    static constexpr int kCaptionTickMs = 2000;

    TForm4(PhotoAlbum& album, PhotosTab& tab, const LanguageTable& table, QWidget* parent = nullptr);

    // Sets the menu's and the strip's texts from the current language (at
    // every opening, and at once when the language changes while it is open).
    void ApplyLanguage();
    // Opens on the screen of `mainWindow` when the album has pictures.
    void Open(QWidget* mainWindow);
    bool IsOpen() const { return open_; }
    // Shows the album's current picture here (with a transition when asked).
    void ShowPictureFullScreen(bool animate);

    // A song started: its caption shows for three ticks of the caption timer.
    void ShowCaption(const QString& text);
    // One tick of the caption timer (tests call it directly).
    void CaptionTick();
    int Countdown() const { return countdown_; }
    const QTimer& CaptionTimer() const { return captionTimer_; }

    PictureView* View = nullptr;
    QLabel* Caption = nullptr;
    QWidget* StripPanel = nullptr;
    ThumbnailStrip* Strip = nullptr;
    QLabel* ThumbsNote = nullptr;
    QPushButton* LoadThumbsButton = nullptr;

    QMenu* Menu = nullptr;
    QAction* NextItem = nullptr;
    QAction* PrevItem = nullptr;
    QAction* SlideShowItem = nullptr;
    QList<QAction*> IntervalItems;  // 1 .. 10 seconds
    QAction* SequentialItem = nullptr;
    QAction* RandomItem = nullptr;
    QAction* SaveItem = nullptr;
    QAction* ColourItem = nullptr;
    QAction* OptionsItem = nullptr;
    QAction* WallpaperItems[3] = {};
    QAction* PrintItem = nullptr;
    QAction* CloseItem = nullptr;

signals:
    void Closed();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void PointerAt(int y);
    void Layout();

    PhotoAlbum& album_;
    PhotosTab& tab_;
    const LanguageTable& table_;
    QMenu* intervalMenu_ = nullptr;
    QMenu* orderMenu_ = nullptr;
    QMenu* wallpaperMenu_ = nullptr;
    QActionGroup* intervalGroup_ = nullptr;
    QTimer captionTimer_;
    int countdown_ = 0;
    bool open_ = false;
    bool stripFilled_ = false;
};

}  // namespace tb
