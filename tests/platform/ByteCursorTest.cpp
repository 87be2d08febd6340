/*
 * Checks reads from a byte span that test their range first: a range outside the bytes yields no
 * value, an empty slice or false.
 */
#include "platform/ByteCursor.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace mirvak {
namespace {

constexpr std::array<uint8_t, 6> kBytes{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();

TEST(ByteCursorTest, RefusesEveryRangeOutsideTheBytesWithoutOverflow)
{
    const ByteCursor cursor(kBytes);
    EXPECT_TRUE(cursor.fits(0, 6));
    EXPECT_TRUE(cursor.fits(6, 0)); // the empty range at the end
    EXPECT_FALSE(cursor.fits(6, 1));
    EXPECT_FALSE(cursor.fits(5, 2));
    EXPECT_FALSE(cursor.fits(-1, 1));
    EXPECT_FALSE(cursor.fits(0, -1));
    EXPECT_FALSE(cursor.fits(1, kLargest)); // position + length would wrap
    EXPECT_FALSE(cursor.fits(kLargest, 1));
    EXPECT_FALSE(cursor.u8(6).has_value());
    // A two-byte read at 5 would need index 6, and a four-byte read at 3 would too, while the last
    // index is 5.
    EXPECT_FALSE(cursor.u16(5, true).has_value());
    EXPECT_FALSE(cursor.u32(3, false).has_value());
    // A slice that is too long comes back empty; it is not shortened to the four bytes left.
    EXPECT_TRUE(cursor.slice(2, kLargest).empty());
    EXPECT_FALSE(cursor.matches(4, std::array<uint8_t, 3>{0x9A, 0xBC, 0x00}));
}

TEST(ByteCursorTest, ReadsBothByteOrders)
{
    const ByteCursor cursor(kBytes);
    EXPECT_EQ(cursor.u8(5), 0xBC);
    // True selects little-endian, so the bytes 12 34 read as 0x3412.
    EXPECT_EQ(cursor.u16(0, true), 0x3412);
    EXPECT_EQ(cursor.u16(0, false), 0x1234);
    EXPECT_EQ(cursor.u32(2, true), 0xBC9A7856u);
    EXPECT_EQ(cursor.u32(2, false), 0x56789ABCu);
    EXPECT_TRUE(cursor.matches(4, std::array<uint8_t, 2>{0x9A, 0xBC}));
    const std::span<const uint8_t> middle = cursor.slice(1, 3);
    ASSERT_EQ(middle.size(), 3u);
    EXPECT_EQ(middle.front(), 0x34);
    EXPECT_EQ(middle.back(), 0x78);
}

} // namespace
} // namespace mirvak
