/*
 * Builds display strings and links from plain values, without shared state. Figures that follow
 * the user's locale go through formatted(), which owns the rounding; coordinates and the map
 * address use locale-independent number text instead, since a decimal comma would garble them.
 * sourceLink() checks an address and answers with nothing when it does not qualify.
 */
#include "metadata/EquipmentTexts.h"

#include <QUrlQuery>

#include <charconv>
#include <cmath>

namespace mirvak {

QString EquipmentTexts::formatted(double value, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    // Rounding comes first so that the whole-number test sees the final value: 24.96 becomes
    // 249.6, then 250, then 25.0 and prints as "25", while 2.84 prints as "2.8".
    const double rounded = std::round(value * 10.0) / 10.0;
    if (rounded == 0.0)
        return plain.toString(0); // no "-0"
    // Below 9e15 a double holds whole numbers exactly and the cast to qint64 fits; larger values
    // and infinity take the last line.
    if (rounded == std::trunc(rounded) && std::abs(rounded) < 9e15)
        return plain.toString(qint64(rounded));
    return plain.toString(rounded, 'f', 1);
}

QString EquipmentTexts::apertureText(double aperture, const QLocale &locale)
{
    return QStringLiteral("ƒ/") + formatted(aperture, locale);
}

std::optional<QString> EquipmentTexts::shutterText(double seconds, const QLocale &locale)
{
    // Written as a negation so that NaN is refused too.
    if (!(seconds > 0))
        return std::nullopt;
    // 0.004 gives 1 / 0.004 = 250, so "1/250 s".
    if (seconds < 1)
        return QStringLiteral("1/") + formatted(1.0 / seconds, locale) + QStringLiteral(" s");
    return formatted(seconds, locale) + QStringLiteral(" s");
}

QString EquipmentTexts::isoText(qint64 iso)
{
    return QString::number(iso);
}

QString EquipmentTexts::focalLengthText(double millimetres, const QLocale &locale)
{
    return formatted(millimetres, locale) + QStringLiteral(" mm");
}

QString EquipmentTexts::exposureBiasText(double bias, const QLocale &locale)
{
    // formatted() writes a minus itself, so only the plus is added here.
    return (bias > 0 ? QStringLiteral("+") : QString()) + formatted(bias, locale) + QStringLiteral(" EV");
}

QString EquipmentTexts::captureDateText(const QString &recorded)
{
    if (recorded.size() < 10)
        return recorded;
    // Only the date part is changed; the colons of the time stay.
    QString day = recorded.left(10);
    day.replace(u':', u'-');
    return day + recorded.mid(10);
}

QString EquipmentTexts::pixelSizeText(qint64 width, qint64 height)
{
    return QString::number(width) + QStringLiteral(" × ") + QString::number(height) + QStringLiteral(" px");
}

bool EquipmentTexts::hasExposureCard(const PhotoEquipment &equipment)
{
    return equipment.aperture || equipment.exposure || equipment.iso || equipment.focalLength;
}

bool EquipmentTexts::hasInformationRows(const PhotoEquipment &equipment)
{
    return equipment.exposureBias || equipment.width || equipment.captureDate;
}

QString EquipmentTexts::coordinateText(GeoCoordinate coordinate)
{
    return QString::number(coordinate.latitude, 'f', 6) + QStringLiteral(", ") +
           QString::number(coordinate.longitude, 'f', 6);
}

QString EquipmentTexts::shortestText(double value)
{
    // Room for the longest fixed form of a double, a tiny value with over 300 zeros after the
    // point.
    char buffer[400];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QUrl EquipmentTexts::mapPageUrl(GeoCoordinate coordinate)
{
    const QString latitude = shortestText(coordinate.latitude);
    const QString longitude = shortestText(coordinate.longitude);
    QUrl url(QStringLiteral("https://www.openstreetmap.org/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("mlat"), latitude);
    query.addQueryItem(QStringLiteral("mlon"), longitude);
    url.setQuery(query);
    url.setFragment(QStringLiteral("map=16/") + latitude + u'/' + longitude);
    return url;
}

std::optional<QUrl> EquipmentTexts::sourceLink(const std::optional<QString> &sourceUrl)
{
    if (!sourceUrl)
        return std::nullopt;
    // StrictMode refuses malformed text instead of repairing it. A relative address has no scheme
    // and fails the next test, as "file:" and "mailto:" do.
    const QUrl url(sourceUrl->trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace mirvak
