// libFuzzer entry point: the decoder of one page of the public recipe list on arbitrary bytes.
// Besides memory errors and undefined behaviour, it aborts when a decoded page breaks what its users
// rely on: the same answer twice, entries that survive their own JSON form unchanged, a page link
// that stays on the service's host under "/recipe/" with exactly one version parameter, and the
// fingerprint index agreeing with plain matching.
#include "FuzzRequire.h"
#include "recipe/PublicRecipeMatchIndex.h"
#include "recipe/PublicRecipePage.h"

#include <QJsonDocument>
#include <QUrlQuery>

#include <cstdint>
#include <cstdlib>

using mirvak::fuzz::require;

namespace {

using mirvak::PublicRecipe;
using mirvak::PublicRecipePage;

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void checkPageLink(const PublicRecipe &recipe)
{
    static const QUrl base(QStringLiteral("https://recipes.example:8443/base/"));
    const std::optional<QUrl> url = recipe.recipePageUrl(base);
    if (!recipe.source) {
        require(!url);
        return;
    }
    if (!url)
        return;
    require(url->scheme() == base.scheme() && url->host() == base.host() && url->port() == base.port());
    const QString path = url->path(QUrl::FullyEncoded);
    require(path.startsWith(QLatin1String("/base/recipe/")));
    const QString segment = path.mid(int(sizeof("/base/recipe/")) - 1);
    require(!segment.isEmpty() || recipe.source->sourceId.isEmpty());
    require(!segment.contains(u'/') && segment != QLatin1String(".") && segment != QLatin1String(".."));
    const QUrlQuery query(*url);
    require(query.queryItems().size() == 1 && query.hasQueryItem(QStringLiteral("version")));
    // The page names the entry's own source: the segment decodes back to its id (as UTF-8 carries
    // it: a lone surrogate from a JSON escape has no UTF-8 form).
    require(QUrl::fromPercentEncoding(segment.toUtf8()) ==
            QString::fromUtf8(recipe.source->sourceId.toUtf8()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<PublicRecipePage> first = PublicRecipePage::fromBytes(bytes);
    const std::optional<PublicRecipePage> second = PublicRecipePage::fromBytes(bytes);
    require(first.has_value() == second.has_value());
    if (!first)
        return 0;
    require(first->next == second->next && first->items.size() == second->items.size());

    for (const PublicRecipe &recipe : first->items) {
        // An entry's own JSON form decodes to the same entry.
        const QJsonObject json = recipe.toJson();
        const std::optional<PublicRecipe> again = PublicRecipe::fromJson(json);
        require(again.has_value());
        require(compact(again->toJson()) == compact(json));
        require(again->matchIdentity() == recipe.matchIdentity());
        require(again->verifiedFingerprint() == recipe.verifiedFingerprint());
        checkPageLink(recipe);
    }

    // The index gives what plain matching gives, for the settings of every entry.
    const mirvak::PublicRecipeMatchIndex index(first->items);
    for (const PublicRecipe &recipe : first->items) {
        if (!recipe.settings)
            continue;
        const QList<PublicRecipe> plain = PublicRecipe::matches(*recipe.settings, first->items);
        const QList<PublicRecipe> indexed = index.matches(*recipe.settings);
        require(plain.size() == indexed.size());
        for (qsizetype i = 0; i < plain.size(); ++i)
            require(plain.at(i).matchIdentity() == indexed.at(i).matchIdentity() &&
                    plain.at(i).id == indexed.at(i).id);
    }
    return 0;
}
