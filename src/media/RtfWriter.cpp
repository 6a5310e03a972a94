// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/RtfWriter.h"

#include "app/UserFiles.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

#include <functional>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

namespace tb {

namespace {

// Text without a font of its own is written in the document's default font.
QString FamilyOf(const QTextCharFormat& f, const QTextDocument& doc) {
    // A format that names several families contributes only its first; an empty list falls back to
    // the document font's family.
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() ? doc.defaultFont().family() : families.first();
}

// Returns points, not pixels: a size unset or zero falls back to the document's default font. That
// default can itself be non-positive when the font is sized in pixels, and callers then write no
// size.
double PointSizeOf(const QTextCharFormat& f, const QTextDocument& doc) {
    if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0) return f.fontPointSize();
    return doc.defaultFont().pointSizeF();
}

// Escapes `text` for an RTF group. Only printable ASCII is written as it is; every other character
// either becomes a control word or is dropped.
void AppendEscaped(QByteArray& out, const QString& text) {
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out.append('\\').append(char(u));
        } else if (u == '\t') {
            out.append("\\tab ");
        } else if (u == 0x2028 || u == QChar::LineFeed) {
            out.append("\\line ");
        } else if (u >= 0x20 && u < 0x80) {
            out.append(char(u));
        } else if (u < 0x20) {
            continue;  // other control characters have no meaning in a text
        } else {
            out.append("\\u").append(QByteArray::number(qint16(u))).append('?');
        }
    }
}

}  // namespace

namespace {

// Writes the document's frames: paragraphs, tables (and tables in their
// cells), pictures as PNG.
class Writer {
public:
    Writer(const QTextDocument& doc, QByteArray& out, const QStringList& fonts,
           const std::function<int(const QColor&)>& colourIndex)
        : doc_(doc), out_(out), fonts_(fonts), colourIndex_(colourIndex) {}

    // The items of a frame (the document's or a cell's), at table `level`.
    template <typename Iterator>
    void Items(Iterator it, int level) {
        // `level` is 0 for the document's root frame; each table found adds one, which becomes the
        // "\itap" depth of its cells.
        for (; !it.atEnd(); ++it) {
            if (QTextFrame* frame = it.currentFrame()) {
                // A table follows the paragraph before it without a paragraph
                // end: it starts a paragraph of its own.
                if (auto* table = qobject_cast<QTextTable*>(frame)) Table(*table, level + 1);
                continue;
            }
            // A copy of the iterator looks one item ahead. "\par" is written only between two
            // paragraphs, so neither the frame's last paragraph nor one followed by a table gets a
            // paragraph end.
            Iterator next = it;
            ++next;
            Paragraph(it.currentBlock(), level);
            if (!next.atEnd() && !next.currentFrame()) out_.append("\\par\n");
        }
    }

private:
    // "\pard" resets the paragraph properties so that nothing carries over from the previous
    // paragraph.
    void Paragraph(const QTextBlock& b, int level) {
        out_.append("\\pard");
        if (level > 0) out_.append("\\intbl\\itap").append(QByteArray::number(level));
        // Left alignment is RTF's default and writes nothing. Right is tested first, so a
        // combination resolves to right, then centre, then justify.
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignRight) out_.append("\\qr");
        else if (a & Qt::AlignHCenter) out_.append("\\qc");
        else if (a & Qt::AlignJustify) out_.append("\\qj");
        out_.append(' ');
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            if (f.isImageFormat()) {
                // An image fragment holds one object replacement character per picture, and all of
                // them share the same format. Two adjacent identical images therefore form a
                // single two-character fragment and are written twice.
                for (qsizetype i = 0; i < frag.text().size(); ++i) Picture(f.toImageFormat());
                continue;
            }
            out_.append("{\\plain");
            const QString family = FamilyOf(f, doc_);
            // Font numbers are positions in the list that WriteRtf builds from the same FamilyOf
            // calls, so "\fN" matches the entry in "\fonttbl".
            if (!family.isEmpty()) out_.append("\\f").append(QByteArray::number(fonts_.indexOf(family)));
            const double points = PointSizeOf(f, doc_);
            // "\fs" counts half-points, so 10.5 pt becomes "\fs21".
            if (points > 0) out_.append("\\fs").append(QByteArray::number(qRound(points * 2)));
            // Any weight heavier than normal, for example medium or semibold, is written as plain
            // bold.
            if (f.fontWeight() > QFont::Normal) out_.append("\\b");
            if (f.fontItalic()) out_.append("\\i");
            if (f.fontUnderline()) out_.append("\\ul");
            if (f.fontStrikeOut()) out_.append("\\strike");
            if (f.fontCapitalization() == QFont::AllUppercase) out_.append("\\caps");
            if (f.fontCapitalization() == QFont::SmallCaps) out_.append("\\scaps");
            if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) {
                out_.append("\\super");
            } else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) {
                out_.append("\\sub");
            } else if (f.hasProperty(QTextFormat::TextBaselineOffset) && points > 0) {
                const int halfPoints = qRound(f.baselineOffset() * points * 2 / 100);
                if (halfPoints > 0) out_.append("\\up").append(QByteArray::number(halfPoints));
                if (halfPoints < 0) out_.append("\\dn").append(QByteArray::number(-halfPoints));
            }
            // Colours are looked up in the table filled by the pre-pass, so the index already
            // exists and no new entry is added here.
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                out_.append("\\cf").append(QByteArray::number(colourIndex_(f.foreground().color())));
            if (f.hasProperty(QTextFormat::BackgroundBrush))
                out_.append("\\highlight").append(QByteArray::number(colourIndex_(f.background().color())));
            // The space ends the last control word, so text that starts with a letter or digit
            // cannot run into it.
            out_.append(' ');
            AppendEscaped(out_, frag.text());
            out_.append('}');
        }
    }

    void Picture(const QTextImageFormat& f) {
        const QImage image = doc_.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
        if (image.isNull()) return;
        QByteArray png;
        QBuffer buffer(&png);
        // A picture that cannot be loaded or encoded is left out silently, and the paragraph keeps
        // its text.
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return;
        // The shown size in twips, 15 to a pixel at 96 dpi.
        const int w = qRound((f.width() > 0 ? f.width() : image.width()) * 15);
        const int h = qRound((f.height() > 0 ? f.height() : image.height()) * 15);
        // "\picw" and "\pich" give the PNG's own pixel size; the "goal" values give the displayed
        // size. A 100x50 image shown at its natural size becomes 1500x750 twips.
        out_.append("{\\pict\\pngblip\\picw").append(QByteArray::number(image.width()))
            .append("\\pich").append(QByteArray::number(image.height()))
            .append("\\picwgoal").append(QByteArray::number(w))
            .append("\\pichgoal").append(QByteArray::number(h)).append('\n');
        const QByteArray hex = png.toHex();
        // The hex text is split into lines of 128 digits, which is 64 bytes each, so no single
        // output line grows with the picture's size.
        for (qsizetype i = 0; i < hex.size(); i += 128) out_.append(hex.mid(i, 128)).append('\n');
        out_.append('}');
    }

    // Rows: the row's definition, its cells, the row's end. A table in a
    // cell repeats its definition in "\nesttableprops", as word processors
    // write it.
    void Table(const QTextTable& table, int level) {
        const QByteArray definition = RowDefinition(table);
        for (int r = 0; r < table.rows(); ++r) {
            // Top-level rows carry their definition both before the cells and again before "\row".
            // Nested rows carry theirs only after the cells, in "\nesttableprops".
            if (level == 1) out_.append(definition).append('\n');
            for (int c = 0; c < table.columns(); ++c) {
                const QTextTableCell cell = table.cellAt(r, c);
                // A cell spanned by another is written empty.
                if (cell.row() == r && cell.column() == c) Items(cell.begin(), level);
                else out_.append("\\pard\\intbl\\itap").append(QByteArray::number(level)).append(' ');
                out_.append(level == 1 ? "\\cell\n" : "\\nestcell\n");
            }
            if (level == 1)
                out_.append(definition).append("\\row\n");
            else
                out_.append("{\\*\\nesttableprops").append(definition).append("\\nestrow}{\\nonesttables\\par}\n");
        }
    }

    static QByteArray RowDefinition(const QTextTable& table) {
        // "\trgaph108" leaves 108 twips of space on each side of a cell's text.
        QByteArray d = "\\trowd\\trgaph108";
        const QList<QTextLength> widths = table.format().columnWidthConstraints();
        int right = 0;
        for (int c = 0; c < table.columns(); ++c) {
            const QTextLength w = c < widths.size() ? widths.at(c) : QTextLength();
            // "\cellx" takes the right edge, not the width, so the values accumulate. A fixed
            // width of 100 px followed by a percentage or variable column gives edges of 1500 and
            // 3500, because every non-fixed column is given 2000 twips.
            right += w.type() == QTextLength::FixedLength ? qRound(w.rawValue() * 15) : 2000;
            d.append("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx")
                .append(QByteArray::number(right));
        }
        return d;
    }

    const QTextDocument& doc_;
    QByteArray& out_;
    const QStringList& fonts_;
    const std::function<int(const QColor&)>& colourIndex_;
};

}  // namespace

QByteArray WriteRtf(const QTextDocument& doc) {
    // The tables first: every font family and colour the document uses.
    QStringList fonts;
    QList<QColor> colours;
    // Indexes are 1-based because "\colortbl" starts with an empty entry, index 0, meaning the
    // automatic colour. A colour is compared after conversion to RGB, so the same colour given in
    // two different specs gets one entry.
    auto colourIndex = [&colours](const QColor& c) {
        const QColor rgb = c.toRgb();
        for (int i = 0; i < colours.size(); ++i)
            if (colours.at(i) == rgb) return i + 1;
        colours.append(rgb);
        return int(colours.size());
    };
    // This pass has to finish before anything is written, since both tables precede the body.
    // Iterating the document's blocks also reaches the paragraphs inside table cells.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QString family = FamilyOf(f, doc);
            if (!family.isEmpty() && !fonts.contains(family)) fonts.append(family);
            if (f.hasProperty(QTextFormat::ForegroundBrush)) colourIndex(f.foreground().color());
            if (f.hasProperty(QTextFormat::BackgroundBrush)) colourIndex(f.background().color());
        }
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i) {
        out.append("{\\f").append(QByteArray::number(i)).append("\\fnil\\fcharset0 ");
        AppendEscaped(out, fonts.at(i));
        out.append(";}");
    }
    out.append("}\n{\\colortbl ;");
    for (const QColor& c : std::as_const(colours))
        out.append("\\red").append(QByteArray::number(c.red()))
            .append("\\green").append(QByteArray::number(c.green()))
            .append("\\blue").append(QByteArray::number(c.blue())).append(';');
    out.append("}\n");

    // Writer keeps references to these arguments, so the function object and the lists have to
    // outlive it. Here they live until WriteRtf returns.
    const std::function<int(const QColor&)> index = colourIndex;
    Writer(doc, out, fonts, index).Items(doc.rootFrame()->begin(), 0);
    out.append("}\n");
    return out;
}

QString SaveRtfFile(const QTextDocument& doc, const QString& path) {
    // Whatever WriteUserFile returns is passed on unchanged.
    return WriteUserFile(path, WriteRtf(doc));
}

}  // namespace tb
