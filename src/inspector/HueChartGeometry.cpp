/*
 * Turns a recipe's hue list into chart points and a smooth curve through them. steps() reduces the
 * list to one value per hue, points() places those values on wheel or wave, and curveSegments()
 * joins them. All of this is in chart units; an instance only holds the scale and origin with
 * which map() fits them into a widget. The same wave flag has to go to each stage.
 */
#include "inspector/HueChartGeometry.h"

#include "recipe/ColorRecipeSettings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mirvak {

std::array<int64_t, HueChartGeometry::kHueCount> HueChartGeometry::steps(const ColorRecipeSettings &settings)
{
    std::array<int64_t, kHueCount> out{};
    std::array<bool, kHueCount> seen{};
    for (const ColorRecipeSettings::Hue &hue : settings.colors) {
        if (hue.index < 0 || hue.index >= kHueCount)
            continue;
        const auto i = size_t(hue.index);
        // A separate flag, since 0 is also a valid step: values 0 and then 5 for one hue must
        // leave 0.
        if (!seen[i]) {
            seen[i] = true;
            out[i] = hue.value;
        }
    }
    return out;
}

double HueChartGeometry::wheelAngle(int hue)
{
    return hue * std::numbers::pi / 6 - std::numbers::pi / 2;
}

QPointF HueChartGeometry::wheelPoint(double angle, double radius)
{
    return {kCentreX + radius * std::cos(angle), kCentreY + radius * std::sin(angle)};
}

QPointF HueChartGeometry::point(int hue, int64_t step, bool wave)
{
    if (wave)
        return {kWaveLeft + kWaveSpacing * hue, waveY(double(step))};
    // Hue 3 points right, so at step 2 its radius is 108 + 16 = 124 and the point is (314, 190).
    return wheelPoint(wheelAngle(hue), kZeroRadius + kRadiusPerStep * double(step));
}

std::array<QPointF, HueChartGeometry::kHueCount>
HueChartGeometry::points(const std::array<int64_t, kHueCount> &steps, bool wave)
{
    std::array<QPointF, kHueCount> out;
    for (int i = 0; i < kHueCount; ++i)
        out[size_t(i)] = point(i, steps[size_t(i)], wave);
    return out;
}

std::vector<HueChartGeometry::CubicSegment>
HueChartGeometry::curveSegments(const std::array<QPointF, kHueCount> &p, bool wave)
{
    auto at = [&](int k) -> QPointF {
        // The second modulo handles k = -1, where C++ gives -1 % 12 = -1: adding 12 leads to hue
        // 11. On the wave -1 becomes 0, so the end point serves as its own neighbour.
        const int i = wave ? std::clamp(k, 0, kHueCount - 1) : ((k % kHueCount) + kHueCount) % kHueCount;
        return p[size_t(i)];
    };
    const int count = wave ? kHueCount - 1 : kHueCount;
    std::vector<CubicSegment> segments;
    segments.reserve(size_t(count));
    for (int k = 0; k < count; ++k) {
        // Each control point lies a sixth of the distance between the neighbours away from its
        // end, which gives adjoining segments the same tangent where they meet.
        segments.push_back(
            {at(k) + (at(k + 1) - at(k - 1)) / 6, at(k + 1) - (at(k + 2) - at(k)) / 6, at(k + 1)});
    }
    return segments;
}

HueChartGeometry::HueChartGeometry(QSizeF area, bool wave) : m_wave(wave)
{
    const double height = chartHeight();
    // A 760 x 500 area gives the wave min(2, 2.17) = 2 and the origin (0, 20); a negative area is
    // held at scale 0.
    m_scale = std::max(0.0, std::min(area.width() / kWidth, area.height() / height));
    m_origin = {(area.width() - kWidth * m_scale) / 2, (area.height() - height * m_scale) / 2};
}

} // namespace mirvak
