#pragma once
// Bounds-checked reads of one TIFF-structured byte buffer (the Exif block of a JPEG, or a maker
// note). Every position is relative to the buffer's first byte and is checked in 64 bits before it
// is read (through a ByteCursor); any failure throws TiffReader::Malformed, which callers turn into
// their own failure.
// Layouts follow TIFF 6.0 (header, IFD, 12-byte entries, field types 1-13).

#include "platform/ByteCursor.h"

#include <cstdint>
#include <span>
#include <vector>

namespace mirvak {

class TiffReader
{
public:
    struct Malformed {
    };

    struct Entry {
        uint16_t tag = 0;
        uint16_t type = 0;
        int64_t count = 0;
        int64_t offset = 0; // position of the first value byte
        int64_t size = 0;   // count times the type's size
        int64_t entry = 0;  // position of the 12-byte entry
    };

    static constexpr int64_t kMaximumEntries = 512;
    static constexpr int64_t kMaximumShorts = 64;

    // Requires "II" or "MM" at `base`; keeps the whole buffer.
    TiffReader(std::span<const uint8_t> bytes, int64_t base);

    bool isLittleEndian() const { return m_little; }
    std::span<const uint8_t> bytes() const { return m_cursor.bytes(); }

    uint16_t u16(int64_t position) const;
    uint32_t u32(int64_t position) const;

    // The IFD at `position`, its entries in file order (duplicates included). One bad entry, an
    // entry table or next-IFD field past the end, or more than 512 entries fails the whole IFD.
    std::vector<Entry> entries(int64_t position) const;

    // The 16-bit values of the first entry with `tag`: SHORT values unsigned, SSHORT values
    // sign-extended. Fails when there is no such entry, or it is not SHORT/SSHORT with 1 to 64 values.
    std::vector<int64_t> shorts(uint16_t tag, const std::vector<Entry> &entries) const;

    // The size in bytes of one value of a TIFF field type, 0 for an invalid type.
    static int64_t typeSize(uint16_t type);

    static const Entry *find(uint16_t tag, const std::vector<Entry> &entries);

private:
    void require(int64_t position, int64_t length) const;
    template <typename T> static T checked(std::optional<T> value)
    {
        if (!value)
            throw Malformed{};
        return *value;
    }

    ByteCursor m_cursor;
    bool m_little = true;
};

} // namespace mirvak
