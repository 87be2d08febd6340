#pragma once
// One Huffman table of a JPEG scan, as its DHT segment defines it (counts of codes per length and
// the symbols in code order), for decoding entropy-coded data that has been unstuffed.
//
// Codes of up to `lookaheadBits` bits are found with one look-up of the next bits; longer ones by
// the canonical code ranges of each length.

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace mirvak {

class JpegHuffmanTable
{
public:
    static constexpr int lookaheadBits = 10;

    struct Symbol {
        int length = 0; // bits of the code; 0: no code starts with these bits
        int value = 0;
    };

    // The table of `counts[1..16]` codes of each length (counts[0] unused) with `symbols` in code
    // order. Nothing when the codes do not fit their lengths, there are more than 256, or a symbol
    // is not one this decoder handles: a DC table's categories are at most 11 (8-bit samples), an
    // AC table's magnitude sizes at most 10.
    enum class Kind { dc, ac };
    static std::optional<JpegHuffmanTable> build(const uint8_t (&counts)[17], const uint8_t (&symbols)[256],
                                                 Kind kind);

    // The symbol whose code starts the 64-bit window (first bit the most significant; at least 16
    // bits of the window are data).
    Symbol decode(uint64_t window) const
    {
        const uint16_t entry = m_fast[size_t(window >> (64 - lookaheadBits))];
        if (entry != 0)
            return {entry >> 8, entry & 0xFF};
        return decodeLong(window);
    }

    // For an AC table: the bits one coefficient takes at the window's start (its code and its
    // extra bits) and how far it moves the coefficient index on: run + 1, 16 for sixteen zeros, 0
    // for the end of the block.
    struct Skip {
        int bits = 0; // 0: no code starts with these bits
        int advance = 0;
    };
    Skip skip(uint64_t window) const
    {
        const uint16_t entry = m_skip[size_t(window >> (64 - lookaheadBits))];
        if (entry != 0)
            return {entry & 0xFF, entry >> 8};
        return skipOf(decodeLong(window));
    }

    // For an AC table: the coefficients whose codes and extra bits all lie within the window's
    // first runBits bits, up to four and up to an end of block: their bits together, how far they
    // move the coefficient index on, and whether the last is the end of the block. {0, 0, false}
    // when not even the first lies within them.
    static constexpr int runBits = 12;
    struct Run {
        int bits = 0;
        int advance = 0;
        bool endOfBlock = false;
    };
    Run run(uint64_t window) const
    {
        const uint16_t entry = m_runs[size_t(window >> (64 - runBits))];
        return {entry & 31, (entry >> 5) & 127, (entry >> 12) != 0};
    }

private:
    Symbol decodeLong(uint64_t window) const;
    static Skip skipOf(Symbol symbol)
    {
        if (symbol.length == 0)
            return {};
        const int run = symbol.value >> 4;
        const int size = symbol.value & 15;
        return {symbol.length + size, size != 0 ? run + 1 : run == 15 ? 16 : 0};
    }

    // (length << 8) | symbol for every window start whose code has at most lookaheadBits bits.
    std::array<uint16_t, size_t(1) << lookaheadBits> m_fast{};
    // (advance << 8) | bits, as skip() gives them, for the same window starts.
    std::array<uint16_t, size_t(1) << lookaheadBits> m_skip{};
    // (endOfBlock << 12) | (advance << 5) | bits, as run() gives them (AC tables only).
    std::array<uint16_t, size_t(1) << runBits> m_runs{};
    // The largest code of each length (-1: none) and what to add to a code of that length to find
    // its symbol's index.
    std::array<int32_t, 17> m_maxCode{};
    std::array<int32_t, 17> m_offset{};
    std::array<uint8_t, 256> m_symbols{};
};

// The 64 bits of unstuffed data from bit `position` on (first bit the most significant); at least
// 57 of them are data. Reads the 8 bytes from position / 8: the caller keeps them inside its buffer.
inline uint64_t jpegBitWindow(const uint8_t *data, uint64_t position)
{
    uint64_t word;
    std::memcpy(&word, data + (position >> 3), sizeof word);
    return __builtin_bswap64(word) << (position & 7);
}

} // namespace mirvak
