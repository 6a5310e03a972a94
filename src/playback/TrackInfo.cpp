// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/TrackInfo.h"

#include "disc/DiscFiles.h"
#include "collection/Cue.h"
#include "collection/Fields.h"
#include "collection/SongList.h"
#include "i18n/LanguageTable.h"

#include <QFileInfo>

#include <cmath>

namespace tb {

// A container type other than the four gives an empty text unless the extension overrides it.
QString TrackTypeText(quint32 ctype, const QString& extension, bool* bitsHidden) {
    QString type;
    switch (ctype) {
    case AudioLibrary::CTYPE_STREAM_OGG: type = QStringLiteral("Ogg"); break;
    case AudioLibrary::CTYPE_STREAM_MP3: type = QStringLiteral("Mp3"); break;
    case AudioLibrary::CTYPE_STREAM_WAV: type = QStringLiteral("Wav"); break;
    case AudioLibrary::CTYPE_STREAM_WAV_PCM: type = QStringLiteral("Wav PCM"); break;
    default: break;
    }
    // Decided before the extension override, so a FLAC file whose container reads as Ogg still
    // shows "-" for its bits.
    if (bitsHidden) *bitsHidden = type == QLatin1String("Mp3") || type == QLatin1String("Ogg");
    const QString ext = extension.toUpper();
    if (ext == QLatin1String("APE")) type = QStringLiteral("Ape");
    else if (ext == QLatin1String("FLAC")) type = QStringLiteral("Flac");
    else if (ext == QLatin1String("WMA")) type = QStringLiteral("Wma");
    return type;
}

QString SizeInMegabytes(qint64 bytes, const QLocale& locale) {
    // Single precision, as the size has always been shown.
    const float mb = float(bytes) / 1024.0f / 1024.0f;
    // 4718592 bytes give 4.5 MB, printed "4.50" and cut to "4.5"; 0 bytes print "0.00", lose both
    // zeros, stop at the dot and end as "0".
    const double rounded = std::round(double(mb) * 100.0) / 100.0;
    QString text = QString::number(rounded, 'f', 2);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    // The separator is swapped only after trimming, which relies on the '.' that QString::number
    // writes.
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

TrackInfoValues MakeTrackInfo(const TrackFacts& f, bool useTags, const QLocale& locale) {
    TrackInfoValues v;
    v.path = f.path;
    if (useTags) {
        v.artist = f.artist;
        v.song = f.title;
        v.album = f.album;
        v.year = f.year;
        v.style = f.genre;
        v.misc = f.comment;
    }
    // A NaN, infinite, zero or negative length counts as 0, which also makes the bitrate 0.
    const double seconds = std::isfinite(f.lengthSeconds) && f.lengthSeconds > 0 ? f.lengthSeconds : 0.0;
    v.length = FormatTime(2, qint64(std::llround(seconds * 1000.0)));
    v.channels = QString::number(f.chans);
    bool bitsHidden = false;
    v.type = TrackTypeText(f.ctype, QFileInfo(f.path).suffix(), &bitsHidden);
    v.bits = bitsHidden ? QStringLiteral("-") : QString::number(f.origres);
    v.frequency = QString::number(f.freq) + QStringLiteral(" Hz");
    // A stream without length has no average rate.
    const qint64 kbps = seconds > 0 ? qint64(std::llround(double(f.fileSize) / (seconds * 125.0))) : 0;
    v.bitrate = QString::number(kbps) + QStringLiteral(" Kbps");
    v.sizeMegabytes = SizeInMegabytes(f.fileSize, locale);
    v.sizeBytes = QString::number(f.fileSize);
    return v;
}

namespace {

// The value after `key` on a sheet line: a quoted value runs to the line's
// last double quote (a value may itself hold quotes), an unquoted one is the
// rest of the line.
QString CueValue(const QString& line, const QString& key) {
    // Callers pass only lines that contain `key`; otherwise indexOf gives -1 and the cut would
    // start at the wrong place.
    const QString value = line.mid(line.indexOf(key) + key.size()).trimmed();
    if (!value.startsWith(QLatin1Char('"'))) return value;
    const int last = value.lastIndexOf(QLatin1Char('"'));
    // The opening quote is at 0, so `last > 0` means a closing quote exists: "Rock" gives Rock,
    // and an unclosed "Rock gives Rock as well.
    return last > 0 ? value.mid(1, last - 1) : value.mid(1);
}

}  // namespace

void ApplyCueHeader(const std::optional<QStringList>& sheetLines, const QString& title,
                    const QString& performer, TrackInfoValues& v) {
    // Set before the sheet check, so song and artist are filled even when the sheet could not be
    // read.
    v.song = title;
    v.artist = performer;
    if (!sheetLines) return;
    const QString genre = QStringLiteral("REM GENRE ");
    const QString date = QStringLiteral("REM DATE ");
    const QString comment = QStringLiteral("REM COMMENT ");
    const QString albumTitle = QStringLiteral("TITLE \"");
    // Pads the number to two digits, giving "TRACK 01 AUDIO".
    const QString firstTrack = QStringLiteral("TRACK %1 AUDIO").arg(1, 2, 10, QLatin1Char('0'));
    for (const QString& raw : *sheetLines) {
        const QString line = raw.trimmed();
        if (line.contains(genre)) v.style = CueValue(line, genre);
        if (line.contains(date)) v.year = CueValue(line, date);
        if (line.contains(comment)) v.misc = CueValue(line, comment);
        // Found by `TITLE "` but read after `TITLE `, so the opening quote is left for CueValue to
        // strip. A later header line overwrites an earlier one.
        if (line.contains(albumTitle)) v.album = CueValue(line, QStringLiteral("TITLE "));
        // The first track's line is still checked before the loop stops, so per-track TITLE lines
        // after it never replace the album.
        if (line.contains(firstTrack)) break;
    }
}

QString GainInfoLine(const GainDecision& gain, LevellingMode mode, const LanguageTable& table) {
    auto text = [&table](const char* key, const char* english) {
        return table.LookUpTextOr(QLatin1String(key), QLatin1String(english));
    };
    QString why;
    // Levelling off wins over a missing source, so an Off mode never reports "no loudness
    // figures".
    if (mode == LevellingMode::Off)
        why = text("LevellingInfoOff", "levelling off");
    else if (gain.source == GainSource::None)
        why = text("LevellingInfoNone", "no loudness figures");
    else
        why = (gain.album ? text("LevellingInfoAlbum", "album gain") : text("LevellingInfoTrack", "track gain")) +
              QStringLiteral(", ") +
              (gain.source == GainSource::Tag ? text("LevellingInfoTag", "from tags")
                                              : text("LevellingInfoMeasured", "measured"));
    // -0.04 shows as 0.0, not -0.0.
    const double db = std::fabs(gain.db) < 0.05 ? 0.0 : gain.db;
    // A value below 0.05 in magnitude is shown without a sign; any other gets one, as in 3.24
    // shown "+3.2 dB".
    return QString::asprintf(db == 0.0 ? "%.1f dB" : "%+.1f dB", db) + QStringLiteral(" (") + why + QLatin1Char(')');
}

TrackFacts ReadTrackFacts(AudioLibrary::Handle stream, const QString& path) {
    TrackFacts f;
    f.path = path;
    AudioLibrary::ChannelInfo info;
    // If the library reports no info, channels, rate, type and resolution stay 0.
    if (AudioLibrary::ChannelGetInfo(stream, &info)) {
        f.chans = info.chans;
        f.freq = info.freq;
        f.ctype = info.ctype;
        f.origres = info.origres;
    }
    const qint64 bytes = AudioLibrary::ChannelGetLength(stream, AudioLibrary::POS_BYTE);
    // The length is taken only when the byte length is positive; a negative conversion is clamped
    // to 0.
    if (bytes > 0) f.lengthSeconds = std::max(0.0, AudioLibrary::ChannelBytes2Seconds(stream, bytes));
    const QFileInfo fi(path);
    // A missing path or a directory gives size 0.
    f.fileSize = fi.exists() && fi.isFile() ? fi.size() : 0;
    f.artist = AudioLibrary::ChannelGetTags(stream, "%ARTI");
    f.title = AudioLibrary::ChannelGetTags(stream, "%TITL");
    f.album = AudioLibrary::ChannelGetTags(stream, "%ALBM");
    f.year = AudioLibrary::ChannelGetTags(stream, "%YEAR");
    f.genre = AudioLibrary::ChannelGetTags(stream, "%GNRE");
    f.comment = AudioLibrary::ChannelGetTags(stream, "%CMNT");
    return f;
}

std::optional<TrackInfoValues> CollectTrackInfo(const TPList& entry, AudioLibrary::Handle playingStream,
                                                const QString& musicPath, const QLocale& locale) {
    AudioLibrary::Handle stream = playingStream;
    bool measuring = false;
    if (!stream) {
        // The measuring stream only decodes; it is opened just to read facts and is freed below.
        stream = AudioLibrary::StreamCreateFile(entry.Path, AudioLibrary::STREAM_DECODE | AudioLibrary::UNICODE_FLAG);
        if (!stream) return std::nullopt;
        measuring = true;
    }
    const TrackFacts facts = ReadTrackFacts(stream, entry.Path);
    // Only a stream opened here is stopped and freed; the playing stream is left untouched.
    if (measuring) {
        AudioLibrary::ChannelStop(stream);
        AudioLibrary::StreamFree(stream);
    }
    // Tag fields come from the file only when the entry has no CUE sheet; an entry with a sheet
    // but without IsCue gets empty tag fields. The gain field is left empty here.
    TrackInfoValues v = MakeTrackInfo(facts, entry.CueSheet.isEmpty(), locale);
    if (entry.IsCue && !entry.CueSheet.isEmpty())
        ApplyCueHeader(LoadCueLines(JoinPath(musicPath, entry.CueSheet)), entry.Title, entry.Performer, v);
    return v;
}

}  // namespace tb
