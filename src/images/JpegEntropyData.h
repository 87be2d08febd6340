#pragma once
// The entropy-coded data of one JPEG scan with its byte stuffing removed: every 0xFF 0x00 becomes
// 0xFF, fill bytes (0xFF before a marker) are dropped, and the restart markers RST0-RST7 split the
// data into the intervals they separate. The data ends at the first other marker.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace mirvak {

class DecodingThreadTeam;

class JpegEntropyData
{
public:
    // Zero bytes kept after the data, so that a bit window read anywhere up to this many bytes past
    // its end stays inside the buffer.
    static constexpr size_t padding = 512;

    // The data that starts at `scan` (right after the SOS segment). Nothing when it does not end
    // with a marker inside `scan` (a truncated file), when restart markers come although
    // `restartMarkersExpected` is false, or when they are not numbered 0, 1, ... 7, 0, ... in turn.
    // Long data is unstuffed in parts side by side on the team's members.
    static std::optional<JpegEntropyData> read(std::span<const uint8_t> scan, bool restartMarkersExpected,
                                               DecodingThreadTeam *team = nullptr);

    // All intervals one after another, followed by `padding` zero bytes.
    const uint8_t *bytes() const { return m_bytes.get(); }
    size_t size() const { return m_size; }
    // Interval i is bytes [intervalStart(i), intervalStart(i + 1)); intervalStart(intervalCount()) is
    // size().
    size_t intervalCount() const { return m_starts.size() - 1; }
    size_t intervalStart(size_t interval) const { return m_starts[interval]; }

private:
    struct Free {
        void operator()(uint8_t *bytes) const;
    };
    std::unique_ptr<uint8_t[], Free> m_bytes; // not zeroed before it is written
    size_t m_size = 0;
    std::vector<size_t> m_starts;
};

} // namespace mirvak
