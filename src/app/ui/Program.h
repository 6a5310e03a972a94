// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program entry: splash, window creation, event loop.
namespace tb {

// Runs Tunebrook. argv[1], when given, names the disc folder; otherwise the
// program's own folder is the disc. Returns the process exit code.
int RunProgram(int argc, char** argv);

}  // namespace tb
