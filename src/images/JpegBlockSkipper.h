#pragma once
// Walks the blocks of a sequential Huffman-coded JPEG scan in unstuffed data, keeping each block's
// DC difference and skipping its AC coefficients (their codes and extra bits are read past, never
// decoded into values).
//
// A state is a bit position where a block starts and its slot in the MCU (which picks the block's
// component and so its tables); two walks that reach the same state go on identically.

#include "images/JpegHuffmanTable.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace mirvak {

class JpegBlockSkipper
{
public:
    struct Tables {
        const JpegHuffmanTable *dc = nullptr;
        const JpegHuffmanTable *ac = nullptr;
    };
    enum class Step {
        block,     // one block was read
        invalid,   // no code matches, or more than 63 AC coefficients
        endOfData, // the block would run past the end: what is left is the padding of the last byte
    };

    // `data` holds `bits` bits of data followed by at least JpegEntropyData::padding bytes; `mcuTables`
    // the tables of each block of an MCU, in order.
    JpegBlockSkipper(const uint8_t *data, uint64_t bits, std::vector<Tables> mcuTables)
        : m_data(data), m_bits(bits), m_slots(std::move(mcuTables))
    {
    }

    int blocksPerMcu() const { return int(m_slots.size()); }
    uint64_t bits() const { return m_bits; }

    // Reads the block at `position` in `slot`; on `block`, moves both on to the next block's state
    // and sets `difference` to its DC difference.
    Step step(uint64_t &position, int &slot, int &difference) const
    {
        if (position >= m_bits)
            return Step::endOfData;
        const uint64_t end = skipBlock(position, m_slots[size_t(slot)], difference);
        if (end == kInvalid)
            return position + 8 > m_bits ? Step::endOfData : Step::invalid;
        if (end > m_bits)
            return Step::endOfData;
        position = end;
        slot = slot + 1 == int(m_slots.size()) ? 0 : slot + 1;
        return Step::block;
    }

private:
    static constexpr uint64_t kInvalid = ~uint64_t(0);
    // Bits a symbol and its extra bits can take together: a 16-bit code and 11 bits.
    static constexpr int kLongestSymbol = 27;

    // The end of the block that starts at `position`, or kInvalid. Reads at most 64 symbols of at
    // most kLongestSymbol bits, so never more than 1800 bits past `position`.
    uint64_t skipBlock(uint64_t position, const Tables &tables, int &difference) const
    {
        const JpegHuffmanTable &dcTable = *tables.dc;
        const JpegHuffmanTable &acTable = *tables.ac;
        const uint8_t *const data = m_data;
        uint64_t base = position;
        uint64_t window = jpegBitWindow(data, base);
        int available = 64 - int(base & 7);
        int used = 0;

        const JpegHuffmanTable::Symbol dc = dcTable.decode(window);
        if (dc.length == 0)
            return kInvalid;
        window <<= dc.length;
        used += dc.length;
        int value = 0;
        if (const int category = dc.value) {
            const int bits = int(window >> (64 - category));
            value = bits < (1 << (category - 1)) ? bits - (1 << category) + 1 : bits;
            window <<= category;
            used += category;
        }
        for (int k = 1; k < 64;) {
            if (available - used < kLongestSymbol) {
                base += uint64_t(used);
                window = jpegBitWindow(data, base);
                available = 64 - int(base & 7);
                used = 0;
            }
            // Most often several short coefficients at once.
            const JpegHuffmanTable::Run run = acTable.run(window);
            if (run.bits != 0 && k + run.advance < 64) {
                window <<= run.bits;
                used += run.bits;
                if (run.endOfBlock)
                    break;
                k += run.advance;
                continue;
            }
            const JpegHuffmanTable::Skip ac = acTable.skip(window);
            if (ac.bits == 0)
                return kInvalid;
            window <<= ac.bits;
            used += ac.bits;
            if (ac.advance == 0)
                break; // end of block
            k += ac.advance;
            if (k > 64)
                return kInvalid;
        }
        difference = value;
        return base + uint64_t(used);
    }

    const uint8_t *m_data;
    uint64_t m_bits;
    std::vector<Tables> m_slots;
};

} // namespace mirvak
