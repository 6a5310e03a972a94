// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Texts tab and performer information tab: which song
// text and which performer page to show, the views' menus with their
// dialogs, and the text view's look from the settings.
#include "app/ui/tunebrook.h"

#include "app/ui/SaveFolders.h"
#include "collection/Collection.h"
#include "collection/ui/SongListView.h"
#include "controls/kvColor.h"
#include "media/LrcReader.h"
#include "media/PerformerPage.h"
#include "media/RtfWriter.h"
#include "media/SongText.h"
#include "media/ui/PerformerTab.h"
#include "media/ui/TextView.h"
#include "media/ui/LyricsView.h"
#include "media/ui/TextsTab.h"
#include "playback/PlaybackEngine.h"
#include "settings/FontPoints.h"

#include <QAction>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QSaveFile>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>

namespace tb {

namespace {

QString PerformerFolder(const DiscLayout& layout, const QString& performer) {
    return layout.AboutPath() + QLatin1Char('/') + performer;
}

}  // namespace

void TForm1::BuildTexts() {
    // The song text follows the song list: the first row of a new list, a
    // pressed row, a song started from the main list (favourites have no
    // texts, so they leave the text alone).
    connect(collection_.get(), &Collection::ShowSongText, textsTab_, &TextsTab::LoadSongText);
    connect(songList_, &SongListView::SongTextRequested, textsTab_, &TextsTab::LoadSongText);
    connect(engine_, &PlaybackEngine::SongTextRequested, textsTab_, &TextsTab::LoadSongText);
    connect(collection_.get(), &Collection::MediaRefresh, this, &TForm1::LoadPerformerInfo);

    TextsTab* t = textsTab_;
    // Lyrics inside a song file: the song whose text path it is (the song
    // playing, else one of the lists shown); a CUE track has none of its own.
    t->SetSongFileFinder([this](const QString& textPath) -> QString {
        if (engine_->HasPlayingEntry() && engine_->PlayingEntry().TextPath == textPath)
            return engine_->PlayingEntry().IsCue ? QString() : engine_->PlayingEntry().Path;
        const SongLists& lists = collection_->Lists();
        for (const QList<TPList>* songs : {&lists.ShownSongs(), &lists.Songs})
            for (const TPList& e : *songs)
                if (e.TextPath == textPath) return e.IsCue ? QString() : e.Path;
        return {};
    });
    // Synced lyrics follow the playing song; a click on a line moves it.
    // The position is the stream's heard frame, read without waiting on
    // the audio thread.
    const auto follow = [this, t] {
        const bool playing = engine_->ListPlayMode() && engine_->HasPlayingEntry() && engine_->CurrentStream();
        t->FollowPlaying(playing ? engine_->PlayingEntry().TextPath : QString(),
                         playing ? qint64(engine_->ElapsedSeconds() * 1000.0) : -1);
    };
    connect(engine_, &PlaybackEngine::TimeChanged, t, follow);
    connect(engine_, &PlaybackEngine::Seeked, t, follow);
    connect(engine_, &PlaybackEngine::DisplayChanged, t, follow);
    connect(t, &TextsTab::TextShown, t, follow);
    connect(t, &TextsTab::SeekRequested, this, [this](qint64 ms) { engine_->SeekWithinTrack(double(ms) / 1000.0); });
    connect(t->ClickSeekItem, &QAction::triggered, this, [this, t](bool on) {
        t->SetClickSeeks(on);
        session_->Settings().LyricsClickSeek = on;
        SettingsTransaction tx;
        tx.WriteBool(session_->Layout().OptionsKey(), QStringLiteral("LyricsClickSeek"), on);
        CommitSettings(tx);
    });
    connect(t->SaveItem, &QAction::triggered, this, [this, t] {
        if (t->ShowingSynced())
            SaveLyrics(t->ShownLyrics(), QFileInfo(t->ProposedName()).completeBaseName());
        else
            SaveTextDocument(*t->Document(), Text("TextsSaveTit"), t->ProposedName());
    });
    connect(t->PrintItem, &QAction::triggered, this, [this, t] {
        PrintText(*t->Document(), Text("TextsPrintJob"), QFileInfo(t->ProposedName()).completeBaseName());
    });
    connect(t->BackgroundItem, &QAction::triggered, this, [this, t] {
        const QColor c = QColorDialog::getColor(t->View->Background(), this);
        if (c.isValid()) ChangeSongTextBackground(c);
    });
    connect(t->FontColourItem, &QAction::triggered, this, [this, t] {
        const QColor c = QColorDialog::getColor(t->View->TextColour(), this);
        if (c.isValid()) ChangeSongTextColour(c);
    });
    connect(t->FontItem, &QAction::triggered, this, [this, t] {
        bool ok = false;
        const QFont f = AskTextFont(t->View->font(), this, &ok);
        if (ok) ChangeSongTextFont(f);
    });

    PerformerTab* p = performerTab_;
    connect(p->BrowserButton, &QToolButton::clicked, this, [this] {
        const QString folder = PerformerFolder(session_->Layout(), collection_->Performers().Text());
        const PerformerPage page = FindPerformerPage(folder);
        if (page.Type != PerformerPage::Kind::None) OpenWithDesktop(QUrl::fromLocalFile(page.Path));
    });
    connect(p, &PerformerTab::OpenOutside, this, &TForm1::OpenWithDesktop);
    connect(p, &PerformerTab::SongRequested, this, [this](const QString& path) { collection_->PlaySongFile(path); });
    connect(p->SaveItem, &QAction::triggered, this, [this, p] {
        SaveTextDocument(*p->Text->document(), Text("AboutArtSaveTit"), collection_->Performers().Text());
    });
    connect(p->PrintItem, &QAction::triggered, this, [this, p] {
        PrintText(*p->Text->document(), Text("AboutArtPrintJob"), collection_->Performers().Text());
    });
}

void TForm1::ApplySongTextLook() {
    const UserSettings& s = session_->Settings();
    TextView* v = textsTab_->View;
    v->SetBackground(ColorFromRgbValue(quint32(s.BCTextSongs)));
    v->SetTextColour(ColorFromRgbValue(quint32(s.FColorTextSongs)));
    v->SetTextFont(TextViewFont(s.FNameTextSongs, s.FSizeTextSongs, s.FStyleTextSongs, QFontDatabase::families(),
                                QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()));
    textsTab_->Lyrics->SetPlayingColour(ColorFromRgbValue(quint32(s.PlayColor)));
    textsTab_->SetClickSeeks(s.LyricsClickSeek);
}

void TForm1::LoadPerformerInfo() {
    const PerformerPage page = FindPerformerPage(PerformerFolder(session_->Layout(), collection_->Performers().Text()));
    performerTab_->ShowPage(page);
}

void TForm1::ChangeSongTextBackground(const QColor& colour) {
    textsTab_->View->SetBackground(colour);
    const qint32 value = qint32(RgbValueFromColor(colour));
    session_->Settings().BCTextSongs = value;
    // Written at once, not at exit.
    SettingsTransaction tx;
    tx.WriteInteger(session_->Layout().ColorKey(), QStringLiteral("BCTextSongs"), value);
    CommitSettings(tx);
}

void TForm1::ChangeSongTextColour(const QColor& colour) {
    textsTab_->View->SetTextColour(colour);
    session_->Settings().FColorTextSongs = qint32(RgbValueFromColor(colour));
}

void TForm1::ChangeSongTextFont(const QFont& chosen) {
    UserSettings& s = session_->Settings();
    // A font given in pixels has no point size: it keeps the stored one.
    QFont font = chosen;
    // A style name would override the style bits, and every run's own.
    font.setStyleName(QString());
    font.setPointSize(ClampFontPoints(chosen.pointSize() > 0 ? chosen.pointSize() : s.FSizeTextSongs));
    s.FNameTextSongs = font.family();
    s.FSizeTextSongs = font.pointSize();
    s.FStyleTextSongs = FontStyleBits(font);
    // The view takes the font and the text is loaded again, so that a plain
    // text shows in it: the text of the list's row as the song list stands,
    // or, while favourites play (they have no texts), the text shown.
    textsTab_->View->SetTextFont(font);
    const bool favourites = engine_->FavouritesPlayMode() && !session_->ShowBrowse;
    const QString path = favourites ? QString() : TextPathForReload(collection_->Lists(), songList_->SelectedRow());
    if (path.isEmpty())
        textsTab_->ReloadShown();
    else
        textsTab_->LoadSongText(path);
}

void TForm1::SaveTextDocument(const QTextDocument& doc, const QString& title, const QString& proposed) {
    const QString chosen = AskSaveName(SaveKind::Text, title, proposed, Text("AllFilesFil") + QStringLiteral(" (*)"));
    if (chosen.isEmpty()) return;
    // Saved as rich text, so ".rtf" is added whatever the name ends in.
    const QString target = chosen + QStringLiteral(".rtf");
    const QString error = SaveRtfFile(doc, target);
    if (!error.isEmpty())
        ShowMessage(Text("SaveFail") + QStringLiteral("\n%1\n%2").arg(QDir::toNativeSeparators(target), error), true);
}

void TForm1::SaveLyrics(const LrcText& lyrics, const QString& proposed) {
    const QString chosen =
        AskSaveName(SaveKind::Text, Text("TextsSaveTit"), proposed, Text("AllFilesFil") + QStringLiteral(" (*)"));
    if (chosen.isEmpty()) return;
    // Synced lyrics are saved as LRC (UTF-8), so ".lrc" is added unless
    // the name ends in it.
    const QString target =
        chosen.endsWith(QLatin1String(".lrc"), Qt::CaseInsensitive) ? chosen : chosen + QStringLiteral(".lrc");
    QSaveFile file(target);
    const QByteArray bytes = lyrics.ToLrc().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        ShowMessage(Text("SaveFail") + QStringLiteral("\n%1\n%2").arg(QDir::toNativeSeparators(target), file.errorString()),
                    true);
}

void TForm1::PrintText(const QTextDocument& doc, const QString& jobName, const QString& name) {
    QString file = PrintFileFor(SaveFolder(session_->Store(), SaveKind::Text), name);
    if (!PrintTextDocument(doc, jobName, this, &file) || file.isEmpty()) return;
    SettingsTransaction tx;
    RememberSaveFolder(tx, SaveKind::Text, file);
    CommitSettings(tx);
}

void TForm1::OpenWithDesktop(const QUrl& url) {
    if (QDesktopServices::openUrl(url)) return;
    ShowMessage(Text("OpenFail") + QLatin1Char('\n') +
                    (url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString()),
                false);
}

}  // namespace tb
