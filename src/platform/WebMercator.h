#pragma once
// Web-Mercator arithmetic for the tile map: degrees to "world pixels" of a square world of
// 256 × 2^zoom pixels (x east, y south, origin at 180° W and the northern edge), and back.
// Pure functions, any thread.

#include <QPointF>
#include <QSizeF>

namespace mirvak {

class WebMercator
{
public:
    WebMercator() = delete;

    static constexpr int kTileSize = 256;
    static constexpr int kMinimumZoom = 0;
    static constexpr int kMaximumZoom = 19;
    // The latitude where the projection's square world ends (atan(sinh(π))).
    static constexpr double kMaximumLatitude = 85.05112877980659;

    // 256 × 2^zoom.
    static double worldSize(double zoom);
    // The world pixel of a position; latitude is clamped into ±kMaximumLatitude first.
    static QPointF project(double latitude, double longitude, double zoom);
    // The position of a world pixel: x wraps around the world (the longitude is normalised),
    // y is clamped to it.
    static void unproject(const QPointF &pixel, double zoom, double &latitude, double &longitude);

    // Any longitude brought into -180 ... 180 (180 stays 180, 540 becomes 180, -190 becomes 170).
    static double normalizedLongitude(double longitude);
    // A latitude clamped into ±kMaximumLatitude.
    static double clampedLatitude(double latitude);
    // A zoom clamped into kMinimumZoom ... kMaximumZoom.
    static double clampedZoom(double zoom);

    // The largest zoom (not above kMaximumZoom) at which a region of the given spans, centred on
    // `latitude`, fits into `viewport` logical pixels.
    static double zoomForRegion(double latitude, double latitudeSpan, double longitudeSpan,
                                const QSizeF &viewport);
};

} // namespace mirvak
