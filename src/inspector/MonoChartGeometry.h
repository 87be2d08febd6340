#pragma once
// The monochrome chart's shapes, free of painting: a ring of eight filter arcs (filter 1 at the top,
// clockwise, 45 degrees apart, each 40 degrees long at radius 77 around (140, 102)), three dashed
// strength rings, the strength indicator from the centre towards the active filter, and the texts
// the centre and the two readouts show.
//
// Chart units: 280 x 240, y down, scaled uniformly by s = min(W / 280, H / 240) and centred; every
// radius, width, dash and font size scales with s. Pure: any thread.

#include "recipe/ColorRecipeSettings.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace mirvak {

class MonoChartGeometry
{
public:
    static constexpr int kFilterCount = 8;
    static constexpr double kWidth = 280.0;
    static constexpr double kHeight = 240.0;
    static constexpr double kCentreX = 140.0;
    static constexpr double kCentreY = 102.0;
    static constexpr double kArcRadius = 77.0;
    static constexpr double kArcHalfSpan = 0.3490658503988659; // 20 degrees
    static constexpr double kFilterLabelRadius = 90.0;
    static constexpr double kCentreDiscRadius = 29.0;

    // Direction of filter f (1 to 8) in radians, screen orientation: (f - 1) * pi / 4 - pi / 2.
    static double direction(int64_t filter);
    static QPointF pointAt(double radius, double direction);
    static bool isFilter(int64_t filter) { return filter >= 1 && filter <= kFilterCount; }
    // The arc of filter f as QPainterPath::arcTo takes it: degrees counter-clockwise on screen.
    static double arcStartDegrees(int64_t filter);
    static double arcSweepDegrees() { return -40.0; }

    // Where the strength indicator ends: only for filters 1 to 8 with strength 0 to 3, at radius
    // 24 + 15 * strength in the filter's direction.
    static std::optional<QPointF> indicatorEnd(const ColorRecipeSettings::Mono &mono);

    // The centre label: the filter's name, noneLabel for filter 0, unknownLabel for any other
    // value and for a name the list lacks.
    static QString centreLabel(const ColorRecipeSettings::Mono &mono, const QStringList &filterNames,
                               const QString &noneLabel, const QString &unknownLabel);
    // The strength figure: "—" without a filter, else the stored number.
    static QString strengthText(const ColorRecipeSettings::Mono &mono);
    // The grain readout: the grain's name, unknownLabel when the list has none for it.
    static QString grainText(const ColorRecipeSettings::Mono &mono, const QStringList &grainNames,
                             const QString &unknownLabel);

    explicit MonoChartGeometry(QSizeF area);

    double scale() const { return m_scale; }
    QPointF origin() const { return m_origin; }
    QPointF map(QPointF chartPoint) const { return m_origin + chartPoint * m_scale; }

private:
    double m_scale;
    QPointF m_origin;
};

} // namespace mirvak
