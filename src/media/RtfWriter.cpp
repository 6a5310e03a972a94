#include "media/RtfWriter.h"

#include "app/UserFiles.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

namespace tb {

namespace {

// Text without a font of its own is written in the document's default font.
QString FamilyOf(const QTextCharFormat& f, const QTextDocument& doc) {
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() ? doc.defaultFont().family() : families.first();
}

double PointSizeOf(const QTextCharFormat& f, const QTextDocument& doc) {
    if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0) return f.fontPointSize();
    return doc.defaultFont().pointSizeF();
}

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

QByteArray WriteRtf(const QTextDocument& doc) {
    // The tables first: every font family and colour the document uses.
    QStringList fonts;
    QList<QColor> colours;
    auto colourIndex = [&colours](const QColor& c) {
        const QColor rgb = c.toRgb();
        for (int i = 0; i < colours.size(); ++i)
            if (colours.at(i) == rgb) return i + 1;
        colours.append(rgb);
        return int(colours.size());
    };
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

    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        out.append("\\pard");
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignRight) out.append("\\qr");
        else if (a & Qt::AlignHCenter) out.append("\\qc");
        else if (a & Qt::AlignJustify) out.append("\\qj");
        out.append(' ');
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            out.append("{\\plain");
            const QString family = FamilyOf(f, doc);
            if (!family.isEmpty()) out.append("\\f").append(QByteArray::number(fonts.indexOf(family)));
            const double points = PointSizeOf(f, doc);
            if (points > 0) out.append("\\fs").append(QByteArray::number(qRound(points * 2)));
            if (f.fontWeight() > QFont::Normal) out.append("\\b");
            if (f.fontItalic()) out.append("\\i");
            if (f.fontUnderline()) out.append("\\ul");
            if (f.fontStrikeOut()) out.append("\\strike");
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                out.append("\\cf").append(QByteArray::number(colourIndex(f.foreground().color())));
            if (f.hasProperty(QTextFormat::BackgroundBrush))
                out.append("\\highlight").append(QByteArray::number(colourIndex(f.background().color())));
            out.append(' ');
            AppendEscaped(out, frag.text());
            out.append('}');
        }
        if (b.next().isValid()) out.append("\\par\n");
    }
    out.append("}\n");
    return out;
}

QString SaveRtfFile(const QTextDocument& doc, const QString& path) {
    return WriteUserFile(path, WriteRtf(doc));
}

}  // namespace tb
