#pragma once
// Song texts: finding a song's text file, reading it into a document, the
// text's font, and the loader that keeps big texts off the user-interface
// thread.
//
// A song's text lies in the texts folder, which mirrors the music folder:
// `TextPath` + ".txt" is taken first, else `TextPath` + ".rtf". A ".txt"
// file is read by its byte-order mark, else as UTF-8 when it is valid UTF-8,
// else as Windows-1251 (the code page of the discs this program comes from),
// with CR LF, LF or CR line ends.
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <memory>

class QTextDocument;

namespace tb {

class SongLists;

struct TextFile {
    enum class Kind { None, Plain, Rich };
    Kind Type = Kind::None;
    QString Path;  // full path of the file; empty with Kind::None
};

// The text of a song: `textPath` + ".txt", else + ".rtf", else none.
TextFile FindSongText(const QString& textPath);

// A ".txt" file's bytes as text, with "\n" line ends.
QString DecodePlainText(const QByteArray& bytes);

// Reads `file` into a new document (plain text as it is, rich text through
// the RTF reader). Any thread; the document belongs to the calling thread.
// A file that cannot be read gives an empty document.
std::unique_ptr<QTextDocument> ReadTextDocument(const TextFile& file);

// The text to show again after the font changed: with the browse buffer
// shown, that of its selected row (the first row when none is selected);
// otherwise that of the playing row of the current playlist, and when no
// row has played yet, that of the selected (or first) row. Empty when the
// list is empty.
QString TextPathForReload(const SongLists& lists, int selectedRow);

// The font of the text views from the stored values. "MS Sans Serif" (the
// stored default) and any family not in `installed` become `desktopFamily`
// at the stored size. `style` holds the bits 1 bold, 2 italic, 4 underline,
// 8 strike-out.
QFont TextViewFont(const QString& family, int pointSize, int style, const QStringList& installed,
                   const QString& desktopFamily);
// The style bits of a font (the inverse of the above).
int FontStyleBits(const QFont& font);

// Loads texts for one view. Files up to kSyncLimit bytes are read and parsed
// before Load returns; bigger ones on a worker thread. A newer Load (or
// Cancel) supersedes a running one: its result is dropped.
class TextLoader : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kSyncLimit = 100 * 1024;

    explicit TextLoader(QObject* parent = nullptr);
    ~TextLoader() override;

    void Load(const TextFile& file);
    void Cancel();
    // True while a big text is read off the user-interface thread.
    bool Busy() const { return busy_; }

signals:
    // The document of `file`; the receiver takes ownership.
    void Loaded(QTextDocument* doc, const tb::TextFile& file);

private:
    QThreadPool pool_;
    std::shared_ptr<std::atomic<quint64>> generation_;
    bool busy_ = false;
};

}  // namespace tb
