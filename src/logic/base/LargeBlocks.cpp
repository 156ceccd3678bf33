#include "logic/base/LargeBlocks.h"

#include <cstdlib> // defines __GLIBC__ on glibc systems

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void map_large_blocks_apart()
{
#if defined(__GLIBC__)
    // A fixed threshold also turns off glibc's raising of it.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}
