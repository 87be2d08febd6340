#pragma once
// The calling thread's scheduling attributes as the kernel holds them (its sched_attr, which glibc
// does not declare), read and set whole: for what the POSIX calls cannot say, such as the slice a
// thread of the normal policy asks for.

#include <cstdint>
#include <optional>

namespace mirvak {

struct ThreadScheduling {
    std::uint32_t size = sizeof(ThreadScheduling);
    std::uint32_t policy = 0; // SCHED_OTHER
    std::uint64_t flags = 0;
    std::int32_t nice = 0;
    std::uint32_t priority = 0;
    // For the normal and batch policies: the slice asked for, in nanoseconds.
    std::uint64_t runtime = 0;
    std::uint64_t deadline = 0;
    std::uint64_t period = 0;
    std::uint32_t utilizationMin = 0;
    std::uint32_t utilizationMax = 0;

    // A thread started later gets the default policy, nice value and slice.
    static constexpr std::uint64_t resetOnFork = 0x01;

    // The calling thread's; nothing when the kernel does not answer.
    static std::optional<ThreadScheduling> ofThisThread();
    // Gives the calling thread these attributes; false when the kernel refuses them.
    bool applyToThisThread() const;
};

} // namespace mirvak
