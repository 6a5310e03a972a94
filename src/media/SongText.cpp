// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/SongText.h"

#include "disc/DiscFiles.h"
#include "disc/TextDecoding.h"
#include "collection/SongList.h"
#include "i18n/LanguageTable.h"
#include "media/LrcReader.h"
#include "media/RtfReader.h"
#include "settings/FontPoints.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace tb {

namespace {

bool Cancelled(const TextReadOptions& o) { return o.Cancel && o.Cancel->load(std::memory_order_relaxed); }

// `text` within the limits: each line cut at its limit, the whole at the
// limit of characters or lines. `cut` tells whether anything was left out.
QString LimitPlainText(const QString& text, const TextLimits& limits, bool* cut) {
    QString out;
    out.reserve(qMin(text.size(), limits.MaxChars));
    qsizetype pos = 0;
    qsizetype lines = 0;
    while (true) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), pos);
        const qsizetype length = (end < 0 ? text.size() : end) - pos;
        qsizetype take = qMin(length, qMin(limits.MaxLineChars, limits.MaxChars - out.size()));
        if (take < length) {
            *cut = true;
            if (take > 0 && text.at(pos + take - 1).isHighSurrogate()) --take;  // a pair stays whole
        }
        out.append(QStringView(text).mid(pos, qMax<qsizetype>(take, 0)));
        ++lines;
        if (end < 0) break;
        if (lines >= limits.MaxLines || out.size() + 1 > limits.MaxChars) {
            *cut = true;
            break;
        }
        out.append(QLatin1Char('\n'));
        pos = end + 1;
    }
    return out;
}

// The note as the last paragraph of a text that was cut.
void AppendCutNote(QTextDocument& doc, const QString& note) {
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    QTextCharFormat f;
    f.setFontItalic(true);
    c.insertBlock(QTextBlockFormat(), f);
    c.insertText(note, f);
}

// Workers still running, so that the end of the program can give cancelled
// ones a moment to unwind before the libraries they use are torn down.
struct WorkerCount {
    std::mutex Lock;
    std::condition_variable Done;
    int Running = 0;
};

WorkerCount& Workers() {
    static auto* workers = new WorkerCount;  // never destroyed: a worker may outlive main()
    return *workers;
}

void WorkerFinished() {
    WorkerCount& w = Workers();
    std::lock_guard lock(w.Lock);
    --w.Running;
    w.Done.notify_all();
}

// Called as the application object goes. Every loader has cancelled its
// worker by then, and a worker stops at its next check, well within this;
// one stuck in a slow read is not waited for.
void GiveWorkersAMoment() {
    WorkerCount& w = Workers();
    std::unique_lock lock(w.Lock);
    w.Done.wait_for(lock, std::chrono::milliseconds(200), [&w] { return w.Running == 0; });
}

}  // namespace

QString DefaultTextCutNote() {
    return QStringLiteral("[The text is too long: only its beginning is shown.]");
}

QString TextCutNote(const LanguageTable& table) {
    return table.LookUpTextOr(QStringLiteral("TextCut"), DefaultTextCutNote());
}


std::unique_ptr<QTextDocument> ReadTextDocument(const TextFile& file, const TextReadOptions& options) {
    auto doc = std::make_unique<QTextDocument>();
    if (file.Type == TextFile::Kind::None) return doc;
    const FileRead read = ReadDiscFile(file.Path, kSongTextKind);
    if (!read.Ok() || Cancelled(options)) return doc;
    const QByteArray& bytes = read.Bytes;
    bool cut = false;
    // A ".rtf" file that is not rich text (no "{\\rtf" at its start) is
    // read as the plain text it is.
    if (file.Type == TextFile::Kind::Lrc) {
        const LrcText lrc = ReadLrc(bytes);
        if (Cancelled(options)) return doc;
        doc->setPlainText(LimitPlainText(lrc.PlainText(), options.Limits, &cut));
    } else if (file.Type == TextFile::Kind::Plain || !HasRtfHeader(bytes)) {
        const QString text = DecodePlainText(bytes);
        if (Cancelled(options)) return doc;
        doc->setPlainText(LimitPlainText(text, options.Limits, &cut));
    } else {
        RtfTextLimits limits;
        limits.MaxChars = options.Limits.MaxChars;
        limits.MaxLineChars = options.Limits.MaxLineChars;
        limits.MaxParagraphs = options.Limits.MaxLines;
        limits.MaxLineRuns = options.Limits.MaxLineRuns;
        limits.Cancel = options.Cancel;
        const RtfReadResult r = ReadRtf(bytes, *doc, limits);
        if (r.Cancelled) return doc;
        cut = r.Cut;
    }
    if (cut) AppendCutNote(*doc, options.CutNote);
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
    font.setPointSize(ClampFontPoints(pointSize));
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
    return font;
}

int FontStyleBits(const QFont& font) {
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0);
}

struct TextLoader::Job {
    TextFile File;
    TextReadOptions Options;
    std::atomic<bool> Cancelled{false};
    std::mutex Lock;
    TextLoader* Owner = nullptr;  // under Lock; null once the result is not wanted
    QThread* Home = nullptr;      // the owner's thread
};

TextLoader::TextLoader(QObject* parent) : QObject(parent) {}

TextLoader::~TextLoader() { Cancel(); }

int TextLoader::RunningWorkers() {
    WorkerCount& w = Workers();
    std::lock_guard lock(w.Lock);
    return w.Running;
}

void TextLoader::Cancel() {
    if (!job_) return;
    job_->Cancelled = true;
    {
        std::lock_guard lock(job_->Lock);
        job_->Owner = nullptr;
    }
    job_.reset();
}

void TextLoader::Load(const TextFile& file) {
    Cancel();
    if (QFileInfo(file.Path).size() <= kSyncLimit) {
        TextReadOptions options;
        options.CutNote = cutNote_;
        std::unique_ptr<QTextDocument> doc = ReadTextDocument(file, options);
        emit Loaded(doc.release(), file);
        return;
    }
    static const bool registered = [] {
        qAddPostRoutine(GiveWorkersAMoment);
        return true;
    }();
    Q_UNUSED(registered);

    auto job = std::make_shared<Job>();
    job->File = file;
    job->Options.CutNote = cutNote_;
    job->Options.Cancel = &job->Cancelled;
    job->Owner = this;
    job->Home = thread();
    {
        std::lock_guard lock(Workers().Lock);
        ++Workers().Running;
    }
    try {
        std::thread([job]() mutable {
            // Below the window's thread, which it would otherwise hold up on
            // a machine with few cores.
            setpriority(PRIO_PROCESS, pid_t(gettid()), 10);
            Run(std::move(job));
            WorkerFinished();
        }).detach();
    } catch (const std::system_error&) {
        WorkerFinished();  // no thread to read with: the view stays empty
        return;
    }
    job_ = std::move(job);
}

void TextLoader::Run(std::shared_ptr<Job> job) {
    std::unique_ptr<QTextDocument> doc = ReadTextDocument(job->File, job->Options);
    {
        std::lock_guard lock(job->Lock);
        if (job->Owner && !job->Cancelled) {
            // Handed over while the owner cannot go; should it go before the
            // call runs, the call is dropped with the document, on the
            // owner's thread, where the document then belongs.
            doc->moveToThread(job->Home);
            auto handed = std::make_shared<std::unique_ptr<QTextDocument>>(std::move(doc));
            TextLoader* owner = job->Owner;
            QMetaObject::invokeMethod(
                owner, [owner, job, handed] { owner->Deliver(job, std::move(*handed)); }, Qt::QueuedConnection);
        }
    }
    doc.reset();  // not handed over: it still belongs to this thread
}

void TextLoader::Deliver(const std::shared_ptr<Job>& job, std::unique_ptr<QTextDocument> doc) {
    if (job != job_) return;  // superseded
    job_.reset();
    emit Loaded(doc.release(), job->File);
}

}  // namespace tb

// Meta-object code beside the class (see src/CMakeLists.txt).
#include "moc_SongText.cpp"
