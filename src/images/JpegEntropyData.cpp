#include "images/JpegEntropyData.h"

#include "images/DecodingThreadTeam.h"

#include <algorithm>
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

namespace {

// What unstuffing one part of the scan's bytes gives.
struct Part {
    size_t written = 0;
    bool ended = false;     // a marker other than RST0-RST7 ends the data in this part
    bool truncated = false; // the bytes end inside a marker
    std::vector<std::pair<size_t, uint8_t>> restarts; // where in the part's output, and which
};

// Unstuffs scan bytes [first, last) into `out`, or only counts what it would write when `out` is
// null. A marker whose 0xFF is the part's last byte is read whole; its second byte then begins
// the next part, which skips it (an 0xFF is never a marker's second byte: 0xFF 0xFF is a fill
// byte before a marker).
Part unstuff(std::span<const uint8_t> scan, size_t first, size_t last, uint8_t *out)
{
    Part part;
    const uint8_t *const bytes = scan.data();
    size_t i = first;
    if (i > 0 && i < last && bytes[i - 1] == 0xFF && bytes[i] != 0xFF)
        ++i;
    while (i < last) {
        // Plain bytes up to the next 0xFF are copied as they stand.
        const auto *mark = static_cast<const uint8_t *>(std::memchr(bytes + i, 0xFF, last - i));
        const size_t at = mark ? size_t(mark - bytes) : last;
        if (out)
            std::memcpy(out + part.written, bytes + i, at - i);
        part.written += at - i;
        if (at == last)
            break;
        if (at + 1 >= scan.size()) {
            part.truncated = true;
            break;
        }
        const uint8_t code = bytes[at + 1];
        if (code == 0xFF) { // a fill byte
            i = at + 1;
        } else if (code == 0x00) {
            if (out)
                out[part.written] = 0xFF;
            ++part.written;
            i = at + 2;
        } else if (code >= 0xD0 && code <= 0xD7) {
            part.restarts.emplace_back(part.written, code);
            i = at + 2;
        } else {
            part.ended = true; // any other marker ends the scan
            break;
        }
    }
    return part;
}

} // namespace

std::optional<JpegEntropyData> JpegEntropyData::read(std::span<const uint8_t> scan,
                                                     bool restartMarkersExpected, DecodingThreadTeam *team)
{
    // Parts of at least 64 KiB, a few for each member of the team: first what each part holds,
    // then each part written to its place.
    const size_t members = team ? size_t(team->size()) : 1;
    const int partCount = int(std::clamp<size_t>(scan.size() / 65536, 1, 4 * members));
    const auto boundary = [&](int p) { return scan.size() * size_t(p) / size_t(partCount); };
    std::vector<Part> parts(static_cast<size_t>(partCount));
    DecodingThreadTeam::forEach(team, partCount, [&](int p) {
        parts[size_t(p)] = unstuff(scan, boundary(p), boundary(p + 1), nullptr);
    });
    int lastPart = -1;
    std::vector<size_t> offsets(size_t(partCount) + 1, 0);
    for (int p = 0; p < partCount; ++p) {
        if (parts[size_t(p)].truncated)
            return std::nullopt;
        offsets[size_t(p) + 1] = offsets[size_t(p)] + parts[size_t(p)].written;
        if (parts[size_t(p)].ended) {
            lastPart = p;
            break;
        }
    }
    if (lastPart < 0)
        return std::nullopt; // no marker ends the data

    JpegEntropyData data;
    const size_t size = offsets[size_t(lastPart) + 1];
    data.m_bytes.reset(allocate(size + padding));
    if (!data.m_bytes)
        return std::nullopt;
    uint8_t *const begin = data.m_bytes.get();
    DecodingThreadTeam::forEach(team, lastPart + 1, [&](int p) {
        unstuff(scan, boundary(p), boundary(p + 1), begin + offsets[size_t(p)]);
    });
    std::memset(begin + size, 0, padding);
    data.m_size = size;

    // The restart markers split the data into intervals, numbered 0 to 7 in turn.
    data.m_starts.push_back(0);
    int nextRestart = 0;
    for (int p = 0; p <= lastPart; ++p) {
        for (const auto &[at, code] : parts[size_t(p)].restarts) {
            if (!restartMarkersExpected || code != 0xD0 + nextRestart)
                return std::nullopt;
            nextRestart = (nextRestart + 1) & 7;
            data.m_starts.push_back(offsets[size_t(p)] + at);
        }
    }
    data.m_starts.push_back(size);
    return data;
}

} // namespace mirvak
