#pragma once
// The texts of the equipment tab's values: exposure figures, photo information rows, the position
// and the map page address. Pure functions of the values, any thread; `locale` is the user's
// (QLocale() by default), used only where the figures follow the locale.

#include "metadata/PhotoEquipment.h"
#include "platform/GeoCoordinate.h"

#include <QLocale>
#include <QString>
#include <QUrl>

#include <optional>

namespace mirvak {

class EquipmentTexts
{
public:
    EquipmentTexts() = delete;

    // At most one fractional digit (rounded), none when it rounds to a whole number, no grouping:
    // 2.8, 25, 3.3, 1234.5.
    static QString formatted(double value, const QLocale &locale = QLocale());
    // "ƒ/2.8"
    static QString apertureText(double aperture, const QLocale &locale = QLocale());
    // "1/250 s", "1/3.3 s", "2.5 s"; nothing for a time of 0 or less.
    static std::optional<QString> shutterText(double seconds, const QLocale &locale = QLocale());
    // "200"
    static QString isoText(qint64 iso);
    // "25 mm"
    static QString focalLengthText(double millimetres, const QLocale &locale = QLocale());
    // "+0.7 EV", "-1 EV", "0 EV"
    static QString exposureBiasText(double bias, const QLocale &locale = QLocale());
    // "2024-05-01 12:34:56" from "2024:05:01 12:34:56"; texts shorter than ten characters as they are.
    static QString captureDateText(const QString &recorded);
    // "5184 × 3888 px"
    static QString pixelSizeText(qint64 width, qint64 height);

    // Whether the exposure card is shown at all.
    static bool hasExposureCard(const PhotoEquipment &equipment);
    // Whether any information row is shown (else the no-EXIF note).
    static bool hasInformationRows(const PhotoEquipment &equipment);

    // "22.198700, 113.543900": the readout under the map.
    static QString coordinateText(GeoCoordinate coordinate);
    // The shortest decimal text that reads back as the same double, never in exponent form
    // ("22.1987", "113.5439", "-0.0001").
    static QString shortestText(double value);
    // The OpenStreetMap page for the point:
    // https://www.openstreetmap.org/?mlat=LAT&mlon=LON#map=16/LAT/LON.
    static QUrl mapPageUrl(GeoCoordinate coordinate);
    // A catalogue entry's data link when it is an absolute http or https address; else nothing.
    static std::optional<QUrl> sourceLink(const std::optional<QString> &sourceUrl);
};

} // namespace mirvak
