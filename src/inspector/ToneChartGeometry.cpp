/*
 * Turns three tone steps into a curve and fits it to an area. curvePoints places the anchors
 * between two fixed corners, tangents picks a slope for each point, and curveSegments converts
 * points and slopes to Bézier form. All of that is in chart units; only map and dotRadius depend
 * on the area.
 */
#include "inspector/ToneChartGeometry.h"

#include "recipe/ColorRecipeSettings.h"

#include <algorithm>

namespace mirvak {

std::vector<QPointF> ToneChartGeometry::anchorPoints(const std::vector<int64_t> &steps)
{
    static constexpr std::array<double, 3> xs = {85.0, 140.0, 195.0};
    std::vector<QPointF> points;
    for (size_t i = 0; i < xs.size() && i < steps.size(); ++i) {
        const double x = xs[i];
        // The diagonal's height at x, so step 0 lies on the neutral line: x 85 gives 164 - 55 *
        // 144 / 220 = 128. A step of +2 lifts that to 118, as y points down.
        const double diagonal = kBoxBottom - (x - kBoxLeft) * (kBoxBottom - kBoxTop) / (kBoxRight - kBoxLeft);
        points.emplace_back(x, diagonal - kStepHeight * double(steps[i]));
    }
    return points;
}

std::array<QPointF, 5> ToneChartGeometry::curvePoints(const ColorRecipeSettings &settings)
{
    const std::vector<QPointF> anchors =
        anchorPoints({settings.tone.shadow, settings.tone.midtone, settings.tone.highlight});
    // Indexing is sound because three steps always yield three anchors.
    return {QPointF(kBoxLeft, kBoxBottom), anchors[0], anchors[1], anchors[2], QPointF(kBoxRight, kBoxTop)};
}

// Needs x to increase strictly from point to point, as the secants divide by the difference.
std::array<double, 5> ToneChartGeometry::tangents(const std::array<QPointF, 5> &p)
{
    std::array<double, 4> secants{};
    for (size_t i = 0; i < 4; ++i)
        secants[i] = (p[i + 1].y() - p[i].y()) / (p[i + 1].x() - p[i].x());
    std::array<double, 5> t{};
    t[0] = secants[0];
    t[4] = secants[3];
    for (size_t k = 1; k <= 3; ++k) {
        const double a = secants[k - 1];
        const double b = secants[k];
        // The harmonic mean leans towards the flatter side: -0.5 and -1 give about -0.67, not
        // -0.75. The sign test also keeps a + b from being zero.
        t[k] = a * b > 0 ? 2 * a * b / (a + b) : 0.0;
    }
    return t;
}

std::array<ToneChartGeometry::CubicSegment, 4>
ToneChartGeometry::curveSegments(const std::array<QPointF, 5> &p)
{
    const std::array<double, 5> t = tangents(p);
    std::array<CubicSegment, 4> segments;
    for (size_t i = 0; i < 4; ++i) {
        // Control points a third of the way in turn a slope into Bézier form and keep x evenly
        // paced, so the curve never doubles back.
        const double h = (p[i + 1].x() - p[i].x()) / 3;
        segments[i] = {QPointF(p[i].x() + h, p[i].y() + t[i] * h),
                       QPointF(p[i + 1].x() - h, p[i + 1].y() - t[i + 1] * h), p[i + 1]};
    }
    return segments;
}

ToneChartGeometry::ToneChartGeometry(QSizeF area, bool compact) : m_area(area), m_compact(compact)
{
}

QPointF ToneChartGeometry::map(QPointF p) const
{
    if (m_compact) {
        return {(p.x() - kBoxLeft) * m_area.width() / (kBoxRight - kBoxLeft),
                (p.y() - kBoxTop) * m_area.height() / (kBoxBottom - kBoxTop)};
    }
    return {p.x() * m_area.width() / kWidth, p.y() * m_area.height() / kHeight};
}

double ToneChartGeometry::dotRadius() const
{
    if (!m_compact)
        return 3.0;
    // The tighter axis decides: a 56 x 40 area gives 0.2 and a radius of 0.6.
    const double k = std::max(std::min(m_area.width() / kWidth, m_area.height() / kHeight), 0.15);
    return 3.0 * k;
}

} // namespace mirvak
