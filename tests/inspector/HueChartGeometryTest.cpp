/*
 * Checks the geometry of a twelve-hue chart drawn either as a wave (true) or as a wheel (false). A
 * recipe's colour list becomes twelve steps, the steps become points in fixed design coordinates,
 * and the points become cubic segments; a chart built for a widget size then scales and centres
 * those coordinates. The expected curve is worked out here from the points alone, so a wrong
 * neighbour at an end or at the wheel's seam shows.
 */
#include "inspector/HueChartGeometry.h"

#include "recipe/ColorRecipeSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mirvak {
namespace {

using G = HueChartGeometry;

ColorRecipeSettings hues(std::vector<ColorRecipeSettings::Hue> colors)
{
    ColorRecipeSettings settings;
    settings.colors = std::move(colors);
    return settings;
}

double distanceFromCentre(QPointF p)
{
    return std::hypot(p.x() - G::kCentreX, p.y() - G::kCentreY);
}

// A segment holds only its two controls and its end, so the caller passes the start: the previous
// segment's end, or the first point.
QPointF bezierAt(QPointF p0, const G::CubicSegment &s, double t)
{
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * s.control1 + 3 * u * t * t * s.control2 + t * t * t * s.end;
}

TEST(HueChartGeometryTest, StepsTakeTheFirstElementOfAnIndexAndZeroForAMissingOne)
{
    const struct {
        const char *name;
        std::vector<ColorRecipeSettings::Hue> colors;
        std::array<int64_t, 12> expected;
    } cases[] = {
        {"empty list", {}, {}},
        {"index twice: the first wins", {{2, 4}, {2, -3}}, {0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"out-of-range indices ignored", {{-1, 5}, {12, 5}, {11, -2}}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -2}},
        {"stored order does not matter", {{1, 1}, {0, -1}}, {-1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(G::steps(hues(c.colors)), c.expected) << c.name;
}

TEST(HueChartGeometryTest, WavePointsFollowTheValueGrid)
{
    // Step 0 lies on y = 110 and each step moves 18 units, upwards when positive: 110 - 5 * 18 =
    // 20, and 110 + 5 * 18 = 200.
    EXPECT_EQ(G::point(0, 0, true), QPointF(35, 110));
    EXPECT_NEAR(G::point(11, 0, true).x(), 344.98, 1e-9);
    EXPECT_DOUBLE_EQ(G::point(4, 5, true).y(), 20);
    EXPECT_DOUBLE_EQ(G::point(4, -5, true).y(), 200);
}

TEST(HueChartGeometryTest, WheelPointsSitOnTheirSpokes)
{
    // The radius is 108 + 8 * step around the centre (190, 190): step 5 gives 148, step -5 gives
    // 68. Hues are 30 degrees apart.
    const struct {
        const char *name;
        int hue;
        int64_t step;
        double radius;
    } cases[] = {
        {"zero on the middle ring", 0, 0, 108},
        {"+5 outside the rings", 3, 5, 148},
        {"-5 inside the rings", 7, -5, 68},
        {"+4 on the outer ring", 9, 4, 140},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(distanceFromCentre(G::point(c.hue, c.step, false)), c.radius, 1e-9) << c.name;
    // Hue 0 at the top, clockwise on screen: hue 3 to the right, hue 6 at the bottom.
    EXPECT_NEAR(G::point(0, 0, false).x(), 190, 1e-9);
    EXPECT_NEAR(G::point(0, 0, false).y(), 82, 1e-9);
    EXPECT_NEAR(G::point(3, 0, false).x(), 298, 1e-9);
    EXPECT_NEAR(G::point(6, 0, false).y(), 298, 1e-9);
}

TEST(HueChartGeometryTest, WaveCurveClampsItsEndsAndWheelCurveWrapsAround)
{
    std::array<int64_t, 12> steps{};
    // Uneven steps that use each value from -5 to 5: -5, 0, 5, -1, 4, -2 and so on. Neighbours
    // differ, so a tangent taken from the wrong point changes the result.
    for (int i = 0; i < 12; ++i)
        steps[size_t(i)] = (i * 5) % 11 - 5;
    for (bool wave : {true, false}) {
        const auto p = G::points(steps, wave);
        const auto segments = G::curveSegments(p, wave);
        // Twelve points leave eleven gaps; the wheel adds a twelfth segment from hue 11 back to
        // hue 0.
        ASSERT_EQ(segments.size(), wave ? 11u : 12u);
        // Adding 12 before the remainder keeps the index from going negative: k = -1 reads point
        // 11, and k = 13 reads point 1.
        const auto P = [&](int k) { return p[size_t((k + 12) % 12)]; };
        for (int k = 0; k < int(segments.size()); ++k) {
            // The curve is a Catmull-Rom spline in Bezier form: each control lies a sixth of the
            // distance between the neighbours on either side away from its point. The wave has no
            // neighbour beyond its ends, so the end point stands in for it, and at k = 0 the
            // control is P(0) + (P(1) - P(0)) / 6.
            const QPointF before = wave ? P(std::max(k - 1, 0)) : P(k - 1);
            const QPointF after = wave ? P(std::min(k + 2, 11)) : P(k + 2);
            const QPointF c1 = P(k) + (P(k + 1) - before) / 6;
            const QPointF c2 = P(k + 1) - (after - P(k)) / 6;
            EXPECT_NEAR(segments[size_t(k)].control1.x(), c1.x(), 1e-9) << wave << k;
            EXPECT_NEAR(segments[size_t(k)].control1.y(), c1.y(), 1e-9) << wave << k;
            EXPECT_NEAR(segments[size_t(k)].control2.x(), c2.x(), 1e-9) << wave << k;
            EXPECT_NEAR(segments[size_t(k)].control2.y(), c2.y(), 1e-9) << wave << k;
            EXPECT_EQ(segments[size_t(k)].end, P(k + 1)) << wave << k;
        }
    }
    // The spot checks the table above relies on: straight-in tangents at the wave's ends, the
    // wheel's last segment back at hue 0.
    const auto wave = G::points(steps, true);
    const auto waveSegments = G::curveSegments(wave, true);
    EXPECT_EQ(waveSegments.front().control1, wave[0] + (wave[1] - wave[0]) / 6);
    EXPECT_EQ(waveSegments.back().control2, wave[11] - (wave[11] - wave[10]) / 6);
    const auto wheel = G::points(steps, false);
    const auto wheelSegments = G::curveSegments(wheel, false);
    EXPECT_EQ(wheelSegments.back().end, wheel[0]);
    EXPECT_EQ(wheelSegments.front().control1, wheel[0] + (wheel[1] - wheel[11]) / 6);
}

TEST(HueChartGeometryTest, AnAllZeroRecipeFollowsTheZeroRingAndTheZeroLine)
{
    const std::array<int64_t, 12> zero{};
    const auto wheel = G::points(zero, false);
    QPointF start = wheel[0];
    for (const auto &segment : G::curveSegments(wheel, false)) {
        // Cubics only approximate the circle. They touch 108 at the hues and dip most halfway
        // between: the chord's middle is at 108 * cos 15° = 104.32, and controls 18 units long
        // lift the curve by 3.49 to about 107.81, just above the lower bound.
        for (double t = 0; t <= 1.0; t += 0.05) {
            const double r = distanceFromCentre(bezierAt(start, segment, t));
            EXPECT_LE(r, 108 + 1e-9);
            EXPECT_GT(r, 107.8);
        }
        start = segment.end;
    }
    for (const auto &segment : G::curveSegments(G::points(zero, true), true)) {
        EXPECT_DOUBLE_EQ(segment.control1.y(), 110);
        EXPECT_DOUBLE_EQ(segment.control2.y(), 110);
    }
}

TEST(HueChartGeometryTest, TheChartScalesUniformlyAndCentres)
{
    const G wide(QSizeF(600, 260), false);
    // The wheel's design square is 380 units wide, so the height limits the scale; the drawing is
    // 260 wide and the remaining 340 is split into margins of 170.
    EXPECT_DOUBLE_EQ(wide.scale(), 260.0 / 380);
    EXPECT_DOUBLE_EQ(wide.origin().x(), (600 - 260.0) / 2);
    EXPECT_DOUBLE_EQ(wide.origin().y(), 0);
    // Round: a circle's horizontal and vertical extents map to the same length.
    const QPointF left = wide.map({190 - 148, 190}), right = wide.map({190 + 148, 190});
    const QPointF top = wide.map({190, 190 - 148}), bottom = wide.map({190, 190 + 148});
    EXPECT_NEAR(right.x() - left.x(), bottom.y() - top.y(), 1e-9);
    EXPECT_NEAR((left.x() + right.x()) / 2, 300, 1e-9);

    const G tall(QSizeF(380, 500), true);
    // The wave is designed as 380 by 230: the width fits exactly, and the spare 270 of height
    // leaves 135 above.
    EXPECT_DOUBLE_EQ(tall.scale(), 1.0);
    EXPECT_DOUBLE_EQ(tall.origin().y(), (500 - 230) / 2.0);

    EXPECT_EQ(G(QSizeF(0, 0), false).scale(), 0.0);
}

TEST(HueChartGeometryTest, StepsFarOutsideTheRangeGiveFinitePositions)
{
    std::array<int64_t, 12> steps{};
    // The curve subtracts neighbouring points, so one minimum among maxima makes it span both
    // extremes of the integer range. Only finiteness is asked for here, not a particular position.
    steps.fill(std::numeric_limits<int64_t>::max());
    steps[5] = std::numeric_limits<int64_t>::min();
    for (bool wave : {true, false}) {
        for (const auto &segment : G::curveSegments(G::points(steps, wave), wave)) {
            for (QPointF c : {segment.control1, segment.control2, segment.end})
                EXPECT_TRUE(std::isfinite(c.x()) && std::isfinite(c.y()));
        }
    }
}

} // namespace
} // namespace mirvak
