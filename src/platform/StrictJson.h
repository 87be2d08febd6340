#pragma once
// Strict reads of JSON numbers for the hand-written decoders of our file formats.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cstdint>
#include <optional>

namespace mirvak {

// A JSON number that is a whole number within the signed 64-bit range; nothing otherwise
// (a fraction, a non-number, a value out of range).
std::optional<int64_t> strictJsonInteger(const QJsonValue &value);

// Parses a JSON document; nothing when the text is not valid JSON or holds an integer literal below
// the 64-bit range (Qt's parser saturates those to the lowest integer instead of failing, which
// would let a wrong value pass as a valid one).
std::optional<QJsonDocument> parseStrictJson(const QByteArray &text);

// A JSON number that is finite; nothing otherwise.
std::optional<double> finiteJsonNumber(const QJsonValue &value);

} // namespace mirvak
