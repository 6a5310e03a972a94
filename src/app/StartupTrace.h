// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up trace: with TB_TRACE_START set in the environment, each mark
// prints the milliseconds since the process started and its name to
// standard error, to see where a start spends its time. With
// TB_TRACE_START=maps each mark is preceded by the shared libraries mapped
// since the mark before it ("mapped PATH"), to see which part of the start
// brings which libraries.
namespace tb {
void StartupMark(const char* what);
}
