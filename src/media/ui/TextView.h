// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The read-only rich-text view of the Texts tab and of the performer page,
// with both scroll bars; and printing a text.
//
// A document with more than a few paragraphs is put into the view a slice at
// a time, each slice laid out in one turn of the event loop: Qt lays out the
// first thousand characters of a new document at once, which for short
// paragraphs is hundreds of them.
#include <QTextEdit>

#include <functional>
#include <memory>

class QTimer;

class QFontDialog;
class QPrinter;
class QTextDocument;

namespace tb {

class TextView : public QTextEdit {
    Q_OBJECT
public:
    // `wrap`: long lines wrap at the view's width (prose) rather than
    // scroll sideways (song lines, kept whole).
    explicit TextView(QWidget* parent = nullptr, bool wrap = false);

    // Shows `doc` (the view takes ownership) in the view's font and colours.
    void ShowDocument(QTextDocument* doc);
    // True while a document is still being put into the view.
    bool Filling() const { return source_ != nullptr; }
    // Shows nothing.
    void ShowEmpty();
    bool IsEmpty() const;

    // The text's colours and font for texts without their own.
    void SetBackground(const QColor& colour);
    void SetTextColour(const QColor& colour);
    void SetTextFont(const QFont& font);
    QColor Background() const;
    QColor TextColour() const;

private:
    void Attach(QTextDocument* doc);
    void FillSlice();

    QTextDocument* shown_ = nullptr;
    std::unique_ptr<QTextDocument> source_;  // what is still being put in
    int nextBlock_ = 0;                      // its first block not yet in
    QTimer* fillTimer_ = nullptr;
};

// Prints `doc` as a document named `jobName` after the print dialog; true
// when it was printed. `printFile`, when given: the file the dialog's "print
// to file" proposes; afterwards the file printed to, empty when it went to a
// printer.
bool PrintTextDocument(const QTextDocument& doc, const QString& jobName, QWidget* parent,
                       QString* printFile = nullptr);
// The print dialog for `printer` (or the test hook); true when accepted.
// `printFile` as for PrintTextDocument.
bool RunPrintDialog(QPrinter& printer, QWidget* parent, QString* printFile = nullptr);
// Tests: called instead of the print dialog; it may set up the printer
// (a PDF file) and returns whether to print.
void SetPrintDialogHook(std::function<bool(QPrinter&)> hook);

// The font dialog for the text font, opened at `current` with its style
// (regular, bold, italic) chosen as `current` has it. The chosen font, with
// `*ok` true; `current` when the dialog was cancelled.
QFont AskTextFont(const QFont& current, QWidget* parent, bool* ok);
// `font` with the style name of its family that matches its bold and italic.
QFont FontForDialog(const QFont& font);
// Tests: called instead of running the font dialog; returns whether it was
// accepted.
void SetFontDialogHook(std::function<bool(QFontDialog&)> hook);

}  // namespace tb
