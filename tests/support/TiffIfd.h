#pragma once
// An editable model of one TIFF image file directory (TIFF 6.0, section 2) for building test files.
//
// Entries are kept in file order with typed values, a child directory or an embedded block (a
// maker note). Every raw field can be overridden, so that a test breaks exactly one structure of an
// otherwise valid file: the entry count, a value count, the value field (inline values or the
// position of the values), the next-IFD position, the type (0 and 14 included).
//
// The model is a plain value: copying a directory copies its whole subtree. TiffBlock serialises it.

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace mirvak::test {

enum class ByteOrder { little, big };

// TIFF 6.0 field types, plus the IFD type of TIFF technical note 1 (13).
enum TiffType : uint16_t {
    tiffByte = 1,
    tiffAscii = 2,
    tiffShort = 3,
    tiffLong = 4,
    tiffRational = 5,
    tiffSByte = 6,
    tiffUndefined = 7,
    tiffSShort = 8,
    tiffSLong = 9,
    tiffSRational = 10,
    tiffFloat = 11,
    tiffDouble = 12,
    tiffIfd = 13,
};

// Size in bytes of one value of a type; 0 for type 0 and types above 13.
int tiffTypeSize(uint16_t type);

class TiffBlock;

class TiffIfd
{
public:
    struct Entry {
        uint16_t tag = 0;
        uint16_t type = tiffUndefined;
        // 2-, 4- and 8-byte types: one number per value (two per RATIONAL / SRATIONAL: numerator,
        // denominator), written as the low bits of the number (-1 becomes 0xFFFF in a SHORT).
        std::vector<int64_t> numbers;
        // 1-byte types, and types 0 / above 13: the value bytes as they stand.
        QByteArray bytes;
        // A child directory: the value field holds its position (count 1).
        std::unique_ptr<TiffIfd> ifd;
        // An embedded block (a maker note): its serialised bytes are the value, and every position
        // inside it counts from its own first byte.
        std::unique_ptr<TiffBlock> block;

        std::optional<uint32_t> countField; // written instead of the value count
        std::optional<uint32_t> valueField; // written instead of the inline values / their position

        Entry() = default;
        Entry(const Entry &other);
        Entry &operator=(const Entry &other);
        Entry(Entry &&) noexcept;
        Entry &operator=(Entry &&) noexcept;
        ~Entry();

        static Entry numeric(uint16_t tag, uint16_t type, std::vector<int64_t> values);
        static Entry shorts(uint16_t tag, std::vector<int64_t> values);  // SHORT
        static Entry sshorts(uint16_t tag, std::vector<int64_t> values); // SSHORT
        static Entry longs(uint16_t tag, std::vector<int64_t> values);   // LONG
        static Entry rational(uint16_t tag, uint32_t numerator, uint32_t denominator);
        static Entry ascii(uint16_t tag, const QByteArray &text); // a NUL is appended
        static Entry undefined(uint16_t tag, const QByteArray &bytes);
        static Entry pointer(uint16_t tag, TiffIfd child, uint16_t type = tiffLong);
        static Entry embedded(uint16_t tag, TiffBlock child, uint16_t type = tiffUndefined);

        // The number of values the entry holds (what the count field says unless overridden).
        uint32_t valueCount() const;
        // The value bytes in a byte order; for an embedded block its serialised form. Not for
        // child directories, whose value is a position known only when the file is laid out.
        QByteArray valueBytes(ByteOrder order) const;
    };

    std::vector<Entry> entries;
    std::optional<uint16_t> countField; // written instead of the number of entries
    uint32_t nextIfd = 0;               // the next-IFD position, written as it stands
    bool valuesFirst = false;           // out-of-line values before the table instead of after it

    TiffIfd() = default;
    explicit TiffIfd(std::vector<Entry> initialEntries) : entries(std::move(initialEntries)) {}

    // The first entry with the tag, or nullptr.
    Entry *find(uint16_t tag);
    const Entry *find(uint16_t tag) const;
    // The first entry with the tag; throws std::logic_error when there is none (a test's mistake).
    Entry &entry(uint16_t tag);
    // Replaces the first entry with the entry's tag, or inserts it in ascending tag order.
    Entry &set(Entry entry);
    // Removes every entry with the tag.
    void remove(uint16_t tag);
};

} // namespace mirvak::test
