#pragma once
// The image properties the metadata readers use, as one photo carries them: the pixel size of the
// primary image and the EXIF values of its TIFF directory (IFD0), Exif directory and GPS directory,
// each kept with
// its kind so that a reader can refuse a value stored in another type than the one it expects.
//
// A plain value; any thread.

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace mirvak {

struct ExifValue {
    enum class Kind {
        text,    // ASCII (up to its first NUL), decoded as UTF-8
        numbers, // BYTE, SHORT, LONG, their signed kinds, RATIONAL, SRATIONAL, FLOAT, DOUBLE
        other,   // UNDEFINED, or a number list with an unusable element (a zero denominator)
    };
    Kind kind = Kind::other;
    QString text;
    QList<double> numbers; // rationals as numerator / denominator in double precision

    // The one number of a single-number value; nothing for text, lists and other kinds.
    std::optional<double> number() const
    {
        if (kind != Kind::numbers || numbers.size() != 1)
            return std::nullopt;
        return numbers.front();
    }
    // The text of a text value; nothing otherwise.
    std::optional<QString> textValue() const
    {
        if (kind != Kind::text)
            return std::nullopt;
        return text;
    }
};

struct ExifProperties {
    std::optional<qint64> pixelWidth;
    std::optional<qint64> pixelHeight;
    QHash<QString, ExifValue> tiff; // IFD0 by tag name: "Model", "DateTime", ...
    QHash<QString, ExifValue> exif; // the Exif directory by tag name: "FNumber", "LensModel", ...
    QHash<QString, ExifValue> gps;  // the GPS directory by tag name: "GPSLatitude", "GPSLatitudeRef", ...

    // The value under `name`, or nothing.
    static const ExifValue *find(const QHash<QString, ExifValue> &directory, const QString &name)
    {
        const auto found = directory.constFind(name);
        return found == directory.cend() ? nullptr : &found.value();
    }
};

} // namespace mirvak
