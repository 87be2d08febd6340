/*
 * Lays a tree of directories out as one byte buffer. serialise() writes the header, then
 * writeIfd() appends each directory and calls itself for the children. A position is known only
 * once its target has been appended, so fields are first reserved as zeros and patched later
 * through put(). Override fields replace just the number written; the layout itself stays as it
 * would be without them.
 */
#include "TiffBlock.h"

#include <vector>

namespace mirvak::test {

namespace {

// Overwrites bytes that must already exist in the buffer; it does not extend it. 0x0102 in two
// bytes becomes 02 01 in little-endian order and 01 02 in big-endian.
void put(QByteArray &out, qsizetype at, uint64_t value, int size, ByteOrder order)
{
    for (int i = 0; i < size; ++i) {
        const int shift = order == ByteOrder::little ? 8 * i : 8 * (size - 1 - i);
        out[at + i] = char((value >> shift) & 0xFF);
    }
}

// Evenness is judged from the buffer's first byte, so the leader and header count towards it.
void alignToWord(QByteArray &out)
{
    if (out.size() % 2 != 0)
        out.append('\0');
}

// Appends a directory, its out-of-line values (before or after its table) and its child
// directories; returns the directory's position.
uint32_t writeIfd(QByteArray &out, const TiffIfd &ifd, ByteOrder order)
{
    const qsizetype n = qsizetype(ifd.entries.size());
    std::vector<QByteArray> values(static_cast<size_t>(n));
    std::vector<uint32_t> valuePositions(static_cast<size_t>(n), 0);
    auto appendValues = [&] {
        for (qsizetype k = 0; k < n; ++k) {
            const TiffIfd::Entry &entry = ifd.entries[size_t(k)];
            if (entry.ifd)
                continue; // positioned below, once the child is laid out
            values[size_t(k)] = entry.valueBytes(order);
            if (values[size_t(k)].size() > 4) {
                alignToWord(out);
                valuePositions[size_t(k)] = uint32_t(out.size());
                out.append(values[size_t(k)]);
            }
        }
    };

    if (ifd.valuesFirst)
        appendValues();
    alignToWord(out);
    const qsizetype position = out.size();
    // Two bytes of entry count, 12 per entry and 4 for the next directory's position: three
    // entries take 42 bytes. Reserving them now makes values appended afterwards land behind the
    // table.
    out.append(QByteArray(2 + 12 * n + 4, '\0'));
    if (!ifd.valuesFirst)
        appendValues();

    put(out, position, ifd.countField.value_or(uint16_t(n)), 2, order);
    put(out, position + 2 + 12 * n, ifd.nextIfd, 4, order);
    for (qsizetype k = 0; k < n; ++k) {
        const TiffIfd::Entry &entry = ifd.entries[size_t(k)];
        const qsizetype at = position + 2 + 12 * k;
        put(out, at, entry.tag, 2, order);
        put(out, at + 2, entry.type, 2, order);
        put(out, at + 4, entry.countField.value_or(entry.valueCount()), 4, order);
        if (entry.ifd)
            continue;
        // A value of up to four bytes sits in the entry itself, starting at the field's first
        // byte, with the reserved zeros behind it. A big-endian SHORT 5 thus reads 00 05 00 00,
        // which writing it as a 32-bit number would not give.
        const QByteArray &value = values[size_t(k)];
        if (value.size() <= 4)
            out.replace(at + 8, value.size(), value);
        else
            put(out, at + 8, valuePositions[size_t(k)], 4, order);
        if (entry.valueField)
            put(out, at + 8, *entry.valueField, 4, order);
    }

    // Children get a loop of their own so that they come after all of this directory's values. The
    // buffer may be reallocated as they grow it, which is why places are kept as offsets and not
    // as pointers.
    for (qsizetype k = 0; k < n; ++k) {
        const TiffIfd::Entry &entry = ifd.entries[size_t(k)];
        if (!entry.ifd)
            continue;
        const uint32_t child = writeIfd(out, *entry.ifd, order);
        put(out, position + 2 + 12 * k + 8, entry.valueField.value_or(child), 4, order);
    }
    return uint32_t(position);
}

} // namespace

TiffBlock TiffBlock::tiff(ByteOrder order, TiffIfd ifd0)
{
    TiffBlock block;
    block.order = order;
    block.ifd = std::move(ifd0);
    return block;
}

TiffBlock TiffBlock::makerNote(MakerNoteHeader header, ByteOrder order, TiffIfd ifd)
{
    TiffBlock block;
    block.order = order;
    // Nothing records where the directory starts, so a reader has to expect it right after the
    // version.
    block.firstIfdPointer = false;
    block.ifd = std::move(ifd);
    block.setMakerNoteHeader(header);
    return block;
}

void TiffBlock::setMakerNoteHeader(MakerNoteHeader header)
{
    if (header == MakerNoteHeader::omSystem) {
        // The explicit length keeps the trailing zero bytes; without it the text would end at the
        // first one.
        leader = QByteArray("OM SYSTEM\0\0\0", 12);
        version = 4;
    } else {
        leader = QByteArray("OLYMPUS\0", 8);
        version = 3;
    }
}

QByteArray TiffBlock::serialise() const
{
    QByteArray out = leader;
    // Replacing the mark does not change the order in which numbers are written, so a test can
    // make the two disagree.
    out.append(orderMark.value_or(order == ByteOrder::little ? QByteArray("II") : QByteArray("MM")));
    const qsizetype versionAt = out.size();
    out.append(QByteArray(2, '\0'));
    put(out, versionAt, version, 2, order);
    qsizetype pointerAt = -1;
    if (firstIfdPointer) {
        pointerAt = out.size();
        out.append(QByteArray(4, '\0'));
    }
    const uint32_t first = writeIfd(out, ifd, order);
    if (pointerAt >= 0)
        put(out, pointerAt, firstIfdField.value_or(first), 4, order);
    return out;
}

} // namespace mirvak::test
