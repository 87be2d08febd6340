/*
 * Converts catalogue entries to and from JSON and decides which of them match a photo's settings.
 * Decoding descends from listFromJson() through fromJson() to the helpers in the unnamed
 * namespace, and a failure at any depth returns nothing and travels back up. Encoding mirrors this
 * and leaves absent optionals out, so they decode as absent again. Matching computes the photo's
 * digest once, compares it with what verifiedFingerprint() accepts for an entry, and drops repeats
 * by matchIdentity().
 */
#include "recipe/PublicRecipe.h"

#include "platform/Localization.h"
#include "platform/StrictJson.h"
#include "recipe/SettingsFingerprint.h"

#include <QSet>
#include <QUrlQuery>

namespace mirvak {
namespace {

// A required text member: present and a JSON string (null is not a string).
std::optional<QString> requiredText(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// QJsonObject::value() gives Undefined for a missing key, so a missing member and an explicit null
// are treated alike. A member of the wrong type is not absent, and the callers fail on it.
bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

std::optional<PublicRecipe::Source::Fingerprint> fingerprintFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    PublicRecipe::Source::Fingerprint fingerprint;
    const auto schemaVersion = requiredText(object, "schemaVersion");
    const auto algorithm = requiredText(object, "algorithm");
    const auto scope = requiredText(object, "scope");
    const auto status = requiredText(object, "status");
    if (!schemaVersion || !algorithm || !scope || !status)
        return std::nullopt;
    fingerprint.schemaVersion = *schemaVersion;
    fingerprint.algorithm = *algorithm;
    fingerprint.scope = *scope;
    fingerprint.status = *status;
    // A missing digest does not fail decoding, whatever the status says; verifiedFingerprint() is
    // where an entry without one is turned down.
    const QJsonValue digest = object.value(QLatin1String("digest"));
    if (!isAbsent(digest)) {
        if (!digest.isString())
            return std::nullopt;
        fingerprint.digest = digest.toString();
    }
    return fingerprint;
}

std::optional<PublicRecipe::Source> sourceFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto sourceId = requiredText(object, "sourceId");
    const auto versionId = requiredText(object, "versionId");
    const auto revision = strictJsonInteger(object.value(QLatin1String("revision")));
    // The type is checked before toObject() is used, because toObject() turns a non-object into an
    // empty object and would hide the wrong type.
    const QJsonValue author = object.value(QLatin1String("author"));
    if (!sourceId || !versionId || !revision || !author.isObject())
        return std::nullopt;
    const auto authorName = requiredText(author.toObject(), "name");
    const auto fingerprint = fingerprintFromJson(object.value(QLatin1String("settingsFingerprint")));
    if (!authorName || !fingerprint)
        return std::nullopt;
    PublicRecipe::Source source;
    source.sourceId = *sourceId;
    source.versionId = *versionId;
    source.revision = *revision;
    source.author.name = *authorName;
    source.settingsFingerprint = *fingerprint;
    return source;
}

QJsonObject sourceToJson(const PublicRecipe::Source &source)
{
    const PublicRecipe::Source::Fingerprint &fingerprint = source.settingsFingerprint;
    QJsonObject fingerprintObject{
        {QStringLiteral("schemaVersion"), fingerprint.schemaVersion},
        {QStringLiteral("algorithm"), fingerprint.algorithm},
        {QStringLiteral("scope"), fingerprint.scope},
        {QStringLiteral("status"), fingerprint.status},
    };
    // The key is left out instead of being written as null or an empty string: an empty string
    // would decode as a digest that is present.
    if (fingerprint.digest)
        fingerprintObject.insert(QStringLiteral("digest"), *fingerprint.digest);
    return QJsonObject{
        {QStringLiteral("sourceId"), source.sourceId},
        {QStringLiteral("versionId"), source.versionId},
        {QStringLiteral("revision"), static_cast<qint64>(source.revision)},
        {QStringLiteral("author"), QJsonObject{{QStringLiteral("name"), source.author.name}}},
        {QStringLiteral("settingsFingerprint"), fingerprintObject},
    };
}

// Accepts the text form of a SHA-256 value: 32 bytes as 64 characters. Uppercase digits are
// refused, since the digests are later compared as case-sensitive strings.
bool isLowercaseHexDigest(const QString &text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

} // namespace

std::optional<PublicRecipe> PublicRecipe::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = requiredText(object, "id");
    const auto title = requiredText(object, "title");
    if (!id || !title)
        return std::nullopt;
    PublicRecipe recipe;
    recipe.id = *id;
    recipe.title = *title;
    const QJsonValue source = object.value(QLatin1String("source"));
    if (!isAbsent(source)) {
        // The presence test above separates the two meanings of nothing: an entry without a source
        // is fine, while a source that is present but malformed must fail the entry and not pass
        // as absent. Settings follow the same pattern below.
        recipe.source = sourceFromJson(source);
        if (!recipe.source)
            return std::nullopt;
    }
    const QJsonValue settings = object.value(QLatin1String("settings"));
    if (!isAbsent(settings)) {
        recipe.settings = ColorRecipeSettings::fromJson(settings);
        if (!recipe.settings)
            return std::nullopt;
    }
    return recipe;
}

QJsonObject PublicRecipe::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), id}, {QStringLiteral("title"), title}};
    if (source)
        object.insert(QStringLiteral("source"), sourceToJson(*source));
    if (settings)
        object.insert(QStringLiteral("settings"), settings->toJson());
    return object;
}

std::optional<QList<PublicRecipe>> PublicRecipe::listFromJson(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QList<PublicRecipe> recipes;
    recipes.reserve(array.size());
    // An empty array gives an empty list, which callers can tell from the nothing returned for a
    // malformed one.
    for (const QJsonValue &element : array) {
        // Not const, so that the decoded entry can be moved into the list below instead of copied.
        auto recipe = fromJson(element);
        if (!recipe)
            return std::nullopt;
        recipes.append(std::move(*recipe));
    }
    return recipes;
}

QJsonArray PublicRecipe::listToJson(const QList<PublicRecipe> &recipes)
{
    QJsonArray array;
    for (const PublicRecipe &recipe : recipes)
        array.append(recipe.toJson());
    return array;
}

std::optional<QString> PublicRecipe::verifiedFingerprint() const
{
    if (!source)
        return std::nullopt;
    if (source->sourceId.isEmpty() || source->versionId.isEmpty())
        return std::nullopt;
    if (title.trimmed().isEmpty())
        return std::nullopt;
    const Source::Fingerprint &published = source->settingsFingerprint;
    // All four labels must match exactly, case included. A digest made under another schema,
    // algorithm or scope could not be compared meaningfully with one from fingerprintDigest().
    if (published.schemaVersion != QLatin1String(kFingerprintSchemaVersion) ||
        published.algorithm != QLatin1String("sha256") ||
        published.scope != QLatin1String("validated-profile-settings") ||
        published.status != QLatin1String("available"))
        return std::nullopt;
    if (!published.digest || !isLowercaseHexDigest(*published.digest))
        return std::nullopt;
    // Without settings there is nothing to recompute, so the published digest is returned as it
    // stands.
    if (!settings)
        return published.digest;
    // Settings that yield no digest fail just like a differing digest; the published value is not
    // used as a fallback.
    const auto recomputed = fingerprintDigest(*settings);
    if (!recomputed || *recomputed != *published.digest)
        return std::nullopt;
    return published.digest;
}

QString PublicRecipe::matchIdentity() const
{
    // The trailing colon keeps the two-part shape: id "7" gives "7:", while source "a" with
    // version "2" gives "a:2". matches() does not reach this branch, because verifiedFingerprint()
    // has already refused entries without a source.
    if (!source)
        return id + u':';
    return source->sourceId + u':' + source->versionId;
}

std::optional<QUrl> PublicRecipe::recipePageUrl(const QUrl &serviceBaseUrl) const
{
    if (!source || !serviceBaseUrl.isValid() || serviceBaseUrl.host().isEmpty())
        return std::nullopt;
    // Browsers treat "." and ".." as dot segments even when percent-encoded.
    const QString &sourceId = source->sourceId;
    // Percent-encoding would not help here, as toPercentEncoding() leaves dots unchanged.
    if (sourceId == QLatin1String(".") || sourceId == QLatin1String(".."))
        return std::nullopt;

    // The base path is taken in encoded form because it is joined to an already encoded segment.
    // Trailing slashes are dropped so that "/app/" and id "a/b" give "/app/recipe/a%2Fb", without
    // a double slash.
    QByteArray basePath = serviceBaseUrl.path(QUrl::FullyEncoded).toUtf8();
    while (basePath.endsWith('/'))
        basePath.chop(1);
    const QByteArray path = basePath + "/recipe/" + QUrl::toPercentEncoding(sourceId);

    // Built from scheme, host, port and path only, so user info, query and fragment of the base
    // URL are not carried over. A base without a port reports -1, which setPort() takes as none.
    QUrl url;
    url.setScheme(serviceBaseUrl.scheme());
    url.setHost(serviceBaseUrl.host());
    url.setPort(serviceBaseUrl.port());
    // StrictMode reads the path as already encoded; DecodedMode would encode each percent sign
    // again, turning "%2F" into "%252F".
    url.setPath(QString::fromLatin1(path), QUrl::StrictMode);
    QUrlQuery query;
    // QUrlQuery expects encoded values, so a version id such as "a&b" is passed as "a%26b" and
    // cannot start a second query item.
    query.addQueryItem(QStringLiteral("version"),
                       QString::fromUtf8(QUrl::toPercentEncoding(source->versionId)));
    url.setQuery(query);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QList<PublicRecipe> PublicRecipe::matches(const ColorRecipeSettings &photo,
                                          const QList<PublicRecipe> &catalogue)
{
    QList<PublicRecipe> result;
    const auto photoDigest = fingerprintDigest(photo);
    if (!photoDigest)
        return result;
    QSet<QString> identities;
    for (const PublicRecipe &entry : catalogue) {
        const auto digest = entry.verifiedFingerprint();
        if (!digest || *digest != *photoDigest)
            continue;
        // The identity is recorded only after the digest has matched. If two entries share "a:1"
        // and only the second has the photo's digest, the first does not block it.
        const QString identity = entry.matchIdentity();
        if (identities.contains(identity))
            continue;
        identities.insert(identity);
        result.append(entry);
    }
    return result;
}

QString PublicRecipe::whiteBalanceComparison(const std::optional<ColorRecipeSettings::WB> &photo,
                                             const std::optional<ColorRecipeSettings::WB> &entry)
{
    // White balance missing on either side, or on both, counts as not comparable, not as equal.
    // The note has no influence on matches().
    if (!photo || !entry)
        return localized("白平衡資料不足，未能比較");
    const bool same =
        photo->mode == entry->mode && photo->kelvin == entry->kelvin && photo->bracket == entry->bracket;
    return localized(same ? "白平衡設定相同" : "白平衡設定不同");
}

} // namespace mirvak
