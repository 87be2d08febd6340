#include "platform/StrictJson.h"

#include <cmath>

namespace mirvak {

std::optional<int64_t> strictJsonInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() falls back to its default for a fraction or a value outside 64 bits: two
    // different defaults tell a real integer from the fallback.
    const qint64 first = value.toInteger(0);
    if (first != value.toInteger(1))
        return std::nullopt;
    return int64_t(first);
}

std::optional<double> finiteJsonNumber(const QJsonValue &value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

} // namespace mirvak
