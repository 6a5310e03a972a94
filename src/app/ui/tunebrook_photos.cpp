// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Photos tab: the album follows the selectors, the tab and
// the full-screen viewer show its pictures, and the picture actions of both
// (save, print, background colour, wallpaper).
#include "app/ui/tunebrook.h"

#include "app/ui/SaveFolders.h"
#include "collection/Collection.h"
#include "controls/kvColor.h"
#include "media/PhotoAlbum.h"
#include "media/PictureActions.h"
#include "media/Wallpaper.h"
#include "media/ui/FullScreenViewer.h"
#include "media/ui/PhotosTab.h"
#include "media/ui/PictureView.h"
#include "playback/PlaybackEngine.h"
#include "settings/Options.h"
#include "media/ui/TextView.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QGuiApplication>
#include <QToolButton>

namespace tb {

// The album is made before the tab because the tab holds a reference to it, so the album must
// outlive the tab.
PhotosTab* TForm1::MakePhotosTab(QWidget* parent) {
    photoAlbum_ = std::make_unique<PhotoAlbum>(session_->Layout());
    photosTab_ = new PhotosTab(*photoAlbum_, parent);
    return photosTab_;
}

// MakePhotosTab must have run first: photoAlbum_ and photosTab_ are dereferenced here.
void TForm1::BuildPhotos() {
    PhotoAlbum& album = *photoAlbum_;
    const UserSettings& s = session_->Settings();
    fullScreen_ = new TForm4(album, *photosTab_, session_->Language().Table(), this);
    // The default wallpaper backend; SetDesktopWallpaper replaces it after this has run.
    desktopWallpaper_ = std::make_unique<LinuxDesktopWallpaper>();

    // Screen grows to the largest width and height of any screen in device pixels: a 1920x1080
    // screen at ratio 1 and a 1280x800 screen at ratio 2 give 2560x1600.
    album.Settings.AutoLoadCovers = s.AutoLoadCovers != 0;
    album.Settings.LoadThumbnails = s.LoadThumb != 0;
    // Pictures larger than the largest screen also come fitted into it.
    for (const QScreen* screen : QGuiApplication::screens())
        album.Settings.Screen = album.Settings.Screen.expandedTo(screen->size() * screen->devicePixelRatio());
    photosTab_->SetInterval(s.Delay);
    photosTab_->SetStripPanelShown(s.ShowThumbPanel != 0);
    photosTab_->View->SetStretch(s.StretchImage);
    photosTab_->View->Transitions = s.TransOn;
    // The colour is stored as a signed integer and read back through an unsigned cast.
    photosTab_->SetBackground(ColorFromRgbValue(static_cast<quint32>(s.BCPicture)));
    connect(photosTab_, &PhotosTab::StripPanelToggled, this,
            [this](bool shown) { session_->Settings().ShowThumbPanel = shown ? 1 : 0; });

    // The pictures follow the selection: a new performer, and a new album
    // while the covers are shown.
    auto load = [this] { photoAlbum_->LoadPictures(collection_->Performers().Text(), collection_->Albums().Text()); };
    connect(collection_.get(), &Collection::MediaRefresh, this, load);
    // A new album reloads only when the source is covers; other sources depend on the performer
    // alone.
    connect(collection_.get(), &Collection::AlbumChanged, this, [this, load] {
        if (photoAlbum_->Source() == PictureSource::Covers) load();
    });
    // The background is set again only when the loaded album has pictures.
    connect(&album, &PhotoAlbum::Loaded, this, [this] {
        if (photoAlbum_->Count() > 0)
            photosTab_->View->SetBackground(ColorFromRgbValue(static_cast<quint32>(session_->Settings().BCPicture)));
    });

    // Each decoded picture goes to the viewer that is open.
    connect(&album, &PhotoAlbum::PictureReady, this, [this] {
        if (fullScreen_->IsOpen())
            fullScreen_->ShowPictureFullScreen(true);
        else
            photosTab_->ShowPicture(true);
    });
    connect(fullScreen_, &TForm4::Closed, this, [this] {
        if (photoAlbum_->CurrentReady()) photosTab_->ShowPicture(false);
    });
    auto openFullScreen = [this] { fullScreen_->Open(this); };
    connect(photosTab_->View, &PictureView::DoubleClicked, this, openFullScreen);
    connect(photosTab_->FullScreenItem, &QAction::triggered, this, openFullScreen);
    connect(engine_, &PlaybackEngine::CaptionRequested, fullScreen_, &TForm4::ShowCaption);

    // The picture actions of both menus.
    for (QAction* save : {photosTab_->SaveItem, fullScreen_->SaveItem})
        connect(save, &QAction::triggered, this, &TForm1::SaveShownPicture);
    // The print dialog may change the proposed file; a cancelled dialog returns early, and only a
    // non-empty file has its folder remembered.
    for (QAction* print : {photosTab_->PrintItem, fullScreen_->PrintItem})
        connect(print, &QAction::triggered, this, [this] {
            QPrinter printer;
            const QString name = QFileInfo(photoAlbum_->CurrentPath()).completeBaseName();
            QString file = PrintFileFor(SaveFolder(session_->Store(), SaveKind::Picture), name);
            if (!RunPrintDialog(printer, PictureDialogParent(), &file)) return;
            PrintShownPicture(printer);
            if (!file.isEmpty()) {
                SettingsTransaction tx;
                RememberSaveFolder(tx, SaveKind::Picture, file);
                CommitSettings(tx);
            }
        });
    // QColorDialog returns an invalid colour on cancel, which leaves the background as it is.
    auto chooseColour = [this] {
        const QColor c = QColorDialog::getColor(photosTab_->View->Background(), PictureDialogParent());
        if (c.isValid()) ChangePictureBackground(c);
    };
    for (QAction* colour : {photosTab_->ColourItem, fullScreen_->ColourItem})
        connect(colour, &QAction::triggered, this, chooseColour);
    connect(photosTab_->ColourButton, &QToolButton::clicked, this, chooseColour);
    // The table's order matches the menus' items: item 0 stretches, 1 centres, 2 tiles.
    static const WallpaperStyle styles[3] = {WallpaperStyle::Stretch, WallpaperStyle::Centre, WallpaperStyle::Tile};
    for (int i = 0; i < 3; ++i)
        for (QAction* item : {photosTab_->WallpaperItems[i], fullScreen_->WallpaperItems[i]})
            connect(item, &QAction::triggered, this, [this, i] { SetPictureWallpaper(styles[i]); });
    // Their options commands open the options dialog at the Photo page.
    for (QAction* options : {photosTab_->OptionsItem, fullScreen_->OptionsItem})
        connect(options, &QAction::triggered, this, [this] { OpenOptions(int(OptionsPage::Photo)); });
}

// Dialogs open over the full-screen viewer when it is open, so they are not hidden behind it.
QWidget* TForm1::PictureDialogParent() {
    return fullScreen_->IsOpen() ? static_cast<QWidget*>(fullScreen_) : static_cast<QWidget*>(this);
}

// A reference to the open view's image; it may be null while no picture is decoded.
const QImage& TForm1::ShownPicture() const {
    return fullScreen_->IsOpen() ? fullScreen_->View->Image() : photosTab_->View->Image();
}

void TForm1::SaveShownPicture() {
    // Nothing is saved while the album is empty or the shown image is null.
    if (photoAlbum_->Count() == 0 || ShownPicture().isNull()) return;
    const QString target = AskSaveName(SaveKind::Picture, Text("PhotoSaveTit"),
                                       QFileInfo(photoAlbum_->CurrentPath()).fileName(),
                                       PictureSaveFilter(Text("PhotoSaveFil")));
    if (target.isEmpty()) return;
    const QString error = SavePicture(ShownPicture(), target);
    if (!error.isEmpty()) ShowMessage(Text("PhotoSaveFail") + QStringLiteral("\n%1\n%2").arg(target, error), true);
}

void TForm1::PrintShownPicture(QPrinter& printer) {
    const QImage& image = ShownPicture();
    QPainter painter;
    // The job ends (the painter closes it) whether or not the drawing worked.
    if (!painter.begin(&printer)) return;
    // The page is measured in device pixels, the same units the painter draws in on the printer.
    if (!image.isNull()) PaintPrintPage(painter, printer.pageRect(QPrinter::DevicePixel).size().toSize(), image);
    painter.end();
}

// The colour goes to both views and is written to the settings at once, not at exit.
void TForm1::ChangePictureBackground(const QColor& colour) {
    UserSettings& s = session_->Settings();
    s.BCPicture = static_cast<qint32>(RgbValueFromColor(colour));
    photosTab_->SetBackground(colour);
    if (fullScreen_->IsOpen()) fullScreen_->View->SetBackground(colour);
    SettingsTransaction tx;
    tx.WriteInteger(session_->Layout().ColorKey(), QStringLiteral("BCPicture"), s.BCPicture);
    CommitSettings(tx);
}

void TForm1::SetDesktopWallpaper(std::unique_ptr<DesktopWallpaper> desktop) {
    desktopWallpaper_ = std::move(desktop);
}

void TForm1::SetPictureWallpaper(WallpaperStyle style) {
    // With an empty album there is no current path, so nothing is set.
    if (photoAlbum_->Count() == 0) return;
    const WallpaperResult r = SetWallpaper(photoAlbum_->CurrentPath(), style, session_->Layout().UserDataFolder,
                                           session_->Store(), *desktopWallpaper_);
    // On None, nothing more needs doing. NotStored reuses the one-a-run settings message; every
    // other problem gets its own message naming the file.
    if (r.Problem == WallpaperProblem::None) return;
    // The wallpaper is set; only its copy's path was not kept in the settings.
    if (r.Problem == WallpaperProblem::NotStored) {
        ReportSettingsWriteFailure();
        return;
    }
    // Our own findings in the current language; a file error as the system words it.
    const QString detail = r.Problem == WallpaperProblem::Unreadable  ? Text("WallpaperUnreadable")
                           : r.Problem == WallpaperProblem::NoService ? Text("WallpaperNoService")
                                                                      : r.Error;
    ShowMessage(Text("WallpaperFail") + QStringLiteral("\n%1\n%2").arg(QFileInfo(photoAlbum_->CurrentPath()).fileName(),
                                                                      detail),
                true);
}

// The reverse of what BuildPhotos reads: the tab's interval and strip panel state go back into s.
void TForm1::StorePhotoSettings(UserSettings& s) const {
    s.Delay = photosTab_->Interval();
    s.ShowThumbPanel = photosTab_->StripPanelShown() ? 1 : 0;
}

}  // namespace tb
