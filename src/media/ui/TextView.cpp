// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/TextView.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimer>

namespace tb {

namespace {

std::function<bool(QPrinter&)>& PrintHook() {
    static std::function<bool(QPrinter&)> hook;
    return hook;
}

// A document up to this many paragraphs goes into the view at once; a longer
// one in slices of about this much work (characters, a paragraph counted as
// kParagraphCost of them).
constexpr int kWholeParagraphs = 64;
constexpr int kSliceCost = 4096;
constexpr int kParagraphCost = 32;

// True when `doc` has more than paragraphs of text: a table or a picture.
bool HasObjects(const QTextDocument& doc) {
    if (!doc.rootFrame()->childFrames().isEmpty()) return true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) return true;
    return false;
}

std::function<bool(QFontDialog&)>& FontHook() {
    static std::function<bool(QFontDialog&)> hook;
    return hook;
}

}  // namespace

TextView::TextView(QWidget* parent, bool wrap) : QTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setContextMenuPolicy(Qt::CustomContextMenu);
    fillTimer_ = new QTimer(this);
    fillTimer_->setInterval(0);
    connect(fillTimer_, &QTimer::timeout, this, &TextView::FillSlice);
    ShowEmpty();
}

void TextView::ShowDocument(QTextDocument* doc) {
    fillTimer_->stop();
    source_.reset();
    // Tables and pictures go in as they are: a slice holds paragraphs only.
    if (doc->blockCount() <= kWholeParagraphs || HasObjects(*doc)) {
        Attach(doc);
        return;
    }
    // An empty document in the view, filled from this one.
    doc->setParent(nullptr);
    source_.reset(doc);
    nextBlock_ = 0;
    Attach(new QTextDocument);
    FillSlice();
    if (source_) fillTimer_->start();
}

void TextView::Attach(QTextDocument* doc) {
    // The view's first document belongs to the view itself, which drops it
    // here; those shown later are ours.
    QTextDocument* old = shown_;
    doc->setParent(this);
    doc->setDefaultFont(font());
    doc->setUndoRedoEnabled(false);
    doc->setDocumentMargin(8);
    setDocument(doc);
    shown_ = doc;
    if (old && old != doc) old->deleteLater();
}

void TextView::FillSlice() {
    if (!source_) return;
    // The source's paragraphs and runs as they are: the first paragraph of
    // the view takes the format of the source's first.
    QTextCursor cursor(shown_);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    int cost = 0;
    QTextBlock block = source_->findBlockByNumber(nextBlock_);
    for (; block.isValid() && cost < kSliceCost; block = block.next(), ++nextBlock_) {
        if (nextBlock_ == 0) {
            cursor.setBlockFormat(block.blockFormat());
            cursor.setBlockCharFormat(block.charFormat());
        } else {
            cursor.insertBlock(block.blockFormat(), block.charFormat());
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.isValid()) cursor.insertText(f.text(), f.charFormat());
        }
        cost += kParagraphCost + block.length();
    }
    cursor.endEditBlock();
    if (!block.isValid()) {
        fillTimer_->stop();
        source_.reset();
    }
}

void TextView::ShowEmpty() { ShowDocument(new QTextDocument); }

bool TextView::IsEmpty() const { return document()->isEmpty(); }

void TextView::SetBackground(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::Base, colour);
    setPalette(p);
}

void TextView::SetTextColour(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::Text, colour);
    setPalette(p);
}

void TextView::SetTextFont(const QFont& f) {
    setFont(f);
    document()->setDefaultFont(f);
}

QColor TextView::Background() const { return palette().color(QPalette::Base); }

QColor TextView::TextColour() const { return palette().color(QPalette::Text); }

void SetPrintDialogHook(std::function<bool(QPrinter&)> hook) { PrintHook() = std::move(hook); }

bool RunPrintDialog(QPrinter& printer, QWidget* parent, QString* printFile) {
    bool accepted = false;
    if (PrintHook()) {
        accepted = PrintHook()(printer);
    } else {
        QPrintDialog dialog(&printer, parent);
        // The file a printout to PDF is written to, named after what is
        // printed. The printer's own output file name is left empty: setting
        // it would choose printing to a file over the user's printer.
        if (printFile && !printFile->isEmpty())
            if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) name->setText(*printFile);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (printFile)
        *printFile = accepted && printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    return accepted;
}

bool PrintTextDocument(const QTextDocument& doc, const QString& jobName, QWidget* parent, QString* printFile) {
    if (doc.isEmpty()) return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    if (!RunPrintDialog(printer, parent, printFile)) return false;
    doc.print(&printer);
    return true;
}

}  // namespace tb

namespace tb {

QFont FontForDialog(const QFont& font) {
    // A font made from family, size and style bits names no style; the
    // dialog then picks one of the family's styles by name, not always the
    // one that matches (an oblique for a regular font). Name the style that
    // matches: the same slant, the weight nearest, the plainest name.
    QFont f = font;
    const QStringList styles = QFontDatabase::styles(font.family());
    const int weight = font.bold() ? QFont::Bold : QFont::Normal;
    QString best;
    int bestDistance = 0;
    for (const QString& style : styles) {
        if (QFontDatabase::italic(font.family(), style) != font.italic()) continue;
        const int distance = qAbs(QFontDatabase::weight(font.family(), style) - weight);
        if (best.isEmpty() || distance < bestDistance || (distance == bestDistance && style.size() < best.size())) {
            best = style;
            bestDistance = distance;
        }
    }
    if (!best.isEmpty()) f.setStyleName(best);
    return f;
}

QFont AskTextFont(const QFont& current, QWidget* parent, bool* ok) {
    QFontDialog dialog(parent);
    dialog.setCurrentFont(FontForDialog(current));
    const bool accepted = FontHook() ? FontHook()(dialog) : dialog.exec() == QDialog::Accepted;
    if (ok) *ok = accepted;
    if (!accepted) return current;
    // The style goes by the chosen font's bits alone (what is stored).
    QFont chosen = dialog.selectedFont();
    if (chosen.family().isEmpty()) chosen = dialog.currentFont();
    chosen.setStyleName(QString());
    return chosen;
}

void SetFontDialogHook(std::function<bool(QFontDialog&)> hook) { FontHook() = std::move(hook); }

}  // namespace tb
