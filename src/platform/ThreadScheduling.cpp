/*
 * Reads and sets the calling thread's scheduling attributes through raw system calls, where thread
 * id 0 means the caller.
 */
#include "platform/ThreadScheduling.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace mirvak {

static_assert(sizeof(ThreadScheduling) == 56, "the kernel's first sched_attr");

std::optional<ThreadScheduling> ThreadScheduling::ofThisThread()
{
    ThreadScheduling attributes;
    if (::syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) != 0)
        return std::nullopt;
    return attributes;
}

bool ThreadScheduling::applyToThisThread() const
{
    ThreadScheduling attributes = *this;
    // The kernel takes this field as the structure's length, so the caller's value is overridden.
    attributes.size = sizeof attributes;
    return ::syscall(SYS_sched_setattr, 0, &attributes, 0) == 0;
}

} // namespace mirvak
