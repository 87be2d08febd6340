#include "platform/StrictJson.h"

#include <QVariant>

#include <cmath>
#include <string_view>

namespace mirvak {
namespace {

// True when the text, outside its strings, holds a negative integer literal below -2^63.
bool hasNegativeIntegerBelow64Bits(const QByteArray &text)
{
    static constexpr std::string_view kLowest = "9223372036854775808"; // magnitude of -2^63
    const qsizetype n = text.size();
    bool inString = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text.at(i);
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-')
            continue;
        qsizetype end = i + 1;
        while (end < n && text.at(end) >= '0' && text.at(end) <= '9')
            ++end;
        const bool integerLiteral = end == n || (text.at(end) != '.' && text.at(end) != 'e' && text.at(end) != 'E');
        const std::string_view digits(text.constData() + i + 1, size_t(end - i - 1));
        if (integerLiteral &&
            (digits.size() > kLowest.size() || (digits.size() == kLowest.size() && digits > kLowest)))
            return true;
        i = end - 1;
    }
    return false;
}

} // namespace

std::optional<QJsonDocument> parseStrictJson(const QByteArray &text)
{
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || hasNegativeIntegerBelow64Bits(text))
        return std::nullopt;
    return document;
}


std::optional<int64_t> strictJsonInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // The parser keeps an integer literal that fits in 64 bits as an integer; anything else arrives
    // as a double, which must be whole and strictly inside the 64-bit range (an out-of-range literal
    // such as -9223372036854775809 rounds to exactly -2^63 and must not pass as the lowest integer).
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return int64_t(variant.toLongLong());
    const double number = value.toDouble();
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (!std::isfinite(number) || std::trunc(number) != number || number <= -kTwoTo63 || number >= kTwoTo63)
        return std::nullopt;
    return int64_t(number);
}

std::optional<double> finiteJsonNumber(const QJsonValue &value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

} // namespace mirvak
