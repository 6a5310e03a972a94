// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/audio/GainTags.h"

#include <QFile>

#include <taglib/apetag.h>
#include <taglib/fileref.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>

namespace tbaudio {

namespace {

// Converts through UTF-8 (to8Bit(true)) and trims surrounding white space, so that names compare
// exactly and values made only of blanks count as empty.
QString Q(const TagLib::String& s) { return QString::fromStdString(s.to8Bit(true)).trimmed(); }

// Fills the empty fields of `out` from name/value pairs.
class Collector {
public:
    // Holds only a pointer: the GainTagText must outlive the collector.
    explicit Collector(GainTagText* out) : out_(out) {}
    void Offer(const QString& name, const QString& value) {
        // Empty values are dropped, so an empty entry in one tag never blocks a filled one found
        // later.
        if (value.isEmpty()) return;
        const QString n = name.toUpper();
        // Names other than these six map to nullptr and are ignored.
        QString* field = n == QLatin1String("REPLAYGAIN_TRACK_GAIN")   ? &out_->trackGain
                         : n == QLatin1String("REPLAYGAIN_TRACK_PEAK") ? &out_->trackPeak
                         : n == QLatin1String("REPLAYGAIN_ALBUM_GAIN") ? &out_->albumGain
                         : n == QLatin1String("REPLAYGAIN_ALBUM_PEAK") ? &out_->albumPeak
                         : n == QLatin1String("R128_TRACK_GAIN")       ? &out_->r128Track
                         : n == QLatin1String("R128_ALBUM_GAIN")       ? &out_->r128Album
                                                                       : nullptr;
        // Only an empty field is filled, so the first non-empty value offered wins: the order of
        // the Offer calls in ReadGainTags (property map, then an MP3's APE tag, then MP4 freeform
        // items) sets which source takes precedence.
        if (field && field->isEmpty()) *field = value;
    }
    void Offer(const TagLib::PropertyMap& map) {
        // Every value of a key is offered in turn; with several values the first non-empty one is
        // kept.
        for (const auto& [key, values] : map)
            for (const auto& v : values) Offer(Q(key), Q(v));
    }

private:
    GainTagText* out_;
};

}  // namespace

GainTagText ReadGainTags(const QString& path) {
    GainTagText out;
    const QByteArray name = QFile::encodeName(path);
    // The `false` asks TagLib not to read audio properties: only the tags are needed.
    TagLib::FileRef ref(name.constData(), false);
    // On failure every field stays empty and `readable` stays false.
    if (ref.isNull() || !ref.file()->isValid()) return out;
    out.readable = true;
    Collector c(&out);
    // ID3v2 TXXX frames, Vorbis comments, FLAC, APE files: the property map.
    c.Offer(ref.file()->properties());
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(ref.file())) {
        // An MP3 file may carry an APE tag beside its ID3v2 tag (the property
        // map shows only the first tag present).
        if (mpeg->hasAPETag()) c.Offer(mpeg->APETag()->properties());
    }
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(ref.file())) {
        if (const auto* tag = mp4->tag()) {
            static const QString kPrefix = QStringLiteral("----:com.apple.iTunes:");
            for (const auto& [key, item] : tag->itemMap()) {
                const QString k = Q(key);
                // Freeform keys without the iTunes prefix are skipped; the prefix is cut off
                // before offering, so "----:com.apple.iTunes:replaygain_track_gain" reaches Offer
                // as "replaygain_track_gain", which its upper-casing matches.
                if (!k.startsWith(kPrefix, Qt::CaseInsensitive)) continue;
                for (const auto& v : item.toStringList()) c.Offer(k.mid(kPrefix.size()), Q(v));
            }
        }
    }
    return out;
}

}  // namespace tbaudio
