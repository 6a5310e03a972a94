// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: composes the player, the selectors and song list, and the
// media tabs around the run's Session, and carries the start-up and shutdown
// sequence of the program.
#include "app/Session.h"
#include "collection/SongList.h"

#include <QWidget>
#include <functional>
#include <memory>

class QActionGroup;
class QImage;
class QPrinter;
class QColor;
class QFont;
class QTextDocument;
class QUrl;
class QMenu;
class QAction;
class QTabWidget;
class QTimer;
class QToolButton;

namespace tb {

struct RecentDisc;
class Collection;
class DesktopWallpaper;
enum class WallpaperStyle;
enum class SaveKind;
class PhotoAlbum;
class PhotosTab;
class TForm4;
class Equaliser;
class EqualiserPanel;
class FavouritesList;
class FavouritesTab;
class PerformerTab;
class LoudnessLibrary;
class PlaybackEngine;
class PlayerBinding;
class PlayerPanel;
class TConfirmForm;
class TextsTab;
struct LrcText;
class TForm2;
class TForm3;
class TForm9;
class SettingsTransaction;
class TotalTimeLabel;
class MpvPlayer;
class MprisPlayer;
class MprisService;
class LauncherProgress;
class RemoteControl;
class VideoList;
class VideoTab;
class VisTab;
class SelectorBar;
class SongListMenu;
class SongListView;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Full width: the player panel's width x 3 + the slide-show interval
    // field's width - 9; compact width: the player panel's width + 9.
    static constexpr int kFullWidth = 260 * 3 + 49 - 9;
    static constexpr int kCompactWidth = 260 + 9;
    static constexpr int kDesignedHeight = 536;

    // Runs FormCreate: the whole start-up of the window.
    explicit TForm1(std::unique_ptr<Session> session, QWidget* parent = nullptr);
    ~TForm1() override;

    Session& Core() { return *session_; }
    const Session& Core() const { return *session_; }

    // Message boxes go through these so tests can record them instead.
    using MessageHook = std::function<void(const QString& text)>;
    static void SetMessageHook(MessageHook hook);
    // Once the program is asked to end (a termination signal), no further
    // message waits for an answer.
    static void RequestTermination();
    static bool Terminating();

    // The song to select and play once the window is shown, instead of the
    // disc's play on start and the previous run's song (a song given on the
    // command line or by the desktop).
    void SetStartSong(const QString& path);
    // Where the main menu's recent discs come from (the program's list).
    using RecentSource = std::function<QList<RecentDisc>()>;
    void SetRecentDiscs(RecentSource source);
    QAction* OpenDiscAction() const { return openDiscAction_; }
    QMenu* RecentDiscsMenu() const { return recentMenu_; }

    // Switches between full and compact width (the toggle button's click).
    void ToggleCompactWidth();
    bool IsCompact() const { return compact_; }
    // Re-captions the window from the current language.
    void ApplyLanguage();
    // The user picked entry `index` of the language submenu.
    void ChooseLanguage(int index);

    // Children the panels and tests reach.
    PlayerPanel* Player() const { return player_; }
    SelectorBar* Selectors() const { return selectors_; }
    QTabWidget* Tabs() const { return tabs_; }
    QMenu* MainMenu() const;
    Collection& Songs() { return *collection_; }
    SongListView* SongList() const { return songList_; }
    // The equaliser panel, made on first use.
    EqualiserPanel* EqPanel();
    // The about and track information dialogs, made on first use.
    TForm2* About();
    TForm3* TrackInfoDialog();
    // The options dialog; `page` >= 0 is stored as the page to show first
    // (the photo menus open the Photo page).
    // The options dialog, made on first use.
    TForm9* OptionsDialog();
    void OpenOptions(int page = -1);
    // Writes single settings at once; a write that fails is reported once a run.
    bool CommitSettings(const SettingsTransaction& tx);
    // The track information of the selected song (the menu command).
    void ShowTrackInfo();
    // The track information of the playing song (a double click on the
    // running title or the performer line); `favourites`: the favourites play.
    void ShowPlayingTrackInfo(bool favourites);
    // The favourites list and its tab.
    FavouritesList& Favourites() { return *favourites_; }
    FavouritesTab* FavouritesPage() const { return favouritesTab_; }
    // "Save file" of the main song list and of the favourites list.
    void SaveSongFile();
    void SaveFavouriteFile();
    // The save dialog: gives the chosen file name, or "" when cancelled.
    // Tests replace it.
    using SaveNameHook = std::function<QString(const QString& title, const QString& proposed,
                                               const QString& filter)>;
    static void SetSaveNameHook(SaveNameHook hook);
    // The Video tab and its clip list.
    VideoList& Videos() { return *videoList_; }
    VideoTab* VideoPage() const { return videoTab_; }
    // The Texts tab and the performer information tab.
    TextsTab* TextsPage() const { return textsTab_; }
    // The Visualisation tab.
    VisTab* VisPage() const { return visTab_; }
    PerformerTab* PerformerInfoPage() const { return performerTab_; }
    void LoadPerformerInfo();
    // The song text's colour and font commands, after their dialogs.
    void ChangeSongTextBackground(const QColor& colour);
    void ChangeSongTextColour(const QColor& colour);
    void ChangeSongTextFont(const QFont& font);
    // The Photos tab, its album and the full-screen viewer.
    PhotoAlbum& Photos() { return *photoAlbum_; }
    PhotosTab* PhotosPage() const { return photosTab_; }
    TForm4* FullScreenPhotos() const { return fullScreen_; }
    // The picture actions of both photo viewers (after their dialogs).
    void SaveShownPicture();
    void PrintShownPicture(QPrinter& printer);
    void ChangePictureBackground(const QColor& colour);
    void SetPictureWallpaper(WallpaperStyle style);
    // Tests replace the desktop's wallpaper service.
    void SetDesktopWallpaper(std::unique_ptr<DesktopWallpaper> desktop);
    Equaliser& Eq() { return *eq_; }
    PlaybackEngine& Engine() { return *engine_; }
    QMenu* LanguageMenuWidget() const { return languageMenu_; }
    TotalTimeLabel* StatusLine() const { return statusLine_; }
    QToolButton* CompactToggle() const { return compactToggle_; }
    bool LayoutWarningShown() const { return layoutWarningShown_; }
    // The desktop's media controls (MPRIS), the launcher's progress and the
    // disc's remote control.
    MprisService* Mpris() const { return mprisService_; }
    RemoteControl* Remote() const { return remote_; }

signals:
    // The user asked for another disc: a folder or a file inside one (the
    // recent discs, a drop); empty: ask with the folder dialog.
    void DiscOpenRequested(const QString& path);
    // The window was closed (settings saved).
    void Closed();
    // The window has been painted for the first time: work that the first
    // sight of the window need not wait for can start.
    void FirstPainted();

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    void FormDestroy();

    void BuildLayout();
    // The song list's place: under the equaliser panel while it is shown.
    void FitSongList();
    void BuildMainMenu();
    void BuildLanguageMenu();
    void BuildDiscMenu();
    void FillRecentMenu();
    void ApplySettingsToControls();
    void ApplyTabVisibility();
    void UpdateStatusLine();
    void CheckDiscLayout();
    void ApplySongListLook();
    void BuildPlayerKeys();
    void BuildFavourites();
    QWidget* BuildVideo(QWidget* parent);
    // Puts the OpenGL video view into the tab (at the first clip).
    void EnsureVideoView();
    void ConnectVideo();
    void CloseVideo();
    QWidget* BuildVis(QWidget* parent);
    void ConnectVis();
    void ScanVisPlugins();
    void CloseVis();
    void BuildExternal();
    void CloseExternal();
    // Asks whether the disc's remote-control library may run (after the
    // window was first shown, when the disc's library needs an answer).
    void AskAboutRemote();
    void ApplyFavouritesLook();
    void ShowTrackInfoFor(const TPList& entry, bool playing);
    void SaveCopyOf(const TPList* entry, const QString& proposed);
    // Asks in the folder for `kind` (see SaveFolders.h), proposing
    // `proposedName` there; the folder chosen is remembered for the kind.
    QString AskSaveName(SaveKind kind, const QString& title, const QString& proposedName, const QString& filter);
    void BuildTexts();
    void ApplySongTextLook();
    void SaveLyrics(const LrcText& lyrics, const QString& proposed);
    void SaveTextDocument(const QTextDocument& doc, const QString& title, const QString& proposed);
    // Prints a song text or a performer page; "print to file" proposes
    // `name` in the texts' folder.
    void PrintText(const QTextDocument& doc, const QString& jobName, const QString& name);
    void OpenWithDesktop(const QUrl& url);
    PhotosTab* MakePhotosTab(QWidget* parent);
    void BuildPhotos();
    QWidget* PictureDialogParent();
    const QImage& ShownPicture() const;
    void StorePhotoSettings(UserSettings& s) const;
    RunState CurrentRunState() const;
    static void ShowMessage(const QString& text, bool error);
    void BuildOptions();
    void ApplyOptions();
    void ApplyColours();
    void OptionsClosed();
    void ReportSettingsWriteFailure();
    void ApplyTabButtons();
    void StartFadeIn();
    // The current language's text of `key`.
    QString Text(const char* key) const;

    std::unique_ptr<Session> session_;
    std::unique_ptr<Collection> collection_;
    std::unique_ptr<FavouritesList> favourites_;
    FavouritesTab* favouritesTab_ = nullptr;
    std::unique_ptr<PhotoAlbum> photoAlbum_;
    PhotosTab* photosTab_ = nullptr;
    TForm4* fullScreen_ = nullptr;
    std::unique_ptr<DesktopWallpaper> desktopWallpaper_;
    VideoList* videoList_ = nullptr;
    VideoTab* videoTab_ = nullptr;
    MpvPlayer* mpvPlayer_ = nullptr;
    QWidget* videoHolder_ = nullptr;
    VisTab* visTab_ = nullptr;
    TextsTab* textsTab_ = nullptr;
    PerformerTab* performerTab_ = nullptr;
    PlayerPanel* player_ = nullptr;
    SelectorBar* selectors_ = nullptr;
    QWidget* leftColumn_ = nullptr;
    SongListView* songList_ = nullptr;
    Equaliser* eq_ = nullptr;
    PlaybackEngine* engine_ = nullptr;
    LoudnessLibrary* loudness_ = nullptr;   // the songs' loudness figures and their measuring
    PlayerBinding* binding_ = nullptr;
    TConfirmForm* confirm_ = nullptr;
    TForm2* about_ = nullptr;
    TForm3* trackInfo_ = nullptr;
    EqualiserPanel* equaliserPanel_ = nullptr;
    TotalTimeLabel* statusLine_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QList<QWidget*> tabPages_;
    QToolButton* compactToggle_ = nullptr;
    SongListMenu* mainMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    QActionGroup* languageGroup_ = nullptr;
    QAction* openDiscAction_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    RecentSource recentSource_;
    QString startSong_;
    QTimer* clockTimer_ = nullptr;
    TForm9* options_ = nullptr;
    UserSettings optionsBefore_;      // the settings when the dialog opened
    bool settingsFailureShown_ = false;
    MprisPlayer* mprisPlayer_ = nullptr;
    MprisService* mprisService_ = nullptr;
    LauncherProgress* launcher_ = nullptr;
    RemoteControl* remote_ = nullptr;

    bool playOnStartDone_ = false;
    bool compact_ = false;
    bool shown_ = false;
    bool activated_ = false;
    bool painted_ = false;
    bool closed_ = false;
    bool layoutWarningShown_ = false;
    int fullWidth_ = kFullWidth;
};

}  // namespace tb
