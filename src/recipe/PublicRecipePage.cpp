/*
 * Decodes in two steps: fromBytes() parses the body strictly and requires an object at the top,
 * then fromJson() checks its fields. A failure in either gives nothing, never a partly filled
 * page.
 */
#include "recipe/PublicRecipePage.h"

#include "platform/StrictJson.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace mirvak {

std::optional<PublicRecipePage> PublicRecipePage::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    auto items = PublicRecipe::listFromJson(object.value(QLatin1String("items")));
    if (!items)
        return std::nullopt;
    PublicRecipePage page;
    page.items = std::move(*items);
    const QJsonValue next = object.value(QLatin1String("next"));
    // A missing or null offset leaves page.next empty; any other value that strictJsonInteger()
    // refuses fails the page rather than passing for the last one.
    if (!next.isUndefined() && !next.isNull()) {
        page.next = strictJsonInteger(next);
        if (!page.next)
            return std::nullopt;
    }
    return page;
}

std::optional<PublicRecipePage> PublicRecipePage::fromBytes(const QByteArray &body)
{
    const auto document = parseStrictJson(body);
    if (!document || !document->isObject())
        return std::nullopt;
    return fromJson(document->object());
}

} // namespace mirvak
