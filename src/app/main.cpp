// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/Program.h"

// Hands the command line to RunProgram and exits with its result.
int main(int argc, char** argv) { return tb::RunProgram(argc, argv); }
