/*
 * Turns the catalogue and its download time into compact JSON and back, leaving the entries to
 * PublicRecipe. The date functions shift by the same constant in opposite directions, so both must
 * change together or cached dates would move.
 */
#include "recipe/PublicRecipeCacheFile.h"

#include "platform/StrictJson.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace mirvak {
namespace {

// 2001-01-01T00:00:00Z in milliseconds since the Unix epoch.
constexpr qint64 kReferenceDateMsecs = 978'307'200'000;
// Dates further than this from the reference date are not dates the program wrote.
constexpr double kLargestSeconds = 1.0e12;

} // namespace

std::optional<PublicRecipeCacheFile> PublicRecipeCacheFile::decode(const QByteArray &bytes)
{
    const auto document = parseStrictJson(bytes);
    if (!document || !document->isObject())
        return std::nullopt;
    const QJsonObject object = document->object();
    const auto seconds = finiteJsonNumber(object.value(QLatin1String("updatedAt")));
    if (!seconds)
        return std::nullopt;
    const auto date = dateFromSecondsSinceReferenceDate(*seconds);
    auto recipes = PublicRecipe::listFromJson(object.value(QLatin1String("recipes")));
    if (!date || !recipes)
        return std::nullopt;
    return PublicRecipeCacheFile{*date, std::move(*recipes)};
}

QByteArray PublicRecipeCacheFile::encode(const QDateTime &updatedAt, const QList<PublicRecipe> &recipes)
{
    const QJsonObject object{
        {QStringLiteral("updatedAt"), secondsSinceReferenceDate(updatedAt)},
        {QStringLiteral("recipes"), PublicRecipe::listToJson(recipes)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

double PublicRecipeCacheFile::secondsSinceReferenceDate(const QDateTime &date)
{
    // The subtraction is done in whole milliseconds before the division. Half past one second
    // after the reference date gives 1.5, and earlier dates give negative values.
    return static_cast<double>(date.toMSecsSinceEpoch() - kReferenceDateMsecs) / 1000.0;
}

std::optional<QDateTime> PublicRecipeCacheFile::dateFromSecondsSinceReferenceDate(double seconds)
{
    // The range check must come before the conversion: 10^12 seconds is 10^15 milliseconds, well
    // within 64 bits, while an unbounded value could overflow llround().
    if (!std::isfinite(seconds) || std::fabs(seconds) > kLargestSeconds)
        return std::nullopt;
    // Rounding, not truncation, restores the millisecond: 1.005 * 1000.0 falls just below 1005 in
    // binary floating point.
    const qint64 msecs = std::llround(seconds * 1000.0) + kReferenceDateMsecs;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

} // namespace mirvak
