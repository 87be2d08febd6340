/*
 * Checks the geometry and texts of a chart with eight filters around a centre at (140, 102). A
 * filter number gives a direction, and pointAt turns a radius and that direction into design
 * coordinates; arcs and the strength indicator follow the same directions. Stored values outside
 * the known ranges draw no indicator but still give a readout. A chart built for a widget size
 * scales and centres the design.
 */
#include "inspector/MonoChartGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mirvak {
namespace {

using G = MonoChartGeometry;
using Mono = ColorRecipeSettings::Mono;

// Filters count from 1, so filter 1 reads the first name, while grain 0 reads the first grain.
const QStringList kFilters = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8"};
const QStringList kGrains = {"G0", "G1", "G2", "G3"};
const QString kNone = QStringLiteral("none");
const QString kUnknown = QStringLiteral("unknown");

TEST(MonoChartGeometryTest, FiltersFollowClockwiseFromTheTop)
{
    // Neighbouring filters are 45 degrees apart, so filter 2 is offset by 77 / sqrt(2) both ways;
    // y grows downwards.
    const struct {
        int64_t filter;
        double x, y;
    } cases[] = {{1, 140, 25},
                 {3, 217, 102},
                 {5, 140, 179},
                 {7, 63, 102},
                 {2, 140 + 77 / std::sqrt(2.0), 102 - 77 / std::sqrt(2.0)}};
    for (const auto &c : cases) {
        const QPointF p = G::pointAt(77, G::direction(c.filter));
        EXPECT_NEAR(p.x(), c.x, 1e-9) << c.filter;
        EXPECT_NEAR(p.y(), c.y, 1e-9) << c.filter;
    }
}

TEST(MonoChartGeometryTest, ArcsSpanFortyDegreesAroundTheirDirection)
{
    // In QPainterPath's counter-clockwise degrees: filter 1 (straight up, 90) from 110 to 70.
    EXPECT_NEAR(G::arcStartDegrees(1), 110, 1e-9);
    // The sweep is -40: the arc runs clockwise, while the path's angles grow counter-clockwise.
    EXPECT_NEAR(G::arcStartDegrees(1) + G::arcSweepDegrees(), 70, 1e-9);
    // Filter 3 points right (0 degrees): from 20 to -20.
    EXPECT_NEAR(G::arcStartDegrees(3), 20, 1e-9);
    EXPECT_DOUBLE_EQ(G::kArcHalfSpan * 180 / M_PI, 20.0);
}

TEST(MonoChartGeometryTest, TheIndicatorOnlyForAFilterWithStrengthZeroToThree)
{
    // The indicator's length is 24 + 15 * strength: 24 at strength 0, 39 at 1 and 69 at 3. The
    // radius of a case that is not drawn is never compared.
    const struct {
        const char *name;
        Mono mono;
        bool drawn;
        double radius;
    } cases[] = {
        {"no filter", {0, 2, 0, {}}, false, 0},
        {"filter 1 strength 3 ends on the outer ring", {1, 3, 0, {}}, true, 69},
        {"filter 3 strength 0 ends under the centre disc", {3, 0, 0, {}}, true, 24},
        {"filter 8 strength 1", {8, 1, 0, {}}, true, 39},
        {"filter 9", {9, 2, 0, {}}, false, 0},
        {"filter -1", {-1, 2, 0, {}}, false, 0},
        {"strength 4", {2, 4, 0, {}}, false, 0},
        {"strength -1", {2, -1, 0, {}}, false, 0},
        {"extreme filter", {std::numeric_limits<int64_t>::min(), 1, 0, {}}, false, 0},
    };
    for (const auto &c : cases) {
        const auto end = G::indicatorEnd(c.mono);
        ASSERT_EQ(end.has_value(), c.drawn) << c.name;
        if (!end)
            continue;
        EXPECT_NEAR(std::hypot(end->x() - 140, end->y() - 102), c.radius, 1e-9) << c.name;
        // Taking the centre away from a point at radius 1 leaves the unit direction, which ties
        // the indicator to its filter's spoke.
        const QPointF direction = G::pointAt(1, G::direction(c.mono.filter)) - QPointF(140, 102);
        EXPECT_NEAR(end->x(), 140 + c.radius * direction.x(), 1e-9) << c.name;
    }
}

TEST(MonoChartGeometryTest, CentreAndReadoutTexts)
{
    // Filter 0 means none and also turns the strength into a dash. Other filters show the strength
    // as stored, even out of range; a filter or grain without a name in its list reads as unknown.
    const struct {
        const char *name;
        Mono mono;
        QStringList filters;
        QString centre, strength, grain;
    } cases[] = {
        {"no filter: dash whatever the strength", {0, 3, 0, {}}, kFilters, kNone, "—", "G0"},
        {"filter 1 strength 3", {1, 3, 2, {}}, kFilters, "F1", "3", "G2"},
        {"filter 3 strength 0", {3, 0, 3, {}}, kFilters, "F3", "0", "G3"},
        {"filter 9 keeps the stored strength", {9, 2, 1, {}}, kFilters, kUnknown, "2", "G1"},
        {"strength 4 still read out", {2, 4, 0, {}}, kFilters, "F2", "4", "G0"},
        {"grain 5", {1, 1, 5, {}}, kFilters, "F1", "1", kUnknown},
        {"grain -1", {1, 1, -1, {}}, kFilters, "F1", "1", kUnknown},
        {"a short name list never reads past its end", {6, 1, 0, {}}, {"F1", "F2"}, kUnknown, "1", "G0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(G::centreLabel(c.mono, c.filters, kNone, kUnknown), c.centre) << c.name;
        EXPECT_EQ(G::strengthText(c.mono), c.strength) << c.name;
        EXPECT_EQ(G::grainText(c.mono, kGrains, kUnknown), c.grain) << c.name;
    }
}

TEST(MonoChartGeometryTest, TheChartScalesUniformlyAndCentres)
{
    const G wide(QSizeF(560, 220));
    // The design is 280 by 240, so the height limits the scale.
    EXPECT_DOUBLE_EQ(wide.scale(), 220.0 / 240);
    EXPECT_DOUBLE_EQ(wide.origin().x(), (560 - 280 * 220.0 / 240) / 2);
    EXPECT_DOUBLE_EQ(wide.origin().y(), 0);
    EXPECT_NEAR(wide.map({140, 102}).x(), 280, 1e-9);
}

} // namespace
} // namespace mirvak
