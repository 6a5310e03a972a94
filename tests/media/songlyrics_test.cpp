// SPDX-License-Identifier: GPL-3.0-or-later
// Where a song's text comes from: ".lrc" before ".txt" and ".rtf", then the
// lyrics inside generated MP3, FLAC, Ogg and M4A files (tagged by ffmpeg,
// SYLT and APE tags by TagLib), synced when stored synced or in LRC form.
#include "media/SongLyrics.h"

#include "AudioFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <taglib/apetag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/unsynchronizedlyricsframe.h>

#include <gtest/gtest.h>

using namespace tb;

namespace {

// A second of sine in `path` (its extension picks the format) with ffmpeg's
// -metadata options.
bool MakeSong(const QString& path, const QStringList& metadata) {
    QStringList args{"-v", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:d=1"};
    for (const QString& m : metadata) args << "-metadata" << m;
    if (path.endsWith(".mp3")) args << "-c:a" << "libmp3lame";
    args << path;
    return tbtest::RunProgram("ffmpeg", args);
}

TagLib::String Utf8(const QString& s) { return TagLib::String(s.toStdString(), TagLib::String::UTF8); }

bool WriteText(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class SongLyricsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
        ASSERT_TRUE(dir_.isValid());
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

TEST_F(SongLyricsTest, LyricsInsideGeneratedSongs) {
    const QString lrc = "[00:00.50]Hello\n[00:00.80]World";
    const struct {
        const char* file;
        QStringList metadata;
        LyricsKind kind;
        const char* plain;
    } cases[] = {
        // ffmpeg writes MP3 lyrics as a TXXX frame "USLT" (a real USLT
        // frame is written with TagLib below).
        {"txxx.mp3", {"lyrics=First line\nSecond line"}, LyricsKind::Embedded, "First line\nSecond line"},
        {"txxx-lrc.mp3", {"lyrics=" + lrc}, LyricsKind::EmbeddedSynced, "Hello\nWorld"},
        {"lyrics.flac", {"lyrics=Flac words\n[Chorus]"}, LyricsKind::Embedded, "Flac words\n[Chorus]"},
        {"lyrics-lrc.flac", {"lyrics=" + lrc}, LyricsKind::EmbeddedSynced, "Hello\nWorld"},
        {"lyrics-lrc.ogg", {"lyrics=" + lrc}, LyricsKind::EmbeddedSynced, "Hello\nWorld"},
        {"unsynced.ogg", {"UNSYNCEDLYRICS=Only unsynced"}, LyricsKind::Embedded, "Only unsynced"},
        {"lyr.m4a", {"lyrics=Mp4 words"}, LyricsKind::Embedded, "Mp4 words"},
        {"lyr-lrc.m4a", {"lyrics=" + lrc}, LyricsKind::EmbeddedSynced, "Hello\nWorld"},
        {"none.mp3", {"title=No lyrics"}, LyricsKind::None, ""},
        {"none.m4a", {}, LyricsKind::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString song = Path(c.file);
        ASSERT_TRUE(MakeSong(song, c.metadata));
        EXPECT_EQ(FindLyricsKind(Path("no-text"), song, false), c.kind);
        const LrcText read = ReadEmbeddedLrc(song);
        EXPECT_EQ(read.PlainText(), QString::fromUtf8(c.plain));
        EXPECT_EQ(read.DamagedLines, 0);
        if (c.kind == LyricsKind::EmbeddedSynced) {
            ASSERT_EQ(read.Lines.size(), 2);
            EXPECT_EQ(read.Lines.at(1).TimeMs, 800);
        }
        // A CUE track has no lyrics of its own.
        EXPECT_EQ(FindLyricsKind(Path("no-text"), song, true), LyricsKind::None);
    }
}

TEST_F(SongLyricsTest, SyltAndApeWrittenWithTagLib) {
    using TagLib::ID3v2::SynchronizedLyricsFrame;
    // A line per entry (as most taggers write it), then the standard's
    // syllables with a line break starting each new line. Both are read
    // before a USLT frame of the same file.
    const struct {
        const char* file;
        QList<QPair<int, QString>> entries;
        const char* lines;  // "ms text" per line
    } cases[] = {
        {"lines.mp3", {{500, "One line"}, {900, "Two line"}}, "500 One line|900 Two line"},
        {"syllables.mp3", {{100, "Sing"}, {300, "ing"}, {600, "\nNext"}}, "100 Singing|600 Next"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString song = Path(c.file);
        ASSERT_TRUE(MakeSong(song, {"lyrics=Unsynced words"}));
        {
            TagLib::MPEG::File f(QFile::encodeName(song).constData());
            auto* frame = new SynchronizedLyricsFrame(TagLib::String::UTF8);
            frame->setTimestampFormat(SynchronizedLyricsFrame::AbsoluteMilliseconds);
            frame->setType(SynchronizedLyricsFrame::Lyrics);
            SynchronizedLyricsFrame::SynchedTextList list;
            for (const auto& [ms, text] : c.entries) list.append({uint(ms), Utf8(text)});
            frame->setSynchedText(list);
            f.ID3v2Tag(true)->addFrame(frame);
            ASSERT_TRUE(f.save());
        }
        EXPECT_EQ(FindLyricsKind(Path("no-text"), song, false), LyricsKind::EmbeddedSynced);
        const LrcText read = ReadEmbeddedLrc(song);
        QStringList lines;
        for (const LrcLine& l : read.Lines) lines << QString::number(l.TimeMs) + ' ' + l.Text;
        EXPECT_EQ(lines.join('|'), QString::fromUtf8(c.lines));
    }
    // Syllables carry word stamps: the lit part grows word by word.
    const LrcText syllables = ReadEmbeddedLrc(Path("syllables.mp3"));
    ASSERT_FALSE(syllables.Lines.isEmpty());
    EXPECT_EQ(LrcFollower(syllables).At(350).LitChars, 7);

    // A real USLT frame, plain and in LRC form.
    for (const auto& [text, kind] : {std::pair{QString("Plain USLT\nwords"), LyricsKind::Embedded},
                                     std::pair{QString("[00:00.20]Synced\n[00:00.70]USLT"), LyricsKind::EmbeddedSynced}}) {
        const QString song = Path(kind == LyricsKind::Embedded ? "uslt.mp3" : "uslt-lrc.mp3");
        ASSERT_TRUE(MakeSong(song, {}));
        {
            TagLib::MPEG::File f(QFile::encodeName(song).constData());
            auto* frame = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF8);
            frame->setText(Utf8(text));
            f.ID3v2Tag(true)->addFrame(frame);
            ASSERT_TRUE(f.save());
        }
        EXPECT_EQ(FindLyricsKind(Path("no-text"), song, false), kind);
        EXPECT_EQ(ReadEmbeddedLrc(song).Lines.size(), 2);
    }

    // APE "Lyrics" (an APE tag on an MP3 file).
    const QString ape = Path("ape.mp3");
    ASSERT_TRUE(MakeSong(ape, {}));
    {
        TagLib::MPEG::File f(QFile::encodeName(ape).constData());
        f.APETag(true)->addValue("Lyrics", Utf8("APE words"));
        ASSERT_TRUE(f.save(TagLib::MPEG::File::APE));
    }
    EXPECT_EQ(FindLyricsKind(Path("no-text"), ape, false), LyricsKind::Embedded);
    EXPECT_EQ(ReadEmbeddedLrc(ape).PlainText(), "APE words");
}

TEST_F(SongLyricsTest, LookupOrder) {
    const QString song = Path("song.mp3");
    ASSERT_TRUE(MakeSong(song, {"lyrics=[00:00.10]Inside"}));
    const QString base = Path("Song");
    // Nothing beside it: the lyrics inside.
    EXPECT_EQ(FindLyricsKind(base, song, false), LyricsKind::EmbeddedSynced);
    EXPECT_EQ(FindSongText(base).Type, TextFile::Kind::None);
    // Then .rtf, .txt and .lrc, each before the one added before it.
    const struct {
        const char* ext;
        QByteArray bytes;
        TextFile::Kind file;
        LyricsKind kind;
    } steps[] = {
        {".rtf", "{\\rtf1 rich}", TextFile::Kind::Rich, LyricsKind::Rich},
        {".txt", "plain", TextFile::Kind::Plain, LyricsKind::Plain},
        {".lrc", "[00:01.00]synced", TextFile::Kind::Lrc, LyricsKind::Synced},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.ext);
        ASSERT_TRUE(WriteText(base + s.ext, s.bytes));
        EXPECT_EQ(FindSongText(base).Type, s.file);
        EXPECT_EQ(FindSongText(base).Path, base + s.ext);
        EXPECT_EQ(FindLyricsKind(base, song, false), s.kind);
    }
    // An .lrc without a single stamp is plain text.
    ASSERT_TRUE(WriteText(base + ".lrc", "just words"));
    EXPECT_EQ(FindLyricsKind(base, song, false), LyricsKind::Plain);
    EXPECT_EQ(LyricsKindName(LyricsKind::EmbeddedSynced), "embedded-synced");
    EXPECT_EQ(LyricsKindName(LyricsKind::None), "none");
}

}  // namespace
