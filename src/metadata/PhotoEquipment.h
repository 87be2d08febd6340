#pragma once
// The shooting data of one image file: camera and lens model, aperture, exposure time, ISO, focal
// length, capture date text, pixel size and exposure compensation, each absent when the file does
// not carry it or carries it in another type (a number stored as text is absent, and the reverse).
//
// A plain value. fromFile() reads only metadata (no pixels) through ExifPropertyReader; it blocks
// on the disk, so callers run it off the GUI thread.

#include "metadata/ExifProperties.h"

#include <QString>

#include <optional>

namespace mirvak {

struct PhotoEquipment {
    std::optional<QString> camera;      // IFD0 Model
    std::optional<QString> lens;        // Exif LensModel
    std::optional<double> aperture;     // Exif FNumber
    std::optional<double> exposure;     // Exif ExposureTime, seconds
    std::optional<qint64> iso;          // Exif ISOSpeedRatings, first element
    std::optional<double> focalLength;  // Exif FocalLength, millimetres
    std::optional<QString> captureDate; // Exif DateTimeOriginal as recorded
    std::optional<qint64> width;        // the primary image's pixel size
    std::optional<qint64> height;
    std::optional<double> exposureBias; // Exif ExposureBiasValue, EV

    // The record of a file; nothing when it is missing, unreadable or not an image.
    static std::optional<PhotoEquipment> fromFile(const QString &path);
    // The record of properties already read.
    static PhotoEquipment fromProperties(const ExifProperties &properties);
    // A text value trimmed of whitespace and line breaks at both ends; nothing when absent, not
    // text, or empty after trimming.
    static std::optional<QString> trimmedText(const ExifValue *value);

    friend bool operator==(const PhotoEquipment &, const PhotoEquipment &) = default;
};

} // namespace mirvak
