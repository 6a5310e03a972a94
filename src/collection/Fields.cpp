// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/Fields.h"

namespace tb {

namespace {

// Any code unit up to the space, so tabs and line breaks count as blanks.
bool IsBlankOrControl(QChar c) { return c.unicode() <= 0x20; }

QString TrimBlanksAndControls(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlankOrControl(s.at(b))) ++b;
    while (e > b && IsBlankOrControl(s.at(e - 1))) --e;
    return s.mid(b, e - b);
}

}  // namespace

// Example: "1| 2 ||x" gives "1" and "2": the empty piece between the bars adds nothing and "x",
// lacking a closing bar, is dropped. Trimming happens only after a piece is found non-empty.
void SplitFields(const QString& text, QStringList& target) {
    QString piece;
    for (const QChar c : text) {
        if (c != QLatin1Char('|')) {
            piece.append(c);
            continue;
        }
        if (!piece.isEmpty()) {
            target.append(TrimBlanksAndControls(piece));
            piece.clear();
        }
    }
}

QStringList SplitFields(const QString& text) {
    QStringList fields;
    SplitFields(text, fields);
    return fields;
}

}  // namespace tb

namespace tb {

// Example in mode 2: 3930000 ms is 1 h 5 min 30 s, giving "65:30". In mode 0, 90000000 ms (25 h)
// gives "01:01:00:00"; below a day days stays 0. Fields wider than two digits are not cut.
QString FormatTime(int mode, qint64 ms) {
    if (ms < 0) ms = 0;
    const qint64 hours = ms / 3600000;
    const qint64 minutes = (ms - hours * 3600000) / 60000;
    const qint64 seconds = (ms - hours * 3600000 - minutes * 60000) / 1000;
    const qint64 days = hours >= 24 ? hours / 24 : 0;
    auto two = [](qint64 v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    switch (mode) {
    case 0: return two(days) + ':' + two(hours - 24 * days) + ':' + two(minutes) + ':' + two(seconds);
    case 1: return two(hours) + ':' + two(minutes) + ':' + two(seconds);
    case 2: return two(hours * 60 + minutes) + ':' + two(seconds);
    default: return {};
    }
}

}  // namespace tb
