// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MPEG audio (layers 1-3) frame headers, the Xing/Info/LAME and VBRI headers,
// and the walk from frame to frame that both measuring and playing use, so
// that a length and the samples played agree exactly.
#include "playback/audio/FileBytes.h"

#include <cstdint>
#include <vector>

namespace tbaudio {

struct Mp3Header {
    int version = 0;        // 0 MPEG-1, 1 MPEG-2, 2 MPEG-2.5
    int layer = 0;          // 1..3
    int bitrate = 0;        // kbit/s
    int sampleRate = 0;
    int channels = 0;
    int frameSize = 0;      // bytes, header included
    int samplesPerFrame = 0;
};

// Decodes a 32-bit frame header; false for anything that is not one (free
// format included).
bool ParseMp3Header(uint32_t word, Mp3Header* out);

struct Mp3Stream {
    int64_t audioStart = 0;   // first audio frame (after ID3v2 and a Xing/VBRI frame)
    int64_t audioEnd = 0;     // end of audio (before ID3v1 / APE tags)
    Mp3Header first;          // header of the first audio frame
    bool hasInfoHeader = false;   // Xing/Info or VBRI header with a frame count
    int64_t frames = 0;       // audio frames (from the header, or counted)
    int64_t skipStart = 0;    // decoded samples dropped at the start (encoder delay)
    int64_t discardFrom = -1; // decoded samples in [discardFrom, discardTo) are dropped
    int64_t discardTo = -1;
    int64_t length = 0;       // samples yielded by decoding
    std::vector<int64_t> offsets;   // frame offsets, once walked (for seeking)
};

// Finds the first frame (three consistent frames in a row, or up to the end
// of a small file), reads the info headers and works out the exact length.
// Files without a frame-count header are walked frame by frame. False when
// the file holds no MPEG audio.
bool ProbeMp3(FileBytes& file, Mp3Stream* out);

// The frame at or after `pos` that belongs to the stream: the frame at `pos`
// itself when its header is valid and fits, else the next position whose
// header is valid and is followed by another valid header (or the end).
// Returns -1 when there is none before `audioEnd`.
int64_t NextMp3Frame(FileBytes& file, const Mp3Stream& s, int64_t pos, Mp3Header* header);

// Walks every frame from audioStart and fills `offsets`.
void IndexMp3Frames(FileBytes& file, Mp3Stream* s);

}  // namespace tbaudio
