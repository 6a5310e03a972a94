// SPDX-License-Identifier: GPL-3.0-or-later
#include "disc/TextDecoding.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>

namespace tb {

bool IsValidUtf8(const QByteArray& bytes) {
    // Stateless: the bytes are decoded as one whole, and no state is carried over to a later call.
    QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = dec.decode(bytes);  // decoding happens on conversion
    return !dec.hasError();
}

QString DecodeWindows1251(const QByteArray& bytes) {
    QStringDecoder dec("windows-1251");
    // Without a Windows-1251 codec in this Qt build, Latin-1 maps each byte to the code point of
    // the same value.
    if (!dec.isValid()) return QString::fromLatin1(bytes);
    return dec.decode(bytes);
}

QString DecodeDiscText(const QByteArray& bytes) {
    // A byte-order mark decides before any check and is stripped: 3 bytes for UTF-8, 2 for UTF-16.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder dec(QStringConverter::Utf16LE);
        return dec.decode(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(QStringConverter::Utf16BE);
        return dec.decode(QByteArrayView(bytes).sliced(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // Without a mark, the whole text must decode as UTF-8 with no error; a single bad byte sends
    // all of it to Windows-1251.
    if (!utf8.hasError()) return text;
    return DecodeWindows1251(bytes);
}

QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lines.append(text.mid(start, i - start));
        // CR LF counts as one break: "a\r\nb" gives "a", "b", while "a\n\nb" gives "a", "", "b".
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    // Text after the last break is a line of its own; "a\n" gives only "a".
    if (start < n) lines.append(text.mid(start));
    return lines;
}

}  // namespace tb
