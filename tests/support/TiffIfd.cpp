/*
 * Holds the entries of a directory and turns each one's content into a count and value bytes for
 * the layout code in TiffBlock. An entry carries numbers, raw bytes, a child directory or a whole
 * embedded block; the child or block takes precedence, and otherwise the type's size decides
 * between numbers and bytes. Entries own what hangs below them, so copying a directory copies its
 * entire tree. Tests look up, replace or remove entries by tag before the block is serialised.
 */
#include "TiffIfd.h"

#include "TiffBlock.h"

#include <algorithm>
#include <stdexcept>

namespace mirvak::test {

int tiffTypeSize(uint16_t type)
{
    switch (type) {
    case tiffByte:
    case tiffAscii:
    case tiffSByte:
    case tiffUndefined:
        return 1;
    case tiffShort:
    case tiffSShort:
        return 2;
    case tiffLong:
    case tiffSLong:
    case tiffFloat:
    case tiffIfd:
        return 4;
    case tiffRational:
    case tiffSRational:
    case tiffDouble:
        return 8;
    default:
        // An unknown type has size 0, which valueCount() and valueBytes() treat as raw bytes.
        return 0;
    }
}

namespace {

// Keeps the low `size` bytes of the two's complement value: -5 in two little-endian bytes is FB
// FF, and 70000 is cut to 4464.
void appendNumber(QByteArray &out, uint64_t value, int size, ByteOrder order)
{
    for (int i = 0; i < size; ++i) {
        const int shift = order == ByteOrder::little ? 8 * i : 8 * (size - 1 - i);
        out.append(char((value >> shift) & 0xFF));
    }
}

bool isRational(uint16_t type)
{
    return type == tiffRational || type == tiffSRational;
}

} // namespace

// The child and block are cloned, as unique_ptr cannot be copied. A member added to Entry must be
// added here by hand, or copies will lose it.
TiffIfd::Entry::Entry(const Entry &other)
    : tag(other.tag), type(other.type), numbers(other.numbers), bytes(other.bytes),
      ifd(other.ifd ? std::make_unique<TiffIfd>(*other.ifd) : nullptr),
      block(other.block ? std::make_unique<TiffBlock>(*other.block) : nullptr), countField(other.countField),
      valueField(other.valueField)
{
}

TiffIfd::Entry &TiffIfd::Entry::operator=(const Entry &other)
{
    if (this != &other) {
        // The full copy is made before anything here is released, so a source that lies inside
        // this entry's own child tree is still alive while it is read.
        Entry copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Defaulted here, where TiffBlock is a complete type, because destroying the owned block requires
// that.
TiffIfd::Entry::Entry(Entry &&) noexcept = default;
TiffIfd::Entry &TiffIfd::Entry::operator=(Entry &&) noexcept = default;
TiffIfd::Entry::~Entry() = default;

TiffIfd::Entry TiffIfd::Entry::numeric(uint16_t tag, uint16_t type, std::vector<int64_t> values)
{
    Entry e;
    e.tag = tag;
    e.type = type;
    e.numbers = std::move(values);
    return e;
}

TiffIfd::Entry TiffIfd::Entry::shorts(uint16_t tag, std::vector<int64_t> values)
{
    return numeric(tag, tiffShort, std::move(values));
}

TiffIfd::Entry TiffIfd::Entry::sshorts(uint16_t tag, std::vector<int64_t> values)
{
    return numeric(tag, tiffSShort, std::move(values));
}

TiffIfd::Entry TiffIfd::Entry::longs(uint16_t tag, std::vector<int64_t> values)
{
    return numeric(tag, tiffLong, std::move(values));
}

TiffIfd::Entry TiffIfd::Entry::rational(uint16_t tag, uint32_t numerator, uint32_t denominator)
{
    return numeric(tag, tiffRational, {numerator, denominator});
}

TiffIfd::Entry TiffIfd::Entry::ascii(uint16_t tag, const QByteArray &text)
{
    Entry e;
    e.tag = tag;
    e.type = tiffAscii;
    e.bytes = text;
    // The terminating zero is part of the value and of its count: "abc" counts 4 and still fits in
    // the entry.
    e.bytes.append('\0');
    return e;
}

TiffIfd::Entry TiffIfd::Entry::undefined(uint16_t tag, const QByteArray &bytes)
{
    Entry e;
    e.tag = tag;
    e.type = tiffUndefined;
    e.bytes = bytes;
    return e;
}

TiffIfd::Entry TiffIfd::Entry::pointer(uint16_t tag, TiffIfd child, uint16_t type)
{
    Entry e;
    e.tag = tag;
    e.type = type;
    e.ifd = std::make_unique<TiffIfd>(std::move(child));
    return e;
}

TiffIfd::Entry TiffIfd::Entry::embedded(uint16_t tag, TiffBlock child, uint16_t type)
{
    Entry e;
    e.tag = tag;
    e.type = type;
    e.block = std::make_unique<TiffBlock>(std::move(child));
    return e;
}

uint32_t TiffIfd::Entry::valueCount() const
{
    if (ifd)
        return 1;
    const int size = tiffTypeSize(type);
    if (block) {
        const auto length = uint32_t(block->serialise().size());
        // Rounds up to whole units, matching the padding in valueBytes(): 30 bytes typed as LONG
        // count as 8, and 32 bytes are written.
        return size > 0 ? (length + size - 1) / size : length;
    }
    if (size == 0 || size == 1)
        return uint32_t(bytes.size());
    // A rational is two numbers, so {72, 1} counts as one value.
    return uint32_t(isRational(type) ? numbers.size() / 2 : numbers.size());
}

QByteArray TiffIfd::Entry::valueBytes(ByteOrder order) const
{
    // The child's position exists only after writeIfd() has placed it, so callers must skip such
    // entries.
    if (ifd)
        throw std::logic_error("a child directory has no value bytes before layout");
    const int size = tiffTypeSize(type);
    if (block) {
        // The block uses its own byte order, not `order`, and its positions count from its own
        // first byte.
        QByteArray out = block->serialise();
        while (size > 1 && out.size() % size != 0)
            out.append('\0');
        return out;
    }
    if (size == 0 || size == 1)
        return bytes;
    QByteArray out;
    const int numberSize = isRational(type) ? 4 : size;
    for (int64_t number : numbers)
        appendNumber(out, uint64_t(number), numberSize, order);
    return out;
}

// Returns the first match when a tag occurs twice. The pointer goes into `entries`, so adding or
// removing entries may invalidate it.
TiffIfd::Entry *TiffIfd::find(uint16_t tag)
{
    auto it = std::find_if(entries.begin(), entries.end(), [tag](const Entry &e) { return e.tag == tag; });
    return it == entries.end() ? nullptr : &*it;
}

const TiffIfd::Entry *TiffIfd::find(uint16_t tag) const
{
    return const_cast<TiffIfd *>(this)->find(tag);
}

TiffIfd::Entry &TiffIfd::entry(uint16_t tag)
{
    if (Entry *e = find(tag))
        return *e;
    // The message gives the tag in decimal: 0x0520 appears as 1312.
    throw std::logic_error("fixture directory has no entry with tag " + std::to_string(tag));
}

TiffIfd::Entry &TiffIfd::set(Entry entry)
{
    if (Entry *e = find(entry.tag)) {
        *e = std::move(entry);
        return *e;
    }
    // Goes before the first larger tag, or at the end if there is none: 0x0523 lands between
    // 0x0520 and 0x0524. This keeps a sorted directory sorted but does not sort an unsorted one.
    auto at = std::find_if(entries.begin(), entries.end(), [&](const Entry &e) { return e.tag > entry.tag; });
    return *entries.insert(at, std::move(entry));
}

void TiffIfd::remove(uint16_t tag)
{
    // Drops every entry with the tag, where find() and set() touch just the first; an absent tag
    // changes nothing.
    std::erase_if(entries, [tag](const Entry &e) { return e.tag == tag; });
}

} // namespace mirvak::test
