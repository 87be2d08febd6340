/*
 * Paints the monochrome chart in one static pass, which paintEvent merely forwards to with the
 * widget's size and stored options. MonoChartGeometry fits a fixed chart space into the given
 * size, and render puts that fit on the painter, so every later number is in chart units. Layers
 * go from back to front: dashed rings, filter arcs, indicator, centre disc, texts. Filter numbers
 * start at 1 while the name lists start at 0, and the colour table, the name list and the arcs all
 * have to agree on that order.
 */
#include "inspector/RecipeMonoChart.h"

#include "inspector/ChartText.h"
#include "inspector/InspectorColors.h"
#include "inspector/MonoChartGeometry.h"
#include "platform/Localization.h"

#include <QPainter>
#include <QPainterPath>

namespace mirvak {
namespace {

using G = MonoChartGeometry;

// A pen in chart units (the painter scales it). Qt counts dash lengths in pen widths.
QPen chartPen(const QColor &color, double width, Qt::PenCapStyle cap = Qt::FlatCap, bool dashed = false)
{
    // The dash lengths are divided by the width because Qt multiplies them by it again: at any
    // width the line shows 2 chart units on and 4 off.
    QPen pen(color, width, dashed ? Qt::CustomDashLine : Qt::SolidLine, cap, Qt::MiterJoin);
    pen.setMiterLimit(5); // Qt measures from the join point: a full-length limit of 10
    if (dashed)
        pen.setDashPattern({2 / width, 4 / width});
    return pen;
}

} // namespace

// The one place that ties a filter number to its colour. render() dereferences the result
// unchecked, so each number the ring loop passes needs a case here.
std::optional<QColor> RecipeMonoChart::filterColor(int64_t filter)
{
    switch (filter) {
    case 1:
        return QColor::fromRgbF(0.9f, 0.776f, 0.0f);
    case 2:
        return QColor::fromRgbF(1.0f, 0.596f, 0.157f);
    case 3:
        return QColor::fromRgbF(0.941f, 0.267f, 0.322f);
    case 4:
        return QColor::fromRgbF(0.898f, 0.212f, 0.682f);
    case 5:
        return QColor::fromRgbF(0.141f, 0.475f, 0.937f);
    case 6:
        return QColor::fromRgbF(0.071f, 0.718f, 0.784f);
    case 7:
        return QColor::fromRgbF(0.239f, 0.682f, 0.333f);
    case 8:
        return QColor::fromRgbF(0.604f, 0.725f, 0.157f);
    default:
        return std::nullopt;
    }
}

// The order has to follow the cases of filterColor, since render() labels arc f with entry f - 1:
// index 2, 紅色, names filter 3, whose arc is red.
QStringList RecipeMonoChart::localizedFilterNames()
{
    // One colour word per colour, shared with the hue and toning names.
    return {localized("黃色"), localized("橙色"), localized("紅色"), localized("洋紅"),
            localized("藍色"), localized("青色"), localized("綠色"), localized("黃綠色")};
}

QStringList RecipeMonoChart::localizedGrainNames()
{
    return {localized("關"), localized("弱"), localized("中"), localized("強")};
}

RecipeMonoChart::RecipeMonoChart(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    // Mouse events go to whatever lies beneath, so the chart doesn't swallow clicks or hovering
    // meant for its container.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Leaves the painter as it found it, so callers can go on painting with their own transform, pen
// and brush.
void RecipeMonoChart::render(QPainter &painter, QSizeF size, const Options &o)
{
    const G geometry(size);
    // An area without room gives no usable scale. Returning before save() keeps save and restore
    // paired.
    if (geometry.scale() <= 0)
        return;
    const QColor secondary = InspectorColors::secondaryLabel();
    const QColor primary = InspectorColors::primaryLabel();
    const QPointF centre(G::kCentreX, G::kCentreY);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Everything in chart units: radii, widths, dashes and fonts scale with s.
    painter.translate(geometry.origin());
    // The translation comes first because the origin is in the caller's units; after scale() it
    // would be multiplied by the scale as well.
    painter.scale(geometry.scale(), geometry.scale());
    painter.setBrush(Qt::NoBrush);

    painter.setPen(chartPen(InspectorColors::withOpacity(secondary, 0.22), 1, Qt::FlatCap, true));
    for (double radius : {39.0, 54.0, 69.0})
        painter.drawEllipse(centre, radius, radius);

    const QRectF ring(centre - QPointF(G::kArcRadius, G::kArcRadius),
                      QSizeF(2 * G::kArcRadius, 2 * G::kArcRadius));
    // Inactive arcs are 5 wide at 45% opacity, the active one 10 wide and opaque. A filter outside
    // the ring's range matches no f, so all arcs stay inactive.
    for (int f = 1; f <= G::kFilterCount; ++f) {
        const bool active = f == o.mono.filter;
        const QColor color = *filterColor(f);
        QPainterPath arc;
        // Moves to the arc's start first; arcTo alone would add a straight line from the path's
        // current point. The round caps reach half the pen width past each end, 5 units on the
        // active arc.
        arc.arcMoveTo(ring, G::arcStartDegrees(f));
        arc.arcTo(ring, G::arcStartDegrees(f), G::arcSweepDegrees());
        painter.strokePath(arc, chartPen(active ? color : InspectorColors::withOpacity(color, 0.45),
                                         active ? 10 : 5, Qt::RoundCap));
        if (o.showsLabels && f - 1 < o.filterNames.size()) {
            ChartText::drawCentred(painter, o.filterNames.at(f - 1),
                                   G::pointAt(G::kFilterLabelRadius, G::direction(f)),
                                   ChartText::font(11, active ? QFont::Bold : QFont::Normal), secondary);
        }
    }

    // The unchecked colour lookup below relies on indicatorEnd giving a point only for filters
    // that filterColor knows.
    if (const std::optional<QPointF> end = G::indicatorEnd(o.mono)) {
        const QColor color = *filterColor(o.mono.filter);
        painter.setPen(chartPen(color, 3));
        painter.drawLine(centre, *end);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(*end, 6, 6);
    }

    // Drawn after the indicator, so it covers the indicator's inner end.
    painter.setPen(chartPen(InspectorColors::withOpacity(secondary, 0.2), 1));
    painter.setBrush(InspectorColors::textBackground());
    painter.drawEllipse(centre, G::kCentreDiscRadius, G::kCentreDiscRadius);

    if (o.showsLabels) {
        ChartText::drawCentred(painter, G::centreLabel(o.mono, o.filterNames, o.noneLabel, o.unknownLabel),
                               centre, ChartText::font(17, QFont::Bold), primary);
        const QFont caption = ChartText::font(11, QFont::Normal);
        const QFont figure = ChartText::font(24, QFont::Bold);
        // Strength sits left and grain right, 65 units either side of x 140, each caption 22 units
        // above its figure.
        ChartText::drawCentred(painter, o.strengthLabel, QPointF(75, 208), caption, primary);
        ChartText::drawCentred(painter, G::strengthText(o.mono), QPointF(75, 230), figure, primary);
        ChartText::drawCentred(painter, o.grainLabel, QPointF(205, 208), caption, primary);
        ChartText::drawCentred(painter, G::grainText(o.mono, o.grainNames, o.unknownLabel), QPointF(205, 230),
                               figure, primary);
    }
    painter.restore();
}

void RecipeMonoChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    render(painter, size(), m_options);
}

} // namespace mirvak
