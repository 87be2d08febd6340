/*
 * Keeps two running counts in a small shared file mapping, so another process can read them while
 * this one runs. Without the environment variable, or when the file cannot be opened or mapped,
 * counting does nothing.
 */
#include "viewer/BackdropFrameCounter.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace mirvak {
namespace {

constexpr std::size_t kBytes = 2 * sizeof(std::uint64_t);

std::uint64_t *mappedCounts()
{
    const QByteArray path = qgetenv("MIRVAK_BACKDROP_FRAME_COUNTER");
    if (path.isEmpty())
        return nullptr;
    // Our own file, named by whoever measures: made if needed, never a user's document.
    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return nullptr;
    void *memory = MAP_FAILED;
    // A new file is empty and must get its length before the mapped bytes are touched. Counts
    // already in the file are kept and continued.
    if (::ftruncate(descriptor, kBytes) == 0)
        memory = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    ::close(descriptor);
    // The mapping outlives its closed descriptor.
    return memory == MAP_FAILED ? nullptr : static_cast<std::uint64_t *>(memory);
}

std::uint64_t *counts()
{
    // Set up at the first count; a failure is remembered too and not retried.
    static std::uint64_t *const mapped = mappedCounts();
    return mapped;
}

} // namespace

void BackdropFrameCounter::frameMade()
{
    if (std::uint64_t *mapped = counts())
        ++mapped[0];
}

void BackdropFrameCounter::frameDrawn()
{
    if (std::uint64_t *mapped = counts())
        ++mapped[1];
}

} // namespace mirvak
