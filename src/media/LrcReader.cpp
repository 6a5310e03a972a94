// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/LrcReader.h"

#include "disc/TextDecoding.h"

#include <algorithm>
#include <limits>

namespace tb {

namespace {

// The offset tag's magnitude is clamped to 24 hours, which is 86,400,000 ms.
constexpr qint64 kMaxOffsetMs = 24LL * 3600 * 1000;

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Reads up to `maxDigits` digits of `s` from `*pos`; false when none.
bool Digits(QStringView s, qsizetype* pos, int maxDigits, int* value, int* count = nullptr) {
    int n = 0;
    int v = 0;
    // maxDigits bounds the value: five digits reach at most 99999, which fits in int.
    while (*pos < s.size() && n < maxDigits && IsDigit(s[*pos])) {
        v = v * 10 + (s[*pos].unicode() - '0');
        ++*pos;
        ++n;
    }
    if (count) *count = n;
    *value = v;
    return n > 0;
}

// "mm:ss", "mm:ss.x", "mm:ss.xx", "mm:ss.xxx" (also with ':' before the
// fraction) as the whole of `s`: milliseconds, or -1.
qint64 ParseTime(QStringView s) {
    qsizetype pos = 0;
    int minutes = 0, seconds = 0;
    // Minutes take one to five digits. For example, "01:02.5" gives minutes 1, seconds 2 and 62000
    // ms, and the one-digit fraction then adds 500, giving 62500.
    if (!Digits(s, &pos, 5, &minutes) || pos >= s.size() || s[pos] != QLatin1Char(':')) return -1;
    ++pos;
    int secondDigits = 0;
    // Seconds must be one or two digits and below 60, so "00:61.00" gives -1.
    if (!Digits(s, &pos, 2, &seconds, &secondDigits) || seconds >= 60) return -1;
    qint64 ms = (qint64(minutes) * 60 + seconds) * 1000;
    if (pos < s.size() && (s[pos] == QLatin1Char('.') || s[pos] == QLatin1Char(':'))) {
        ++pos;
        int fraction = 0, digits = 0;
        if (!Digits(s, &pos, 3, &fraction, &digits)) return -1;
        // The fraction is scaled by its digit count: "7" gives 700 ms, "07" gives 70 and "007"
        // gives 7.
        ms += digits == 1 ? fraction * 100 : digits == 2 ? fraction * 10 : fraction;
    }
    // Anything left after the fraction, such as a fourth fraction digit, rejects the whole stamp.
    return pos == s.size() ? ms : -1;
}

// A tag's name: letters, digits and '#', starting with a letter or '#'.
bool IsTagName(QStringView s) {
    // A name longer than 16 characters is not a tag name.
    if (s.isEmpty() || s.size() > 16) return false;
    if (!s[0].isLetter() && s[0] != QLatin1Char('#')) return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('#'); });
}

// Reads at most nine digits and ignores whatever follows them, so "250ms" gives 250. An empty or
// sign-only value gives 0. For example, nine nines, 999,999,999, is clamped to 86,400,000.
qint64 ParseOffset(QStringView v) {
    v = v.trimmed();
    qsizetype pos = 0;
    bool negative = false;
    if (pos < v.size() && (v[pos] == QLatin1Char('+') || v[pos] == QLatin1Char('-'))) negative = v[pos++] == QLatin1Char('-');
    qint64 value = 0;
    const qsizetype first = pos;
    while (pos < v.size() && IsDigit(v[pos]) && pos - first < 9) value = value * 10 + (v[pos++].unicode() - '0');
    if (pos == first) return 0;
    value = std::min(value, kMaxOffsetMs);
    return negative ? -value : value;
}

// The text of a stamped line with its word stamps taken out.
void ReadWords(QStringView rest, qsizetype maxChars, LrcLine* line) {
    // The text stops growing at maxChars, and the number of word stamps is capped by the same
    // count.
    QString& out = line->Text;
    out.reserve(std::min(rest.size(), maxChars));
    qsizetype pos = 0;
    while (pos < rest.size() && out.size() < maxChars) {
        const QChar c = rest[pos];
        // Blanks are skipped only while the text is still empty, so blanks after a leading word
        // stamp are dropped as well.
        if (out.isEmpty() && c.isSpace()) {  // blanks between the stamps and the text
            ++pos;
            continue;
        }
        if (c == QLatin1Char('<')) {
            // A stamp is short: the search for its end looks no further.
            const qsizetype found = rest.mid(pos + 1, 12).indexOf(QLatin1Char('>'));
            const qsizetype close = found < 0 ? -1 : pos + 1 + found;
            if (close > pos && line->Words.size() < maxChars) {
                const qint64 t = ParseTime(rest.mid(pos + 1, close - pos - 1));
                if (t >= 0) {
                    // Word stamps come in time order; one that goes back
                    // is kept at the time of the one before.
                    const qint64 at = line->Words.isEmpty() ? t : std::max(t, line->Words.last().TimeMs);
                    // A word's Start is the text position at which its stamp stood.
                    line->Words.append({at, int(out.size())});
                    pos = close + 1;
                    continue;
                }
            }
        }
        out.append(c);
        ++pos;
    }
    // Trailing blanks go; a word stamp beyond the text marks its end.
    qsizetype end = out.size();
    while (end > 0 && out.at(end - 1).isSpace()) --end;
    out.truncate(end);
    // Removing trailing blanks can leave a Start past the end, so each Start is clamped to the
    // text length.
    for (LrcWord& w : line->Words) w.Start = std::min(w.Start, int(out.size()));
}

// Broken marks a line whose first bracket looked like a stamp but did not parse.
enum class Kind { Blank, Tag, Stamped, Text, Broken };

struct Parsed {
    Kind Type = Kind::Text;
    QList<qint64> Times;
    qsizetype TextFrom = 0;  // where the text after the stamps begins
};

// Collects leading stamps one after another. For example, "[00:01.00][00:05.00] hi" gives Times
// {1000, 5000}, with TextFrom at "hi". A tag is recognized only in the first bracket, and only
// with nothing but blanks after its ']'.
Parsed ParseLine(QStringView line) {
    Parsed p;
    if (line.trimmed().isEmpty()) {
        p.Type = Kind::Blank;
        return p;
    }
    qsizetype pos = 0;
    while (pos < line.size() && line[pos].isSpace()) ++pos;
    bool brokenStamp = false;
    while (pos < line.size() && line[pos] == QLatin1Char('[')) {
        const qsizetype close = line.indexOf(QLatin1Char(']'), pos + 1);
        if (close < 0) {
            // An unclosed '[' makes the line Broken only before any stamp; after stamps it simply
            // starts the text.
            brokenStamp = p.Times.isEmpty();
            break;
        }
        const QStringView inside = line.mid(pos + 1, close - pos - 1);
        // Contents longer than 16 units are not tried as a time.
        const qint64 t = inside.size() <= 16 ? ParseTime(inside) : -1;
        if (t >= 0) {
            p.Times.append(t);
            pos = close + 1;
            while (pos < line.size() && line[pos].isSpace()) ++pos;
            continue;
        }
        if (p.Times.isEmpty()) {
            const qsizetype colon = inside.indexOf(QLatin1Char(':'));
            const bool digitsFirst = !inside.isEmpty() && IsDigit(inside[0]);
            if (colon > 0 && IsTagName(inside.left(colon)) && line.mid(close + 1).trimmed().isEmpty()) {
                p.Type = Kind::Tag;
                p.TextFrom = pos;
                return p;
            }
            // Looks like a stamp but is not one: "[0l:2x.00]", "[00:61.00]".
            brokenStamp = digitsFirst;
        }
        break;
    }
    p.TextFrom = pos;
    if (!p.Times.isEmpty())
        p.Type = Kind::Stamped;
    else
        p.Type = brokenStamp ? Kind::Broken : Kind::Text;
    return p;
}

// Any NUL makes the bytes not text. Otherwise they are not text when more than one unit in sixteen
// is a control character other than tab, LF, CR or FF. For example, 7 controls in 100 units gives
// 112 > 100, so not text, while 6 gives 96, so text.
bool NotText(const QString& text) {
    qsizetype controls = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0) return true;
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f') || u == 0x7F) ++controls;
    }
    return controls > 0 && controls * 16 > text.size();
}

}  // namespace

// Compares exactly, with case counting. ReadLrcText stores names lowercased.
QString LrcText::Tag(const QString& name) const {
    for (const auto& [key, value] : Tags)
        if (key == name) return value;
    return {};
}

QString LrcText::PlainText() const {
    QStringList out;
    out.reserve(Lines.size());
    for (const LrcLine& l : Lines) out.append(l.Text);
    return out.join(QLatin1Char('\n'));
}

// Rounds to the nearest hundredth: 65,432 ms gives 6543 hundredths, "01:05.43", and 65,435 gives
// "01:05.44". Minutes do not wrap; the field width is only a minimum, so 100 minutes prints as
// "100". Negative times are written as 0.
QString LrcStamp(qint64 ms) {
    ms = std::max<qint64>(ms, 0);
    const qint64 centis = (ms + 5) / 10;
    return QStringLiteral("%1:%2.%3")
        .arg(centis / 6000, 2, 10, QLatin1Char('0'))
        .arg(centis / 100 % 60, 2, 10, QLatin1Char('0'))
        .arg(centis % 100, 2, 10, QLatin1Char('0'));
}

// Times are written as stored, without the offset applied. Unstamped lines are written without a
// stamp, and each word stamp is inserted before the text at its Start.
QString LrcText::ToLrc() const {
    QString out;
    for (const auto& [key, value] : Tags) out += QLatin1Char('[') + key + QLatin1Char(':') + value + QStringLiteral("]\n");
    for (const LrcLine& l : Lines) {
        if (l.Stamped) out += QLatin1Char('[') + LrcStamp(l.TimeMs) + QLatin1Char(']');
        qsizetype from = 0;
        for (const LrcWord& w : l.Words) {
            out += QStringView(l.Text).mid(from, w.Start - from);
            out += QLatin1Char('<') + LrcStamp(w.TimeMs) + QLatin1Char('>');
            from = w.Start;
        }
        out += QStringView(l.Text).mid(from);
        out += QLatin1Char('\n');
    }
    return out;
}

// Compares each stamped time minus OffsetMs with the length; unstamped lines are not counted.
int LrcText::StampsBeyond(qint64 lengthMs) const {
    int n = 0;
    for (const LrcLine& l : Lines)
        if (l.Stamped && l.TimeMs - OffsetMs > lengthMs) ++n;
    return n;
}

LrcText ReadLrc(const QByteArray& bytes, const LrcLimits& limits) {
    const QString text = DecodeDiscText(bytes);
    // Text that fails this check gives a default result with only NotText set.
    if (NotText(text)) {
        LrcText r;
        r.NotText = true;
        return r;
    }
    return ReadLrcText(text, limits);
}

LrcText ReadLrcText(const QString& text, const LrcLimits& limits) {
    LrcText r;
    // This first pass sets Synced before lines are kept, because whether a text or blank line is
    // dropped or counted as damaged depends on a stamp anywhere in the file, even a later one.
    const QStringList lines = SplitLines(text);
    QList<Parsed> parsed;
    parsed.reserve(lines.size());
    for (const QString& line : lines) {
        parsed.append(ParseLine(line));
        if (parsed.last().Type == Kind::Stamped) r.Synced = true;
    }

    qint64 lastTime = -1;  // the time of the last stamped line, for the lines kept after it
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Parsed& p = parsed.at(i);
        const QStringView line(lines.at(i));
        if (p.Type == Kind::Tag) {
            // Takes the tag's contents from after the '[' up to the last ']'. A later "offset" tag
            // overrides an earlier one, and it is read even once 64 tags are stored.
            const QStringView inside = line.mid(p.TextFrom + 1, line.lastIndexOf(QLatin1Char(']')) - p.TextFrom - 1);
            const qsizetype colon = inside.indexOf(QLatin1Char(':'));
            const QString name = inside.left(colon).toString().toLower();
            const QString value = inside.mid(colon + 1).trimmed().left(limits.MaxLineChars).toString();
            if (name == QLatin1String("offset")) r.OffsetMs = ParseOffset(value);
            if (r.Tags.size() < 64) r.Tags.append({name, value});
            continue;
        }
        // Blank lines are always dropped from synced text; in plain text, only those before the
        // first kept line are dropped.
        if (p.Type == Kind::Blank && (r.Synced || r.Lines.isEmpty())) continue;
        // In synced text, plain and broken lines are damaged. The count is complete, but the
        // reported 1-based numbers stop at MaxReported.
        const bool damaged = r.Synced && (p.Type == Kind::Text || p.Type == Kind::Broken);
        if (damaged) {
            ++r.DamagedLines;
            if (r.DamagedLineNumbers.size() < limits.MaxReported) r.DamagedLineNumbers.append(int(i + 1));
        }
        if (p.Type == Kind::Stamped) {
            LrcLine l;
            // Each stamp adds a copy of the line sharing its text and words, checked against
            // MaxLines copy by copy. Lines kept after this one take its first stamp's time.
            ReadWords(line.mid(p.TextFrom), limits.MaxLineChars, &l);
            if (line.size() - p.TextFrom > limits.MaxLineChars) r.Cut = true;
            lastTime = p.Times.first();
            for (qint64 t : p.Times) {
                if (r.Lines.size() >= limits.MaxLines) {
                    r.Cut = true;
                    break;
                }
                l.TimeMs = t;
                r.Lines.append(l);
            }
        } else {
            if (r.Lines.size() >= limits.MaxLines) {
                r.Cut = true;
                continue;
            }
            LrcLine l;
            l.Stamped = false;
            // An unstamped line takes the last stamped time, or -1 before any stamp. The stable
            // sort below then keeps it after that line, or before every stamp.
            l.TimeMs = lastTime;
            l.Text = line.trimmed().left(limits.MaxLineChars).toString();
            if (line.size() > limits.MaxLineChars) r.Cut = true;
            r.Lines.append(std::move(l));
        }
    }
    // Trailing blank lines of a plain text go.
    while (!r.Synced && !r.Lines.isEmpty() && r.Lines.last().Text.isEmpty()) r.Lines.removeLast();
    // Equal times keep file order. For example, "[00:10.00]a" followed by "[00:05.00][00:10.00]b"
    // gives b at 5000, a at 10000, then b at 10000.
    if (r.Synced)
        std::stable_sort(r.Lines.begin(), r.Lines.end(),
                         [](const LrcLine& a, const LrcLine& b) { return a.TimeMs < b.TimeMs; });
    return r;
}

// Scans line by line without building a list and stops at the first stamped line. A CR LF yields
// an extra empty line, which is never Stamped.
bool LooksLikeLrc(const QString& text) {
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r')) ++end;
        const Parsed p = ParseLine(QStringView(text).mid(pos, end - pos));
        if (p.Type == Kind::Stamped) return true;
        pos = end + 1;
    }
    return false;
}

LrcFollower::LrcFollower(const LrcText& text) {
    for (const LrcLine& l : text.Lines) {
        // Stamp and word times are shifted by subtracting OffsetMs. Unstamped lines are first
        // given the lowest qint64, then filled in below.
        times_.append(l.Stamped ? l.TimeMs - text.OffsetMs : std::numeric_limits<qint64>::min());
        stamped_.append(l.Stamped);
        QList<LrcWord> words = l.Words;
        for (LrcWord& w : words) w.TimeMs -= text.OffsetMs;
        words_.append(std::move(words));
        lengths_.append(int(l.Text.size()));
    }
    // Unstamped lines carry the time of the line before them, so that the
    // times stay in order for the search.
    qint64 last = std::numeric_limits<qint64>::min();
    // upper_bound in At needs times_ ascending. Lines before the first stamp keep the lowest
    // value, which lies below any position.
    for (qint64& t : times_) {
        if (t == std::numeric_limits<qint64>::min())
            t = last;
        else
            last = t;
    }
}

LrcFollower::Place LrcFollower::At(qint64 positionMs) const {
    Place place;
    // The last line whose time has come ...
    auto it = std::upper_bound(times_.begin(), times_.end(), positionMs);
    int line = int(it - times_.begin()) - 1;
    while (line >= 0 && !stamped_.at(line)) --line;
    if (line < 0) return place;
    // ... and of several lines at that time, the first.
    while (line > 0 && stamped_.at(line - 1) && times_.at(line - 1) == times_.at(line)) --line;
    place.Line = line;
    const QList<LrcWord>& words = words_.at(line);
    if (!words.isEmpty()) {
        // Counts the word stamps whose time has come. LitChars is the Start of the first word not
        // yet started, or the whole length once all have started. For example, words at 1000
        // (Start 0) and 1500 (Start 4) at position 1200 give LitChars 4.
        auto w = std::upper_bound(words.begin(), words.end(), positionMs,
                                  [](qint64 pos, const LrcWord& word) { return pos < word.TimeMs; });
        const int started = int(w - words.begin());
        if (started > 0) place.LitChars = started < words.size() ? words.at(started).Start : lengths_.at(line);
    }
    return place;
}

qint64 LrcFollower::SeekTarget(int line) const {
    // Gives -1 for an index out of range or an unstamped line. A time made negative by the offset
    // seeks to 0.
    if (line < 0 || line >= times_.size() || !stamped_.at(line)) return -1;
    return std::max<qint64>(0, times_.at(line));
}

}  // namespace tb
