// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tags and, for the formats whose headers TagLib reads exactly, the stream
// properties, through TagLib. TagLib reads through a FileBytes, so a file
// whose headers were just parsed is not opened a second time.
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace tbaudio {

class FileBytes;

enum class Kind { Mp3, Wav, Ogg, Flac, Ape, Wma };

struct TagValues {
    QString title, artist, album, year, genre, comment;
};

struct HeaderProperties {
    int rate = 0;
    int channels = 0;
    int bits = 0;           // source resolution, 0 when lossy
    int64_t frames = 0;     // exact length in sample frames
};

// Tags of the file (TagLib does not read audio properties here).
TagValues ReadTags(const QString& path, Kind kind);
TagValues ReadTags(FileBytes& file, Kind kind);

// Ogg Vorbis, FLAC, APE and WMA: reads the properties and the tags of the
// open file with TagLib. False when TagLib does not accept the file.
bool ReadHeaderAndTags(FileBytes& file, Kind kind, HeaderProperties* props, TagValues* tags);

// The 8-bit tag text rule (see AudioLibrary.h).
QString DecodeEightBit(const QByteArray& bytes);

}  // namespace tbaudio
