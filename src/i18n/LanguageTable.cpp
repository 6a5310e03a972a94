// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/LanguageTable.h"

#include "disc/DiscFiles.h"
#include "disc/TextDecoding.h"

namespace tb {

namespace {

// Keys are compared without regard to case. Nearly all keys are ASCII, which
// is folded here directly; QString::toCaseFolded is several times slower.
QString FoldKey(QStringView key) {
    // Writes straight into an uninitialized string of the key's length, lowering only 'A' to 'Z'.
    // At the first code unit of 0x80 or above it drops that partial result and folds the whole key
    // with toCaseFolded, so every key is folded by one method only. For example, "LangSubPum1"
    // gives "langsubpum1".
    QString folded(key.size(), Qt::Uninitialized);
    QChar* out = folded.data();
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        if (c >= 0x80) return key.toString().toCaseFolded();
        out[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    }
    return folded;
}

}  // namespace

QString DecodeLanguageFile(const QByteArray& bytes) { return DecodeDiscText(bytes); }

QStringList SplitLanguageLines(const QString& text) { return SplitLines(text); }

int ParseLanguageVersion(const QString& text) {
    // Only an optional sign followed by decimal digits reaches toInt. A bare "+" gives 0, as do
    // "0x66" and "1e2", which fail the digit scan. " 102 " is trimmed and gives 102. A digit
    // string beyond int range makes toInt fail, so it also gives 0.
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    qsizetype i = 0;
    if (t.at(0) == QLatin1Char('+') || t.at(0) == QLatin1Char('-')) i = 1;
    if (i == t.size()) return 0;
    for (qsizetype j = i; j < t.size(); ++j) {
        const QChar c = t.at(j);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
    }
    bool ok = false;
    const int value = t.toInt(&ok, 10);
    return ok ? value : 0;
}

LanguageTable::LanguageTable(QStringList lines) : lines_(std::move(lines)) { Index(); }

void LanguageTable::SetLines(QStringList lines) {
    lines_ = std::move(lines);
    Index();
}

void LanguageTable::Clear() {
    lines_.clear();
    index_.clear();
    entryCount_ = 0;
}

// Rebuilds the index from lines_ and recounts every line holding "=", including duplicates and
// empty keys. Only the first of several keys that fold alike enters index_, which is what makes
// the first entry win.
void LanguageTable::Index() {
    index_.clear();
    entryCount_ = 0;
    index_.reserve(lines_.size());
    for (int i = 0; i < lines_.size(); ++i) {
        qsizetype eq = lines_.at(i).indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        // The text length is the line size minus eq minus 1. For "a=" followed by 5000 characters,
        // eq is 1, so end is 2 + 4096 = 4098. The cut is made in lines_ itself, so Lines() then
        // returns the shortened line.
        if (lines_.at(i).size() - eq - 1 > kMaxTextLength) {
            QString& longLine = lines_[i];
            qsizetype end = eq + 1 + kMaxTextLength;
            // A character of two code units is not split.
            if (longLine.at(end - 1).isHighSurrogate()) --end;
            longLine.truncate(end);
        }
        const QString& line = lines_.at(i);
        ++entryCount_;
        QString key = FoldKey(QStringView(line).left(eq));
        if (!index_.contains(key)) index_.insert(std::move(key), line.mid(eq + 1));
    }
}

// A key with no entry gives a default-constructed, empty QString.
QString LanguageTable::LookUpText(const QString& key) const {
    return index_.value(FoldKey(key));
}

QString LanguageTable::LookUpTextOr(const QString& key, const QString& fallback) const {
    const auto it = index_.constFind(FoldKey(key));
    return it == index_.constEnd() ? fallback : *it;
}

bool LanguageTable::HasKey(const QString& key) const { return index_.contains(FoldKey(key)); }

// Reads lines_ rather than index_, so keys come back unfolded, in line order, with duplicates
// included.
QStringList LanguageTable::Keys() const {
    QStringList keys;
    keys.reserve(entryCount_);
    for (const QString& line : lines_) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0) keys.append(line.left(eq));
    }
    return keys;
}

bool LanguageTable::LoadFromFile(const QString& path, QString* why) {
    // Clearing first means a failed read leaves the table empty rather than holding the previous
    // language. `why` is written whether or not the read succeeds.
    Clear();
    const FileRead read = ReadDiscFile(path, kLanguageKind);
    if (why) *why = read.Why();
    if (!read.Ok()) return false;
    LoadFromBytes(read.Bytes);
    return true;
}

void LanguageTable::LoadFromBytes(const QByteArray& bytes) {
    SetLines(SplitLanguageLines(DecodeLanguageFile(bytes)));
}

}  // namespace tb
