// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>

namespace tb {

namespace {

// Seconds since boot at which this process started (from /proc), or -1.
double ProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    // Field 22 is the start time; fields after the name begin with field 3.
    size_t pos = close + 2;
    for (int field = 3; field < 22; ++field) {
        pos = text.find(' ', pos);
        if (pos == std::string::npos) return -1;
        ++pos;
    }
    return std::strtod(text.c_str() + pos, nullptr) / double(sysconf(_SC_CLK_TCK));
}

// Prints the shared libraries mapped since the last call.
void PrintNewlyMapped() {
    static std::set<std::string> seen;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const size_t path = line.find('/');
        if (path == std::string::npos || line.find(".so", path) == std::string::npos) continue;
        if (seen.insert(line.substr(path)).second) std::fprintf(stderr, "mapped %s\n", line.c_str() + path);
    }
}

}  // namespace

void StartupMark(const char* what) {
    static const char* const mode = std::getenv("TB_TRACE_START");
    if (!mode) return;
    static const bool maps = std::string(mode) == "maps";
    if (maps) PrintNewlyMapped();
    static const double start = ProcessStart();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double t = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    std::fprintf(stderr, "start %7.1f ms  %s\n", (t - start) * 1000, what);
}

}  // namespace tb
