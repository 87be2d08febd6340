#include "images/JpegHuffmanTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace mirvak {
namespace {

struct Code {
    int length;
    uint32_t bits;
    uint8_t symbol;
};

struct Definition {
    uint8_t counts[17] = {};
    uint8_t symbols[256] = {};
    std::vector<Code> codes; // the canonical codes, worked out here one by one
};

// A table with `lengths[i]` the code length of `symbols[i]` (lengths ascending).
Definition define(const std::vector<int> &lengths, const std::vector<uint8_t> &symbols)
{
    Definition definition;
    uint32_t code = 0;
    int length = lengths.empty() ? 0 : lengths.front();
    for (size_t i = 0; i < lengths.size(); ++i) {
        code <<= lengths[i] - length;
        length = lengths[i];
        ++definition.counts[length];
        definition.symbols[i] = symbols[i];
        definition.codes.push_back({length, code, symbols[i]});
        ++code;
    }
    return definition;
}

// `code` at the start of a 64-bit window, followed by `after`.
uint64_t windowOf(const Code &code, uint64_t after = 0)
{
    return (uint64_t(code.bits) << (64 - code.length)) | (after >> code.length);
}

// Codes of the lengths 2 to 16 (two of some), so that both the look-up and the longer codes are
// used; sixteen ones are no code.
Definition acDefinition()
{
    return define(
        {2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 14, 16, 16},
        {0x00, 0x01, 0x02, 0xF0, 0x11, 0x23, 0x31, 0x0A, 0x41, 0x15, 0x52, 0x61, 0x7A, 0x83, 0x94, 0xA1});
}

TEST(JpegHuffmanTableTest, DecodesEveryCodeOfEveryLength)
{
    const Definition definition = acDefinition();
    const std::optional<JpegHuffmanTable> table =
        JpegHuffmanTable::build(definition.counts, definition.symbols, JpegHuffmanTable::Kind::ac);
    ASSERT_TRUE(table.has_value());
    for (const Code &code : definition.codes) {
        SCOPED_TRACE(testing::Message() << "length " << code.length << " symbol " << int(code.symbol));
        for (const uint64_t after : {uint64_t(0), ~uint64_t(0), uint64_t(0x5A5A5A5A5A5A5A5A)}) {
            const JpegHuffmanTable::Symbol symbol = table->decode(windowOf(code, after));
            EXPECT_EQ(symbol.length, code.length);
            EXPECT_EQ(symbol.value, code.symbol);
            const JpegHuffmanTable::Skip skip = table->skip(windowOf(code, after));
            const int size = code.symbol & 15;
            const int run = code.symbol >> 4;
            EXPECT_EQ(skip.bits, code.length + size);
            EXPECT_EQ(skip.advance, size ? run + 1 : run == 15 ? 16 : 0);
        }
    }
    // Past the last code: no code starts with sixteen ones.
    EXPECT_EQ(table->decode(~uint64_t(0)).length, 0);
    EXPECT_EQ(table->skip(~uint64_t(0)).bits, 0);
}

TEST(JpegHuffmanTableTest, ARunOfShortCoefficientsAddsUpTheirBitsAndStopsAtTheEndOfBlock)
{
    // 0x01: 2 bits, 1 extra bit; 0x11: 2 bits, 1 extra; 0x00 (end of block): 2 bits; 0xF0: 3 bits;
    // 0x21: 4 bits, 1 extra.
    const Definition definition = define({2, 2, 2, 3, 4}, {0x01, 0x11, 0x00, 0xF0, 0x21});
    const std::optional<JpegHuffmanTable> table =
        JpegHuffmanTable::build(definition.counts, definition.symbols, JpegHuffmanTable::Kind::ac);
    ASSERT_TRUE(table.has_value());
    const auto bitsOf = [](const std::vector<std::pair<uint32_t, int>> &parts) {
        uint64_t window = 0;
        int used = 0;
        for (const auto &[bits, length] : parts) {
            window |= uint64_t(bits) << (64 - used - length);
            used += length;
        }
        return window;
    };
    // 0x01 + 1, 0x11 + 0, end of block, then anything.
    JpegHuffmanTable::Run run =
        table->run(bitsOf({{0b00, 2}, {1, 1}, {0b01, 2}, {0, 1}, {0b10, 2}, {0b111, 3}}));
    EXPECT_EQ(run.bits, 8);
    EXPECT_EQ(run.advance, 1 + 2);
    EXPECT_TRUE(run.endOfBlock);
    // Four sixteen-zero runs fill twelve bits: four of them and no more.
    run = table->run(bitsOf({{0b110, 3}, {0b110, 3}, {0b110, 3}, {0b110, 3}, {0b110, 3}}));
    EXPECT_EQ(run.bits, 12);
    EXPECT_EQ(run.advance, 64);
    EXPECT_FALSE(run.endOfBlock);
    // The third coefficient's extra bit lies past the twelfth bit: only the first two count.
    run = table->run(bitsOf({{0b1110, 4}, {1, 1}, {0b1110, 4}, {0, 1}, {0b00, 2}, {1, 1}}));
    EXPECT_EQ(run.bits, 10);
    EXPECT_EQ(run.advance, 6);
    EXPECT_FALSE(run.endOfBlock);
    // An invalid start: nothing.
    EXPECT_EQ(table->run(bitsOf({{0b1111, 4}, {0b11, 2}})).bits, 0);
}

TEST(JpegHuffmanTableTest, RefusesTablesItCannotUse)
{
    struct Case {
        const char *name;
        std::vector<int> lengths;
        std::vector<uint8_t> symbols;
        JpegHuffmanTable::Kind kind;
    };
    const Case cases[] = {
        {"three codes of one bit", {1, 1, 1}, {0, 1, 2}, JpegHuffmanTable::Kind::ac},
        {"five codes of two bits", {2, 2, 2, 2, 2}, {0, 1, 2, 3, 4}, JpegHuffmanTable::Kind::dc},
        {"a DC category past 11", {2, 2}, {3, 12}, JpegHuffmanTable::Kind::dc},
        {"an AC size past 10", {2, 2}, {0x01, 0x1B}, JpegHuffmanTable::Kind::ac},
    };
    for (const Case &sample : cases) {
        SCOPED_TRACE(sample.name);
        Definition definition;
        int k = 0;
        for (size_t i = 0; i < sample.lengths.size(); ++i) {
            ++definition.counts[sample.lengths[i]];
            definition.symbols[k++] = sample.symbols[i];
        }
        EXPECT_FALSE(JpegHuffmanTable::build(definition.counts, definition.symbols, sample.kind).has_value());
    }
    // A full code space is fine.
    const Definition full = define({1, 2, 2}, {0, 1, 2});
    EXPECT_TRUE(JpegHuffmanTable::build(full.counts, full.symbols, JpegHuffmanTable::Kind::dc).has_value());
}

} // namespace
} // namespace mirvak
