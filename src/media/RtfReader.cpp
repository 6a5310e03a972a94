// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/RtfReader.h"

#include "media/PictureDecoding.h"

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace tb {

namespace {

// Where "{\\rtf" starts after a UTF-8 byte-order mark and blanks; -1 when
// it does not.
qsizetype RtfStart(const QByteArray& bytes) {
    // The blank scan stops at byte 4096, so a file with more leading blanks than that is not taken
    // as RTF.
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size() && i < 4096 && (bytes.at(i) == ' ' || bytes.at(i) == '\t' || bytes.at(i) == '\r' ||
                                            bytes.at(i) == '\n'))
        ++i;
    // The result is the index of the opening brace, where reading starts.
    return QByteArrayView(bytes).sliced(i).startsWith("{\\rtf") ? i : -1;
}

// Windows code page of an RTF font character set; 0 means "the document's".
int CodePageOfCharset(int charset) {
    // A charset not listed gives 0, so its text falls back to the document's code page from
    // \ansicpg (1252 until one is read).
    switch (charset) {
    case 0: return 1252;
    case 2: return 1252;  // symbol fonts: the bytes as they are
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
    }
}

// A code page without its own case becomes "windows-N"; Decode falls back to windows-1252 when no
// codec of that name exists.
QByteArray CodecName(int codePage) {
    switch (codePage) {
    case 10000: return "macintosh";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "EUC-KR";
    case 950: return "Big5";
    case 874: return "windows-874";
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 866: return "IBM866";
    default: return "windows-" + QByteArray::number(codePage);
    }
}

// The character of "\uN": a signed 16-bit value; anything else is damage.
char16_t UnicodeOf(int n) {
    if (n < -32768 || n > 65535) return 0xFFFD;
    return char16_t(n < 0 ? n + 65536 : n);
}

// Where the bytes of the current group go; it is kept in the group's State, so a destination ends
// with its group's closing brace.
enum class Dest { Text, Skip, FontTable, FontName, ColourTable, Picture };

struct CharProps {
    bool Bold = false, Italic = false, Underline = false, Strike = false;
    int Font = -1;  // -1: the default font
    int HalfPoints = 24;
    int Colour = 0, Background = 0;
    bool Hidden = false, Caps = false, SmallCaps = false;
    int Script = 0;  // 1 raised (\super), 2 lowered (\sub)
    int Offset = 0;  // half-points up (\up) or down (\dn, negative)
    bool operator==(const CharProps&) const = default;
};

// One State is pushed for each open group and popped at its closing brace, so character and
// paragraph properties set inside a group end with it.
struct State {
    Dest Destination = Dest::Text;
    CharProps Chars;
    Qt::Alignment Align = Qt::AlignLeft;
    int TableLevel = 0;  // 0: not in a table; 1: a table's cell; 2: a cell of a table in a cell
    int UcSkip = 1;
};

struct Font {
    QString Name;
    int CodePage = 0;  // 0: the document's
};

class Reader {
public:
    Reader(const QByteArray& in, QTextDocument& doc, const RtfTextLimits& limits)
        : in_(in), doc_(doc), cursor_(&doc), limits_(limits) {}

    RtfReadResult Run() {
        doc_.clear();
        // No undo history, and one edit block: inside it an insertion does
        // not lay out its paragraph again to place the cursor, which made
        // reading quadratic in the runs of a paragraph.
        const bool undo = doc_.isUndoRedoEnabled();
        doc_.setUndoRedoEnabled(false);
        cursor_ = QTextCursor(&doc_);
        cursor_.beginEditBlock();
        RtfReadResult r;
        // Without a header the whole file is still read from byte 0; HeaderFound only reports it.
        pos_ = qMax<qsizetype>(0, RtfStart(in_));
        r.HeaderFound = RtfStart(in_) >= 0;
        // The base state stands for outside every group; the document's own group is pushed above
        // it by its first brace.
        stack_.append(State{});
        // Cancellation is polled once every 4096 bytes with a relaxed load; a cancelled read keeps
        // the text written so far and reports Cancelled.
        int untilCheck = kCancelCheckBytes;
        while (pos_ < in_.size()) {
            if (--untilCheck <= 0) {
                untilCheck = kCancelCheckBytes;
                if (limits_.Cancel && limits_.Cancel->load(std::memory_order_relaxed)) {
                    r.Cancelled = true;
                    break;
                }
            }
            const char c = in_.at(pos_++);
            switch (c) {
            case '{': OpenGroup(); break;
            case '}': CloseGroup(); break;
            case '\\': ControlWord(); break;
            // Line breaks in the file are not text in RTF; only \par, \sect and an escaped line
            // break end a paragraph.
            case '\r':
            case '\n': break;
            default: Byte(c); break;
            }
            // full_ also ends reading: once the text limit is reached nothing more could go in.
            if (documentClosed_ || full_) break;  // nothing after the document's closing brace
        }
        // Writes out text collected after the last control word, then gives the last paragraph its
        // alignment.
        Flush();
        cursor_.setBlockFormat(BlockFormat());
        cursor_.endEditBlock();
        doc_.setUndoRedoEnabled(undo);
        // Truncated covers a hex or \bin sequence cut short, a full font or colour table, groups
        // past the depth limit still open at the end, and a document whose closing brace never
        // came.
        r.Truncated = truncated_ || !documentClosed_ || overflow_ > 0;
        r.Cut = cut_;
        return r;
    }

private:
    static constexpr int kCancelCheckBytes = 4096;

    State& Top() { return stack_.last(); }

    void OpenGroup() {
        // Text before the brace is written with the properties it was read with, before the new
        // group can change them.
        Flush();
        skipping_ = 0;
        // Past the depth limit groups are not pushed but counted in overflow_; their content is
        // read with the deepest state, and their closing braces only lower the count.
        if (stack_.size() >= kRtfMaxDepth) {
            ++overflow_;
            truncated_ = true;
            return;
        }
        State s = Top();
        // Each font entry's own group is a font name destination; the table's state below it stays
        // FontTable.
        if (s.Destination == Dest::FontTable) s.Destination = Dest::FontName;
        stack_.append(s);
        starOfGroup_ = false;
        // groupStart_ lets a \* right after this brace mark the group as optional; any byte or
        // word clears it.
        groupStart_ = true;
    }

    void CloseGroup() {
        Flush();
        skipping_ = 0;
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        if (stack_.size() <= 1) {  // a closing brace with no group open
            documentClosed_ = true;
            return;
        }
        const Dest was = Top().Destination;
        stack_.removeLast();
        groupStart_ = false;
        // Popping down to the base state means the document's group has closed; a picture still
        // open there is finished first.
        if (stack_.size() <= 1) {
            if (was == Dest::Picture) EndPicture();
            documentClosed_ = true;  // the document's own group
            return;
        }
        // A font entry in braces ends at its closing brace even without a ';'.
        if (was == Dest::FontName && Top().Destination == Dest::FontTable) EndFontName();
        // Groups nested inside \pict inherit the Picture destination, so only the outermost
        // picture group ends the picture.
        if (was == Dest::Picture && Top().Destination != Dest::Picture) EndPicture();
        // Alignment and table level go back to those of the enclosing group.
        paragraphAlign_ = Top().Align;  // paragraph properties end with their group
        paragraphLevel_ = Top().TableLevel;
    }

    // One byte of text in the current destination (already known not to be
    // a brace or a backslash).
    void Byte(char c) {
        groupStart_ = false;
        if (skipping_ > 0) {
            --skipping_;
            return;
        }
        switch (Top().Destination) {
        case Dest::Skip: return;
        // Bytes are collected raw and decoded together later, so a character spread over two bytes
        // in a multi-byte code page is decoded whole.
        case Dest::Text: pending_.append(c); return;
        case Dest::Picture: PictureHex(c); return;
        case Dest::FontName:
        case Dest::FontTable:
            // In the font table a ';' ends the current entry, whether or not it has a group of its
            // own.
            if (c == ';') {
                EndFontName();
            } else {
                pending_.append(c);
            }
            return;
        case Dest::ColourTable:
            if (c == ';') {
                // A colour entry with none of \red, \green or \blue stays an invalid colour, which
                // MakeCharFormat treats as no colour.
                formats_.clear();  // made with the table as it was
                if (colours_.size() < kRtfMaxTableEntries)
                    colours_.append(colourSet_ ? QColor(red_, green_, blue_) : QColor());
                else
                    truncated_ = true;
                red_ = green_ = blue_ = 0;
                colourSet_ = false;
            }
            return;
        }
    }

    // A Unicode character (from \uN or a symbol word).
    void Unicode(char16_t u) {
        // Pending bytes are decoded first so the character lands after the text that came before
        // it.
        DecodePending();
        if (Top().Destination == Dest::Text) {
            text_.append(QChar(u));
        } else if (Top().Destination == Dest::FontName || Top().Destination == Dest::FontTable) {
            fontName_.append(QChar(u));
        }
    }

    void EndFontName() {
        Flush();
        // An entry without an \f number is dropped; a second entry with the same number replaces
        // the first.
        if (fontNumber_ >= 0) {
            formats_.clear();
            if (fonts_.size() < kRtfMaxTableEntries)
                fonts_.insert(fontNumber_, Font{fontName_.trimmed(), fontCodePage_});
            else
                truncated_ = true;
        }
        fontName_.clear();
        fontNumber_ = -1;
        fontCodePage_ = 0;
    }

    // Decodes the pending bytes and writes out the collected text.
    void Flush() {
        DecodePending();
        EmitText();
    }

    // Decodes the pending bytes in the code page of the current font.
    void DecodePending() {
        if (!pending_.isEmpty()) {
            // Text decodes in the current font's code page, a font name in the code page its own
            // entry declares.
            const QString s = Decode(pending_, Top().Destination == Dest::Text ? CurrentCodePage() : fontCodePage_);
            pending_.clear();
            if (Top().Destination == Dest::Text)
                text_.append(s);
            else
                fontName_.append(s);
        }
    }

    int CurrentCodePage() const {
        // A font of -1 means the \deff font.
        const int f = stack_.last().Chars.Font >= 0 ? stack_.last().Chars.Font : defaultFont_;
        const auto it = fonts_.constFind(f);
        if (it != fonts_.cend() && it->CodePage != 0) return it->CodePage;
        return codePage_;
    }

    QString Decode(const QByteArray& bytes, int codePage) {
        if (codePage == 0) codePage = codePage_;
        auto it = decoders_.find(codePage);
        if (it == decoders_.end()) {
            // One decoder per code page is cached; an unknown codec is stored as windows-1252
            // under the requested number, so the lookup happens once.
            auto dec = std::make_shared<QStringDecoder>(CodecName(codePage).constData());
            if (!dec->isValid()) dec = std::make_shared<QStringDecoder>("windows-1252");
            it = decoders_.insert(codePage, dec);
        }
        QStringDecoder& dec = **it;
        // Only when no windows-1252 codec exists either are the bytes taken as Latin-1.
        if (!dec.isValid()) return QString::fromLatin1(bytes);
        // Each decode starts fresh, so an incomplete sequence at the end of one chunk does not run
        // into the next.
        dec.resetState();
        return dec.decode(bytes);
    }

    // Writes the collected text with the format it was collected in.
    void EmitText() {
        if (text_.isEmpty()) return;
        QString run;
        run.reserve(text_.size());
        // Each '\n' that Paragraph appends ends the run and the paragraph; other characters below
        // 0x20 except tab are dropped.
        for (const QChar ch : std::as_const(text_)) {
            if (full_) break;
            if (ch == QLatin1Char('\n')) {
                InsertRun(run);
                run.clear();
                EndParagraph();
            } else if (ch.unicode() >= 0x20 || ch == QLatin1Char('\t')) {
                run.append(ch);  // other control characters mean nothing in a text
            }
        }
        InsertRun(run);
        text_.clear();
    }

    void InsertRun(const QString& run) {
        // Hidden (\v) text is dropped; Enter first puts the cursor into the right table cell and
        // fails when the limits leave no room for it.
        if (run.isEmpty() || full_ || Top().Chars.Hidden) return;
        if (!Enter()) return;
        // Room is the least of the run, what the line still takes and what the whole text still
        // takes: MaxLineChars 100, 95 used and a run of 10 give room 5, so five characters go in,
        // the rest is lost and cut_ is set.
        qsizetype room = run.size();
        if (limits_.MaxLineChars >= 0) room = qMin(room, limits_.MaxLineChars - lineChars_);
        if (limits_.MaxChars >= 0) room = qMin(room, limits_.MaxChars - totalChars_);
        if (room < run.size()) {
            cut_ = true;
            // Only the total limit ends reading; a line limit only cuts this line and later
            // paragraphs still go in.
            if (limits_.MaxChars >= 0 && totalChars_ + room >= limits_.MaxChars) full_ = true;
            // A surrogate pair stays whole or goes.
            if (room > 0 && run.at(room - 1).isHighSurrogate()) --room;
            if (room <= 0) return;
        }
        const QTextCharFormat& wanted = CharFormat(Top().Chars);
        // Once a paragraph has MaxLineRuns runs, further text takes the format of its last run
        // instead of starting a new one.
        const bool limited = limits_.MaxLineRuns >= 0 && lineRuns_ >= limits_.MaxLineRuns;
        if (lineRuns_ == 0 || (!limited && !(wanted == lineFormat_))) {
            lineFormat_ = wanted;  // shared, not copied
            ++lineRuns_;
        }
        cursor_.insertText(room < run.size() ? run.left(room) : run, lineFormat_);
        lineChars_ += room;
        totalChars_ += room;
    }

    // The format of a set of properties; the few distinct ones of a text are
    // made once.
    const QTextCharFormat& CharFormat(const CharProps& p) {
        for (const auto& [props, format] : formats_)
            if (props == p) return format;
        if (formats_.size() >= kFormatCacheSize) formats_.removeFirst();
        formats_.append({p, MakeCharFormat(p)});
        return formats_.last().second;
    }

    QTextCharFormat MakeCharFormat(const CharProps& p) const {
        QTextCharFormat f;
        if (p.Bold) f.setFontWeight(QFont::Bold);
        if (p.Italic) f.setFontItalic(true);
        if (p.Underline) f.setFontUnderline(true);
        if (p.Strike) f.setFontStrikeOut(true);
        const int font = p.Font >= 0 ? p.Font : defaultFont_;
        const auto it = fonts_.constFind(font);
        if (it != fonts_.cend() && !it->Name.isEmpty()) {
            // A run in a font of its own is all its own: nothing of the
            // viewer's default font (its style) shows through.
            f.setFontFamilies({it->Name});
            f.setFontWeight(p.Bold ? QFont::Bold : QFont::Normal);
            f.setFontItalic(p.Italic);
            f.setFontUnderline(p.Underline);
            f.setFontStrikeOut(p.Strike);
        }
        // \fs counts half-points: the default 24 is 12 points.
        f.setFontPointSize(p.HalfPoints / 2.0);
        if (p.SmallCaps) f.setFontCapitalization(QFont::SmallCaps);
        else if (p.Caps) f.setFontCapitalization(QFont::AllUppercase);
        if (p.Script == 1) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (p.Script == 2) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        else if (p.Offset != 0) f.setBaselineOffset(100.0 * p.Offset / p.HalfPoints);
        // Index 0 is the default colour and is never applied; indices past the table are ignored.
        if (p.Colour > 0 && p.Colour < colours_.size() && colours_.at(p.Colour).isValid())
            f.setForeground(colours_.at(p.Colour));
        if (p.Background > 0 && p.Background < colours_.size() && colours_.at(p.Background).isValid())
            f.setBackground(colours_.at(p.Background));
        return f;
    }

    QTextBlockFormat BlockFormat() const {
        QTextBlockFormat b;
        b.setAlignment(paragraphAlign_);
        return b;
    }

    void EndParagraph() {
        if (full_ || !Enter()) return;
        // A break counts as one character and is refused when it would bring the paragraphs up to
        // MaxParagraphs: with MaxParagraphs 3 the counts go 0 to 1 and 1 to 2, then 2 + 1 >= 3
        // refuses, so three blocks in all.
        if ((limits_.MaxParagraphs >= 0 && paragraphs_ + 1 >= limits_.MaxParagraphs) ||
            (limits_.MaxChars >= 0 && totalChars_ + 1 > limits_.MaxChars)) {
            cut_ = full_ = true;
            return;
        }
        // The paragraph that ends gets its alignment before the new one is made with the same
        // format.
        cursor_.setBlockFormat(BlockFormat());
        cursor_.insertBlock(BlockFormat(), CharFormat(Top().Chars));
        ++paragraphs_;
        ++totalChars_;
        lineChars_ = 0;
        lineRuns_ = 0;
    }

    // Reads a control word or symbol after a backslash.
    void ControlWord() {
        if (pos_ >= in_.size()) return;
        const char c = in_.at(pos_);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter) {
            ++pos_;
            Symbol(c);
            return;
        }
        const qsizetype start = pos_;
        // A word stops after 32 letters; the letters after it are then read as text.
        while (pos_ < in_.size() && pos_ - start < 32) {
            const char d = in_.at(pos_);
            if (!((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z'))) break;
            ++pos_;
        }
        const QByteArray word = in_.mid(start, pos_ - start);
        bool hasParam = false;
        bool negative = false;
        qint64 param = 0;
        if (pos_ < in_.size() && in_.at(pos_) == '-') {
            negative = true;
            ++pos_;
        }
        int digits = 0;
        while (pos_ < in_.size() && in_.at(pos_) >= '0' && in_.at(pos_) <= '9') {
            // Only the first ten digits count; later ones are read and dropped, and the value is
            // then clamped to the int range.
            if (digits < 10) param = param * 10 + (in_.at(pos_) - '0');
            ++digits;
            ++pos_;
        }
        hasParam = digits > 0;
        if (negative) param = -param;
        if (pos_ < in_.size() && in_.at(pos_) == ' ') ++pos_;  // the delimiting blank belongs to the word
        const int n = int(std::clamp<qint64>(param, -2147483647, 2147483647));
        Word(word, hasParam, n);
    }

    void Symbol(char c) {
        switch (c) {
        case '\\':
        case '{':
        case '}': Byte(c); return;
        case '\'': {
            // A \' with fewer than two bytes after it ends reading.
            if (pos_ + 2 > in_.size()) {
                pos_ = in_.size();
                truncated_ = true;
                return;
            }
            bool ok = false;
            const int v = in_.mid(pos_, 2).toInt(&ok, 16);
            pos_ += 2;
            // A pair that is not hexadecimal is passed over without a byte.
            if (ok) Byte(char(v));
            return;
        }
        case '*': {
            // \* counts only right after a group's opening brace; anywhere else it is ignored.
            if (groupStart_) starOfGroup_ = true;
            return;
        }
        case '~': SkipOr([this] { Unicode(0x00A0); }); return;
        case '_': SkipOr([this] { Unicode(0x2011); }); return;
        case '-': return;  // optional hyphen
        case '\r':
        case '\n': SkipOr([this] { Paragraph(); }); return;
        case '\t': SkipOr([this] { Unicode(u'\t'); }); return;
        default: return;
        }
    }

    template <typename F>
    void SkipOr(F&& f) {
        groupStart_ = false;
        if (skipping_ > 0) {
            --skipping_;
            return;
        }
        f();
    }

    void Paragraph() {
        if (Top().Destination != Dest::Text) return;
        Flush();
        text_.append(QLatin1Char('\n'));
        EmitText();
    }

    void Destination(Dest d) {
        Flush();
        Top().Destination = d;
    }

    void Word(const QByteArray& w, bool hasParam, int n) {
        const bool atGroupStart = groupStart_;
        const bool starred = starOfGroup_;
        groupStart_ = false;
        starOfGroup_ = false;
        // \bin is handled before the skip checks because its data must be jumped over in every
        // case, or the raw bytes would be read as RTF.
        if (w == "bin") {
            // Binary data: skipped whatever the destination.
            const qsizetype len = hasParam && n > 0 ? qMin<qsizetype>(n, in_.size() - pos_) : 0;
            if (hasParam && n > in_.size() - pos_) truncated_ = true;
            if (skipping_ == 0 && Top().Destination == Dest::Picture) {
                // Once a picture is too big, later data is not kept, and EndPicture drops it.
                if (picture_.Data.size() + len > kRtfMaxPictureBytes)
                    picture_.TooBig = true;
                else if (!picture_.TooBig)
                    picture_.Data.append(in_.constData() + pos_, len);
            }
            pos_ += len;
            return;
        }
        if (skipping_ > 0) {
            --skipping_;
            return;
        }
        State& s = Top();
        // In a skipped group every word is ignored, destinations included, so nothing inside it is
        // read.
        if (s.Destination == Dest::Skip) return;

        // Destinations.
        if (w == "fonttbl") return Destination(Dest::FontTable);
        if (w == "colortbl") return Destination(Dest::ColourTable);
        if (w == "pict") {
            Destination(Dest::Picture);
            // Each \pict starts a new picture; data of an earlier unfinished one is dropped.
            picture_ = {};
            return;
        }
        static const QByteArray kSkipped[] = {
            "nonesttables", "object", "info", "stylesheet", "header", "headerl", "headerr", "headerf", "footer",
            "footerl", "footerr", "footerf", "footnote", "fldinst", "themedata", "colorschememapping",
            "latentstyles", "datastore", "xmlnstbl", "listtable", "listoverridetable", "rsidtbl", "generator",
            "filetbl", "revtbl", "author", "title", "operator", "company", "comment", "annotation", "nonshppict",
            "shp", "shpinst", "mmathPr", "fontemb", "fontfile", "pgdsctbl", "background", "userprops"};
        for (const QByteArray& k : kSkipped)
            if (w == k) return Destination(Dest::Skip);
        // The listed words skip their group even without \*; an unknown word after \* skips its
        // group, except the two kept ones, whose content is read in the enclosing destination.
        if (starred && atGroupStart) {
            // An optional destination we do not know: skip the whole group.
            static const QByteArray kKeptStarred[] = {"shppict", "nesttableprops"};
            for (const QByteArray& k : kKeptStarred)
                if (w == k) return;
            return Destination(Dest::Skip);
        }

        // Tables.
        if (s.Destination == Dest::FontTable || s.Destination == Dest::FontName) {
            if (w == "f" && hasParam) {
                Flush();
                fontNumber_ = n;
            } else if (w == "fcharset" && hasParam) {
                fontCodePage_ = CodePageOfCharset(n);
            } else if (w == "cpg" && hasParam) {
                // A \cpg outside 1 to 99999 gives 0, the document's code page.
                fontCodePage_ = n > 0 && n < 100000 ? n : 0;
            } else if (w == "u" && hasParam) {
                Unicode(UnicodeOf(n));
                // The next UcSkip characters are the fallback for readers without Unicode and are
                // skipped.
                skipping_ = s.UcSkip;
            }
            return;
        }
        if (s.Destination == Dest::Picture) {
            // Only PNG and JPEG pictures are kept; for any other format PictureHex drops the
            // digits.
            if (w == "pngblip") picture_.Format = Picture::Png;
            else if (w == "jpegblip") picture_.Format = Picture::Jpeg;
            else if (w == "picwgoal" && hasParam) picture_.WidthTwips = qBound(0, n, kMaxGoalTwips);
            else if (w == "pichgoal" && hasParam) picture_.HeightTwips = qBound(0, n, kMaxGoalTwips);
            else if (w == "picscalex" && hasParam) picture_.ScaleX = qBound(1, n, 1000);
            else if (w == "picscaley" && hasParam) picture_.ScaleY = qBound(1, n, 1000);
            return;
        }
        if (s.Destination == Dest::ColourTable) {
            // Components are clamped to 0..255; a word without a number gives 0.
            const int v = qBound(0, n, 255);
            if (w == "red") red_ = v, colourSet_ = true;
            else if (w == "green") green_ = v, colourSet_ = true;
            else if (w == "blue") blue_ = v, colourSet_ = true;
            return;
        }

        // Document properties.
        if (w == "ansicpg" && hasParam) {
            // Text collected so far is decoded in the old code page before it changes.
            Flush();
            if (n > 0 && n < 100000) codePage_ = n;
            return;
        }
        if (w == "deff" && hasParam) {
            // Cached formats resolved font -1 through the old default font, so they are dropped.
            formats_.clear();
            defaultFont_ = n;
            return;
        }
        if (w == "uc" && hasParam) {
            s.UcSkip = qBound(0, n, 16);
            return;
        }
        if (w == "u" && hasParam) {
            Unicode(UnicodeOf(n));
            skipping_ = s.UcSkip;
            return;
        }

        // Special characters.
        if (w == "par" || w == "sect") return Paragraph();
        if (w == "line") return Unicode(0x2028);
        if (w == "tab") return Unicode(u'\t');
        if (w == "emdash") return Unicode(0x2014);
        if (w == "endash") return Unicode(0x2013);
        if (w == "bullet") return Unicode(0x2022);
        if (w == "lquote") return Unicode(0x2018);
        if (w == "rquote") return Unicode(0x2019);
        if (w == "ldblquote") return Unicode(0x201C);
        if (w == "rdblquote") return Unicode(0x201D);
        if (w == "emspace") return Unicode(0x2003);
        if (w == "enspace") return Unicode(0x2002);
        if (w == "qmspace") return Unicode(0x2005);

        // Paragraph properties.
        if (w == "pard") {
            // \pard leaves any table and resets alignment to left.
            SetLevel(0);
            return SetAlign(Qt::AlignLeft);
        }

        // Tables.
        if (w == "intbl") return SetLevel(qMax(paragraphLevel_, 1));
        if (w == "itap" && hasParam) return SetLevel(qBound(0, n, kRtfMaxTableLevels));
        if (w == "cell") return EndCell(1);
        if (w == "nestcell") return EndCell(2);
        if (w == "row") return EndRow(1);
        if (w == "nestrow") return EndRow(2);
        if (w == "ql") return SetAlign(Qt::AlignLeft);
        if (w == "qr") return SetAlign(Qt::AlignRight);
        if (w == "qc") return SetAlign(Qt::AlignHCenter);
        if (w == "qj") return SetAlign(Qt::AlignJustify);

        // Character properties.
        CharProps c = s.Chars;
        // A word without a number or with a non-zero one turns its property on; \b0 turns bold
        // off.
        const bool on = !hasParam || n != 0;
        if (w == "plain") c = CharProps{};
        else if (w == "b") c.Bold = on;
        else if (w == "i") c.Italic = on;
        else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulwave" ||
                 w == "ulth")
            c.Underline = on;
        else if (w == "ulnone") c.Underline = false;
        else if (w == "strike" || w == "striked") c.Strike = on;
        else if (w == "v") c.Hidden = on;
        else if (w == "caps") c.Caps = on;
        else if (w == "scaps") c.SmallCaps = on;
        else if (w == "super") c.Script = 1, c.Offset = 0;
        else if (w == "sub") c.Script = 2, c.Offset = 0;
        else if (w == "nosupersub") c.Script = 0;
        else if (w == "up") c.Offset = hasParam ? qBound(0, n, kRtfMaxHalfPoints) : 6, c.Script = 0;
        else if (w == "dn") c.Offset = -(hasParam ? qBound(0, n, kRtfMaxHalfPoints) : 6), c.Script = 0;
        else if (w == "f" && hasParam) c.Font = n;
        else if (w == "fs" && hasParam) c.HalfPoints = qBound(kRtfMinHalfPoints, n, kRtfMaxHalfPoints);
        else if (w == "cf" && hasParam) c.Colour = qMax(0, n);
        else if ((w == "highlight" || w == "cb" || w == "chcbpat") && hasParam) c.Background = qMax(0, n);
        else return;  // unknown words are ignored
        // Unchanged properties cause no flush, so the run is not split.
        if (c == s.Chars) return;
        // Text collected so far keeps the properties it was read with.
        Flush();
        Top().Chars = c;
    }

    void SetLevel(int level) {
        Top().TableLevel = level;
        paragraphLevel_ = level;
    }

    // ---- Tables: built as the cells come, a row or column added when one
    // more is needed. The cursor goes into a cell only when something is put
    // into it.

    struct OpenTable {
        QTextTable* Table = nullptr;
        int Row = 0, Col = 0;
        bool Placed = true;  // the cursor is in the cell (Row, Col)
    };

    // Counts `blocks` new paragraphs against the limits; false when they do
    // not fit.
    bool Room(int blocks) {
        // Each table cell or paragraph counts as one paragraph and one character, with the same
        // rule as EndParagraph.
        if ((limits_.MaxParagraphs >= 0 && paragraphs_ + blocks >= limits_.MaxParagraphs) ||
            (limits_.MaxChars >= 0 && totalChars_ + blocks > limits_.MaxChars)) {
            cut_ = full_ = true;
            return false;
        }
        paragraphs_ += blocks;
        totalChars_ += blocks;
        return true;
    }

    void NewLine() {
        lineChars_ = 0;
        lineRuns_ = 0;
    }

    // Opens and closes tables to the level of the current paragraph and puts
    // the cursor into its cell; false when the limits leave no room.
    bool Enter() { return EnterLevel(paragraphLevel_); }

    bool EnterLevel(int level) {
        level = qBound(0, level, kRtfMaxTableLevels);
        while (tables_.size() > level) CloseTable();
        if (!tables_.isEmpty() && !tables_.last().Placed && !Place(tables_.last())) return false;
        while (tables_.size() < level) {
            // Room(2) covers the first cell and the paragraph Qt keeps after the table.
            if (full_ || !Room(2)) return false;  // its cell and the paragraph after it
            QTextTableFormat format;
            format.setBorder(1);
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorderCollapse(true);
            format.setCellPadding(3);
            format.setCellSpacing(0);
            // A table takes the place of the empty paragraph it starts in,
            // after the paragraph before (a table always follows one).
            if (cursor_.block().length() == 1 && SameCell(cursor_.block(), cursor_.block().previous()))
                cursor_.deletePreviousChar();
            OpenTable t;
            t.Table = cursor_.insertTable(1, 1, format);
            tables_.append(t);
            NewLine();
        }
        return true;
    }

    // True when both blocks lie in the same frame, and there in the same
    // table cell.
    static bool SameCell(const QTextBlock& a, const QTextBlock& b) {
        if (!a.isValid() || !b.isValid()) return false;
        const QTextCursor ca(a), cb(b);
        if (ca.currentFrame() != cb.currentFrame()) return false;
        QTextTable* table = ca.currentTable();
        return !table || table->cellAt(a.position()) == table->cellAt(b.position());
    }

    void CloseTable() {
        const OpenTable t = tables_.takeLast();
        // The cursor moves to the paragraph after the table.
        cursor_ = t.Table->lastCursorPosition();
        cursor_.movePosition(QTextCursor::NextBlock);
        if (!tables_.isEmpty()) tables_.last().Placed = true;  // the paragraph after it is in the outer cell
        NewLine();
    }

    bool Place(OpenTable& t) {
        // Rows and columns past the limits fold into the last row or column.
        t.Row = qMin(t.Row, kRtfMaxTableRows - 1);
        t.Col = qMin(t.Col, kRtfMaxTableColumns - 1);  // more cells go into the last
        QTextTable* table = t.Table;
        if (t.Col >= table->columns()) {
            // A new column adds one cell to each row: with 2 rows, 1 column and Col 2, two columns
            // are added and Room(2 * 2) counts four blocks.
            if (!Room(table->rows() * (t.Col + 1 - table->columns()))) return false;
            table->appendColumns(t.Col + 1 - table->columns());
        }
        if (t.Row >= table->rows()) {
            if (!Room(table->columns() * (t.Row + 1 - table->rows()))) return false;
            table->appendRows(t.Row + 1 - table->rows());
        }
        cursor_ = table->cellAt(t.Row, t.Col).lastCursorPosition();
        t.Placed = true;
        NewLine();
        return true;
    }

    void EndCell(int level) {
        Flush();
        // A \cell at a level that cannot be opened (limits) does nothing; outside a table
        // EnterLevel opens one first.
        if (full_ || !EnterLevel(level) || tables_.size() != level) return;
        OpenTable& t = tables_.last();
        if (t.Col < kRtfMaxTableColumns - 1) ++t.Col;
        // The next cell is made only when content comes, so the \cell before \row does not add an
        // empty column, since \row resets Col to 0.
        t.Placed = false;
    }

    void EndRow(int level) {
        Flush();
        while (tables_.size() > level) CloseTable();
        if (tables_.size() != level) return;
        OpenTable& t = tables_.last();
        if (t.Row < kRtfMaxTableRows - 1) ++t.Row;
        t.Col = 0;
        t.Placed = false;
    }

    // ---- Pictures: PNG or JPEG data in hexadecimal (or after \bin),
    // decoded at the end of their group within the picture limits.

    struct Picture {
        enum Kind { Other, Png, Jpeg } Format = Other;
        QByteArray Data;
        int Nibble = -1;  // the first half of a byte read so far
        bool TooBig = false;
        int WidthTwips = 0, HeightTwips = 0;
        int ScaleX = 100, ScaleY = 100;
    };

    void PictureHex(char c) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else return;  // blanks between the digits
        // Digits of a picture that is not kept are read and dropped.
        if (picture_.TooBig || picture_.Format == Picture::Other) return;  // not kept
        if (picture_.Nibble < 0) {
            picture_.Nibble = v;
            return;
        }
        // Past the byte limit the data collected so far is dropped too.
        if (picture_.Data.size() >= kRtfMaxPictureBytes) {
            picture_.TooBig = true;
            picture_.Data = QByteArray();
            return;
        }
        // The first digit is the high half: "8" then "9" give 0x89.
        picture_.Data.append(char(picture_.Nibble << 4 | v));
        picture_.Nibble = -1;
    }

    void EndPicture() {
        Picture p = std::move(picture_);
        picture_ = {};
        if (p.TooBig || p.Data.isEmpty() || Top().Chars.Hidden || full_) return;
        // The data must start with the signature of the declared format, or it is dropped without
        // decoding.
        const bool png = p.Format == Picture::Png && p.Data.startsWith("\x89PNG");
        const bool jpeg = p.Format == Picture::Jpeg && p.Data.startsWith("\xFF\xD8");
        if (!png && !jpeg) return;
        // DecodePictureData applies the picture limits; a refused or broken picture gives a null
        // image and nothing is inserted.
        const QImage image = DecodePictureData(p.Data);
        if (image.isNull()) return;
        if (!Enter()) return;
        // A picture counts as one character of the text limit.
        if (limits_.MaxChars >= 0 && totalChars_ + 1 > limits_.MaxChars) {
            cut_ = full_ = true;
            return;
        }
        // Resource names are numbered from 1 in each document.
        const QString name = QStringLiteral("rtf-picture-%1").arg(++pictures_);
        doc_.addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat f;
        f.setName(name);
        // The size it is shown at: its goal size (twips, 15 to a pixel at
        // 96 dpi), else its own, scaled.
        const double w = p.WidthTwips > 0 ? p.WidthTwips / 15.0 : image.width();
        const double h = p.HeightTwips > 0 ? p.HeightTwips / 15.0 : image.height();
        // \picwgoal1500 with \picscalex50 gives 1500 / 15 = 100 pixels, then 100 * 50 / 100 = 50
        // pixels wide; the result is clamped to 1..kMaxPictureSide.
        f.setWidth(qBound(1.0, w * p.ScaleX / 100.0, double(kMaxPictureSide)));
        f.setHeight(qBound(1.0, h * p.ScaleY / 100.0, double(kMaxPictureSide)));
        cursor_.insertImage(f);
        ++totalChars_;
        ++lineChars_;
        ++lineRuns_;
    }

    void SetAlign(Qt::Alignment a) {
        Flush();
        Top().Align = a;
        paragraphAlign_ = a;
    }

    static constexpr int kFormatCacheSize = 16;
    // Clamping goal sizes to this keeps a goal size, before scaling, at kMaxPictureSide pixels or
    // fewer.
    static constexpr int kMaxGoalTwips = 15 * kMaxPictureSide;

    const QByteArray& in_;
    QTextDocument& doc_;
    QTextCursor cursor_;
    const RtfTextLimits limits_;
    qsizetype totalChars_ = 0;
    qsizetype lineChars_ = 0;
    qsizetype lineRuns_ = 0;        // format runs of the paragraph so far
    QTextCharFormat lineFormat_;    // the format of its last run
    qsizetype paragraphs_ = 0;
    bool cut_ = false;
    bool full_ = false;  // the text limit is reached: nothing more goes in
    QList<QPair<CharProps, QTextCharFormat>> formats_;
    qsizetype pos_ = 0;
    QList<State> stack_;
    int overflow_ = 0;
    bool documentClosed_ = false;
    bool truncated_ = false;
    bool groupStart_ = false;
    bool starOfGroup_ = false;
    int skipping_ = 0;

    QByteArray pending_;
    QString text_;
    Qt::Alignment paragraphAlign_ = Qt::AlignLeft;
    // The alignment and table level of the paragraph being written; a group's close restores them
    // from the state below.
    int paragraphLevel_ = 0;
    QList<OpenTable> tables_;
    Picture picture_;
    int pictures_ = 0;

    // The document's code page, 1252 until \ansicpg sets another.
    int codePage_ = 1252;
    int defaultFont_ = 0;
    QHash<int, Font> fonts_;
    QString fontName_;
    int fontNumber_ = -1;
    int fontCodePage_ = 0;
    QList<QColor> colours_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourSet_ = false;
    QHash<int, std::shared_ptr<QStringDecoder>> decoders_;
};

}  // namespace

bool HasRtfHeader(const QByteArray& bytes) { return RtfStart(bytes) >= 0; }

RtfReadResult ReadRtf(const QByteArray& rtf, QTextDocument& doc, const RtfTextLimits& limits) {
    // Each call reads with a new Reader, so no fonts, colours or decoders carry over from one
    // document to the next.
    return Reader(rtf, doc, limits).Run();
}

}  // namespace tb
