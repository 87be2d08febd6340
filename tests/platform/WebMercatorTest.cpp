/*
 * Checks the conversion between latitude and longitude and Web Mercator pixels, in a world 256
 * pixels wide at zoom 0 that doubles with each level. The tests cover wrapping of longitudes,
 * projection with its clamped poles, the way back from pixels to degrees, and the zoom at which a
 * region fits a viewport. The region test relies on project to measure the result of
 * zoomForRegion, so an error in project can show up there too.
 */
#include "platform/WebMercator.h"

#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mirvak {
namespace {

// The label also becomes part of the test's name through nameFromLabel, so two cases must not
// share one.
struct LongitudeCase {
    const char *label;
    double input;
    double expected;
};

class NormalizedLongitudeTest : public testing::TestWithParam<LongitudeCase>
{
};

TEST_P(NormalizedLongitudeTest, LandsWithinTheWorld)
{
    const double value = WebMercator::normalizedLongitude(GetParam().input);
    EXPECT_NEAR(value, GetParam().expected, 1e-9);
    // The bounds are checked exactly because the tolerance above would let a value slightly beyond
    // 180 pass.
    EXPECT_GE(value, -180.0);
    EXPECT_LE(value, 180.0);
}

// Whole turns of 360 are taken off or added: 1193.5439 - 3 * 360 = 113.5439 and -606.4561 + 2 *
// 360 = 113.5439. Both edges keep their sign, so 180 does not become -180, and NaN gives 0 so that
// it cannot spread into later arithmetic.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizedLongitudeTest,
    testing::Values(LongitudeCase{"inside", 113.5439, 113.5439}, LongitudeCase{"east edge", 180, 180},
                    LongitudeCase{"west edge", -180, -180}, LongitudeCase{"just past east", 190, -170},
                    LongitudeCase{"just past west", -190, 170}, LongitudeCase{"a turn and a half", 540, 180},
                    LongitudeCase{"three turns east", 1193.5439, 113.5439},
                    LongitudeCase{"two turns west", -606.4561, 113.5439},
                    LongitudeCase{"not a number", std::nan(""), 0}),
    [](const auto &info) { return test::nameFromLabel(info.param.label); });

TEST(WebMercatorTest, ProjectsTheKnownCorners)
{
    const QPointF topLeft = WebMercator::project(WebMercator::kMaximumLatitude, -180, 0);
    EXPECT_NEAR(topLeft.x(), 0, 1e-9);
    EXPECT_NEAR(topLeft.y(), 0, 1e-6);
    // At zoom 3 the world is 256 * 2^3 = 2048 pixels wide, so its centre lies at 1024 on both
    // axes.
    const QPointF centre = WebMercator::project(0, 0, 3);
    EXPECT_NEAR(centre.x(), 256 * 8 / 2.0, 1e-9);
    EXPECT_NEAR(centre.y(), 256 * 8 / 2.0, 1e-9);
    // Beyond the projection's edge a latitude is clamped, not sent to infinity.
    EXPECT_NEAR(WebMercator::project(90, 0, 0).y(), 0, 1e-6);
    // y grows southwards, so the south pole is clamped to the bottom edge of the 256-pixel world.
    EXPECT_NEAR(WebMercator::project(-90, 0, 0).y(), 256, 1e-6);
}

TEST(WebMercatorTest, UnprojectInvertsProject)
{
    // The fractional zoom makes sure that the scale is a real power of two and not a whole level.
    // The places cover both hemispheres on each axis.
    for (const double zoom : {0.0, 5.5, 19.0}) {
        for (const auto &[latitude, longitude] : std::initializer_list<std::pair<double, double>>{
                 {22.1987, 113.5439}, {-33.8688, 151.2093}, {64.1, -21.9}}) {
            double backLatitude = 0;
            double backLongitude = 0;
            WebMercator::unproject(WebMercator::project(latitude, longitude, zoom), zoom, backLatitude,
                                   backLongitude);
            EXPECT_NEAR(backLatitude, latitude, 1e-9) << zoom;
            EXPECT_NEAR(backLongitude, longitude, 1e-9) << zoom;
        }
    }
}

TEST(WebMercatorTest, UnprojectWrapsXAndClampsY)
{
    // The y of -500 lies above the top edge and is held at the greatest latitude. Unlike x, it
    // must not wrap round.
    double latitude = 0;
    double longitude = 0;
    // One and a quarter worlds east of the origin at zoom 0: 90° W wrapped once.
    WebMercator::unproject(QPointF(256 * 1.25, -500), 0, latitude, longitude);
    EXPECT_NEAR(longitude, -90, 1e-9);
    EXPECT_NEAR(latitude, WebMercator::kMaximumLatitude, 1e-9);
}

TEST(WebMercatorTest, ZoomForRegionFitsTheSpans)
{
    const QSizeF viewport(620, 400);
    const double zoom = WebMercator::zoomForRegion(22.1987, 0.03, 0.03, viewport);
    // The spans fit at that zoom, and would not fit a quarter step further in.
    const auto extent = [](double z) {
        // Spans reach half to each side of the centre, so 0.03 degrees becomes 0.015 either way.
        // The longitude is arbitrary, because width in pixels depends only on the difference.
        const QPointF north = WebMercator::project(22.1987 + 0.015, 113.5439 - 0.015, z);
        const QPointF south = WebMercator::project(22.1987 - 0.015, 113.5439 + 0.015, z);
        return QSizeF(south.x() - north.x(), south.y() - north.y());
    };
    EXPECT_LE(extent(zoom).width(), viewport.width() + 1e-6);
    EXPECT_LE(extent(zoom).height(), viewport.height() + 1e-6);
    // One side that no longer fits is enough, since the tighter side sets the zoom.
    EXPECT_TRUE(extent(zoom + 0.25).width() > viewport.width() ||
                extent(zoom + 0.25).height() > viewport.height());
    // Height is the tighter side here. At this latitude 0.03 degrees takes about 0.023 * 2^z
    // pixels, so 400 pixels are filled near zoom 14.1, while the width would allow about 14.8.
    EXPECT_GT(zoom, 13);
    EXPECT_LT(zoom, 15);
}

TEST(WebMercatorTest, ZoomForRegionStaysWithinTheLevels)
{
    // A region without extent would fit at any zoom, so the upper limit applies. In the next line
    // nearly the whole world would need less than its 256 pixels at zoom 0, and an empty viewport
    // fits nothing; both give the lower limit.
    EXPECT_EQ(WebMercator::zoomForRegion(0, 0, 0, QSizeF(620, 400)), WebMercator::kMaximumZoom);
    EXPECT_EQ(WebMercator::zoomForRegion(0, 170, 360, QSizeF(100, 100)), WebMercator::kMinimumZoom);
    EXPECT_EQ(WebMercator::zoomForRegion(0, 1, 1, QSizeF(0, 0)), WebMercator::kMinimumZoom);
}

} // namespace
} // namespace mirvak
