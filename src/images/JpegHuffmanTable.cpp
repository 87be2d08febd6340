/*
 * Builds lookup tables from code counts and symbols, then decodes codes against them. build()
 * checks the symbols, assigns canonical codes in order and fills m_fast and m_skip for short
 * codes, and m_maxCode and m_offset for every length. For AC tables it then fills m_runs by
 * calling skip(), so those tables must be complete first. decodeLong() handles windows for which
 * the short tables hold zero.
 */
#include "images/JpegHuffmanTable.h"

namespace mirvak {

std::optional<JpegHuffmanTable> JpegHuffmanTable::build(const uint8_t (&counts)[17],
                                                        const uint8_t (&symbols)[256], Kind kind)
{
    JpegHuffmanTable table;
    int total = 0;
    for (int length = 1; length <= 16; ++length)
        total += counts[length];
    if (total > 256)
        return std::nullopt;
    for (int index = 0; index < total; ++index) {
        const int symbol = symbols[index];
        if (kind == Kind::dc ? symbol > 11 : (symbol & 15) > 10)
            return std::nullopt;
        table.m_symbols[size_t(index)] = uint8_t(symbol);
    }
    // Canonical codes: each length's codes follow on from the last one of the length before,
    // doubled; none may need more bits than its length.
    int32_t code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = counts[length];
        // Adding this to a code gives its symbol's index. With one 2-bit code and two 3-bit codes,
        // the 3-bit codes start at 2 and index 1, so the offset is -1.
        table.m_offset[size_t(length)] = index - code;
        for (int k = 0; k < count; ++k, ++index, ++code) {
            if (code >= (int32_t(1) << length))
                return std::nullopt;
            if (length <= lookaheadBits) {
                const int spare = lookaheadBits - length;
                const uint16_t entry = uint16_t((length << 8) | table.m_symbols[size_t(index)]);
                const Skip skip = skipOf({length, table.m_symbols[size_t(index)]});
                const uint16_t skipEntry = uint16_t((skip.advance << 8) | skip.bits);
                // Every value of the spare bits gets the same entry: an 8-bit code leaves 2 spare
                // bits and fills 4 slots.
                for (int32_t low = 0; low < (int32_t(1) << spare); ++low) {
                    table.m_fast[size_t((code << spare) | low)] = entry;
                    table.m_skip[size_t((code << spare) | low)] = skipEntry;
                }
            }
        }
        table.m_maxCode[size_t(length)] = count > 0 ? code - 1 : -1;
        if (code > (int32_t(1) << length))
            return std::nullopt;
        code <<= 1;
    }
    if (kind == Kind::ac) {
        for (uint32_t bits = 0; bits < (uint32_t(1) << runBits); ++bits) {
            Run run;
            for (int count = 0; count < 4 && !run.endOfBlock; ++count) {
                const uint64_t window = uint64_t(bits) << (64 - runBits) << run.bits;
                const Skip skip = table.skip(window);
                // Bits past runBits are zeros shifted in, not data, so a coefficient reaching into
                // them is left out.
                if (skip.bits == 0 || run.bits + skip.bits > runBits)
                    break;
                run.bits += skip.bits;
                run.advance += skip.advance;
                run.endOfBlock = skip.advance == 0;
            }
            table.m_runs[bits] = uint16_t((run.endOfBlock ? 1 << 12 : 0) | run.advance << 5 | run.bits);
        }
    }
    return table;
}

JpegHuffmanTable::Symbol JpegHuffmanTable::decodeLong(uint64_t window) const
{
    // The shortest matching length wins; a maximum of -1 never matches, as code is not negative.
    for (int length = lookaheadBits + 1; length <= 16; ++length) {
        const int32_t code = int32_t(window >> (64 - length));
        if (code <= m_maxCode[size_t(length)])
            return {length, m_symbols[size_t(code + m_offset[size_t(length)])]};
    }
    return {};
}

} // namespace mirvak
