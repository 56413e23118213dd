#include "platform/FreedMemory.h"

// Names the C library before it is asked about: without a precompiled header nothing has yet.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarvelo {

void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void handBackLargeBlocks()
{
#if defined(__GLIBC__)
    // Setting the bound also stops the allocator from moving it, and the trimming bound with it.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

} // namespace tarvelo
