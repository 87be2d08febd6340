#pragma once
// The public recipe catalogue's cache file ("PublicRecipes-v1.json"): a JSON object
// {"updatedAt": <seconds since 2001-01-01 00:00:00 UTC>, "recipes": [<entry>...]}, both required.
// Decoding is strict (a missing or mistyped key, or any malformed entry, fails the whole file).
//
// Pure functions on bytes: any thread, no state, so a fuzzer can drive the decoder directly.

#include "recipe/PublicRecipe.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <optional>

namespace mirvak {

struct PublicRecipeCacheFile {
    QDateTime updatedAt; // UTC
    QList<PublicRecipe> recipes;

    // Nothing when the bytes are not a well-formed cache file.
    static std::optional<PublicRecipeCacheFile> decode(const QByteArray &bytes);
    // The compact JSON form that decode() reads back.
    static QByteArray encode(const QDateTime &updatedAt, const QList<PublicRecipe> &recipes);

    // The file's date form: seconds since 2001-01-01 00:00:00 UTC, and back (nothing for a value
    // that is not finite or lies further than 10^12 seconds from that date).
    static double secondsSinceReferenceDate(const QDateTime &date);
    static std::optional<QDateTime> dateFromSecondsSinceReferenceDate(double seconds);
};

} // namespace mirvak
