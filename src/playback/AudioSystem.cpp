// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/AudioSystem.h"

#include "app/StartupTrace.h"
#include "playback/audio/AudioLibrary.h"
#include "playback/audio/AudioSource.h"
#include "playback/audio/EmbeddedLyrics.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <mutex>

namespace tb::AudioSystem {

namespace {

// Guards g_handler, which SetLibraryProblemHandler writes and the queued warm-up callback reads;
// the callback copies it under the lock and calls the copy after unlocking, so a handler that
// installs another handler does not deadlock on this non-recursive mutex.
std::mutex g_handlerMutex;
std::function<void(const QString&)> g_handler;

}  // namespace

void OpenOutput() {
    // The buffer setting comes after Start; 1000 is the one second of decoding ahead the header
    // describes.
    AudioLibrary::InitLater(AudioLibrary::DEVICE_DEFAULT, 44100, 0);
    AudioLibrary::Start();
    AudioLibrary::SetConfig(AudioLibrary::CONFIG_BUFFER, 1000);
}

void CloseOutput() { AudioLibrary::Free(); }

void WarmUp() {
    AudioLibrary::WarmUp([](const QString& problem) {
        // On the warm-up thread: the handler runs on the application's.
        QCoreApplication* app = QCoreApplication::instance();
        // Without an application object nothing is posted, so neither the start-up mark nor the
        // handler runs.
        if (!app) return;
        QMetaObject::invokeMethod(app, [problem] {
            StartupMark("audio libraries opened");
            // An empty problem means the libraries opened; only the start-up mark is recorded.
            if (problem.isEmpty()) return;
            std::function<void(const QString&)> handler;
            {
                std::lock_guard<std::mutex> lock(g_handlerMutex);
                handler = g_handler;
            }
            if (handler) handler(problem);
        }, Qt::QueuedConnection);
    });
}

void SetLibraryProblemHandler(std::function<void(const QString& detail)> handler) {
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    g_handler = std::move(handler);
}

int OutputRate() { return AudioLibrary::GetOutputRate(); }

int HeardFrames(float* stereo, int frames) { return AudioLibrary::GetOutputData(stereo, frames); }

MeasuredSong MeasureSongFile(const QString& path, bool length, bool title) {
    // The file read as the audio library reads it for a decode-only stream,
    // without making one: a single open gives the headers and the tags.
    MeasuredSong song;
    // One open gives both the stream info and the tags; a file that cannot be opened returns
    // Opened false and Ms -1.
    const std::unique_ptr<tbaudio::Source> source = tbaudio::Source::Open(path, title);
    if (!source) return song;
    song.Opened = true;
    if (length) {
        const tbaudio::SourceInfo& info = source->info();
        // Frames over rate, narrowed to float before scaling: 441000 frames at 44100 Hz give 10.0
        // s, then 10000 ms; a negative result is stored as 0.
        const float seconds = float(double(info.length) / info.rate);
        song.Ms = seconds < 0 ? 0 : qRound64(double(seconds) * 1000.0);
    }
    if (title) song.Title = source->tags().title;
    return song;
}

QString ProbeMediaFile(const QString& path, const char* formats, int probeBytes, int timeoutMs) {
    return AudioLibrary::ProbeMediaFile(path, formats, probeBytes, timeoutMs);
}

void QuietMediaLog() { AudioLibrary::QuietLibraryLog(); }

QString StreamTag(quint32 stream, const char* key) {
    return stream ? AudioLibrary::ChannelGetTags(stream, key) : QString();
}

SongFileFacts ReadSongFile(const QString& path) {
    SongFileFacts facts;
    // A decode-only stream; on failure Opened stays false and Seconds 0.
    const AudioLibrary::Handle stream =
        AudioLibrary::StreamCreateFile(path, AudioLibrary::STREAM_DECODE | AudioLibrary::UNICODE_FLAG);
    if (!stream) return facts;
    facts.Opened = true;
    const qint64 bytes = AudioLibrary::ChannelGetLength(stream, AudioLibrary::POS_BYTE);
    // A byte length of 0 or less leaves Seconds at 0.
    if (bytes > 0) facts.Seconds = std::max(0.0, AudioLibrary::ChannelBytes2Seconds(stream, bytes));
    // The suffix test ignores case, so "song.WAV" also skips title and artist; album, genre and
    // year are still read.
    if (QFileInfo(path).suffix().compare(QLatin1String("wav"), Qt::CaseInsensitive) != 0) {
        facts.Title = AudioLibrary::ChannelGetTags(stream, "%TITL");
        facts.Artist = AudioLibrary::ChannelGetTags(stream, "%ARTI");
    }
    facts.Album = AudioLibrary::ChannelGetTags(stream, "%ALBM");
    facts.Genre = AudioLibrary::ChannelGetTags(stream, "%GNRE");
    facts.Year = AudioLibrary::ChannelGetTags(stream, "%YEAR");
    // The stream is stopped and freed before returning, so each call leaves no handle behind.
    AudioLibrary::ChannelStop(stream);
    AudioLibrary::StreamFree(stream);
    return facts;
}

QString EmbeddedLyricsOf(const QString& path, bool* synced) {
    const tbaudio::EmbeddedLyrics found = tbaudio::ReadEmbeddedLyrics(path);
    // `synced` may be null; when given, it is written even when the file has no lyrics.
    if (synced) *synced = found.Synced;
    return found.Empty() ? QString() : found.Text;
}

}  // namespace tb::AudioSystem
