// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/audio/EmbeddedLyrics.h"

#include <QFile>

#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/tpropertymap.h>

namespace tbaudio {

namespace {

QString FromTagLib(const TagLib::String& s) { return QString::fromStdString(s.to8Bit(true)); }

QString Stamp(qint64 ms) {
    const qint64 centis = (std::max<qint64>(ms, 0) + 5) / 10;
    return QStringLiteral("[%1:%2.%3]")
        .arg(centis / 6000, 2, 10, QLatin1Char('0'))
        .arg(centis / 100 % 60, 2, 10, QLatin1Char('0'))
        .arg(centis % 100, 2, 10, QLatin1Char('0'));
}

// The first SYLT frame timed in milliseconds, as LRC. A syllable-timed
// frame (each entry a piece of a line) is joined at its line breaks.
QString SyncedFromId3v2(TagLib::ID3v2::Tag* tag, int maxChars) {
    if (!tag) return {};
    const TagLib::ID3v2::FrameList& frames = tag->frameListMap()["SYLT"];
    for (TagLib::ID3v2::Frame* frame : frames) {
        auto* sylt = dynamic_cast<TagLib::ID3v2::SynchronizedLyricsFrame*>(frame);
        if (!sylt || sylt->timestampFormat() != TagLib::ID3v2::SynchronizedLyricsFrame::AbsoluteMilliseconds) continue;
        const auto entries = sylt->synchedText();
        // Most taggers store a line per entry; the form of the standard
        // stores syllables, an entry starting with a line break beginning
        // a new line.
        bool syllables = false;
        for (auto it = entries.begin(); it != entries.end() && !syllables; ++it)
            syllables = it != entries.begin() && (it->text.startsWith("\n") || it->text.startsWith("\r"));
        QString out;
        bool lineOpen = false;
        for (const auto& entry : entries) {
            if (out.size() > maxChars) break;
            QString text = FromTagLib(entry.text);
            const bool newLine = !syllables || !lineOpen || text.startsWith(QLatin1Char('\n')) ||
                                 text.startsWith(QLatin1Char('\r'));
            text.remove(QLatin1Char('\r'));
            text.replace(QLatin1Char('\n'), QString());
            if (newLine) {
                if (lineOpen) out += QLatin1Char('\n');
                out += Stamp(entry.time) + text;
                lineOpen = true;
            } else {
                out += QLatin1Char('<') + Stamp(entry.time).mid(1).chopped(1) + QLatin1Char('>') + text;
            }
        }
        if (!out.trimmed().isEmpty()) return out.left(maxChars);
    }
    return {};
}

}  // namespace

EmbeddedLyrics ReadEmbeddedLyrics(const QString& path, int maxChars) {
    EmbeddedLyrics r;
    const QByteArray name = QFile::encodeName(path);
    TagLib::FileRef ref(name.constData(), false);
    if (ref.isNull()) return r;
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(ref.file())) {
        r.Text = SyncedFromId3v2(mpeg->ID3v2Tag(), maxChars);
        if (!r.Empty()) {
            r.Synced = true;
            return r;
        }
        r.Text.clear();
    }
    // USLT, LYRICS, Lyrics and ©lyr all appear as "LYRICS" (USLT with a
    // description as "LYRICS:description"); ffmpeg stores lyrics in MP3
    // files as a TXXX frame named "USLT".
    const TagLib::PropertyMap props = ref.file()->properties();
    auto take = [&](const TagLib::String& key) {
        const auto it = props.find(key);
        if (it == props.end() || it->second.isEmpty()) return false;
        r.Text = FromTagLib(it->second.front()).left(maxChars);
        return !r.Empty();
    };
    if (take("LYRICS") || take("UNSYNCEDLYRICS") || take("USLT")) return r;
    for (const auto& [key, values] : props)
        if (key.startsWith("LYRICS:") && take(key)) return r;
    r.Text.clear();
    return r;
}

}  // namespace tbaudio
