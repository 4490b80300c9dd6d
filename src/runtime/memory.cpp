#include "runtime/memory.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepLargeBuffersApart() {
#if defined(__GLIBC__)
  // A fixed threshold: left to itself the allocator raises it after the first large free, and
  // the next long query grows inside the heap, which then keeps its size.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}
