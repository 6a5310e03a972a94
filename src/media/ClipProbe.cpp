// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ClipProbe.h"

#include "disc/DiscFiles.h"
#include "playback/AudioSystem.h"

namespace tb {

QString ClipProblem(const QString& path) {
    // Only a regular file is a clip (not a FIFO or a device in its place).
    int error = 0;
    if (const ReadProblem problem = ProbeDiscFile(path, &error); problem != ReadProblem::None)
        return ReadProblemText(problem, error, FileKind{"video clip", 0});
    return AudioSystem::ProbeMediaFile(path, kClipFormats, kClipProbeBytes, kClipProbeMs);
}

void QuietClipProbeLog() { AudioSystem::QuietMediaLog(); }

}  // namespace tb
