/*
 * Reads numbers and directory entries from a TIFF-structured buffer in the byte order its header
 * declares. The constructor settles that order, u16() and u32() apply it, entries() builds a
 * checked table with them, and shorts() looks a tag up in such a table and reads its values. A
 * failed check throws at once, so the caller gets a whole result or none.
 */
#include "platform/TiffReader.h"

namespace mirvak {

TiffReader::TiffReader(std::span<const uint8_t> bytes, int64_t base) : m_cursor(bytes)
{
    require(base, 2);
    const uint8_t a = *m_cursor.u8(base);
    const uint8_t b = *m_cursor.u8(base + 1);
    if (a == 'I' && b == 'I')
        m_little = true;
    else if (a == 'M' && b == 'M')
        m_little = false;
    else
        throw Malformed{};
}

void TiffReader::require(int64_t position, int64_t length) const
{
    if (!m_cursor.fits(position, length))
        throw Malformed{};
}

uint16_t TiffReader::u16(int64_t position) const
{
    return checked(m_cursor.u16(position, m_little));
}

uint32_t TiffReader::u32(int64_t position) const
{
    return checked(m_cursor.u32(position, m_little));
}

int64_t TiffReader::typeSize(uint16_t type)
{
    switch (type) {
    case 1: // BYTE
    case 2: // ASCII
    case 6: // SBYTE
    case 7: // UNDEFINED
        return 1;
    case 3: // SHORT
    case 8: // SSHORT
        return 2;
    case 4:  // LONG
    case 9:  // SLONG
    case 11: // FLOAT
    case 13: // IFD
        return 4;
    case 5:  // RATIONAL
    case 10: // SRATIONAL
    case 12: // DOUBLE
        return 8;
    default:
        return 0;
    }
}

std::vector<TiffReader::Entry> TiffReader::entries(int64_t position) const
{
    const int64_t count = u16(position);
    if (count > kMaximumEntries)
        throw Malformed{};
    // Three entries, for example, need 2 + 36 + 4 = 42 bytes counted from `position`.
    require(position, 2 + 12 * count + 4); // entry table and next-IFD position (never followed)

    const int64_t bufferSize = m_cursor.size();
    std::vector<Entry> result;
    result.reserve(size_t(count));
    for (int64_t k = 0; k < count; ++k) {
        Entry entry;
        entry.entry = position + 2 + 12 * k;
        entry.tag = u16(entry.entry);
        entry.type = u16(entry.entry + 2);
        entry.count = u32(entry.entry + 4);
        const int64_t unit = typeSize(entry.type);
        // A known type takes at least one byte per value, so a count above the buffer's size
        // cannot fit; refusing it here also bounds the product below.
        if (unit == 0 || entry.count > bufferSize)
            throw Malformed{};
        entry.size = entry.count * unit; // count <= buffer size <= 30,000,000: no overflow
        // Up to 4 bytes of values sit in the entry itself, more at the position stored there: two
        // SHORTs (4 bytes) are inline, three (6 bytes) are not.
        entry.offset = entry.size <= 4 ? entry.entry + 8 : int64_t(u32(entry.entry + 8));
        require(entry.offset, entry.size);
        result.push_back(entry);
    }
    return result;
}

// The result points into `entries`, so it holds only while that vector is alive and unchanged.
// Among duplicates the first wins.
const TiffReader::Entry *TiffReader::find(uint16_t tag, const std::vector<Entry> &entries)
{
    for (const Entry &entry : entries) {
        if (entry.tag == tag)
            return &entry;
    }
    return nullptr;
}

std::vector<int64_t> TiffReader::shorts(uint16_t tag, const std::vector<Entry> &entries) const
{
    const Entry *entry = find(tag, entries);
    if (!entry || (entry->type != 3 && entry->type != 8) || entry->count < 1 || entry->count > kMaximumShorts)
        throw Malformed{};
    std::vector<int64_t> values;
    values.reserve(size_t(entry->count));
    for (int64_t i = 0; i < entry->count; ++i) {
        const uint16_t raw = u16(entry->offset + 2 * i);
        // The bits 0xFFFE become -2 as SSHORT and 65534 as SHORT.
        values.push_back(entry->type == 8 ? int64_t(int16_t(raw)) : int64_t(raw));
    }
    return values;
}

} // namespace mirvak
