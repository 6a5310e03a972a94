// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Song texts: finding a song's text file, reading it into a document, the
// text's font, and the loader that keeps big texts off the user-interface
// thread.
//
// A song's text lies in the texts folder, which mirrors the music folder:
// `TextPath` + ".lrc" (synced lyrics, media/LrcReader.h) is taken first,
// then `TextPath` + ".txt", else `TextPath` + ".rtf". A ".txt"
// file is read by its byte-order mark, else as UTF-8 when it is valid UTF-8,
// else as Windows-1251 (the code page of the discs this program comes from),
// with CR LF, LF or CR line ends.
//
// A text is shown only up to a size the view lays out without holding up
// the window (kTextLimits); a longer one is cut and ends in a note saying so.
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QTextDocument;

namespace tb {

class SongLists;

struct TextFile {
    enum class Kind { None, Plain, Rich, Lrc };
    Kind Type = Kind::None;
    QString Path;  // full path of the file; empty with Kind::None
};

// The text of a song: `textPath` + ".lrc", else + ".txt", else + ".rtf",
// else none.
TextFile FindSongText(const QString& textPath);

// A ".txt" file's bytes as text, with "\n" line ends.
QString DecodePlainText(const QByteArray& bytes);

// What of a text is shown. Qt lays a document out on the thread that shows
// it: at once what the view shows first, each paragraph as a whole, and the
// rest in steps that double up to half the text. A 64 KB line or 1 MB of
// text takes 100 ms and more in one step; these bounds keep every step
// near 30 ms or less.
struct TextLimits {
    qsizetype MaxChars = 64 * 1024;  // characters, line ends included
    qsizetype MaxLineChars = 8 * 1024;
    qsizetype MaxLines = 2048;
    qsizetype MaxLineRuns = 1024;  // format changes in one paragraph of rich text
};
inline constexpr TextLimits kTextLimits{};

// The note at the end of a text that was cut: English, or the language
// table's text.
QString DefaultTextCutNote();
class LanguageTable;
QString TextCutNote(const LanguageTable& table);

struct TextReadOptions {
    QString CutNote = DefaultTextCutNote();
    const std::atomic<bool>* Cancel = nullptr;  // checked often; a cancelled read gives a partial document
    TextLimits Limits = kTextLimits;
};

// Reads `file` into a new document (plain text as it is, rich text through
// the RTF reader, LRC as its lines without the stamps), cut at the limits with the note as its last paragraph.
// Any thread; the document belongs to the calling thread. A file that
// cannot be read gives an empty document.
std::unique_ptr<QTextDocument> ReadTextDocument(const TextFile& file, const TextReadOptions& options = {});

// The text to show again after the font changed: with the browse buffer
// shown, that of its selected row (the first row when none is selected);
// otherwise that of the playing row of the current playlist, and when no
// row has played yet, that of the selected (or first) row. Empty when the
// list is empty.
QString TextPathForReload(const SongLists& lists, int selectedRow);

// The font of the text views from the stored values. "MS Sans Serif" (the
// stored default) and any family not in `installed` become `desktopFamily`
// at the stored size (clamped). `style` holds the bits 1 bold, 2 italic,
// 4 underline, 8 strike-out.
QFont TextViewFont(const QString& family, int pointSize, int style, const QStringList& installed,
                   const QString& desktopFamily);
// The style bits of a font (the inverse of the above).
int FontStyleBits(const QFont& font);

// Loads texts for one view. Files up to kSyncLimit bytes are read and parsed
// before Load returns; bigger ones on a worker thread of their own. A newer
// Load (or Cancel) supersedes a running one: its result is dropped.
//
// Nobody waits for a worker: a cancelled one stops at its next check, and
// one still reading when the loader goes (the window closes) is left to
// finish on its own. It owns all it touches and hands its document over
// only while the loader lives.
class TextLoader : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kSyncLimit = 100 * 1024;

    explicit TextLoader(QObject* parent = nullptr);
    ~TextLoader() override;

    void Load(const TextFile& file);
    void Cancel();
    // True while a big text is read off the user-interface thread.
    bool Busy() const { return job_ != nullptr; }
    // The note ending a text that was cut.
    void SetCutNote(const QString& note) { cutNote_ = note; }

    // Workers still running in the whole program (tests).
    static int RunningWorkers();

signals:
    // The document of `file`; the receiver takes ownership.
    void Loaded(QTextDocument* doc, const tb::TextFile& file);

private:
    struct Job;

    static void Run(std::shared_ptr<Job> job);
    void Deliver(const std::shared_ptr<Job>& job, std::unique_ptr<QTextDocument> doc);

    std::shared_ptr<Job> job_;  // the read running, if any
    QString cutNote_ = DefaultTextCutNote();
};

}  // namespace tb
