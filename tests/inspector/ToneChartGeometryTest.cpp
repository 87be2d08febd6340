/*
 * Follows the tone curve through its stages: three steps become five points, the points give
 * tangents, and points and tangents give four cubic segments. The expected numbers are in a design
 * area of 280 by 200 whose inner box runs from (30, 20) to (250, 164), with y growing downwards. A
 * constructed ToneChartGeometry then maps that area, or just the box, onto a widget size.
 */
#include "inspector/ToneChartGeometry.h"

#include "recipe/ColorRecipeSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mirvak {
namespace {

// Takes the steps from dark to light; the aggregate below wants highlight first, so the order
// inside its braces matters.
ColorRecipeSettings tone(int64_t shadow, int64_t midtone, int64_t highlight)
{
    ColorRecipeSettings settings;
    settings.tone = {highlight, shadow, midtone};
    return settings;
}

// From the black point (30, 164) to the white point (250, 20): y falls by 144 while x grows by
// 220.
constexpr double kDiagonalSlope = -144.0 / 220.0;

TEST(ToneChartGeometryTest, AnchorsMoveFiveUnitsPerStepFromTheDiagonal)
{
    // Each anchor starts on the diagonal and moves up 5 per positive step: shadow 128 - 5 * -7 =
    // 163, highlight 56 - 5 * 7 = 21, both still 1 inside the box. Nothing is clamped, so a shadow
    // of 100 gives 128 - 500 = -372.
    const struct {
        const char *name;
        int64_t shadow, midtone, highlight;
        double y1, y2, y3;
    } cases[] = {
        {"all zero on the diagonal", 0, 0, 0, 128, 92, 56},
        {"highlight +7 and shadow -7 stay inside the box", -7, 0, 7, 163, 92, 21},
        {"mixed", 3, 7, -7, 113, 57, 91},
        {"far outside the range, unclamped", 100, -100, 0, -372, 592, 56},
    };
    for (const auto &c : cases) {
        const auto p = ToneChartGeometry::curvePoints(tone(c.shadow, c.midtone, c.highlight));
        EXPECT_EQ(p[0], QPointF(30, 164)) << c.name;
        EXPECT_EQ(p[4], QPointF(250, 20)) << c.name;
        EXPECT_DOUBLE_EQ(p[1].x(), 85) << c.name;
        EXPECT_DOUBLE_EQ(p[2].x(), 140) << c.name;
        EXPECT_DOUBLE_EQ(p[3].x(), 195) << c.name;
        EXPECT_NEAR(p[1].y(), c.y1, 1e-9) << c.name;
        EXPECT_NEAR(p[2].y(), c.y2, 1e-9) << c.name;
        EXPECT_NEAR(p[3].y(), c.y3, 1e-9) << c.name;
    }
}

TEST(ToneChartGeometryTest, AnchorPointsPairAsManyAsTheShorterList)
{
    EXPECT_EQ(ToneChartGeometry::anchorPoints({}).size(), 0u);
    // The second step belongs to the midtone anchor: 92 + 5 = 97. With five steps the last two are
    // dropped, since there are three anchors.
    const auto two = ToneChartGeometry::anchorPoints({1, -1});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two[1].y(), 97, 1e-9);
    EXPECT_EQ(ToneChartGeometry::anchorPoints({1, 2, 3, 4, 5}).size(), 3u);
}

TEST(ToneChartGeometryTest, AnAllZeroCurveLiesOnTheDiagonal)
{
    // With equal secants the harmonic mean is that same slope, so the tangents have to match the
    // diagonal at the inner points too.
    const auto points = ToneChartGeometry::curvePoints(tone(0, 0, 0));
    for (double t : ToneChartGeometry::tangents(points))
        EXPECT_NEAR(t, kDiagonalSlope, 1e-12);
    // Every control point lies on the line through the black and white points.
    for (const auto &segment : ToneChartGeometry::curveSegments(points)) {
        for (QPointF c : {segment.control1, segment.control2, segment.end})
            EXPECT_NEAR(c.y(), 164 + (c.x() - 30) * kDiagonalSlope, 1e-9);
    }
}

TEST(ToneChartGeometryTest, TangentsAreHarmonicMeansAndFlatAtASignChange)
{
    // Shadow +7, midtone -7: around the shadow anchor the secants have opposite signs.
    const auto points = ToneChartGeometry::curvePoints(tone(7, -7, 0));
    const auto t = ToneChartGeometry::tangents(points);
    // Secant slopes between neighbouring points 55 apart, at y = 164, 93, 127, 56, 20. The one
    // left out, (127 - 93) / 55, is positive while s0 and s2 are negative, so the tangents at both
    // points it joins are zero.
    const double s0 = (93.0 - 164) / 55, s2 = (56.0 - 127) / 55, s3 = (20.0 - 56) / 55;
    EXPECT_NEAR(t[0], s0, 1e-12);
    EXPECT_EQ(t[1], 0.0);
    EXPECT_EQ(t[2], 0.0);
    // Worked through: -2 * 71 * 36 / 107 / 55, about -0.869, which lies nearer the flatter of the
    // two secants.
    EXPECT_NEAR(t[3], 2 * s2 * s3 / (s2 + s3), 1e-12);
    EXPECT_NEAR(t[4], s3, 1e-12);

    // Control points: a third of the x spacing along each end's tangent.
    const auto segments = ToneChartGeometry::curveSegments(points);
    EXPECT_NEAR(segments[0].control1.x(), 30 + 55.0 / 3, 1e-9);
    EXPECT_NEAR(segments[0].control1.y(), 164 + s0 * 55 / 3, 1e-9);
    EXPECT_NEAR(segments[0].control2.y(), 93, 1e-9); // flat at the shadow anchor: no overshoot
    EXPECT_NEAR(segments[1].control1.y(), 93, 1e-9);
    EXPECT_EQ(segments[3].end, QPointF(250, 20));
}

TEST(ToneChartGeometryTest, MappingStretchesEachAxisOrFillsTheAreaWithTheBox)
{
    // Without the compact flag the whole 280 by 200 area is stretched, here by 2 in x and 0.75 in
    // y, so the margins around the box remain.
    const ToneChartGeometry wide(QSizeF(560, 150), false);
    EXPECT_EQ(wide.map({280, 200}), QPointF(560, 150));
    EXPECT_EQ(wide.map({140, 100}), QPointF(280, 75));
    EXPECT_DOUBLE_EQ(wide.curveWidth(), 2.5);
    EXPECT_DOUBLE_EQ(wide.dotRadius(), 3.0);

    // In compact mode the 220 by 144 box itself fills the area, here at half size, and its corners
    // land on the corners of the widget. The dot radius then depends on the size.
    const ToneChartGeometry compact(QSizeF(110, 72), true);
    EXPECT_EQ(compact.map({30, 20}), QPointF(0, 0));
    EXPECT_EQ(compact.map({250, 164}), QPointF(110, 72));
    EXPECT_DOUBLE_EQ(compact.curveWidth(), 1.0);
    EXPECT_NEAR(compact.dotRadius(), 1.08, 1e-12);
    EXPECT_NEAR(ToneChartGeometry(QSizeF(10, 10), true).dotRadius(), 0.45, 1e-12);
}

TEST(ToneChartGeometryTest, ExtremeStepsGiveFinitePositions)
{
    // Five times either limit does not fit in int64_t, while as a double it is about 4.6e19. The
    // anchors swing between both extremes here, so the test asks for finite coordinates and not
    // for particular ones.
    const int64_t big = std::numeric_limits<int64_t>::max();
    const int64_t small = std::numeric_limits<int64_t>::min();
    const auto points = ToneChartGeometry::curvePoints(tone(small, big, small));
    for (const auto &segment : ToneChartGeometry::curveSegments(points)) {
        for (QPointF c : {segment.control1, segment.control2, segment.end}) {
            EXPECT_TRUE(std::isfinite(c.x()));
            EXPECT_TRUE(std::isfinite(c.y()));
        }
    }
}

} // namespace
} // namespace mirvak
