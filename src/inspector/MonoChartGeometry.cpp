/*
 * Computes the angles, points and texts of the monochrome chart from stored filter, strength and
 * grain numbers. direction() is the base for both the arcs and the indicator, so they stay
 * aligned. Stored numbers are range-checked before they choose a name or an end point, and values
 * outside give a fallback text or no indicator.
 */
#include "inspector/MonoChartGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mirvak {

double MonoChartGeometry::direction(int64_t filter)
{
    // Filter 1 gives -90 degrees, the top; filter 3 gives 0, the right.
    return double(filter - 1) * std::numbers::pi / 4 - std::numbers::pi / 2;
}

QPointF MonoChartGeometry::pointAt(double radius, double direction)
{
    return {kCentreX + radius * std::cos(direction), kCentreY + radius * std::sin(direction)};
}

// For filter 1 the start is -(-90 - 20) = 110 degrees; the sweep of -40 ends at 70, centring the
// arc on the top.
double MonoChartGeometry::arcStartDegrees(int64_t filter)
{
    // Screen angles grow clockwise, QPainterPath's counter-clockwise: negate.
    return -(direction(filter) - kArcHalfSpan) * 180.0 / std::numbers::pi;
}

std::optional<QPointF> MonoChartGeometry::indicatorEnd(const ColorRecipeSettings::Mono &mono)
{
    if (!isFilter(mono.filter) || mono.strength < 0 || mono.strength > 3)
        return std::nullopt;
    // Filter 3 at strength 2 has radius 54 and ends at (194, 102).
    return pointAt(24.0 + 15.0 * double(mono.strength), direction(mono.filter));
}

QString MonoChartGeometry::centreLabel(const ColorRecipeSettings::Mono &mono, const QStringList &filterNames,
                                       const QString &noneLabel, const QString &unknownLabel)
{
    if (mono.filter == 0)
        return noneLabel;
    // Filters count from 1 and the list from 0. The range test comes first, so the index cannot be
    // negative.
    if (isFilter(mono.filter) && mono.filter - 1 < filterNames.size())
        return filterNames.at(qsizetype(mono.filter - 1));
    return unknownLabel;
}

QString MonoChartGeometry::strengthText(const ColorRecipeSettings::Mono &mono)
{
    // An unknown filter still shows its stored strength; only filter 0 shows the dash.
    return mono.filter == 0 ? QStringLiteral("—") : QString::number(mono.strength);
}

QString MonoChartGeometry::grainText(const ColorRecipeSettings::Mono &mono, const QStringList &grainNames,
                                     const QString &unknownLabel)
{
    // Unlike filters, grain values index the list directly from 0.
    if (mono.grain >= 0 && mono.grain < grainNames.size())
        return grainNames.at(qsizetype(mono.grain));
    return unknownLabel;
}

MonoChartGeometry::MonoChartGeometry(QSizeF area)
{
    m_scale = std::max(0.0, std::min(area.width() / kWidth, area.height() / kHeight));
    m_origin = {(area.width() - kWidth * m_scale) / 2, (area.height() - kHeight * m_scale) / 2};
}

} // namespace mirvak
