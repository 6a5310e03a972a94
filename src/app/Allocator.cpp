// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Allocator.h"

#include <cstdlib>  // defines __GLIBC__ with the GNU C library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tb {

void KeepLargeBlocksMapped() {
#if defined(__GLIBC__)
    // Setting the threshold also turns off glibc's own moving of it.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace tb
