#include "images/JpegEntropyData.h"

#include "images/DecodingThreadTeam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace mirvak {
namespace {

// Scan data with markers every few bytes (stuffed 0xFF, fill bytes, restart markers in turn) and
// what unstuffing it gives, worked out byte by byte as the data is made.
struct Scan {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> unstuffed;
    std::vector<size_t> intervalStarts{0};
};

Scan scanWithMarkers(size_t length, quint32 seed)
{
    Scan scan;
    quint32 state = seed;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    int restart = 0;
    while (scan.bytes.size() < length) {
        for (quint32 plain = next() % 8; plain > 0; --plain) {
            const uint8_t byte = uint8_t(next() % 255); // never 0xFF
            scan.bytes.push_back(byte);
            scan.unstuffed.push_back(byte);
        }
        for (quint32 fill = next() % 4 == 0 ? 1 + next() % 3 : 0; fill > 0; --fill)
            scan.bytes.push_back(0xFF);
        if (next() % 3 == 0) {
            scan.bytes.insert(scan.bytes.end(), {0xFF, uint8_t(0xD0 + restart)});
            restart = (restart + 1) & 7;
            scan.intervalStarts.push_back(scan.unstuffed.size());
        } else {
            scan.bytes.insert(scan.bytes.end(), {0xFF, 0x00});
            scan.unstuffed.push_back(0xFF);
        }
    }
    scan.intervalStarts.push_back(scan.unstuffed.size());
    scan.bytes.insert(scan.bytes.end(), {0xFF, 0xD9, 0x12, 0x34}); // the end, and bytes after it
    return scan;
}

void expectRead(const std::optional<JpegEntropyData> &data, const Scan &scan)
{
    ASSERT_TRUE(data.has_value());
    ASSERT_EQ(data->size(), scan.unstuffed.size());
    EXPECT_EQ(std::memcmp(data->bytes(), scan.unstuffed.data(), scan.unstuffed.size()), 0);
    const std::vector<uint8_t> zeros(JpegEntropyData::padding, 0);
    EXPECT_EQ(std::memcmp(data->bytes() + data->size(), zeros.data(), zeros.size()), 0);
    ASSERT_EQ(data->intervalCount() + 1, scan.intervalStarts.size());
    for (size_t i = 0; i < scan.intervalStarts.size(); ++i)
        EXPECT_EQ(data->intervalStart(i), scan.intervalStarts[i]) << "interval " << i;
}

// Long data is unstuffed in parts side by side: markers cut by the parts' boundaries (an 0xFF the
// last byte of one part, its second byte the first of the next; fill bytes on both sides) come out
// as they do from one piece.
TEST(JpegEntropyDataTest, UnstuffsInPartsAsInOnePiece)
{
    for (const quint32 seed : {1u, 77u, 4242u}) {
        const Scan scan = scanWithMarkers(700000 + seed, seed);
        SCOPED_TRACE(seed);
        expectRead(JpegEntropyData::read(scan.bytes, true), scan);
        for (const int helpers : {1, 3, 7}) {
            DecodingThreadTeam team(helpers);
            expectRead(JpegEntropyData::read(scan.bytes, true, &team), scan);
        }
    }
}

TEST(JpegEntropyDataTest, RefusesDataWithoutAnEndAndRestartsOutOfTurnOrUnexpected)
{
    const Scan scan = scanWithMarkers(300000, 9);
    DecodingThreadTeam team(3);
    for (DecodingThreadTeam *members : {static_cast<DecodingThreadTeam *>(nullptr), &team}) {
        std::vector<uint8_t> bytes = scan.bytes;
        bytes.resize(bytes.size() - 4); // no end marker
        EXPECT_FALSE(JpegEntropyData::read(bytes, true, members).has_value());
        bytes.push_back(0xFF); // an 0xFF with nothing after it
        EXPECT_FALSE(JpegEntropyData::read(bytes, true, members).has_value());
        EXPECT_FALSE(JpegEntropyData::read(scan.bytes, false, members).has_value());
        bytes = scan.bytes;
        for (size_t i = bytes.size() / 2; i + 1 < bytes.size(); ++i) {
            if (bytes[i] == 0xFF && bytes[i + 1] >= 0xD0 && bytes[i + 1] <= 0xD7) {
                bytes[i + 1] = uint8_t(0xD0 + ((bytes[i + 1] - 0xD0 + 1) & 7));
                break;
            }
        }
        EXPECT_FALSE(JpegEntropyData::read(bytes, true, members).has_value());
    }
}

} // namespace
} // namespace mirvak
