#include "images/JpegEntropyData.h"

#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace mirvak {

void JpegEntropyData::Free::operator()(uint8_t *bytes) const
{
    std::free(bytes);
}

namespace {

// Memory for `size` bytes. Megabytes of it are aligned to 2 MiB and marked for transparent huge
// pages: a few page faults instead of one every 4 KiB as the data is written.
uint8_t *allocate(size_t size)
{
    constexpr size_t hugePage = size_t(2) * 1024 * 1024;
    if (size < hugePage)
        return static_cast<uint8_t *>(std::malloc(size));
    const size_t rounded = (size + hugePage - 1) / hugePage * hugePage;
    auto *bytes = static_cast<uint8_t *>(std::aligned_alloc(hugePage, rounded));
    if (bytes)
        ::madvise(bytes, rounded, MADV_HUGEPAGE); // a hint; without it the pages are just smaller
    return bytes;
}

} // namespace

std::optional<JpegEntropyData> JpegEntropyData::read(std::span<const uint8_t> scan,
                                                     bool restartMarkersExpected)
{
    JpegEntropyData data;
    data.m_bytes.reset(allocate(scan.size() + padding));
    if (!data.m_bytes)
        return std::nullopt;
    data.m_starts.push_back(0);
    uint8_t *const begin = data.m_bytes.get();
    uint8_t *out = begin;
    const uint8_t *in = scan.data();
    const uint8_t *const end = in + scan.size();
    int nextRestart = 0;
    for (;;) {
        // Plain bytes up to the next 0xFF are copied as they stand.
        const auto *mark = static_cast<const uint8_t *>(std::memchr(in, 0xFF, size_t(end - in)));
        if (!mark)
            return std::nullopt; // no marker ends the data
        std::memcpy(out, in, size_t(mark - in));
        out += mark - in;
        in = mark + 1;
        while (in < end && *in == 0xFF)
            ++in; // fill bytes
        if (in == end)
            return std::nullopt;
        const uint8_t code = *in++;
        if (code == 0x00) {
            *out++ = 0xFF;
            continue;
        }
        if (code >= 0xD0 && code <= 0xD7) {
            if (!restartMarkersExpected || code != 0xD0 + nextRestart)
                return std::nullopt;
            nextRestart = (nextRestart + 1) & 7;
            data.m_starts.push_back(size_t(out - begin));
            continue;
        }
        break; // any other marker ends the scan
    }
    const size_t size = size_t(out - begin);
    data.m_starts.push_back(size);
    data.m_size = size;
    std::memset(begin + size, 0, padding);
    return data;
}

} // namespace mirvak
