#pragma once
// Checked reads of one byte span, the one way the program's byte-level readers (JPEG segments,
// TIFF structures) touch file bytes. Every position and length is checked in 64 bits before the
// read, and a read that does not fit yields nothing instead of touching memory.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

namespace mirvak {

class ByteCursor
{
public:
    explicit ByteCursor(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    std::span<const uint8_t> bytes() const { return m_bytes; }
    int64_t size() const { return int64_t(m_bytes.size()); }

    // Whether [position, position + length) lies inside the span (an empty range at its end does).
    bool fits(int64_t position, int64_t length) const
    {
        return position >= 0 && length >= 0 && position <= size() && length <= size() - position;
    }

    std::optional<uint8_t> u8(int64_t position) const
    {
        if (!fits(position, 1))
            return std::nullopt;
        return m_bytes[size_t(position)];
    }

    std::optional<uint16_t> u16(int64_t position, bool littleEndian) const
    {
        if (!fits(position, 2))
            return std::nullopt;
        const uint8_t *p = m_bytes.data() + position;
        return littleEndian ? uint16_t(p[0] | (p[1] << 8)) : uint16_t((p[0] << 8) | p[1]);
    }

    std::optional<uint32_t> u32(int64_t position, bool littleEndian) const
    {
        if (!fits(position, 4))
            return std::nullopt;
        const uint8_t *p = m_bytes.data() + position;
        if (littleEndian)
            return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    }

    // Whether the bytes at `position` are `expected`; false when they do not all fit.
    bool matches(int64_t position, std::span<const uint8_t> expected) const
    {
        return fits(position, int64_t(expected.size())) &&
               std::equal(expected.begin(), expected.end(), m_bytes.begin() + position);
    }

    // The bytes at [position, position + length); empty when they do not fit (callers check).
    std::span<const uint8_t> slice(int64_t position, int64_t length) const
    {
        if (!fits(position, length))
            return {};
        return m_bytes.subspan(size_t(position), size_t(length));
    }

private:
    std::span<const uint8_t> m_bytes;
};

} // namespace mirvak
