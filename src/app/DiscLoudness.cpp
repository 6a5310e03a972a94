// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DiscLoudness.h"

#include "collection/Cue.h"
#include "playback/LoudnessLibrary.h"
#include "playback/LoudnessTags.h"
#include "playback/audio/GainTags.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace tb {

namespace {

// A missing or non-finite figure prints as "-", padded to the same width as a number so the table
// columns stay aligned; for example -14.237 with width 6 and one decimal gives " -14.2".
QString Fixed(const std::optional<double>& v, int width, int decimals = 1) {
    if (!v || !std::isfinite(*v)) return QStringLiteral("-").rightJustified(width);
    return QString::number(*v, 'f', decimals).rightJustified(width);
}

// A missing or non-finite figure becomes JSON null; any other is rounded to two decimals, e.g.
// -14.237 → -1423.7 → -1424 → -14.24.
QJsonValue Json(const std::optional<double>& v) {
    if (!v || !std::isfinite(*v)) return QJsonValue();
    return std::round(*v * 100.0) / 100.0;
}

}  // namespace

// Rows are grouped by folder, each folder's keys go to MeasureNow in one call, and the results are
// put back in row order in `figures`. The figures are then printed either as one JSON document or
// as a table; both paths return 0.
int PrintLoudness(const QList<LoudnessRow>& rows, const LoudnessPrinting& how) {
    // Without a message function the English text is used as it stands.
    const auto msg = [&](const char* key, const char* english) {
        return how.message ? how.message(key, english) : QString::fromUtf8(english);
    };
    LoudnessLibrary library(how.cacheFile);
    // The songs of one folder make one album, in list order.
    QList<QString> folders;
    // `folders` keeps the folders in the order they first appear, because QHash keeps no order;
    // `albums` maps each folder to its row indices.
    QHash<QString, QList<int>> albums;
    for (int i = 0; i < rows.size(); ++i) {
        const QString folder = QFileInfo(rows.at(i).key.path).absolutePath();
        if (!albums.contains(folder)) folders << folder;
        albums[folder] << i;
    }
    std::vector<LoudnessFigures> figures(size_t(rows.size()));
    // Counts the rows of the folders already measured, so the progress count runs over the whole
    // list rather than restarting in each folder.
    int done = 0;
    for (const QString& folder : folders) {
        const QList<int>& members = albums.value(folder);
        QList<LoudnessKey> keys;
        for (int i : members) keys << rows.at(i).key;
        // `d` is the index within this folder, so done + d + 1 is the 1-based number in the whole
        // list; with 5 earlier rows and d = 2 it shows "measuring 8 of N". "\r\x1b[K" returns to
        // the line start and erases it, so each message overwrites the last. The lambda always
        // returns true.
        const auto progress = [&](int d, int) {
            if (how.progress && how.err && d < members.size())
                how.err(QStringLiteral("\r\x1b[K") + msg("DiscLoudnessMeasuring", "measuring %1 of %2: %3")
                                                         .arg(done + d + 1)
                                                         .arg(rows.size())
                                                         .arg(rows.at(members.at(d)).title));
            return true;
        };
        const std::vector<LoudnessFigures> found = library.MeasureNow(keys, progress);
        // The results are taken as one per key, in key order, and scattered back to the rows' own
        // positions.
        for (int k = 0; k < members.size(); ++k) figures[size_t(members.at(k))] = found.at(size_t(k));
        done += int(members.size());
    }
    // Clears the last progress line on standard error before the output starts.
    if (how.progress && how.err) how.err(QStringLiteral("\r\x1b[K"));

    // Songs known from their tags alone: the loudness their gain stands for.
    const auto integrated = [](const LoudnessFigures& f) -> std::optional<double> {
        if (f.integratedLufs) return f.integratedLufs;
        // A song with only a gain tag is given the loudness that gain implies: a track gain of +4
        // dB means 4 LU below kTargetLufs.
        if (f.source == GainSource::Tag && f.trackGainDb) return kTargetLufs - *f.trackGainDb;
        return std::nullopt;
    };
    const auto truePeak = [](const LoudnessFigures& f) -> std::optional<double> {
        if (f.truePeakDbtp) return f.truePeakDbtp;
        // A linear sample peak is turned into dB as 20·log10(peak), e.g. 0.5 → about -6.02; a zero
        // or negative peak has no logarithm, so it gives nothing.
        if (f.trackPeak && *f.trackPeak > 0.0) return 20.0 * std::log10(*f.trackPeak);
        return std::nullopt;
    };
    // Untranslated names for the JSON output; the table uses translated labels instead.
    const auto sourceName = [](GainSource s) {
        return s == GainSource::Tag ? QStringLiteral("tag") : s == GainSource::Measured ? QStringLiteral("measured")
                                                                                       : QStringLiteral("none");
    };
    if (how.json) {
        QJsonArray entries;
        for (int i = 0; i < rows.size(); ++i) {
            const LoudnessFigures& f = figures[size_t(i)];
            // A song whose source is None gets null for "source" rather than a name.
            entries.append(QJsonObject{{"title", rows.at(i).title},
                                       {"path", rows.at(i).path},
                                       {"integrated", Json(integrated(f))},
                                       {"truePeak", Json(truePeak(f))},
                                       {"range", Json(f.rangeLu)},
                                       {"trackGain", Json(f.trackGainDb)},
                                       {"albumGain", Json(f.albumGainDb)},
                                       {"source", f.source == GainSource::None ? QJsonValue()
                                                                               : QJsonValue(sourceName(f.source))}});
        }
        // The top-level object holds the entries and the target loudness the gains aim for.
        how.out(QString::fromUtf8(QJsonDocument(QJsonObject{{"entries", entries}, {"targetLufs", kTargetLufs}})
                                      .toJson(QJsonDocument::Indented)));
        return 0;
    }
    // The heading widths (6, 6, 5, 6, 6, 8) match the row columns below.
    how.out(QStringLiteral("%1  %2  %3  %4  %5  %6  %7\n")
                .arg(QStringLiteral("LUFS").rightJustified(6), QStringLiteral("dBTP").rightJustified(6),
                     QStringLiteral("LU").rightJustified(5), msg("DiscLoudnessTrackGain", "track").rightJustified(6),
                     msg("DiscLoudnessAlbumGain", "album").rightJustified(6),
                     msg("DiscLoudnessSource", "source").leftJustified(8), msg("DiscLoudnessSong", "song")));
    for (int i = 0; i < rows.size(); ++i) {
        const LoudnessFigures& f = figures[size_t(i)];
        const QString source = f.source == GainSource::Tag        ? msg("DiscLoudnessFromTag", "tag")
                               : f.source == GainSource::Measured ? msg("DiscLoudnessMeasured", "measured")
                                                                  : msg("DiscLoudnessUnknown", "unknown");
        // Each row prints the song's path after its title, and the gains use two decimals where
        // the loudness figures use one.
        how.out(QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8\n")
                    .arg(Fixed(integrated(f), 6), Fixed(truePeak(f), 6), Fixed(f.rangeLu, 5),
                         Fixed(f.trackGainDb, 6, 2), Fixed(f.albumGainDb, 6, 2), source.leftJustified(8),
                         rows.at(i).title, rows.at(i).path));
    }
    how.out(msg("DiscLoudnessTarget", "gains bring songs to %1 LUFS").arg(kTargetLufs) + QLatin1Char('\n'));
    return 0;
}

// Joins with "; " the problems GainsFromTagText finds in the file's gain tags; "" when there are
// none.
QString LoudnessTagProblems(const QString& path) {
    return GainsFromTagText(tbaudio::ReadGainTags(path)).problems.join(QStringLiteral("; "));
}

QString CueLoudnessProblems(const QStringList& sheetLines) {
    const CueLayout layout = ReadCueLayout(sheetLines, QString());
    // The album-level REM values are checked with empty track values, and each track with empty
    // album values, so each problem is reported once, at its own level.
    QStringList problems = GainsFromCueRem({}, {}, layout.AlbumGainRem, layout.AlbumPeakRem).problems;
    for (const CueTrack& t : layout.Tracks)
        for (const QString& p : GainsFromCueRem(t.GainRem, t.PeakRem, {}, {}).problems)
            problems << QStringLiteral("TRACK %1: %2").arg(t.Number, 2, 10, QLatin1Char('0')).arg(p);
    return problems.join(QStringLiteral("; "));
}

}  // namespace tb
