#include "viewer/BackdropFrameCounter.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace mirvak {
namespace {

std::uint64_t *mappedCount()
{
    const QByteArray path = qgetenv("MIRVAK_BACKDROP_FRAME_COUNTER");
    if (path.isEmpty())
        return nullptr;
    // Our own file, named by whoever measures: made if needed, never a user's document.
    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return nullptr;
    void *memory = MAP_FAILED;
    if (::ftruncate(descriptor, sizeof(std::uint64_t)) == 0)
        memory = ::mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    ::close(descriptor);
    return memory == MAP_FAILED ? nullptr : static_cast<std::uint64_t *>(memory);
}

} // namespace

void BackdropFrameCounter::frameDrawn()
{
    static std::uint64_t *const count = mappedCount();
    if (count)
        ++*count;
}

} // namespace mirvak
