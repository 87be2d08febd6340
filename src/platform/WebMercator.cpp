/*
 * Turns latitude and longitude into pixel positions on a square map and back, and finds the zoom
 * at which a region fits a viewport. Both directions take their scale from worldSize and pass
 * latitude through the same clamp, so they must be given the same zoom to undo one another.
 * zoomForRegion builds on project at zoom 0. The clamping helpers also replace infinite or NaN
 * input with a fixed value.
 */
#include "platform/WebMercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mirvak {

double WebMercator::worldSize(double zoom)
{
    return kTileSize * std::exp2(zoom);
}

QPointF WebMercator::project(double latitude, double longitude, double zoom)
{
    const double size = worldSize(zoom);
    const double phi = clampedLatitude(latitude) * std::numbers::pi / 180.0;
    const double x = (longitude + 180.0) / 360.0 * size;
    // asinh(tan(phi)) runs from π at the northern limit through 0 to -π at the southern, so y is
    // 0, size / 2 and size there.
    const double y = (1.0 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2.0 * size;
    return {x, y};
}

void WebMercator::unproject(const QPointF &pixel, double zoom, double &latitude, double &longitude)
{
    const double size = worldSize(zoom);
    const double y = std::clamp(pixel.y(), 0.0, size);
    longitude = normalizedLongitude(pixel.x() / size * 360.0 - 180.0);
    const double n = std::numbers::pi * (1.0 - 2.0 * y / size);
    latitude = clampedLatitude(std::atan(std::sinh(n)) * 180.0 / std::numbers::pi);
}

double WebMercator::normalizedLongitude(double longitude)
{
    if (!std::isfinite(longitude))
        return 0.0;
    if (longitude >= -180.0 && longitude <= 180.0)
        return longitude;
    // fmod keeps the sign of its first operand: -190 gives -10, which becomes 350 and then 170.
    double wrapped = std::fmod(longitude + 180.0, 360.0);
    if (wrapped < 0)
        wrapped += 360.0;
    // Exactly on the seam: keep the side the value came from.
    if (wrapped == 0.0)
        return longitude > 0 ? 180.0 : -180.0;
    return wrapped - 180.0;
}

double WebMercator::clampedLatitude(double latitude)
{
    if (!std::isfinite(latitude))
        return 0.0;
    return std::clamp(latitude, -kMaximumLatitude, kMaximumLatitude);
}

double WebMercator::clampedZoom(double zoom)
{
    if (!std::isfinite(zoom))
        return kMinimumZoom;
    return std::clamp(zoom, double(kMinimumZoom), double(kMaximumZoom));
}

double WebMercator::zoomForRegion(double latitude, double latitudeSpan, double longitudeSpan,
                                  const QSizeF &viewport)
{
    if (viewport.width() <= 0 || viewport.height() <= 0)
        return kMinimumZoom;
    // Measure at zoom 0 and scale: every world pixel doubles with each zoom step.
    const double south = clampedLatitude(latitude - std::abs(latitudeSpan) / 2);
    const double north = clampedLatitude(latitude + std::abs(latitudeSpan) / 2);
    const double height = project(south, 0, 0).y() - project(north, 0, 0).y();
    const double width = std::min(std::abs(longitudeSpan), 360.0) / 360.0 * kTileSize;
    double zoom = kMaximumZoom;
    // A longitude span of 90 covers 64 pixels at zoom 0, so a viewport 512 wide allows log2(8) =
    // 3. A zero span sets no limit.
    if (width > 0)
        zoom = std::min(zoom, std::log2(viewport.width() / width));
    if (height > 0)
        zoom = std::min(zoom, std::log2(viewport.height() / height));
    return clampedZoom(zoom);
}

} // namespace mirvak
