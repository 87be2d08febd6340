/*
 * Turns the GPS directory of properties already read into one signed position in decimal degrees.
 * The two helpers map a missing or mistyped value to nothing, so a single check can refuse an
 * incomplete position before the signs are applied and the result is validated.
 */
#include "metadata/ExifGpsCoordinate.h"

namespace mirvak {
namespace {

std::optional<double> degrees(const ExifValue *value)
{
    if (!value || value->kind != ExifValue::Kind::numbers || value->numbers.size() != 3)
        return std::nullopt;
    // Minutes and seconds become fractions of a degree: 40, 30, 36 gives 40 + 0.5 + 0.01 = 40.51.
    return value->numbers[0] + value->numbers[1] / 60.0 + value->numbers[2] / 3600.0;
}

std::optional<QString> reference(const ExifValue *value)
{
    if (!value)
        return std::nullopt;
    return value->textValue();
}

} // namespace

std::optional<GeoCoordinate> ExifGpsCoordinate::fromProperties(const ExifProperties &properties)
{
    const auto &gps = properties.gps;
    const std::optional<double> latitude = degrees(ExifProperties::find(gps, QStringLiteral("GPSLatitude")));
    const std::optional<double> longitude =
        degrees(ExifProperties::find(gps, QStringLiteral("GPSLongitude")));
    const std::optional<QString> latitudeRef =
        reference(ExifProperties::find(gps, QStringLiteral("GPSLatitudeRef")));
    const std::optional<QString> longitudeRef =
        reference(ExifProperties::find(gps, QStringLiteral("GPSLongitudeRef")));
    if (!latitude || !longitude || !latitudeRef || !longitudeRef)
        return std::nullopt;
    // The stored numbers carry no direction, so 33.5 with "S" becomes -33.5.
    const GeoCoordinate coordinate{*latitudeRef == QLatin1String("S") ? -*latitude : *latitude,
                                   *longitudeRef == QLatin1String("W") ? -*longitude : *longitude};
    if (!coordinate.isValid())
        return std::nullopt;
    return coordinate;
}

} // namespace mirvak
