#pragma once
// How the process's allocator treats large blocks. Photos are decoded into buffers of tens to
// hundreds of megabytes on many threads at once; by default glibc raises its mmap threshold each time
// such a block is freed (up to 32 MiB), after which blocks below it (file bytes, reduced levels,
// thumbnails) are carved from per-thread arenas, and memory freed there mostly stays in the
// process. Stepping through a folder of 24-megapixel photos then held twice the memory of the
// images it keeps.
//
// configureAllocator() fixes the threshold at largeBlockBytes: every block from there up gets pages
// of its own, which go back to the system the moment the block is freed. Fixing it also fixes the
// trim threshold, by default at 128 KiB, so that arenas would give back and take again their top
// memory at every small peak: it is set to trimThresholdBytes instead (measured: thumbnails as fast
// as with the adaptive thresholds, the walk's peak unchanged). Call it first thing in main(),
// before any thread starts.

#include <cstddef>

namespace mirvak {

class ProcessMemory
{
public:
    // Blocks of at least this size are mapped on their own. Measured on the 30-photo walk
    // (bench_viewer_walk_rss): 512 KiB kept the lowest peak; 2 and 4 MiB were close, 16 MiB and the
    // default (adaptive) threshold far higher.
    static constexpr std::size_t largeBlockBytes = 512 * 1024;
    // Free memory an arena keeps at its top before it gives it back.
    static constexpr std::size_t trimThresholdBytes = 16 * 1024 * 1024;

    static void configureAllocator();
};

} // namespace mirvak
