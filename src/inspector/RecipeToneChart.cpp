/*
 * Paints the tone curve in a static pass that paintEvent calls with the widget's size. Unlike a
 * scaled painter, each point is sent through ToneChartGeometry::map before drawing, which lets the
 * axes stretch separately while pen widths stay untouched. Grid and diagonal come first, then the
 * curve, then the anchor dots on top.
 */
#include "inspector/RecipeToneChart.h"

#include "inspector/InspectorColors.h"
#include "inspector/ToneChartGeometry.h"

#include <QPainter>
#include <QPainterPath>

namespace mirvak {

RecipeToneChart::RecipeToneChart(ColorRecipeSettings settings, bool compact, QWidget *parent)
    : QWidget(parent), m_settings(std::move(settings)), m_compact(compact)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void RecipeToneChart::render(QPainter &painter, QSizeF size, const ColorRecipeSettings &settings,
                             bool compact)
{
    using G = ToneChartGeometry;
    const G geometry(size, compact);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // drawPath fills as well as strokes, so a brush left over from the caller would flood the area
    // under the curve.
    painter.setBrush(Qt::NoBrush);

    // Grid: the box and a 4 x 4 grid of 55 x 36 unit cells.
    QPainterPath grid;
    // Both loops include the far edge: x runs 30, 85, 140, 195, 250 and y 20, 56, 92, 128, 164.
    // These are whole numbers, exact in a double, so the last line isn't lost to rounding.
    for (double x = G::kBoxLeft; x <= G::kBoxRight; x += 55) {
        grid.moveTo(geometry.map({x, G::kBoxTop}));
        grid.lineTo(geometry.map({x, G::kBoxBottom}));
    }
    for (double y = G::kBoxTop; y <= G::kBoxBottom; y += 36) {
        grid.moveTo(geometry.map({G::kBoxLeft, y}));
        grid.lineTo(geometry.map({G::kBoxRight, y}));
    }
    painter.setPen(QPen(InspectorColors::withOpacity(InspectorColors::secondaryLabel(), 0.15), 1.0));
    painter.drawPath(grid);

    // Neutral diagonal, dashed 4 on 5 off (Qt counts dashes in pen widths; the width is 1).
    QPen diagonal(InspectorColors::secondaryLabel(), 1.0, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    diagonal.setDashPattern({4, 5});
    diagonal.setDashOffset(0);
    // Qt measures the miter from the join point, half the full miter length of a limit of 10.
    diagonal.setMiterLimit(5);
    painter.setPen(diagonal);
    painter.drawLine(geometry.map({G::kBoxLeft, G::kBoxBottom}), geometry.map({G::kBoxRight, G::kBoxTop}));

    // Segments are computed in chart units and only then mapped. The mapping is affine, so mapping
    // the control points gives exactly the mapped curve.
    const std::array<QPointF, 5> points = G::curvePoints(settings);
    QPainterPath curve(geometry.map(points[0]));
    for (const G::CubicSegment &segment : G::curveSegments(points))
        curve.cubicTo(geometry.map(segment.control1), geometry.map(segment.control2),
                      geometry.map(segment.end));
    QPen curvePen(InspectorColors::blue(), geometry.curveWidth(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    curvePen.setMiterLimit(5);
    painter.setPen(curvePen);
    painter.drawPath(curve);

    painter.setPen(Qt::NoPen);
    painter.setBrush(InspectorColors::blue());
    const double radius = geometry.dotRadius();
    // Indices 0 and 4 are the fixed black and white points, which get no dot.
    for (size_t i = 1; i <= 3; ++i)
        painter.drawEllipse(geometry.map(points[i]), radius, radius);
    painter.restore();
}

void RecipeToneChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    render(painter, size(), m_settings, m_compact);
}

} // namespace mirvak
