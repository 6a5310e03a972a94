// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Texts tab: the song text in a read-only view and the view's menu
// (copy, select all, save, colours and font, print, click a line to seek).
// The window decides which text to show and runs the menu's dialogs.
//
// Synced lyrics (an ".lrc" file, or synced lyrics inside the song file)
// show in the lyrics view, which follows the playing song's position; the
// text view then holds their plain lines (for copying and printing).
#include "media/LrcReader.h"
#include "media/SongText.h"

#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QStackedLayout;
class QTextDocument;

namespace tb {

class LanguageTable;
class LyricsView;
class TextView;

class TextsTab : public QWidget {
    Q_OBJECT
public:
    explicit TextsTab(QWidget* parent = nullptr);

    // Shows the text of the song whose text path is `textPath`: its ".lrc",
    // else its ".txt", else its ".rtf", else the lyrics inside the song file
    // (found through the song file finder), else nothing. An empty path
    // changes nothing.
    void LoadSongText(const QString& textPath);
    // Shows the text file shown now once more (after a font change).
    void ReloadShown();
    // The song file whose text path is the one given (empty when unknown or
    // a CUE track): where the lyrics inside a song are looked for.
    void SetSongFileFinder(std::function<QString(const QString& textPath)> finder);
    // File name (with extension) of the text last loaded: the name proposed
    // for saving.
    const QString& ProposedName() const { return proposedName_; }
    // The text file shown (Kind::None when none, and for lyrics inside a song).
    const TextFile& Shown() const { return shown_; }
    // The text path of the text shown.
    const QString& ShownTextPath() const { return textPath_; }
    // True while synced lyrics are shown.
    bool ShowingSynced() const { return synced_; }
    // The lyrics shown, as read (synced or not; empty for .txt and .rtf).
    const LrcText& ShownLyrics() const { return lyrics_; }
    // The text shown as a document (synced lyrics: their plain lines, put
    // into the text view when first asked for): what is copied, saved and
    // printed.
    QTextDocument* Document();
    // True while a big text is still being read or put into the view.
    bool Loading() const;

    // The song playing: its text path (empty when none plays) and its
    // position on its own scale in milliseconds. The lyrics view lights its
    // line when that song's lyrics are shown.
    void FollowPlaying(const QString& textPath, qint64 positionMs);
    // Whether a click on a line of synced lyrics seeks there.
    void SetClickSeeks(bool on);

    void ApplyLanguage(const LanguageTable& t);

    TextView* View = nullptr;
    LyricsView* Lyrics = nullptr;
    QMenu* Menu = nullptr;
    QAction* CopyItem = nullptr;
    QAction* SelectAllItem = nullptr;
    QAction* SaveItem = nullptr;
    QMenu* LookMenu = nullptr;
    QAction* BackgroundItem = nullptr;
    QAction* FontColourItem = nullptr;
    QAction* FontItem = nullptr;
    QAction* PrintItem = nullptr;
    QAction* ClickSeekItem = nullptr;  // checkable

signals:
    // A text has been put into the view.
    void TextShown();
    // A click on a line of the playing song's lyrics: move the song to `ms`.
    void SeekRequested(qint64 ms);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowLyrics(const LrcText& lyrics, const QString& proposedName);
    void Reset(const QString& textPath);
    bool Playing() const;

    TextLoader* loader_;
    QStackedLayout* stack_;
    TextFile shown_;
    QString textPath_;
    QString proposedName_;
    LrcText lyrics_;
    bool synced_ = false;
    QString playingPath_;  // the text path of the song playing
    std::function<QString(const QString&)> songFileFinder_;
    quint64 generation_ = 0;  // each load; a lyrics read of an older one is dropped
    bool pendingLyrics_ = false;
    bool plainPending_ = false;  // the lyrics' plain lines are not in the text view yet
};

}  // namespace tb
