#include "media/ui/TextView.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace tb {

namespace {

std::function<bool(QPrinter&)>& PrintHook() {
    static std::function<bool(QPrinter&)> hook;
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
    ShowEmpty();
}

void TextView::ShowDocument(QTextDocument* doc) {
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

bool PrintTextDocument(const QTextDocument& doc, const QString& jobName, QWidget* parent) {
    if (doc.isEmpty()) return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    bool accepted = false;
    if (PrintHook()) {
        accepted = PrintHook()(printer);
    } else {
        QPrintDialog dialog(&printer, parent);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted) return false;
    doc.print(&printer);
    return true;
}

}  // namespace tb
