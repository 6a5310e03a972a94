// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/audio/Mp3Frames.h"

#include <cstring>

namespace tbaudio {

namespace {

// Indexed [0 for MPEG-1, 1 otherwise][layer - 1][bitrate index], in kbit/s; indexes 0 and 15 are
// rejected before any lookup.
const int kBitrates[2][3][16] = {
    // MPEG-1: layer 1, 2, 3
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    // MPEG-2 and 2.5: layer 1, 2, 3
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};
// Indexed [Mp3Header::version][sample-rate index], with version 0 MPEG-1, 1 MPEG-2, 2 MPEG-2.5.
const int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

// Bitrate and channels are not compared, so frames of a variable-bitrate stream still chain.
bool SameStream(const Mp3Header& a, const Mp3Header& b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

// True only when a valid header lies at `pos` and its whole frame ends at or before `end`; `h` is
// filled even when the fit fails.
bool HeaderAt(FileBytes& file, int64_t pos, int64_t end, Mp3Header* h) {
    if (pos + 4 > end) return false;
    const uint8_t* p = file.at(pos, 4);
    if (!p || !ParseMp3Header(BE32(p), h)) return false;
    return pos + h->frameSize <= end;
}

// Skips one ID3v2 tag after another; the size is a syncsafe integer of 7 bits per byte, so a size
// byte with its top bit set ends the skipping. Example: size bytes 00 00 02 01 give 2 * 128 + 1 =
// 257, and the next look is at pos + 10 + 257 (+10 more with flag bit 0x10).
int64_t SkipId3v2(FileBytes& file, int64_t pos) {
    for (;;) {
        const uint8_t* p = file.at(pos, 10);
        if (!p || std::memcmp(p, "ID3", 3) != 0 || p[3] == 0xFF || p[4] == 0xFF) return pos;
        if ((p[6] | p[7] | p[8] | p[9]) & 0x80) return pos;
        int64_t size = (int64_t(p[6]) << 21) | (int64_t(p[7]) << 14) | (int64_t(p[8]) << 7) | p[9];
        pos += 10 + size + ((p[5] & 0x10) ? 10 : 0);
    }
}

// Peels ID3v1 "TAG" blocks of 128 bytes and APE tags (found by their 32-byte footer) off the end
// until neither is found, never below `start`. The APE size at offset 12 gains 32 when the top bit
// of the flags word at offset 20 is set; sizes below 32 or reaching past `start` are ignored.
int64_t TrailingTagsStart(FileBytes& file, int64_t start) {
    int64_t end = file.size();
    for (bool again = true; again;) {
        again = false;
        if (end - start >= 128) {
            const uint8_t* p = file.at(end - 128, 128);
            if (p && std::memcmp(p, "TAG", 3) == 0) {
                end -= 128;
                again = true;
                continue;
            }
        }
        if (end - start >= 32) {
            const uint8_t* p = file.at(end - 32, 32);
            if (p && std::memcmp(p, "APETAGEX", 8) == 0) {
                int64_t size = LE32(p + 12);
                if (LE32(p + 20) & 0x80000000u) size += 32;
                if (size >= 32 && size <= end - start) {
                    end -= size;
                    again = true;
                }
            }
        }
    }
    return end;
}

// Side information size of layer 3, which the Xing header follows.
int SideInfoSize(const Mp3Header& h) {
    // The Xing tag follows the 4-byte header plus this side information: 17 or 32 bytes for MPEG-1
    // mono or stereo, 9 or 17 for MPEG-2 and 2.5.
    if (h.version == 0) return h.channels == 1 ? 17 : 32;
    return h.channels == 1 ? 9 : 17;
}

// Reads a Xing/Info (with LAME delays) or VBRI header in the frame at `pos`.
bool ReadInfoHeader(FileBytes& file, int64_t pos, const Mp3Header& h, Mp3Stream* s) {
    if (h.layer != 3) return false;
    // The whole frame must come from one window; frame sizes the tables allow stay below kWindow.
    const uint8_t* f = file.at(pos, size_t(h.frameSize));
    if (!f) return false;
    const int n = h.frameSize;
    int x = 4 + SideInfoSize(h);
    if (x + 8 <= n && (std::memcmp(f + x, "Xing", 4) == 0 || std::memcmp(f + x, "Info", 4) == 0)) {
        // Flag bit 1 marks a frame count, read here; bits 2, 4 and 8 mark fields of 4, 100 and 4
        // bytes that are skipped, leaving `q` at the encoder tag.
        const uint32_t flags = BE32(f + x + 4);
        int q = x + 8;
        int64_t frames = 0;
        if (flags & 1) {
            if (q + 4 > n) return false;
            frames = BE32(f + q);
            q += 4;
        }
        if (flags & 2) q += 4;
        if (flags & 4) q += 100;
        if (flags & 8) q += 4;
        s->frames = frames;
        if (q + 24 <= n) {
            const uint8_t* v = f + q;
            if (std::memcmp(v, "LAME", 4) == 0 || std::memcmp(v, "Lavf", 4) == 0 ||
                std::memcmp(v, "Lavc", 4) == 0) {
                // Two 12-bit values in three bytes: the upper plus 528 + 1 gives skipStart, the
                // lower is the end padding. Example: bytes 24 01 F0 give 0x240 = 576, so skipStart
                // = 1105, and padding 0x1F0 = 496.
                const uint32_t d = BE24(v + 21);
                s->skipStart = int64_t(d >> 12) + 528 + 1;
                if (frames > 0) {
                    const int64_t endPad = d & 0xFFF;
                    // Example: 100 frames of 1152 samples with padding 1000 give discardFrom =
                    // 115200 - 1000 + 529 = 114729 and discardTo = 115200.
                    s->discardFrom = frames * h.samplesPerFrame - endPad + 528 + 1;
                    s->discardTo = frames * h.samplesPerFrame;
                }
            }
        }
        // A Xing or Info tag counts even without a frame count; frames then stays 0 and ProbeMp3
        // walks the file instead.
        return true;
    }
    // A VBRI tag sits at a fixed 32 bytes after the header, whatever the side information size;
    // its version field must be 1 and the frame count lies at offset 14.
    x = 4 + 32;
    if (x + 18 <= n && std::memcmp(f + x, "VBRI", 4) == 0 && BE16(f + x + 4) == 1) {
        s->frames = BE32(f + x + 14);
        return true;
    }
    return false;
}

// Raw samples minus skipStart, minus the part of [discardFrom, discardTo) inside [skipStart,
// rawTotal). Example: 115200 raw, skipStart 1105, discard [114729, 115200) leave 115200 - 1105 -
// 471 = 113624; never below 0.
int64_t YieldOf(const Mp3Stream& s, int64_t rawTotal) {
    int64_t keep = rawTotal - s.skipStart;
    if (s.discardFrom >= 0) {
        const int64_t a = std::max(s.discardFrom, s.skipStart);
        const int64_t b = std::min(s.discardTo, rawTotal);
        if (b > a) keep -= b - a;
    }
    return keep > 0 ? keep : 0;
}

}  // namespace

bool ParseMp3Header(uint32_t w, Mp3Header* h) {
    // The eleven sync bits must all be set; then reserved version, reserved layer, free-format
    // bitrate (index 0), index 15 and reserved rate 3 are refused.
    if ((w & 0xFFE00000u) != 0xFFE00000u) return false;
    const int ver = (w >> 19) & 3;    // 0 = 2.5, 1 = reserved, 2 = 2, 3 = 1
    const int lay = (w >> 17) & 3;    // 1 = III, 2 = II, 3 = I
    const int bri = (w >> 12) & 15;
    const int sri = (w >> 10) & 3;
    if (ver == 1 || lay == 0 || bri == 0 || bri == 15 || sri == 3) return false;
    h->version = ver == 3 ? 0 : (ver == 2 ? 1 : 2);
    h->layer = 4 - lay;
    h->bitrate = kBitrates[h->version == 0 ? 0 : 1][h->layer - 1][bri];
    h->sampleRate = kRates[h->version][sri];
    h->channels = ((w >> 6) & 3) == 3 ? 1 : 2;
    const int pad = (w >> 9) & 1;
    if (h->layer == 1) {
        // Layer 1 counts 4-byte slots. Example for MPEG-1 layer 3 at 128 kbit/s and 44100 Hz (next
        // branch): 144 * 128000 / 44100 = 417 in integer division, plus the padding bit.
        h->frameSize = (12 * h->bitrate * 1000 / h->sampleRate + pad) * 4;
        h->samplesPerFrame = 384;
    } else if (h->layer == 2 || h->version == 0) {
        h->frameSize = 144 * h->bitrate * 1000 / h->sampleRate + pad;
        h->samplesPerFrame = 1152;
    } else {
        h->frameSize = 72 * h->bitrate * 1000 / h->sampleRate + pad;
        h->samplesPerFrame = 576;
    }
    if (h->layer == 2 && h->version == 0) h->samplesPerFrame = 1152;
    // A frame no longer than its header could not move a walk forward.
    return h->frameSize > 4;
}

int64_t NextMp3Frame(FileBytes& file, const Mp3Stream& s, int64_t pos, Mp3Header* h) {
    Mp3Header cur;
    // Fast path for a walk that lands exactly on the next frame; otherwise a byte-by-byte resync
    // requires the candidate to be followed by a matching header or to end exactly at audioEnd. A
    // failed read ends the search with -1.
    if (HeaderAt(file, pos, s.audioEnd, &cur) && SameStream(cur, s.first)) {
        *h = cur;
        return pos;
    }
    for (int64_t p = pos + 1; p + 4 <= s.audioEnd; ++p) {
        const uint8_t* b = file.at(p, 2);
        if (!b) return -1;
        if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) continue;
        if (!HeaderAt(file, p, s.audioEnd, &cur) || !SameStream(cur, s.first)) continue;
        const int64_t next = p + cur.frameSize;
        Mp3Header nh;
        if (next == s.audioEnd || (HeaderAt(file, next, s.audioEnd, &nh) && SameStream(nh, s.first))) {
            *h = cur;
            return p;
        }
    }
    return -1;
}

void IndexMp3Frames(FileBytes& file, Mp3Stream* s) {
    s->offsets.clear();
    // A large read-ahead, since the walk reads the file front to back.
    file.setReadAhead(FileBytes::kWindow);
    Mp3Header h;
    // Each search starts right after the previous frame, so junk between frames is stepped over by
    // NextMp3Frame's resync.
    for (int64_t pos = s->audioStart; (pos = NextMp3Frame(file, *s, pos, &h)) >= 0; pos += h.frameSize)
        s->offsets.push_back(pos);
}

bool ProbeMp3(FileBytes& file, Mp3Stream* s) {
    *s = Mp3Stream{};
    const int64_t start = SkipId3v2(file, 0);
    s->audioEnd = TrailingTagsStart(file, start);
    // The first frame: three frames in a row that agree, searched for in the
    // first 64 KiB after the ID3v2 tag.
    const int64_t limit = std::min<int64_t>(s->audioEnd, start + 65536);
    int64_t first = -1;
    Mp3Header h;
    // The loop stops at the first match, leaving `h` as that frame's header, which is stored
    // below.
    for (int64_t p = start; p + 4 <= limit && first < 0; ++p) {
        const uint8_t* b = file.at(p, 2);
        if (!b) break;
        if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) continue;
        if (!HeaderAt(file, p, s->audioEnd, &h)) continue;
        int64_t q = p + h.frameSize;
        int chained = 1;
        Mp3Header nh;
        while (chained < 3 && HeaderAt(file, q, s->audioEnd, &nh) && SameStream(nh, h)) {
            q += nh.frameSize;
            ++chained;
        }
        // A small file whose two frames end exactly at audioEnd qualifies too.
        if (chained >= 3 || (chained >= 2 && q == s->audioEnd)) first = p;
    }
    if (first < 0) return false;
    s->first = h;
    s->audioStart = first;
    // An info frame holds no audio: audio starts after it, and `first` takes the next frame's
    // header when valid while keeping the info frame's bitrate.
    if (ReadInfoHeader(file, first, h, s)) {
        s->audioStart = first + h.frameSize;
        Mp3Header a;
        if (HeaderAt(file, s->audioStart, s->audioEnd, &a)) s->first = a;
        s->first.bitrate = h.bitrate;
        s->hasInfoHeader = s->frames > 0;
    }
    // Without a frame count every frame is walked; the offsets then also serve seeking, and a file
    // with no frames is refused.
    if (!s->hasInfoHeader) {
        IndexMp3Frames(file, s);
        s->frames = int64_t(s->offsets.size());
        if (s->frames == 0) return false;
    }
    // The length uses the samples per frame of the first audio frame for every frame.
    s->length = YieldOf(*s, s->frames * s->first.samplesPerFrame);
    return true;
}

}  // namespace tbaudio
