// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/audio/AudioTags.h"

#include "playback/audio/FileBytes.h"

#include <QFile>
#include <QStringDecoder>

#include <taglib/apefile.h>
#include <taglib/apeproperties.h>
#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/oggpageheader.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/tiostream.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

namespace tbaudio {

namespace {

bool IsCyrillicLetter1251(uint8_t c) { return c >= 0xC0 || c == 0xA8 || c == 0xB8; }
bool IsAsciiLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsValidUtf8WithMultibyte(const QByteArray& b) {
    bool multi = false;
    const int n = b.size();
    for (int i = 0; i < n;) {
        const uint8_t c = uint8_t(b[i]);
        int extra;
        if (c < 0x80) { ++i; continue; }
        if (c >= 0xC2 && c <= 0xDF) extra = 1;
        else if (c >= 0xE0 && c <= 0xEF) extra = 2;
        else if (c >= 0xF0 && c <= 0xF4) extra = 3;
        else return false;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (uint8_t(b[i + k]) & 0xC0) != 0x80) return false;
        }
        multi = true;
        i += extra + 1;
    }
    return multi;
}

// An 8-bit text field up to its first zero byte, decoded by DecodeEightBit.
TagLib::String EightBitField(const TagLib::ByteVector& data, bool trim) {
    QByteArray b(data.data(), int(data.size()));
    const int zero = b.indexOf('\0');
    if (zero >= 0) b.truncate(zero);
    const QString text = DecodeEightBit(b);
    return TagLib::String((trim ? text.trimmed() : text).toStdString(), TagLib::String::UTF8);
}

class Id3v1Text : public TagLib::ID3v1::StringHandler {
public:
    // ID3v1 fields are padded with zeros (or blanks).
    TagLib::String parse(const TagLib::ByteVector& data) const override { return EightBitField(data, true); }
};

class Id3v2Latin1Text : public TagLib::ID3v2::Latin1StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override { return EightBitField(data, false); }
};

class InfoText : public TagLib::RIFF::Info::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override { return EightBitField(data, false); }
};

void InstallHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        static Id3v1Text v1;
        static Id3v2Latin1Text v2;
        static InfoText info;
        TagLib::ID3v1::Tag::setStringHandler(&v1);
        TagLib::ID3v2::Tag::setLatin1StringHandler(&v2);
        TagLib::RIFF::Info::Tag::setStringHandler(&info);
    });
}

QString Q(const TagLib::String& s) { return QString::fromStdString(s.to8Bit(true)).trimmed(); }

QString First(const TagLib::PropertyMap& map, const char* key) {
    auto it = map.find(key);
    if (it == map.end()) return {};
    for (const auto& v : it->second) {
        QString s = Q(v);
        if (!s.isEmpty()) return s;
    }
    return {};
}

void FillFrom(const TagLib::PropertyMap& map, TagValues* t) {
    if (t->title.isEmpty()) t->title = First(map, "TITLE");
    if (t->artist.isEmpty()) t->artist = First(map, "ARTIST");
    if (t->album.isEmpty()) t->album = First(map, "ALBUM");
    if (t->year.isEmpty()) t->year = First(map, "DATE");
    if (t->genre.isEmpty()) t->genre = First(map, "GENRE");
    if (t->comment.isEmpty()) t->comment = First(map, "COMMENT");
}

void FillFrom(const TagLib::Tag* tag, TagValues* t) {
    if (!tag) return;
    if (t->title.isEmpty()) t->title = Q(tag->title());
    if (t->artist.isEmpty()) t->artist = Q(tag->artist());
    if (t->album.isEmpty()) t->album = Q(tag->album());
    if (t->year.isEmpty() && tag->year() > 0) t->year = QString::number(tag->year());
    if (t->genre.isEmpty()) t->genre = Q(tag->genre());
    if (t->comment.isEmpty()) t->comment = Q(tag->comment());
}

void FillFromFile(TagLib::File& f, Kind kind, TagValues* t) {
    if (!f.isValid()) return;
    if (kind == Kind::Wav) {
        auto& w = static_cast<TagLib::RIFF::WAV::File&>(f);
        if (w.hasID3v2Tag()) {
            FillFrom(w.ID3v2Tag()->properties(), t);
            FillFrom(w.ID3v2Tag(), t);
        }
        if (w.hasInfoTag()) FillFrom(w.InfoTag(), t);
        return;
    }
    if (kind == Kind::Mp3) {
        // ID3v2 keeps comments written by some tools (ffmpeg among them) in
        // TXXX frames, which only the property map shows.
        FillFrom(f.properties(), t);
    }
    FillFrom(f.tag(), t);
    if (kind == Kind::Wma) {
        // ffmpeg and some other writers keep these as plain attributes.
        const auto* tag = static_cast<TagLib::ASF::File&>(f).tag();
        auto attr = [&](const char* name) -> QString {
            if (!tag || !tag->contains(name)) return {};
            for (const auto& a : tag->attribute(name)) {
                const QString v = Q(a.toString());
                if (!v.isEmpty()) return v;
            }
            return {};
        };
        if (t->comment.isEmpty()) t->comment = attr("Description");
        if (t->year.isEmpty()) t->year = attr("date");
        if (t->year.isEmpty()) t->year = attr("year");
    }
}

}  // namespace

QString DecodeEightBit(const QByteArray& bytes) {
    bool ascii = true;
    for (char c : bytes)
        if (uint8_t(c) >= 0x80) { ascii = false; break; }
    if (ascii) return QString::fromLatin1(bytes);
    if (IsValidUtf8WithMultibyte(bytes)) return QString::fromUtf8(bytes);
    int high = 0, latin = 0, run = 0, longestRun = 0;
    for (char ch : bytes) {
        const uint8_t c = uint8_t(ch);
        if (IsCyrillicLetter1251(c)) {
            ++high;
            longestRun = std::max(longestRun, ++run);
        } else {
            run = 0;
            if (IsAsciiLetter(c)) ++latin;
        }
    }
    if (high > 0 && (high > latin || longestRun >= 3)) {
        QStringDecoder dec("windows-1251");
        if (dec.isValid()) return dec.decode(bytes);
    }
    return QString::fromLatin1(bytes);
}

namespace {

// TagLib's view of an open FileBytes: reads only, at TagLib's own position,
// served from the file's windows where they hold the bytes. It behaves as
// TagLib's own file stream does when reading: a read stops at the end of the
// file, a seek before its start is refused and one past its end is allowed.
class TagStream : public TagLib::IOStream {
public:
    explicit TagStream(FileBytes& file) : file_(file), name_(QFile::encodeName(file.path())) {
        // Tag readers jump between the first and the last bytes of a file in
        // small reads: windows of this size take most files in two reads.
        file_.setReadAhead(kTagWindow);
    }

    TagLib::FileName name() const override { return name_.constData(); }

    TagLib::ByteVector readBlock(unsigned long length) override {
        const int64_t left = file_.size() - pos_;
        if (length == 0 || left <= 0) return TagLib::ByteVector();
        const size_t n = size_t(std::min<int64_t>(int64_t(length), left));
        if (n <= FileBytes::kWindow) {
            if (const uint8_t* p = file_.at(pos_, n)) {
                pos_ += int64_t(n);
                return TagLib::ByteVector(reinterpret_cast<const char*>(p), static_cast<unsigned int>(n));
            }
        }
        TagLib::ByteVector block(static_cast<unsigned int>(n));
        const size_t got = file_.read(pos_, block.data(), n);
        block.resize(static_cast<unsigned int>(got));
        pos_ += int64_t(got);
        return block;
    }

    // Read only: nothing is ever written back to a disc.
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    void truncate(long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return file_.isOpen(); }

    void seek(long offset, Position p) override {
        const int64_t base = p == Beginning ? 0 : p == Current ? pos_ : file_.size();
        int64_t to = 0;
        // Offsets come from the file itself: one that overflows is refused too.
        if (!__builtin_add_overflow(base, int64_t(offset), &to) && to >= 0) pos_ = to;
    }
    long tell() const override { return long(pos_); }
    long length() override { return long(file_.size()); }

private:
    static constexpr size_t kTagWindow = 16 * 1024;
    FileBytes& file_;
    QByteArray name_;
    int64_t pos_ = 0;
};

// TagLib's file of `File` type over `stream`; MPEG and FLAC files also take
// the ID3v2 frame factory (TagLib's own, as when they open a path).
template <class File, class... Args>
std::unique_ptr<File> OpenOn(TagStream& stream, bool readProperties, Args... args) {
    if constexpr (std::is_same_v<File, TagLib::MPEG::File> || std::is_same_v<File, TagLib::FLAC::File>)
        return std::make_unique<File>(&stream, TagLib::ID3v2::FrameFactory::instance(), readProperties, args...);
    else
        return std::make_unique<File>(&stream, readProperties, args...);
}

template <class File>
void ReadTagsWith(FileBytes& file, Kind kind, TagValues* t) {
    TagStream stream(file);
    const auto f = OpenOn<File>(stream, false);
    FillFromFile(*f, kind, t);
}

// Reads the file as `File` with its audio properties read fast; `frames`
// gives its length in sample frames (nothing: unusable).
template <class File, class Frames>
bool HeaderWith(FileBytes& file, Kind kind, HeaderProperties* p, TagValues* t, Frames frames) {
    TagStream stream(file);
    const auto fp = OpenOn<File>(stream, true, TagLib::AudioProperties::Fast);
    File& f = *fp;
    const auto* a = f.audioProperties();
    if (!f.isValid() || !a || a->sampleRate() <= 0 || a->channels() <= 0) return false;
    const std::optional<int64_t> n = frames(f, *a);
    if (!n) return false;
    p->rate = a->sampleRate();
    p->channels = a->channels();
    if constexpr (requires { a->bitsPerSample(); }) p->bits = a->bitsPerSample();
    else p->bits = 0;
    p->frames = *n;
    FillFromFile(f, kind, t);
    return true;
}

}  // namespace

TagValues ReadTags(const QString& path, Kind kind) {
    FileBytes file;
    if (!file.open(path)) return {};
    return ReadTags(file, kind);
}

TagValues ReadTags(FileBytes& file, Kind kind) {
    InstallHandlers();
    TagValues t;
    switch (kind) {
    case Kind::Mp3: ReadTagsWith<TagLib::MPEG::File>(file, kind, &t); break;
    case Kind::Wav: ReadTagsWith<TagLib::RIFF::WAV::File>(file, kind, &t); break;
    case Kind::Ogg: ReadTagsWith<TagLib::Ogg::Vorbis::File>(file, kind, &t); break;
    case Kind::Flac: ReadTagsWith<TagLib::FLAC::File>(file, kind, &t); break;
    case Kind::Ape: ReadTagsWith<TagLib::APE::File>(file, kind, &t); break;
    case Kind::Wma: ReadTagsWith<TagLib::ASF::File>(file, kind, &t); break;
    }
    return t;
}

bool ReadHeaderAndTags(FileBytes& file, Kind kind, HeaderProperties* p, TagValues* t) {
    InstallHandlers();
    const auto counted = [](const auto&, const auto& a) -> std::optional<int64_t> { return int64_t(a.sampleFrames()); };
    switch (kind) {
    case Kind::Flac: return HeaderWith<TagLib::FLAC::File>(file, kind, p, t, counted);
    case Kind::Ape: return HeaderWith<TagLib::APE::File>(file, kind, p, t, counted);
    case Kind::Ogg:
        // Vorbis: the granule positions of the first and last pages.
        return HeaderWith<TagLib::Ogg::Vorbis::File>(
            file, kind, p, t, [](auto& f, const auto&) -> std::optional<int64_t> {
                const auto* first = f.firstPageHeader();
                const auto* last = f.lastPageHeader();
                if (!first || !last) return std::nullopt;
                const long long start = first->absoluteGranularPosition();
                const long long end = last->absoluteGranularPosition();
                return (start >= 0 && end > start) ? end - start : 0;
            });
    case Kind::Wma:
        // ASF keeps the length in milliseconds only.
        return HeaderWith<TagLib::ASF::File>(file, kind, p, t, [](const auto&, const auto& a) -> std::optional<int64_t> {
            return (int64_t(a.lengthInMilliseconds()) * a.sampleRate() + 500) / 1000;
        });
    default:
        return false;
    }
}

}  // namespace tbaudio
