// Linked into every program on Linux. Mesa keeps buffers the size of the
// window and makes them anew whenever the window changes size. glibc serves
// blocks that large with mmap and gives them back when they are freed, but
// each such free raises its mmap threshold to the block's size: after a few
// resizes the buffers come from the heap instead, whose holes then make the
// resident memory grow for many minutes. A threshold set once stays fixed,
// so every large block is mapped and given back, and memory levels off.
#include <malloc.h>

static int steadyMemory()
{
#ifdef __GLIBC__
    const int largeBlock = 128 * 1024;  // glibc's own threshold at start
    mallopt(M_MMAP_THRESHOLD, largeBlock);
#endif
    return 0;
}

// Before main, so before the first window.
static const int memoryIsSteady = steadyMemory();
