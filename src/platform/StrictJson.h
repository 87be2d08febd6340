#pragma once
// Strict reads of JSON numbers for the hand-written decoders of our file formats.

#include <QJsonValue>

#include <cstdint>
#include <optional>

namespace mirvak {

// A JSON number that is a whole number within the signed 64-bit range; nothing otherwise
// (a fraction, a non-number, a value out of range).
std::optional<int64_t> strictJsonInteger(const QJsonValue &value);

// A JSON number that is finite; nothing otherwise.
std::optional<double> finiteJsonNumber(const QJsonValue &value);

} // namespace mirvak
