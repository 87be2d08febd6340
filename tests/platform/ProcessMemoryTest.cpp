#include "platform/ProcessMemory.h"

#include <malloc.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace mirvak {
namespace {

// Blocks the allocator has mapped on their own right now.
std::size_t ownMappings()
{
    return ::mallinfo2().hblks;
}

TEST(ProcessMemoryTest, LargeBlocksKeepPagesOfTheirOwnEvenAfterALargerOneWasFreed)
{
    ProcessMemory::configureAllocator();
    // glibc's adaptive threshold would rise to this block's size once it is freed, and the blocks
    // below would then come from an arena that keeps their memory.
    void *larger = std::malloc(8 * 1024 * 1024);
    ASSERT_NE(larger, nullptr);
    std::memset(larger, 1, 4096);
    std::free(larger);

    for (const std::size_t bytes :
         {ProcessMemory::largeBlockBytes, std::size_t(2 * 1024 * 1024), std::size_t(6 * 1024 * 1024)}) {
        SCOPED_TRACE(bytes);
        const std::size_t before = ownMappings();
        void *block = std::malloc(bytes);
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, bytes);
        EXPECT_EQ(ownMappings(), before + 1);
        std::free(block);
        EXPECT_EQ(ownMappings(), before); // and its pages are gone with it
    }
    // Small blocks still come from the arenas.
    const std::size_t before = ownMappings();
    void *small = std::malloc(ProcessMemory::largeBlockBytes / 4);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(ownMappings(), before);
    std::free(small);
}

} // namespace
} // namespace mirvak
