// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound system as the windows and services see it: the output of a
// window, the audio libraries opened after its first paint, what is being
// heard, and a quick look at a media file. Everything outside the playback
// core reaches the audio layer through here or through PlaybackEngine.
#include <QString>

#include <functional>

namespace tb::AudioSystem {

// A window's sound card output: the default device at 44.1 kHz with one
// second of decoding ahead. It opens on the warm-up, or with the first song
// if that comes first, so making the window never waits for it.
void OpenOutput();
// Closes the output and frees every stream (waits for a warm-up under way).
void CloseOutput();

// Opens the audio libraries and the output on a worker thread, so that the
// first song does not wait for them; the window calls it once it has been
// painted. Returns at once. When a library is missing or of another version
// than the program's, the problem handler runs on the user-interface thread.
void WarmUp();
// What the program does then: `detail` names the library first, e.g.
// "libavcodec 60 is loaded, the program needs libavcodec 59".
void SetLibraryProblemHandler(std::function<void(const QString& detail)> handler);

// The output rate in Hz (0 before the output is open).
int OutputRate();
// The last `frames` stereo frames heard (interleaved, oldest first); returns
// how many were copied (see AudioLibrary::GetOutputData).
int HeardFrames(float* stereo, int frames);

// Why FFmpeg finds no video or sound stream it decodes in the file at
// `path`, opened with the demuxers `formats` only (see
// AudioLibrary::ProbeMediaFile); "" when it does.
QString ProbeMediaFile(const QString& path, const char* formats, int probeBytes, int timeoutMs);
// Keeps the media libraries quiet on standard error.
void QuietMediaLog();

// A tag of a stream the engine plays ("%ALBM", "%GNRE", "%YEAR", "%TITL",
// "%ARTI"; "" when it has none or there is no stream).
QString StreamTag(quint32 stream, const char* key);

// A song file that does not play, read as the track information reads one:
// its length in seconds (0 when it cannot be opened) and its tags (none for
// WAV files, whose names are their titles).
struct SongFileFacts {
    bool Opened = false;
    double Seconds = 0.0;
    QString Title, Artist, Album, Genre, Year;
};
SongFileFacts ReadSongFile(const QString& path);

// A song file measured for a song list, by the decoder that plays it:
// whether it opened, its length in ms (held as a single-precision number of
// seconds, then rounded, as the lists always showed it; -1 when not asked)
// and, when asked, its title tag.
struct MeasuredSong {
    bool Opened = false;
    qint64 Ms = -1;
    QString Title;
};
MeasuredSong MeasureSongFile(const QString& path, bool length, bool title);

// The lyrics stored inside a song file (ID3v2 SYLT/USLT, Xiph LYRICS,
// APE Lyrics, MP4 ©lyr): SYLT comes as LRC text with `synced` set, the
// others as stored. "" when it has none.
QString EmbeddedLyricsOf(const QString& path, bool* synced);

}  // namespace tb::AudioSystem
