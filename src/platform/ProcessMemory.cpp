#include "platform/ProcessMemory.h"

#include <malloc.h>

namespace mirvak {

void ProcessMemory::configureAllocator()
{
    // Setting the threshold explicitly also turns off glibc's adaptive raising of it.
    ::mallopt(M_MMAP_THRESHOLD, int(largeBlockBytes));
    ::mallopt(M_TRIM_THRESHOLD, int(trimThresholdBytes));
}

} // namespace mirvak
