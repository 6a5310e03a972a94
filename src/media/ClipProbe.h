// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Video tab's player accepts as a clip, and a quick look at a clip
// without playing it.
//
// The player opens clips with FFmpeg's demuxers only, restricted to the
// containers real clips come in and to the file itself: no playlists, no
// references to other files, no protocol but "file". The probe opens a clip
// under the same rules and reads just enough of it to find its streams.
#include <QString>

namespace tb {

// FFmpeg's demuxers of the containers clips come in (by their FFmpeg names).
inline constexpr char kClipFormats[] =
    "mov,matroska,avi,asf,mpeg,mpegts,mpegvideo,flv,ogg,dv,h264,hevc,m4v,rm,nut,mxf";

// How much of a clip the probe reads at most.
inline constexpr int kClipProbeBytes = 2 << 20;
inline constexpr int kClipProbeMs = 5000;   // wall-clock bound of one probe

// Why the player cannot open the clip at `path` (FFmpeg's reason, in
// English), or "" when it can: the file opens under the rules above and
// holds a video or sound stream that FFmpeg decodes.
QString ClipProblem(const QString& path);

// Keeps FFmpeg from writing what it finds wrong with a clip on standard
// error, for the whole program (a command-line checker says it in its own
// words).
void QuietClipProbeLog();

}  // namespace tb
