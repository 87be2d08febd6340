#pragma once
// One page of the sister service's public recipe list (GET /api/community/list?kind=recipe&offset=N):
// the entries in the service's order and the offset of the following page, absent on the last page.
// Decoded only. One malformed entry fails the whole page. Pure: any thread.

#include "recipe/PublicRecipe.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <optional>

namespace mirvak {

struct PublicRecipePage {
    QList<PublicRecipe> items;
    std::optional<int64_t> next;

    static std::optional<PublicRecipePage> fromJson(const QJsonValue &value);
    // The page from a response body; nothing when it is not JSON or not a well-formed page.
    static std::optional<PublicRecipePage> fromBytes(const QByteArray &body);
};

} // namespace mirvak
