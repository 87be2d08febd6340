/*
 * Gathers the camera, exposure and size facts of one photo from its EXIF properties. A path is
 * first read through ExifPropertyReader, then takes the same route as properties a caller already
 * holds. Tags are looked up and converted independently, so a missing or mistyped one leaves just
 * its own field empty.
 */
#include "metadata/PhotoEquipment.h"

#include "metadata/ExifPropertyReader.h"

#include <cmath>
#include <limits>

namespace mirvak {
namespace {

std::optional<double> numberOf(const ExifValue *value)
{
    if (!value)
        return std::nullopt;
    return value->number();
}

// A number as an integer, truncated toward zero; nothing when it does not fit.
std::optional<qint64> truncated(double number)
{
    if (!std::isfinite(number))
        return std::nullopt;
    const double whole = std::trunc(number);
    // The bound lies just inside the qint64 range (about 9.22e18), because converting a double
    // beyond that range is undefined behaviour.
    if (whole < -9.2e18 || whole > 9.2e18)
        return std::nullopt;
    return qint64(whole);
}

} // namespace

std::optional<PhotoEquipment> PhotoEquipment::fromFile(const QString &path)
{
    const std::optional<ExifProperties> properties = ExifPropertyReader::readFile(path);
    // Nothing means an unreadable file; an image without EXIF still yields a record.
    if (!properties)
        return std::nullopt;
    return fromProperties(*properties);
}

PhotoEquipment PhotoEquipment::fromProperties(const ExifProperties &properties)
{
    const auto tiff = [&](const char *name) {
        return ExifProperties::find(properties.tiff, QLatin1String(name));
    };
    const auto exif = [&](const char *name) {
        return ExifProperties::find(properties.exif, QLatin1String(name));
    };

    PhotoEquipment record;
    record.camera = trimmedText(tiff("Model"));
    record.lens = trimmedText(exif("LensModel"));
    record.captureDate = trimmedText(exif("DateTimeOriginal"));
    record.aperture = numberOf(exif("FNumber"));
    record.exposure = numberOf(exif("ExposureTime"));
    record.focalLength = numberOf(exif("FocalLength"));
    record.exposureBias = numberOf(exif("ExposureBiasValue"));
    // number() refuses lists, so the first element is taken directly: 200, 400 gives 200.
    if (const ExifValue *iso = exif("ISOSpeedRatings");
        iso && iso->kind == ExifValue::Kind::numbers && !iso->numbers.isEmpty())
        record.iso = truncated(iso->numbers.front());
    record.width = properties.pixelWidth;
    record.height = properties.pixelHeight;
    return record;
}

std::optional<QString> PhotoEquipment::trimmedText(const ExifValue *value)
{
    if (!value)
        return std::nullopt;
    const std::optional<QString> text = value->textValue();
    if (!text)
        return std::nullopt;
    // QString::trimmed() removes what QChar::isSpace() accepts: the Unicode whitespace and line breaks.
    QString trimmed = text->trimmed();
    // A tag holding just blanks counts as missing, so a present text is never empty.
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace mirvak
