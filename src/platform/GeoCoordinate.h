#pragma once
// A position on the earth in decimal degrees (WGS 84), north and east positive: what a photo's GPS
// block records, what the tile map centres on and what the position provider reports.
//
// A plain value; any thread.

#include <cmath>

namespace mirvak {

struct GeoCoordinate {
    double latitude = 0;
    double longitude = 0;

    // Latitude within -90...90 and longitude within -180...180, both ends included. NaN and the
    // infinities are never valid (every comparison with NaN is false).
    bool isValid() const
    {
        return latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0;
    }

    friend bool operator==(const GeoCoordinate &, const GeoCoordinate &) = default;
};

} // namespace mirvak
