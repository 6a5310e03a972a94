#include "media/SongText.h"

#include "disc/DiscFiles.h"
#include "disc/TextDecoding.h"
#include "collection/SongList.h"
#include "media/RtfReader.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QThread>

namespace tb {

TextFile FindSongText(const QString& textPath) {
    if (textPath.isEmpty()) return {};
    const QString txt = textPath + QStringLiteral(".txt");
    if (QFileInfo(txt).isFile()) return {TextFile::Kind::Plain, txt};
    const QString rtf = textPath + QStringLiteral(".rtf");
    if (QFileInfo(rtf).isFile()) return {TextFile::Kind::Rich, rtf};
    return {};
}

QString DecodePlainText(const QByteArray& bytes) {
    return SplitLines(DecodeDiscText(bytes)).join(QLatin1Char('\n'));
}

std::unique_ptr<QTextDocument> ReadTextDocument(const TextFile& file) {
    auto doc = std::make_unique<QTextDocument>();
    if (file.Type == TextFile::Kind::None) return doc;
    const FileRead read = ReadDiscFile(file.Path, kSongTextKind);
    if (!read.Ok()) return doc;
    const QByteArray& bytes = read.Bytes;
    if (file.Type == TextFile::Kind::Plain)
        doc->setPlainText(DecodePlainText(bytes));
    else
        ReadRtf(bytes, *doc);
    return doc;
}

QString TextPathForReload(const SongLists& lists, int selectedRow) {
    const int row = lists.PlayRow;
    const bool playRowValid = row >= 0 && row < lists.SongOrder.size();
    if (lists.ShowBrowse || !playRowValid) {
        const TPList* e = lists.EntryAt(selectedRow >= 0 ? selectedRow : 0);
        return e ? e->TextPath : QString();
    }
    const int index = lists.SongOrder.at(row).Index;
    return index >= 0 && index < lists.Songs.size() ? lists.Songs.at(index).TextPath : QString();
}

QFont TextViewFont(const QString& family, int pointSize, int style, const QStringList& installed,
                   const QString& desktopFamily) {
    const bool known = family.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) != 0 &&
                       installed.contains(family, Qt::CaseInsensitive);
    QFont font(known ? family : desktopFamily);
    font.setPointSize(pointSize > 0 ? pointSize : 8);
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
    return font;
}

int FontStyleBits(const QFont& font) {
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0);
}

TextLoader::TextLoader(QObject* parent)
    : QObject(parent), generation_(std::make_shared<std::atomic<quint64>>(0)) {
    pool_.setMaxThreadCount(1);
}

TextLoader::~TextLoader() {
    Cancel();
    pool_.waitForDone();
}

void TextLoader::Cancel() {
    ++*generation_;
    busy_ = false;
}

void TextLoader::Load(const TextFile& file) {
    const quint64 gen = ++*generation_;
    if (QFileInfo(file.Path).size() <= kSyncLimit) {
        busy_ = false;
        std::unique_ptr<QTextDocument> doc = ReadTextDocument(file);
        emit Loaded(doc.release(), file);
        return;
    }
    busy_ = true;
    QThread* home = thread();
    auto generation = generation_;
    pool_.start([this, file, gen, home, generation] {
        if (*generation != gen) return;
        // Shared with the hand-over below; a dropped hand-over frees the document.
        auto doc = std::make_shared<std::unique_ptr<QTextDocument>>(ReadTextDocument(file));
        if (*generation != gen) return;
        (*doc)->moveToThread(home);
        QMetaObject::invokeMethod(
            this,
            [this, file, gen, doc] {
                if (*generation_ != gen) return;
                busy_ = false;
                emit Loaded(doc->release(), file);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace tb
