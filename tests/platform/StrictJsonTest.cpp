// Strict JSON reading shared by every file and download of ours: integers are whole numbers that
// fit in 64 bits, never text, Booleans, null, fractions or out-of-range doubles.
#include "platform/StrictJson.h"

#include <QJsonValue>

#include <gtest/gtest.h>

#include <limits>

namespace mirvak {
namespace {

TEST(StrictJsonTest, IntegersMustBeWholeNumbersWithinSixtyFourBits)
{
    EXPECT_EQ(strictJsonInteger(QJsonValue(qint64(42))), std::optional<int64_t>(42));
    EXPECT_EQ(strictJsonInteger(QJsonValue(std::numeric_limits<qint64>::min())),
              std::optional<int64_t>(std::numeric_limits<int64_t>::min()));
    EXPECT_EQ(strictJsonInteger(QJsonValue(1.5)), std::nullopt);
    EXPECT_EQ(strictJsonInteger(QJsonValue(-0.5)), std::nullopt);
    EXPECT_EQ(strictJsonInteger(QJsonValue(1e19)), std::nullopt);
    EXPECT_EQ(strictJsonInteger(QJsonValue(std::numeric_limits<double>::infinity())), std::nullopt);
    EXPECT_EQ(strictJsonInteger(QJsonValue(std::numeric_limits<double>::quiet_NaN())), std::nullopt);
    EXPECT_EQ(strictJsonInteger(QJsonValue(-9223372036854775808.0 * 1.5)), std::nullopt);
    EXPECT_EQ(strictJsonInteger(QJsonValue(QStringLiteral("1"))), std::nullopt);
    EXPECT_EQ(strictJsonInteger(QJsonValue(true)), std::nullopt);
    EXPECT_EQ(strictJsonInteger(QJsonValue(QJsonValue::Null)), std::nullopt);
    EXPECT_EQ(strictJsonInteger(QJsonValue(QJsonValue::Undefined)), std::nullopt);
}

} // namespace
} // namespace mirvak
