// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
namespace tb {
// Makes the C library give every large block (128 KB and more) a mapping of
// its own for the whole run. By default glibc raises that limit after large
// blocks are freed and then serves them from the heap, so a growing list of
// 100,000 songs is copied into fresh pages at each step (stalls of 50 and
// 100 ms at 40,000 and 80,000 rows); mapped blocks grow by remapping,
// without a copy, and go back to the system when freed. Does nothing with
// other C libraries.
void KeepLargeBlocksMapped();
}
