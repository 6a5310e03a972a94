// SPDX-License-Identifier: GPL-3.0-or-later
// The rich-text reader and writer: text, formatting runs, code pages,
// skipped destinations, damaged input, RTF written by other programs
// (enscript, latex2rtf, a WordPad-style sample) and the round trip of the
// demo disc's texts.
#include "media/RtfReader.h"
#include "media/RtfWriter.h"

#include "TempDisc.h"
#include "media/PictureDecoding.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tb;

namespace {

// Each fragment as "{props}text", props in a fixed order; paragraphs end in
// " |" plus their alignment letter when not left.
QString Runs(const QTextDocument& doc, bool withFonts = false) {
    // Walks every block and fragment of the document, turning each run's formatting into a short
    // tag list, so that two documents can be compared as one string.
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString para;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat c = f.charFormat();
            QStringList p;
            // Any weight above normal counts as bold, whatever the exact weight.
            if (c.fontWeight() > QFont::Normal) p << "b";
            if (c.fontItalic()) p << "i";
            if (c.fontUnderline()) p << "u";
            if (c.fontStrikeOut()) p << "s";
            if (withFonts) {
                p << c.fontFamilies().toStringList().join('/');
                p << QString::number(c.fontPointSize());
            }
            if (c.hasProperty(QTextFormat::ForegroundBrush)) p << "fg" + c.foreground().color().name();
            if (c.hasProperty(QTextFormat::BackgroundBrush)) p << "bg" + c.background().color().name();
            QString text = f.text();
            // A line break (\line) is stored as U+2028, so it and tabs are made visible to keep
            // them apart from spaces and paragraph ends.
            text.replace(QChar(0x2028), "<br>").replace('\t', "<tab>");
            para += (p.isEmpty() ? QString() : "{" + p.join(',') + "}") + text;
        }
        const Qt::Alignment a = b.blockFormat().alignment();
        // Center is tested before right and justify; a left-aligned paragraph ends in a bare " |".
        para += a & Qt::AlignHCenter ? " |c" : a & Qt::AlignRight ? " |r" : a & Qt::AlignJustify ? " |j" : " |";
        out << para;
    }
    return out.join('\n');
}

// An input and what it reads as (formatting runs or plain text).
struct RtfCase {
    const char* name;
    QByteArray rtf;
    QString expected;
};

// The optional result lets a caller check header, truncation, cut and cancel flags beside the
// runs.
QString Read(const QByteArray& rtf, RtfReadResult* result = nullptr) {
    QTextDocument doc;
    const RtfReadResult r = ReadRtf(rtf, doc);
    if (result) *result = r;
    return Runs(doc);
}

QString PlainText(const QByteArray& rtf) {
    QTextDocument doc;
    ReadRtf(rtf, doc);
    return doc.toPlainText();
}

// An unreadable or missing file gives empty bytes rather than a failure, so the reader is then
// tested on empty input.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(RtfReader, TextAndFormattingRuns) {
    const RtfCase cases[] = {
        {"plain text, escapes and a split paragraph",
         R"({\rtf1\ansi Hello \{x\} \\ world\par second\line third\tab end})",
         "Hello {x} \\ world |\nsecond<br>third<tab>end |"},
        {"bold, italic, underline, strike on and off",
         R"({\rtf1 a\b b\i c\b0 d\i0\ul e\ulnone\strike f\strike0 g})",
         "a{b}b{b,i}c{i}d{u}e{s}fg |"},
        {"groups restore their properties",
         R"({\rtf1 x{\b y{\i z}}w})", "x{b}y{b,i}zw |"},
        {"\\plain and \\pard reset",
         R"({\rtf1\qc\b c\par\pard\plain l})", "{b}c |c\nl |"},
        {"colour table, \\cf, \\highlight, \\cb; auto colour 0",
         R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green128\blue0;}\cf1 r\cf2\highlight1 g\cf0\highlight0 n\cb2 h})",
         "{fg#ff0000}r{fg#008000,bg#ff0000}gn{bg#008000}h |"},
        {"alignment of each paragraph",
         R"({\rtf1\pard\qr r\par\pard\qj j\par\pard\qc c\par l})", "r |r\nj |j\nc |c\nl |c"},  // no \\pard: the last keeps it
        {"\\uN with \\ucN fallback skipped, negative values",
         R"({\rtf1\uc1\u1055?\u1088?\uc2\u1080xx\u-3913?? end})",
         QString::fromUtf8("При") + QChar(0xF0B7) + " end |"},
        {"skipped destinations: unknown starred, pictures, objects, info, fields keep their result",
         R"({\rtf1{\*\unknown secret}{\info{\title T}}{\pict\pngblip 89504e47}{\object{\objdata 0102}}A{\field{\*\fldinst HYPERLINK x}{\fldrslt link}}B})",
         "AlinkB |"},
        {"symbols and special words",
         R"({\rtf1 a\~b\_c\-d\emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})",
         QString::fromUtf8("a\u00A0b\u2011cd—–•‘’“”") + " |"},
        {"unknown control words are ignored, a backslash-newline is a paragraph",
         "{\\rtf1 a\\foo12 b\\bar-3\\\nc}", "ab |\nc |"},
    };
    for (const RtfCase& c : cases) EXPECT_EQ(Read(c.rtf), c.expected) << c.name;
}

// A font's \fcharset decides the code page of the \'hh bytes written in that font and wins over
// the document's \ansicpg. An unknown code page number is read as 1252.
TEST(RtfReader, CodePagesOfTheDocumentAndFonts) {
    const RtfCase cases[] = {
        {"\\ansicpg1251", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})", QString::fromUtf8("Привет")},
        {"\\fcharset204 wins over \\ansicpg1252",
         R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset0 Arial;}{\f1\fcharset204 Arial CYR;}}\f0 \'e9\f1 \'e9})",
         QString::fromUtf8("éй")},
        {"Greek, Central European and Turkish font sets",
         R"({\rtf1{\fonttbl{\f0\fcharset161 A;}{\f1\fcharset238 B;}{\f2\fcharset162 C;}}\f0\'e1\f1\'b9\f2\'fd})",
         QString::fromUtf8("αąı")},
        {"\\ansicpg1250 with no fonts", R"({\rtf1\ansi\ansicpg1250 \'9a})", QString::fromUtf8("š")},
        {"an unknown code page falls back to 1252", R"({\rtf1\ansicpg99999 \'e9})", QString::fromUtf8("é")},
    };
    for (const RtfCase& c : cases) EXPECT_EQ(PlainText(c.rtf), c.expected) << c.name;
}

// The sample ends in an empty paragraph that keeps the right alignment of the one before it,
// because no \pard comes between them.
TEST(RtfReader, WordPadSampleInCp1251) {
    QTextDocument doc;
    const RtfReadResult r = ReadRtf(FileBytes(TB_SOURCE_DIR "/tests/media/fixtures/wordpad-cp1251.rtf"), doc);
    EXPECT_TRUE(r.HeaderFound);
    EXPECT_FALSE(r.Truncated);
    EXPECT_EQ(Runs(doc), QString::fromUtf8("{b}Песня |c\n"
                                           "{fg#ff0000}Зима {i}белая, {u}снег<br>{s}Лёд<tab>end |\n"
                                           "{bg#0000ff}Конец |r\n |r"));
    // Fonts and sizes: "Arial CYR" at 14 pt, then the second font at 10 pt.
    const QString fonts = Runs(doc, true);
    EXPECT_TRUE(fonts.startsWith(QString::fromUtf8("{b,Arial CYR,14}Песня"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains("{Arial,10}end")) << fonts.toStdString();
}

TEST(RtfReader, DamagedInputShowsWhatCouldBeRead) {
    const RtfCase cases[] = {
        {"cut in the middle of a group", R"({\rtf1 one\par{\b two)", "one\ntwo"},
        {"cut inside \\'h", R"({\rtf1 ab\'c)", "ab"},
        {"cut after a backslash", "{\\rtf1 ab\\", "ab"},
        {"unbalanced closing braces", R"({\rtf1 a}}}b)", "a"},
        {"no header at all", "just text", "just text"},
        {"a huge number", R"({\rtf1\fs99999999999999999999 big\cf99999999999 x\u99999999999?y})", "bigx" + QString(QChar(0xFFFD)) + "y"},
        {"\\bin longer than the file", R"({\rtf1 a{\bin99999999 xyz})", "a"},
        {"\\bin skips its bytes", "{\\rtf1 a{\\*\\blob\\bin3 }}}b}c", "ac"},
        {"a colour index past the table", R"({\rtf1{\colortbl;\red1\green2\blue3;}\cf7 x})", "x"},
    };
    for (const RtfCase& c : cases) EXPECT_EQ(PlainText(c.rtf), c.expected) << c.name;

    // Deep nesting is bounded and reported; the text is still read in order.
    QByteArray deep = "{\\rtf1 a";
    // The 100000 nested groups go far past the depth bound; the flag reports it, but the letters
    // still come out in order, within the time bound below.
    for (int i = 0; i < 100000; ++i) deep += "{\\b ";
    deep += "x";
    for (int i = 0; i < 100000; ++i) deep += "}";
    deep += "b}";
    RtfReadResult r;
    QTextDocument doc;
    QElapsedTimer timer;
    timer.start();
    r = ReadRtf(deep, doc);
    EXPECT_TRUE(r.Truncated);
    EXPECT_EQ(doc.toPlainText(), "axb");
    EXPECT_LT(timer.elapsed(), 5000);

    // A huge table is bounded.
    QByteArray fonts = "{\\rtf1{\\fonttbl";
    // Ten entries over kRtfMaxTableEntries mark the result as truncated, yet the text after the
    // table is still read. The same document is reused, and the expected "t" alone shows the
    // earlier text is not kept.
    for (int i = 0; i < kRtfMaxTableEntries + 10; ++i) fonts += "{\\f" + QByteArray::number(i) + " F;}";
    fonts += "}t}";
    r = ReadRtf(fonts, doc);
    EXPECT_TRUE(r.Truncated);
    EXPECT_EQ(doc.toPlainText(), "t");
}

// The limits a view puts on a text: a paragraph loses its end, the text
// stops at its size or paragraph count; what is kept keeps its formatting.
TEST(RtfReader, TextLimitsCutTheText) {
    // The first three limits are, in turn, the text size, the paragraph length and the paragraph
    // count, as the case names show; -1 leaves a limit off.
    struct Case {
        const char* name;
        QByteArray rtf;
        RtfTextLimits limits;
        QString expected;
        bool cut;
    } cases[] = {
        {"within every limit", R"({\rtf1 ab\par {\b cd}})", {20, 4, 3}, "ab |\n{b}cd |", false},
        {"a long paragraph loses its end, the next is read", R"({\rtf1 ab{\b cdef}\par gh})", {-1, 3, -1},
         "ab{b}c |\ngh |", true},
        {"the text stops at its size", R"({\rtf1 ab\par cd\par ef})", {5, -1, -1}, "ab |\ncd |", true},
        {"the size counts paragraph ends", R"({\rtf1 ab\par cd\par ef})", {6, -1, -1}, "ab |\ncd |\n |", true},
        {"the text stops at its paragraph count", R"({\rtf1\qc a\par b\par c})", {-1, -1, 2}, "a |c\nb |c", true},
        {"a surrogate pair is not split", R"({\rtf1 a\u-10179?\u-8704?b})", {-1, 2, -1}, "a |", true},
        {"past its format changes a paragraph keeps its format, the next starts afresh",
         R"({\rtf1 a{\b b}c{\i d}e\par {\b f}{\i g}})", {-1, -1, -1, 2}, "a{b}bcde |\n{b}f{i}g |", false},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        const RtfReadResult r = ReadRtf(c.rtf, doc, c.limits);
        EXPECT_EQ(Runs(doc), c.expected) << c.name;
        EXPECT_EQ(r.Cut, c.cut) << c.name;
    }

    // A set cancel flag stops the reading within a few thousand bytes.
    QByteArray big = "{\\rtf1 ";
    while (big.size() < 1 << 20) big += "\\b x\\b0 y\\par ";
    // The flag is set before reading starts, so the 1 MiB input must stop almost at once instead
    // of yielding hundreds of thousands of characters.
    const std::atomic<bool> cancel{true};
    RtfTextLimits limits;
    limits.Cancel = &cancel;
    QTextDocument doc;
    EXPECT_TRUE(ReadRtf(big, doc, limits).Cancelled);
    EXPECT_LT(doc.characterCount(), 10000);
}

// Font sizes stay within 4..200 pt: far larger ones draw nothing.
TEST(RtfReader, FontSizesAreClamped) {
    QTextDocument doc;
    // \fs counts half-points, so \fs30 is 15 pt. \fs1 (0.5 pt) and \fs8 (4 pt) both come out at 4,
    // while \fs400 and \fs99999 are clamped to 200.
    ReadRtf(R"({\rtf1{\fonttbl{\f0 Serif;}}\f0\fs99999 a\fs1 b\fs30 c\fs400 d\fs8 e})", doc);
    EXPECT_EQ(Runs(doc, true), "{Serif,200}a{Serif,4}b{Serif,15}c{Serif,200}d{Serif,4}e |");
}

// Each input is read, written and read again, and the second reading is compared with the first,
// not with the source, so whatever the reader drops is not held against the writer.
TEST(RtfWriter, RoundTripKeepsTextAndFormatting) {
    // Every formatting the reader knows, then the demo disc's own texts.
    QList<QPair<QString, QByteArray>> inputs;
    inputs.append(qMakePair(QStringLiteral("built"), QByteArray(R"({\rtf1\ansi{\fonttbl{\f0 Serif;}{\f1 Sans \{x\};}}{\colortbl;\red200\green10\blue20;\red1\green2\blue3;})"
                            R"(\pard\qc\f0\fs36\b Title \{1\}\b0\par\pard\qj\f1\fs20 a\i b\ul c\strike d\cf1 e\highlight2 f\line g\tab h\par)"
                            R"(\pard\qr \u1055?\u1077?\u1089?\u1085?\u1103? \\ end\par})")));
    inputs.append(qMakePair(QStringLiteral("wordpad"), FileBytes(TB_SOURCE_DIR "/tests/media/fixtures/wordpad-cp1251.rtf")));
    QDirIterator it(TB_SOURCE_DIR "/scripts/demo-disc", {"*.rtf"}, QDir::Files, QDirIterator::Subdirectories);
    int demo = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        inputs.append(qMakePair(path, FileBytes(path)));
        ++demo;
    }
    // At least three demo files guard against the search quietly finding nothing.
    EXPECT_GE(demo, 3) << "the demo disc has rich texts";

    for (const auto& [name, rtf] : inputs) {
        QTextDocument first;
        ReadRtf(rtf, first);
        ASSERT_FALSE(first.isEmpty()) << name.toStdString();
        const QByteArray written = WriteRtf(first);
        QTextDocument second;
        const RtfReadResult r = ReadRtf(written, second);
        EXPECT_TRUE(r.HeaderFound);
        EXPECT_FALSE(r.Truncated) << name.toStdString();
        EXPECT_EQ(second.toPlainText(), first.toPlainText()) << name.toStdString();
        EXPECT_EQ(Runs(second, true), Runs(first, true)) << name.toStdString();
        // The writer's output is plain ASCII whatever the text.
        for (const char ch : written) ASSERT_TRUE(uchar(ch) < 0x80) << name.toStdString();
    }
}

// SaveRtfFile returns an empty string on success and a non-empty message when the target folder
// does not exist.
TEST(RtfWriter, SavesAtomicallyAndReportsFailures) {
    tbtest::TempDisc disc;
    QTextDocument doc;
    doc.setPlainText("line one\nline two");
    const QString path = disc.Folder() + "saved.rtf";
    EXPECT_EQ(SaveRtfFile(doc, path), QString());
    QTextDocument back;
    ReadRtf(FileBytes(path), back);
    EXPECT_EQ(back.toPlainText(), "line one\nline two");
    EXPECT_FALSE(SaveRtfFile(doc, disc.Folder() + "no/such/folder/x.rtf").isEmpty());
}

// RTF that no one here wrote: Debian's enscript and latex2rtf.
TEST(RtfReader, ReadsRtfOfOtherPrograms) {
    const QString enscript = QStandardPaths::findExecutable("enscript");
    const QString latex2rtf = QStandardPaths::findExecutable("latex2rtf");
    // The test is skipped only when both tools are missing; each half runs whenever its own tool
    // is found.
    if (enscript.isEmpty() && latex2rtf.isEmpty()) GTEST_SKIP() << "enscript and latex2rtf are not installed";
    tbtest::TempDisc disc;
    const QString dir = disc.Folder();

    if (!enscript.isEmpty()) {
        // (enscript passes backslashes through unescaped, so the text has none.)
        disc.Write("song.txt", "First line of the song\n\tTabbed {braces} and tabs\nLast line\n");
        QProcess p;
        p.start(enscript, {"--quiet", "--no-header", "--language=rtf", "-o", dir + "song.rtf", dir + "song.txt"});
        ASSERT_TRUE(p.waitForFinished(30000));
        QTextDocument doc;
        const RtfReadResult r = ReadRtf(FileBytes(dir + "song.rtf"), doc);
        EXPECT_TRUE(r.HeaderFound);
        const QString text = doc.toPlainText();
        EXPECT_TRUE(text.contains("First line of the song")) << text.toStdString();
        EXPECT_TRUE(text.contains("{braces} and tabs")) << text.toStdString();
        EXPECT_TRUE(text.contains("Last line")) << text.toStdString();
    }
    if (!latex2rtf.isEmpty()) {
        disc.Write("doc.tex", "\\documentclass{article}\n\\begin{document}\n"
                              "Plain words, \\textbf{bold words} and \\emph{stressed words}.\n\n"
                              "\\begin{center}Centred line\\end{center}\n"
                              "Caf\\'e and na\\\"ive.\n\\end{document}\n");
        QProcess p;
        p.setWorkingDirectory(dir);
        p.start(latex2rtf, {"-o", dir + "doc.rtf", dir + "doc.tex"});
        ASSERT_TRUE(p.waitForFinished(60000));
        QTextDocument doc;
        const RtfReadResult r = ReadRtf(FileBytes(dir + "doc.rtf"), doc);
        EXPECT_TRUE(r.HeaderFound);
        const QString runs = Runs(doc);
        EXPECT_TRUE(runs.contains("{b}bold words")) << runs.toStdString();
        EXPECT_TRUE(runs.contains("{i}stressed words")) << runs.toStdString();
        EXPECT_TRUE(runs.contains("Centred line |c")) << runs.toStdString();
        EXPECT_TRUE(runs.contains(QString::fromUtf8("Café and naïve"))) << runs.toStdString();
        // Nothing of the header tables or the information group leaks into the text.
        EXPECT_FALSE(runs.contains("Times")) << runs.toStdString();
        EXPECT_FALSE(runs.contains("latex2rtf")) << runs.toStdString();
    }
}

// ---- Tables, hidden text, capitals, raised and lowered text, pictures ----

namespace {

// The document's structure: paragraphs as their text with markers for the
// formats below, "/" between paragraphs; a table as "[" rows "]", a row's
// cells joined by "|", rows by ";". Markers: ^C capitals, ^S small capitals,
// ^+ raised, ^- lowered, ^oN baseline offset (per cent), ^b bold;
// <img WxH> a picture (its shown size).
QString Structure(const QTextDocument& doc, QTextFrame::iterator it) {
    // Walks the frame's items: a table adds one item and is entered cell by cell with this same
    // function, so tables inside cells nest in the output.
    QStringList items;
    for (; !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            QStringList rows;
            for (int r = 0; r < table->rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->columns(); ++c) cells << Structure(doc, table->cellAt(r, c).begin());
                rows << cells.join('|');
            }
            items << "[" + rows.join(';') + "]";
            continue;
        }
        QString para;
        for (auto f = it.currentBlock().begin(); !f.atEnd(); ++f) {
            const QTextCharFormat c = f.fragment().charFormat();
            if (c.isImageFormat()) {
                const QTextImageFormat img = c.toImageFormat();
                // The first size is the one shown, from the image format; the second is the
                // decoded image's own size, looked up in the document's resources by name.
                const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
                para += QStringLiteral("<img %1x%2 %3x%4>")
                            .arg(qRound(img.width())).arg(qRound(img.height())).arg(image.width()).arg(image.height());
                continue;
            }
            QString m;
            if (c.fontWeight() > QFont::Normal) m += "^b";
            if (c.fontCapitalization() == QFont::AllUppercase) m += "^C";
            if (c.fontCapitalization() == QFont::SmallCaps) m += "^S";
            if (c.verticalAlignment() == QTextCharFormat::AlignSuperScript) m += "^+";
            if (c.verticalAlignment() == QTextCharFormat::AlignSubScript) m += "^-";
            if (c.baselineOffset() != 0) m += "^o" + QString::number(qRound(c.baselineOffset()));
            para += m + f.fragment().text();
        }
        items << para;
    }
    return items.join('/');
}

QString Structure(const QTextDocument& doc) { return Structure(doc, doc.rootFrame()->begin()); }

// Encodes the image in the given format and hex-codes it, the form picture data takes inside
// \pict.
QByteArray PictureHex(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data.toHex();
}

}  // namespace

// \picwgoal900 and \pichgoal450 are in twips and show the 4×3 picture at 60×30, while
// \picscalex200 doubles only the width to 8. Of the \shppict and \nonshppict pair only the first
// is used, and \nonesttables holds text that is skipped.
TEST(RtfReader, TablesHiddenTextCapsScriptsAndPictures) {
    QImage small(4, 3, QImage::Format_RGB32);
    small.fill(Qt::red);
    const QByteArray png = PictureHex(small, "PNG");
    const QByteArray jpeg = PictureHex(small, "JPEG");
    // A picture over the side limit: refused, like a damaged one.
    QImage wide(kMaxPictureSide + 1, 1, QImage::Format_Mono);
    wide.fill(0);
    const QByteArray widePng = PictureHex(wide, "PNG");

    const RtfCase cases[] = {
        {"a table as a word processor writes it: definition, cells, row end",
         R"({\rtf1 Before\par\trowd\cellx2000\cellx4000\pard\intbl Instrument\cell Player\cell\row)"
         R"(\trowd\cellx2000\cellx4000\pard\intbl Guitar\cell Ann\cell\row\pard After\par})",
         "Before/[Instrument|Player;Guitar|Ann]/After/"},
        {"paragraphs in a cell, a short row, an empty cell",
         R"({\rtf1\pard\intbl a\par b\cell\cell c\cell\row\pard\intbl d\cell\row})", "/[a/b||c;d||]/"},
        {"a table in a cell (\\itap, \\nestcell, \\nestrow, \\nesttableprops)",
         R"({\rtf1\pard\intbl outer\par\pard\intbl\itap2 n1\nestcell n2\nestcell)"
         R"({\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow}{\nonesttables\par}\pard\intbl tail\cell x\cell\row})",
         "/[outer/[n1|n2]/tail|x]/"},
        {"hidden text is left out, also in a cell",
         R"({\rtf1 see{\v  hidden} this\v  gone\v0  back\par\pard\intbl a{\v secret}\cell\row})", "see this back/[a]/"},
        {"capitals and small capitals", R"({\rtf1 {\caps caps} {\scaps small}\caps0  plain})", "^Ccaps ^Ssmall plain"},
        {"raised and lowered text", R"({\rtf1 x{\super 2} H{\sub 2}O {\up6 u}{\dn6 d}\nosupersub n})",
         "x^+2 H^-2O ^o25u^o-25dn"},
        {"a PNG and a JPEG picture at their goal size", "{\\rtf1 a{\\pict\\pngblip\\picwgoal900\\pichgoal450 " + png +
             "}b{\\*\\shppict{\\pict\\jpegblip\\picscalex200 " + jpeg + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}c}",
         "a<img 60x30 4x3>b<img 8x3 4x3>c"},
        {"pictures refused: over the side limit, damaged, in an unknown format, a PNG marked JPEG",
         "{\\rtf1 a{\\pict\\pngblip " + widePng + "}b{\\pict\\pngblip 89504e470d0a1a0a0000}c{\\pict\\emfblip " + png +
             "}d{\\pict\\jpegblip " + png + "}e}",
         "abcde"},
    };
    for (const RtfCase& c : cases) {
        QTextDocument doc;
        const RtfReadResult r = ReadRtf(c.rtf, doc);
        EXPECT_FALSE(r.Truncated) << c.name;
        EXPECT_EQ(Structure(doc), c.expected) << c.name;
    }
}

TEST(RtfReader, TablesAndPicturesStayWithinTheLimits) {
    // Every cell is a paragraph for the paragraph limit; cells past the
    // column limit go into the last one.
    QByteArray rows = "{\\rtf1 ";
    for (int i = 0; i < 200; ++i) rows += "\\pard\\intbl a\\cell b\\cell\\row ";
    RtfTextLimits limits;
    limits.MaxParagraphs = 50;
    QTextDocument doc;
    const RtfReadResult r = ReadRtf(rows + "}", doc, limits);
    // Each cell counts as a paragraph, so 200 two-cell rows hit the limit of 50; the check leaves
    // a little slack over that number.
    EXPECT_TRUE(r.Cut);
    EXPECT_LE(doc.blockCount(), 52);

    QByteArray wide = "{\\rtf1\\pard\\intbl ";
    // The ten cells past kRtfMaxTableColumns are merged into the last column, which then holds its
    // own "c" plus the ten extras, eleven in all, with no separator.
    for (int i = 0; i < kRtfMaxTableColumns + 10; ++i) wide += "c\\cell ";
    QTextDocument wideDoc;
    ReadRtf(wide + "\\row}", wideDoc);
    auto* table = qobject_cast<QTextTable*>(wideDoc.rootFrame()->childFrames().value(0));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columns(), kRtfMaxTableColumns);
    EXPECT_EQ(table->cellAt(0, kRtfMaxTableColumns - 1).firstCursorPosition().block().text(), QString(11, 'c'));

    // A picture whose data is over the limit is left out.
    QByteArray big = "{\\rtf1 a{\\pict\\pngblip 89504e470d0a1a0a";
    // Twice kRtfMaxPictureBytes hex digits decode to kRtfMaxPictureBytes bytes, which with the PNG
    // signature in front puts the data over the limit.
    big += QByteArray(2 * kRtfMaxPictureBytes, '0');
    QTextDocument bigDoc;
    ReadRtf(big + "}b}", bigDoc);
    EXPECT_EQ(Structure(bigDoc), "ab");
}

TEST(RtfWriter, RoundTripKeepsTablesAndPictures) {
    QImage image(5, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QByteArray inputs[] = {
        R"({\rtf1 Before\par\pard\intbl {\b Instrument}\cell Player\par second\cell\row)"
        R"(\pard\intbl Guitar\cell\row\pard After})",
        R"({\rtf1\pard\intbl outer\par\pard\intbl\itap2 n1\nestcell n2\nestcell)"
        R"({\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow}{\nonesttables\par}\pard\intbl\itap2 n3\nestcell)"
        R"({\*\nesttableprops\trowd\cellx1000\nestrow}\pard\intbl tail\cell x\cell\row})",
        R"({\rtf1 {\caps A}{\scaps b}x{\super 2}{\sub 3}{\up4 u}{\dn8 d}})",
        "{\\rtf1 p{\\pict\\pngblip\\picwgoal300\\pichgoal600 " + PictureHex(image, "PNG") + "}q\\par\\pard\\intbl " +
            "{\\pict\\jpegblip " + PictureHex(image, "JPEG") + "}\\cell\\row}",
    };
    // Tables, nested tables, scripts and pictures must survive the writer, checked by both
    // structure and runs against the first reading.
    for (const QByteArray& rtf : inputs) {
        QTextDocument first;
        ReadRtf(rtf, first);
        const QByteArray written = WriteRtf(first);
        QTextDocument second;
        const RtfReadResult r = ReadRtf(written, second);
        EXPECT_FALSE(r.Truncated) << rtf.constData();
        EXPECT_EQ(Structure(second), Structure(first)) << written.constData();
        EXPECT_EQ(Runs(second), Runs(first)) << written.constData();
    }
}
