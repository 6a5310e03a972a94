// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/LoudnessTags.h"

#include "playback/audio/GainTags.h"

#include <QRegularExpression>

#include <cmath>

namespace tb {

namespace {

// A decimal number, optionally followed by "dB" (any case).
std::optional<double> Number(const QString& text, bool allowUnit) {
    // This matches "12", "12.", "12.5" and ".5", with an optional sign and spaces around. Group 2
    // holds the unit, so a peak written "0.9 dB" is refused.
    static const QRegularExpression kForm(QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+))\\s*(dB)?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = kForm.match(text);
    if (!m.hasMatch() || (!allowUnit && m.capturedLength(2) > 0)) return std::nullopt;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    // The digits already matched, so this refuses any result that is not finite.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

void Take(const QString& name, const QString& text, std::optional<double> (*parse)(const QString&),
          std::optional<double>& into, QStringList& problems) {
    // A value already set is kept, so the first source giving a usable value wins. An empty text
    // is neither read nor reported. A text that fails leaves the value nullopt, so a later source
    // can still fill it.
    if (text.isEmpty() || into) return;
    into = parse(text);
    // The problem text quotes at most 40 characters of the value.
    if (!into) problems << QStringLiteral("%1 \"%2\" cannot be used").arg(name, text.left(40));
}

}  // namespace

std::optional<double> ParseGainDb(const QString& text) {
    const auto v = Number(text, true);
    if (!v || std::fabs(*v) > kMaxTagGainDb) return std::nullopt;
    return v;
}

std::optional<double> ParsePeak(const QString& text) {
    const auto v = Number(text, false);
    if (!v || *v < 0.0 || *v > kMaxTagPeak) return std::nullopt;
    return v;
}

std::optional<double> ParseR128Gain(const QString& text) {
    static const QRegularExpression kInteger(QStringLiteral("^\\s*([+-]?\\d{1,6})\\s*$"));
    const auto m = kInteger.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const int q = m.captured(1).toInt();
    // A Q7.8 value must fit a signed 16-bit integer, so up to six digits are read and then
    // range-checked.
    if (q < -32768 || q > 32767) return std::nullopt;
    // Towards -23 LUFS; ReplayGain's reference is 5 dB louder.
    const double db = q / 256.0 + (kTargetLufs - (-23.0));
    // The limit applies to the shifted gain, not to the raw Q7.8 figure.
    if (std::fabs(db) > kMaxTagGainDb) return std::nullopt;
    return db;
}

TagGains GainsFromTagText(const tbaudio::GainTagText& t) {
    TagGains g;
    Take(QStringLiteral("REPLAYGAIN_TRACK_GAIN"), t.trackGain, &ParseGainDb, g.trackGainDb, g.problems);
    Take(QStringLiteral("REPLAYGAIN_TRACK_PEAK"), t.trackPeak, &ParsePeak, g.trackPeak, g.problems);
    Take(QStringLiteral("REPLAYGAIN_ALBUM_GAIN"), t.albumGain, &ParseGainDb, g.albumGainDb, g.problems);
    Take(QStringLiteral("REPLAYGAIN_ALBUM_PEAK"), t.albumPeak, &ParsePeak, g.albumPeak, g.problems);
    if (g.trackGainDb && !t.r128Track.isEmpty()) {
        // ReplayGain wins; the R128 value is still checked.
        if (!ParseR128Gain(t.r128Track))
            g.problems << QStringLiteral("R128_TRACK_GAIN \"%1\" cannot be used").arg(t.r128Track.left(40));
    } else {
        // This runs when there is no usable ReplayGain track gain or no R128 text. An unreadable
        // ReplayGain value lets R128 stand in.
        Take(QStringLiteral("R128_TRACK_GAIN"), t.r128Track, &ParseR128Gain, g.trackGainDb, g.problems);
    }
    if (g.albumGainDb && !t.r128Album.isEmpty()) {
        if (!ParseR128Gain(t.r128Album))
            g.problems << QStringLiteral("R128_ALBUM_GAIN \"%1\" cannot be used").arg(t.r128Album.left(40));
    } else {
        Take(QStringLiteral("R128_ALBUM_GAIN"), t.r128Album, &ParseR128Gain, g.albumGainDb, g.problems);
    }
    return g;
}

TagGains GainsFromCueRem(const QString& trackGain, const QString& trackPeak, const QString& albumGain,
                         const QString& albumPeak) {
    // Only the four ReplayGain REM values are read, each on its own, with no R128 fallback.
    TagGains g;
    Take(QStringLiteral("REM REPLAYGAIN_TRACK_GAIN"), trackGain, &ParseGainDb, g.trackGainDb, g.problems);
    Take(QStringLiteral("REM REPLAYGAIN_TRACK_PEAK"), trackPeak, &ParsePeak, g.trackPeak, g.problems);
    Take(QStringLiteral("REM REPLAYGAIN_ALBUM_GAIN"), albumGain, &ParseGainDb, g.albumGainDb, g.problems);
    Take(QStringLiteral("REM REPLAYGAIN_ALBUM_PEAK"), albumPeak, &ParsePeak, g.albumPeak, g.problems);
    return g;
}

}  // namespace tb
