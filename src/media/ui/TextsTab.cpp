// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/TextsTab.h"

#include "i18n/LanguageTable.h"
#include "media/SongLyrics.h"
#include "media/ui/LyricsView.h"
#include "media/ui/TextView.h"

#include <QEvent>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMenu>
#include <QPointer>
#include <QStackedLayout>
#include <QTextDocument>
#include <QtConcurrent/QtConcurrentRun>

namespace tb {

// The stack holds the text view and the lyrics view, one shown at a time. The text view is shown
// at start and after each Reset.
TextsTab::TextsTab(QWidget* parent) : QWidget(parent), loader_(new TextLoader(this)) {
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    View = new TextView(this);
    Lyrics = new LyricsView(this);
    stack_->addWidget(View);
    stack_->addWidget(Lyrics);
    stack_->setCurrentWidget(View);
    // The lyrics view takes the text view's font and colours (the window
    // sets them there).
    View->installEventFilter(this);
    // This call copies the look the text view has now. The filter above copies it again whenever
    // the window changes the text view's palette or font.
    Lyrics->SetLook(View->font(), View->TextColour(), View->Background());

    Menu = new QMenu(this);
    CopyItem = Menu->addAction(QString());
    SelectAllItem = Menu->addAction(QString());
    SaveItem = Menu->addAction(QString());
    LookMenu = Menu->addMenu(QString());
    BackgroundItem = LookMenu->addAction(QString());
    FontColourItem = LookMenu->addAction(QString());
    FontItem = LookMenu->addAction(QString());
    PrintItem = Menu->addAction(QString());
    ClickSeekItem = Menu->addAction(QString());
    ClickSeekItem->setCheckable(true);
    ClickSeekItem->setChecked(true);
    // Document() comes first so that the plain lines of synced lyrics are put into the text view
    // before they are copied. Otherwise the hidden view would still hold an empty or older
    // document.
    connect(CopyItem, &QAction::triggered, this, [this] {
        Document();
        View->copy();
    });
    connect(SelectAllItem, &QAction::triggered, this, [this] {
        Document();
        View->selectAll();
    });
    connect(View, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Menu->popup(View->viewport()->mapToGlobal(at)); });
    connect(Lyrics, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Menu->popup(Lyrics->viewport()->mapToGlobal(at)); });
    // Seeks go on only while the lyrics shown belong to the song playing; otherwise a click moves
    // nothing.
    connect(Lyrics, &LyricsView::SeekRequested, this, [this](qint64 ms) {
        if (Playing()) emit SeekRequested(ms);
    });

    // A plain or rich file read by the loader replaces the view's document. Its name is then
    // proposed for saving.
    connect(loader_, &TextLoader::Loaded, this, [this](QTextDocument* doc, const TextFile& file) {
        View->ShowDocument(doc);
        shown_ = file;
        proposedName_ = QFileInfo(file.Path).fileName();
        emit TextShown();
    });
}

bool TextsTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == View && (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange))
        Lyrics->SetLook(View->font(), View->TextColour(), View->Background());
    return QWidget::eventFilter(watched, event);
}

void TextsTab::SetSongFileFinder(std::function<QString(const QString&)> finder) {
    songFileFinder_ = std::move(finder);
}

// Raising the generation makes a lyrics read still running from an earlier load drop its result
// when it finishes. The rest empties both views and returns to the text view.
void TextsTab::Reset(const QString& textPath) {
    ++generation_;
    pendingLyrics_ = false;
    loader_->Cancel();
    View->ShowEmpty();
    shown_ = {};
    textPath_ = textPath;
    lyrics_ = {};
    synced_ = false;
    plainPending_ = false;
    Lyrics->Clear();
    stack_->setCurrentWidget(View);
}

void TextsTab::ShowLyrics(const LrcText& lyrics, const QString& proposedName) {
    lyrics_ = lyrics;
    synced_ = lyrics.Synced;
    proposedName_ = proposedName;
    // The plain lines go into the (hidden) text view when first needed;
    // unsynced lyrics show there at once.
    plainPending_ = true;
    if (!synced_) Document();
    if (synced_) {
        Lyrics->SetLyrics(lyrics);
        stack_->setCurrentWidget(Lyrics);
        // The position is -1 whether or not this song plays, so no line is lit until the next
        // FollowPlaying gives one.
        FollowPlaying(playingPath_, -1);
    }
    emit TextShown();
}

void TextsTab::LoadSongText(const QString& textPath) {
    if (textPath.isEmpty()) return;
    Reset(textPath);
    // The order of lookup and the kind found decide the rest. Plain and rich files go to the
    // loader; an ".lrc" or nothing goes on below.
    const TextFile file = FindSongText(textPath);
    if (file.Type == TextFile::Kind::Plain || file.Type == TextFile::Kind::Rich) {
        loader_->Load(file);
        return;
    }
    // The song file is asked for only when no text file was found, and only when a finder is set.
    const QString songPath = file.Type == TextFile::Kind::None && songFileFinder_ ? songFileFinder_(textPath) : QString();
    // Neither a text file nor a song file: the tab stays as Reset left it.
    if (file.Type == TextFile::Kind::None && songPath.isEmpty()) return;
    const QString proposed = file.Type == TextFile::Kind::Lrc
                                 ? QFileInfo(file.Path).fileName()
                                 : QFileInfo(textPath).fileName() + QStringLiteral(".txt");
    // A small ".lrc" is read at once on the window's thread; one over kSyncLimit is read by the
    // worker below.
    if (file.Type == TextFile::Kind::Lrc && QFileInfo(file.Path).size() <= TextLoader::kSyncLimit) {
        shown_ = file;
        ShowLyrics(ReadLrcFile(file.Path), proposed);
        return;
    }
    // A big ".lrc", or the song file's tags: read off the window's thread.
    pendingLyrics_ = true;
    const quint64 generation = generation_;
    auto* watcher = new QFutureWatcher<LrcText>(this);
    // The watcher deletes itself whether or not its result is still wanted.
    connect(watcher, &QFutureWatcher<LrcText>::finished, this, [this, watcher, generation, file, proposed] {
        watcher->deleteLater();
        if (generation != generation_) return;
        pendingLyrics_ = false;
        const LrcText lyrics = watcher->result();
        // A song with no lyrics inside shows nothing, though Loading() has already turned false.
        if (lyrics.Lines.isEmpty()) return;
        shown_ = file;
        ShowLyrics(lyrics, proposed);
    });
    // File and song path are captured by value: the read runs on a pool thread and must not touch
    // the tab.
    watcher->setFuture(QtConcurrent::run([file, songPath] {
        return file.Type == TextFile::Kind::Lrc ? ReadLrcFile(file.Path) : ReadEmbeddedLrc(songPath);
    }));
}

// Plain and rich files are read again from disk through the loader.
void TextsTab::ReloadShown() {
    const TextFile file = shown_;
    if (file.Type == TextFile::Kind::Plain || file.Type == TextFile::Kind::Rich) {
        loader_->Cancel();
        View->ShowEmpty();
        loader_->Load(file);
        return;
    }
    // Lyrics are laid out again in the new font by the view itself.
    if (!lyrics_.Lines.isEmpty()) {
        plainPending_ = true;
        if (!synced_) Document();
    }
}

// The plain document is built once for each time plainPending_ is set, so repeated calls return
// the same document.
QTextDocument* TextsTab::Document() {
    if (plainPending_) {
        plainPending_ = false;
        auto* doc = new QTextDocument;
        doc->setPlainText(lyrics_.PlainText());
        View->ShowDocument(doc);
    }
    return View->document();
}

// Loading stays true while any of the three stages runs: the lyrics read, the loader, or the
// slice-by-slice fill.
bool TextsTab::Loading() const { return pendingLyrics_ || loader_->Busy() || View->Filling(); }

// Playing needs synced lyrics and a playing song whose text path equals the one loaded.
bool TextsTab::Playing() const { return synced_ && !playingPath_.isEmpty() && playingPath_ == textPath_; }

void TextsTab::FollowPlaying(const QString& textPath, qint64 positionMs) {
    // The path is kept even for unsynced text, so that lyrics shown later can check it.
    playingPath_ = textPath;
    if (!synced_) return;
    Lyrics->SetPosition(Playing() ? positionMs : -1);
}

void TextsTab::SetClickSeeks(bool on) {
    ClickSeekItem->setChecked(on);
    Lyrics->SetClickSeeks(on);
}

void TextsTab::ApplyLanguage(const LanguageTable& t) {
    auto text = [&t](const char* key) { return t.LookUpText(QLatin1String(key)); };
    CopyItem->setText(text("TextsPum1"));
    SelectAllItem->setText(text("TextsPum2"));
    SaveItem->setText(text("TextsPum3"));
    LookMenu->setTitle(text("TextsPum4"));
    BackgroundItem->setText(text("TextsSubPum41"));
    FontColourItem->setText(text("TextsSubPum42"));
    FontItem->setText(text("TextsSubPum43"));
    PrintItem->setText(text("TextsPum5"));
    // This item has a fallback text for a language table without its key.
    ClickSeekItem->setText(t.LookUpTextOr(QStringLiteral("LyricsClickSeek"), QStringLiteral("Click a line to seek")));
    loader_->SetCutNote(TextCutNote(t));
}

}  // namespace tb
