#pragma once
// The position an image's GPS directory records, from properties already read (ExifPropertyReader):
// GPSLatitude and GPSLongitude as three numbers each (degrees, minutes, seconds; RATIONALs in a
// well-formed file) and their references as text. "S" and "W" (exactly; case-sensitive) negate the
// value; any other reference text leaves it as stored. Nothing when one of the four is missing or
// mistyped, or the position is not valid.
//
// Pure; any thread.

#include "metadata/ExifProperties.h"
#include "platform/GeoCoordinate.h"

#include <optional>

namespace mirvak {

class ExifGpsCoordinate
{
public:
    static std::optional<GeoCoordinate> fromProperties(const ExifProperties &properties);
};

} // namespace mirvak
