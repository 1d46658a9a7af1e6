#pragma once

// Keeps the memory a benchmark program frees for the program itself. Otherwise the allocator
// gives the heap's top back to the system and maps large blocks anew, and a run pays for pages
// again depending on what ran before it rather than on its own size: no size of a road would
// be timed from the same state.

// Any standard header tells whether the C library is glibc; without one first, every program
// would see no glibc here and keep nothing.
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

inline void keepFreedMemoryInProcess() {
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
#endif
}
